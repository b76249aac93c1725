/*
 * Writes a column of instruction lines and places gesture icons among them. The text fields and
 * icons are created once and reused: write fills the general lines, then those of the record's
 * module, and finally empties the fields that this pass did not touch. Positions run from top to
 * bottom, each derived from the measured size of what was placed before, so the lines have to be
 * written in order. Wording depends on whether the stage is mobile.
 */
#include "Instructions.h"

#include "assets/Asset.h"
#include "assets/AssetFactory.h"
#include "core/LinkRecord.h"
#include "core/Stage.h"
#include "util/TextField.h"
#include "util/TextManager.h"

#include <QTextBlock>
#include <QTextDocument>
#include <QTextLayout>
#include <algorithm>

namespace {

// Either id may match, so one record can fit several letters; write then takes the first it tests.
bool isModule(const LinkRecord& record, const QString& letter)
{
    return record.prnId == letter || record.pprnId == letter;
}

QString paragraph(const QString& text)
{
    return QStringLiteral("<p>") + text + QStringLiteral("</p>");
}

} // namespace

Instructions::Instructions(TextManager& tm, const QString& sheet, qreal x, QGraphicsItem* parent)
    : QGraphicsObject(parent)
    , m_x(x)
{
    setObjectName(QStringLiteral("instructions_mc"));
    // This item only positions its children, so the scene need not call its paint.
    setFlag(ItemHasNoContents);
    setX(COLUMN_X);
    for (int n = 1; n <= FIELD_COUNT; ++n) {
        m_fields.append(tm.newMultiLineTF(this, QStringLiteral("desc%1_tf").arg(n), 0, x, 0,
                                          FIELD_WIDTH, 0, sheet));
    }
    m_pinch = icon(QStringLiteral("pinchGesture"));
    m_zoom = icon(QStringLiteral("zoomGesture"));
    m_pan = icon(QStringLiteral("twoFingerPan"));
    m_minicam = icon(QStringLiteral("minicam"));
    m_miniLayer = icon(QStringLiteral("miniLayer"));
    m_minimag = icon(QStringLiteral("minimag"));
    hideIcons();
}

Asset* Instructions::icon(const QString& name)
{
    Asset* asset = AssetFactory::create(name, this);
    asset->setObjectName(name);
    return asset;
}

// Writing shows these three icons as a module needs them but hides none, so call this before
// writing for a different module.
void Instructions::hideIcons()
{
    for (Asset* asset : {m_minicam, m_miniLayer, m_minimag})
        asset->hide();
}

void Instructions::write(const LinkRecord& record, bool skeleton)
{
    m_written.fill(false);
    writeGeneral();
    if (isModule(record, QStringLiteral("M"))) {
        writeAnimation(5, 2, 4);
    } else if (isModule(record, QStringLiteral("A"))) {
        writeAnimation(3, 5, 0);
        if (!skeleton)
            writeLayers();
    } else if (isModule(record, QStringLiteral("H"))) {
        writeMagnification();
    }
    // Emptied last, not first: a line written again with its text as it was is not laid out anew.
    for (int n = 1; n <= FIELD_COUNT; ++n) {
        if (!m_written.at(size_t(n - 1))) {
            field(n)->setMarkup({});
            field(n)->setPos(m_x, 0);
        }
    }
}

void Instructions::writeGeneral()
{
    // The desktop is used with a mouse: its lines name what the mouse does.
    const bool touch = Stage::isMobile;
    const QString tap = touch ? QStringLiteral("Tap") : QStringLiteral("Click");
    set(1, tap + QStringLiteral(" image to view structure name."), FIRST_Y);
    set(2, tap + QStringLiteral(" structure or label to hear a pronunciation."), below(1));
    set(3,
        (touch ? QStringLiteral("Pinch") : QStringLiteral("Scroll")) +
            QStringLiteral(" or zoom to magnify the image."),
        below(2));
    m_pinch->setPos(fromOwner(PICTURE_X, field(3)->y() + PICTURE_DROP));
    m_zoom->setPos(m_pinch->x() + m_pinch->width() + 10, m_pinch->y() - 4);
    // Has to follow the placing of both icons, since it shifts them from where they stand.
    clearOfText(3, {m_pinch, m_zoom});
    set(4,
        touch ? QStringLiteral("Touch with two fingers and drag to move the image.")
              : QStringLiteral("Drag with the mouse to move the zoomed image."),
        below(3));
    m_pan->setPos(fromOwner(PICTURE_X + 80, field(4)->y() + PICTURE_DROP));
    clearOfText(4, {m_pan});
}

