#pragma once

#include <QColor>
#include <QString>
#include <optional>

// One style of a style sheet; unset properties are inherited from the enclosing tag.
struct TextStyle
{
    std::optional<QString> fontFamily{}; // "Verdana", "Arial" or "Myriad Pro"
    std::optional<qreal> fontSize{};     // stage pixels
    std::optional<QColor> color{};
    std::optional<bool> bold{};
    std::optional<bool> italic{};
    std::optional<bool> underline{};
    std::optional<qreal> leading{}; // extra pixels between lines
    std::optional<Qt::Alignment> align{};
    std::optional<bool> inlineDisplay{};

    // Properties of other override this style's.
    TextStyle merged(const TextStyle& other) const;
};
