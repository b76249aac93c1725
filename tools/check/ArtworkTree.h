#pragma once

#include <QDomElement>
#include <QList>
#include <QString>

// The named items of an artwork SVG: top-level items by id, their parts by data-name or
// inkscape:label.
class ArtworkTree
{
public:
    explicit ArtworkTree(const QDomElement& root)
        : m_root(root)
    {}

    QDomElement item(const QString& id) const;
    // The top-level <image> elements: the photograph.
    QList<QDomElement> pictures() const;

    static QDomElement part(const QDomElement& item, const QString& name);

private:
    QDomElement m_root;
};
