#pragma once

#include "app/Common.h"

#include <QDomDocument>

class QGraphicsRectItem;

// The home page: the screen in front whenever no activity is shown.
class Home : public Common
{
    Q_OBJECT

public:
    explicit Home(QGraphicsItem* parent = nullptr);
    ~Home() override;

    void setData(const QDomDocument& catalogue);
    void homePageResize();

private:
    void buildModuleList();

    QDomDocument m_catalogue;
    QGraphicsRectItem* m_background = nullptr;
    QGraphicsObject* m_modules = nullptr;
};
