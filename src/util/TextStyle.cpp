/*
 * Layers one text style over another, property by property, into a new style; neither input
 * changes.
 */
#include "TextStyle.h"

namespace {

template <typename T>
std::optional<T> over(const std::optional<T>& base, const std::optional<T>& top)
{
    // Tests whether a value is set, not what it is: bold false over bold true gives false, while
    // an unset bold keeps true.
    return top ? top : base;
}

} // namespace

TextStyle TextStyle::merged(const TextStyle& other) const
{
    TextStyle out;
    out.fontFamily = over(fontFamily, other.fontFamily);
    out.fontSize = over(fontSize, other.fontSize);
    out.color = over(color, other.color);
    out.bold = over(bold, other.bold);
    out.italic = over(italic, other.italic);
    out.underline = over(underline, other.underline);
    out.leading = over(leading, other.leading);
    out.align = over(align, other.align);
    out.inlineDisplay = over(inlineDisplay, other.inlineDisplay);
    return out;
}
