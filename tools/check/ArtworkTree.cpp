/*
 * Searches one level of an SVG tree: items and images among the root's children, parts among an
 * item's, with the first match winning and a null element standing for no match.
 */
#include "ArtworkTree.h"

namespace {

// An empty data-name counts as absent, so inkscape:label is then tried; an element with neither
// has an empty name.
QString partName(const QDomElement& element)
{
    const QString dataName = element.attribute(QStringLiteral("data-name"));
    return dataName.isEmpty() ? element.attribute(QStringLiteral("inkscape:label")) : dataName;
}

} // namespace

QDomElement ArtworkTree::item(const QString& id) const
{
    for (QDomElement e = m_root.firstChildElement(); !e.isNull(); e = e.nextSiblingElement()) {
        if (e.attribute(QStringLiteral("id")) == id)
            return e;
    }
    return {};
}

QList<QDomElement> ArtworkTree::pictures() const
{
    QList<QDomElement> out;
    for (QDomElement e = m_root.firstChildElement(QStringLiteral("image")); !e.isNull();
         e = e.nextSiblingElement(QStringLiteral("image")))
        out.append(e);
    return out;
}

QDomElement ArtworkTree::part(const QDomElement& item, const QString& name)
{
    for (QDomElement e = item.firstChildElement(); !e.isNull(); e = e.nextSiblingElement()) {
        if (partName(e) == name)
            return e;
    }
    return {};
}