void Instructions::writeAnimation(qreal camX, qreal textLift, qreal textGap)
{
    set(5,
        Stage::isMobile ? QStringLiteral("<b>Double-tap</b> structure or label")
                        : QStringLiteral("<b>Double-click</b> structure or label"),
        below(4));
    // A line that wraps further pushes the icon down by its extra lines.
    const QTextLayout* lines = field(5)->document()->lastBlock().layout();
    // The last line's y is measured from the top of its text block: if a second line starts at 18,
    // the icon sits 38 below the field's top instead of 20.
    const qreal extra = lines->lineCount() > 1 ? lines->lineAt(lines->lineCount() - 1).y() : 0;
    m_minicam->setPos(field(5)->x() + camX, field(5)->y() + 20 + extra);
    m_minicam->show();
    set(6, QStringLiteral(" to see animation."), m_minicam->y() - textLift);
    // The leading space of the text collapses: the gap keeps the icon off its first letter.
    field(6)->setX(m_minicam->x() + m_minicam->width() + std::max(textGap, ICON_TEXT_GAP));
}

void Instructions::writeLayers()
{
    set(7, QStringLiteral("Drag slider to see different layers."), below(6));
    TextField* line = field(7);
    m_miniLayer->setPos(line->x() + 4, line->y() + line->height() + 4);
    m_miniLayer->show();
}

void Instructions::writeMagnification()
{
    set(5, Stage::isMobile ? QStringLiteral("<b>Tap</b>") : QStringLiteral("<b>Click</b>"),
        below(4));
    m_minimag->setPos(field(5)->x() + 35, field(5)->y() - 2);
    m_minimag->show();
    set(6, QStringLiteral("to see different magnifications."),
        field(5)->y() + field(5)->height() + 4);
}

// Numbers count from 1, the flags from 0. Setting the flag is what keeps write from emptying the
// line at its end.
void Instructions::set(int n, const QString& text, qreal y)
{
    field(n)->setMarkup(paragraph(text));
    field(n)->setPos(m_x, y);
    m_written.at(size_t(n - 1)) = true;
}

// Uses the field's current height, so line n must already have its text and position.
qreal Instructions::below(int n) const
{
    return field(n)->y() + field(n)->height() + FIELD_GAP;
}

// Keeps a row of icons off wrapped text. A single line is left alone; otherwise the icons move
// right to clear the last line, or under the text if they would then leave the column. The list
// must not be empty, and its first icon must be the leftmost.
void Instructions::clearOfText(int n, const QList<Asset*>& pictures) const
{
    const TextField* text = field(n);
    const QTextLayout* layout = text->document()->lastBlock().layout();
    if (!layout || layout->lineCount() < 2)
        return;
    const qreal textEnd = text->x() + layout->lineAt(layout->lineCount() - 1).naturalTextWidth();
    qreal left = pictures.first()->x();
    qreal right = left;
    for (const Asset* picture : pictures)
        right = std::max(right, picture->x() + picture->width());
    const qreal gap = 8;
    if (left >= textEnd + gap)
        return;
    qreal dx = textEnd + gap - left;
    qreal dy = 0;
    if (right + dx > text->x() + FIELD_WIDTH) {
        dx = text->x() - left;
        dy = text->y() + text->height() + 2 - pictures.first()->y();
    }
    // One offset for all icons keeps their spacing.
    for (Asset* picture : pictures)
        picture->moveBy(dx, dy);
}

// Converts from the parent's coordinates by subtracting this item's own position, so the column's
// offset is not added twice.
QPointF Instructions::fromOwner(qreal x, qreal y) const
{
    return {x - this->x(), y - this->y()};
}
