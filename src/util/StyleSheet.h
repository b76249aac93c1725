#pragma once

#include "TextStyle.h"

#include <QHash>
#include <QString>

// A named set of styles: markup tags (p, b, i, u, a, a:hover) and the application's own names.
// Style names are matched without regard to letter case, as markup tags are.
class StyleSheet
{
public:
    void setStyle(const QString& name, const TextStyle& style);
    const TextStyle* style(const QString& name) const;
    bool hasStyle(const QString& name) const { return style(name) != nullptr; }
    // Goes up with every change of a style.
    quint64 revision() const { return m_revision; }

private:
    QHash<QString, TextStyle> m_styles;
    quint64 m_revision = 0;
};
