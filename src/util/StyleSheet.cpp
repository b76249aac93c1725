/*
 * Lower-cases names on storing and lookup; a pointer from style() holds only until the next
 * setStyle().
 */
#include "StyleSheet.h"

void StyleSheet::setStyle(const QString& name, const TextStyle& style)
{
    m_styles.insert(name.toLower(), style);
    ++m_revision;
}

const TextStyle* StyleSheet::style(const QString& name) const
{
    const auto it = m_styles.constFind(name.toLower());
    return it == m_styles.constEnd() ? nullptr : &it.value();
}
