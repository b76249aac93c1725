#include "Index.h"

Index::Index(QGraphicsItem* parent)
    : Common(parent)
{}

void Index::setXMLData(const QDomDocument& catalogue)
{
    m_catalogue = catalogue;
}

void Index::resizeIdx() {}
