#pragma once

#include "Catalogue.h"

#include <QByteArray>

// config.xml: every module, system, region and activity, all texts as CDATA, with the
// catalogue's comments and its commented-out activities.
class CatalogueWriter
{
public:
    static QByteArray write(const Catalogue& catalogue);

private:
    static QString entryActs(const Entry& entry, const QString& indent);
};
