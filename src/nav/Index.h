#pragma once

#include "app/Common.h"

#include <QDomDocument>

// The index page: the whole catalogue in columns.
class Index : public Common
{
    Q_OBJECT

public:
    explicit Index(QGraphicsItem* parent = nullptr);

    void setXMLData(const QDomDocument& catalogue);
    void resizeIdx();

private:
    QDomDocument m_catalogue;
};
