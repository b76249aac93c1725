/*
 * Tests laid-out panel texts against the right limit of their column in panel units, then scales
 * their rectangles to the picture's pixels to measure contrast.
 */
#include "PanelChecker.h"

#include "Contrast.h"

#include <QColor>

namespace {

// The panel's texts: links white, the footnote light grey, the active title near-white.
QColor colourOf(PanelLayout::Text::Role role)
{
    switch (role) {
    case PanelLayout::Text::Role::Footnote:
        return {0xdd, 0xdd, 0xdd};
    case PanelLayout::Text::Role::Title:
        return {0xf0, 0xf0, 0xf0};
    case PanelLayout::Text::Role::Entry:
        break;
    }
    return Qt::white;
}

} // namespace

QStringList PanelChecker::check(const QImage& picture, const QList<PanelLayout::Text>& texts)
{
    QStringList problems;
    // The panel measures 305 x 748 units; on a picture 610 wide sx is 2, so a text at x 10 starts
    // at pixel 20.
    const double sx = picture.width() / PanelLayout::WIDTH;
    const double sy = picture.height() / PanelLayout::HEIGHT;
    for (const PanelLayout::Text& text : texts) {
        const QString quoted = QLatin1Char('"') + text.text + QLatin1Char('"');
        // The limit is 305 - 13 - 36 - 6 = 250; the title is exempt because it starts at 256.
        if (text.role != PanelLayout::Text::Role::Title &&
            text.rect.right() > PanelLayout::TEXT_RIGHT)
            problems.append(QStringLiteral("panel text ") + quoted +
                            QStringLiteral(" runs past the panel's text column onto its title"));
        const QRectF pixels(text.rect.x() * sx, text.rect.y() * sy, text.rect.width() * sx,
                            text.rect.height() * sy);
        const double c = Contrast::under(picture, pixels, colourOf(text.role), Qt::black);
        if (c < Contrast::MINIMUM)
            problems.append(QStringLiteral("panel text ") + quoted +
                            QStringLiteral(" has contrast ") + Contrast::text(c) +
                            QStringLiteral(" against the picture beneath, under 4.5:1"));
    }
    // PanelLayout::texts() lists an entry once per state of the panel, so the same fault can turn
    // up several times.
    problems.removeDuplicates();
    return problems;
}
