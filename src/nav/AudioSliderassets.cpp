/*
 * Handles a volume slider that folds down to its icon. During a drag, mouse moves place the
 * handle, and a frame timer reads its position back into m_value and the icon's artwork. The
 * handle is the source of the value: setValue() does not move it. m_unfolded decides which parts
 * show and how large the item is, and leaving that area ends a drag and folds the slider.
 */
#include "AudioSliderassets.h"

#include "assets/Asset.h"
#include "assets/AssetFactory.h"
#include "util/Clock.h"
#include "widgets/ArtworkStates.h"

#include <QCursor>
#include <QGraphicsDropShadowEffect>
#include <QGraphicsSceneMouseEvent>
#include <QTimer>
#include <algorithm>
#include <cmath>
#include <numbers>

namespace {

QGraphicsDropShadowEffect* dropShadow()
{
    constexpr qreal distance = 4;
    constexpr qreal angle = 75 * std::numbers::pi / 180;
    auto* shadow = new QGraphicsDropShadowEffect;
    // Turns angle and distance into offsets: about 1.04 to the right and 3.86 down.
    shadow->setOffset(distance * std::cos(angle), distance * std::sin(angle));
    shadow->setBlurRadius(5);
    shadow->setColor(QColor(0, 0, 0, qRound(0.45 * 255)));
    return shadow;
}

} // namespace

AudioSliderassets::AudioSliderassets(QGraphicsItem* parent)
    : QGraphicsObject(parent)
{
    m_bg = addPart(QStringLiteral("AudioSliderBg"), QStringLiteral("bg_mc"), {0, 0});
    m_bg->setGraphicsEffect(dropShadow());
    m_track = addPart(QStringLiteral("AudioSliderTrack"), QStringLiteral("track_mc"), {11, 40});
    // The travel is measured at the handle's y, from the track's top edge to its bottom edge. The
    // handle starts at the top, which agrees with the initial MAXIMUM.
    m_minY = m_track->y();
    m_maxY = m_track->y() + m_track->height();
    m_handle = addPart(QStringLiteral("AudioSliderHandle"), QStringLiteral("handle_mc"),
                       {m_track->x() + 1, m_track->y()});
    m_icon = addPart(QStringLiteral("AudioSliderIcon"), QStringLiteral("icon_mc"), {2, 2});
    m_tint = new QGraphicsColorizeEffect;
    m_tint->setColor(Qt::white);
    m_tint->setStrength(1);
    m_icon->setGraphicsEffect(m_tint);
    // Only once every part exists: a cursor change asks the scene for this item's bounds.
    m_bg->setCursor(Qt::ArrowCursor);

    m_frames = Clock::frameTimer(this);
    connect(m_frames, &QTimer::timeout, this, &AudioSliderassets::readKnob);

    setCursor(Qt::PointingHandCursor);
    setAcceptHoverEvents(true);
    setAcceptedMouseButtons(Qt::LeftButton);
    setUnfolded(false);
    setValue(MAXIMUM);
}

Asset* AudioSliderassets::addPart(const QString& artwork, const QString& name, QPointF pos)
{
    Asset* part = AssetFactory::create(artwork, this);
    part->setObjectName(name);
    part->setPos(pos);
    // Presses pass through the parts to this item, whose handlers tell knob from icon by their
    // rectangles.
    part->setAcceptedMouseButtons(Qt::NoButton);
    return part;
}

QRectF AudioSliderassets::boundingRect() const
{
    // Folded, only the icon belongs to the item, so the area of the hidden slider takes no clicks.
    if (m_unfolded)
        return m_bg->boundingRect().translated(m_bg->pos()).united(iconRect());
    return iconRect();
}

QRectF AudioSliderassets::iconRect() const
{
    return m_icon->boundingRect().translated(m_icon->pos());
}

QRectF AudioSliderassets::knobRect() const
{
    return m_handle->boundingRect().translated(m_handle->pos());
}

int AudioSliderassets::iconState() const
{
    return widgets::ArtworkStates::current(m_icon, ICON_STATES);
}

int AudioSliderassets::stateFor(int value)
{
    // Multiplying by 3 compares with thirds without rounding: 67 gives 201 > 200, so state 4; 66
    // and 34 give state 3; 33 gives 99, so state 2. Only 0 or less is state 1.
    if (value * 3 > 2 * MAXIMUM)
        return 4;
    if (value * 3 > MAXIMUM)
        return 3;
    if (value > 0)
        return 2;
    return 1;
}

void AudioSliderassets::setUnfolded(bool unfolded)
{
    // boundingRect() depends on m_unfolded, so the scene must be told before it changes, or it
    // would keep the old bounds.
    prepareGeometryChange();
    m_unfolded = unfolded;
    m_tint->setEnabled(unfolded);
    m_bg->setVisible(unfolded);
    m_track->setVisible(unfolded);
    m_handle->setVisible(unfolded);
}

void AudioSliderassets::setValue(int value)
{
    m_value = value;
    widgets::ArtworkStates::show(m_icon, stateFor(value), ICON_STATES);
}

void AudioSliderassets::readKnob()
{
    // 0 at the top of the track and 1 at the bottom, hence the inversion below. A fraction of
    // 0.254 gives 74.6, and adding 0.5 before floor() rounds it to 75.
    const qreal fraction = (m_handle->y() - m_minY) / (m_maxY - m_minY);
    setValue(int(std::floor(MAXIMUM * (1 - fraction) + 0.5)));
}

// Does nothing without a drag, so callers need not check. The last reading catches a move made
// since the latest timer tick.
void AudioSliderassets::endDrag()
{
    if (!m_dragging)
        return;
    m_dragging = false;
    m_frames->stop();
    readKnob();
}

void AudioSliderassets::mousePressEvent(QGraphicsSceneMouseEvent* event)
{
    event->accept();
    m_iconPressed = false;
    if (m_unfolded && knobRect().contains(event->pos())) {
        m_dragging = true;
        // Keeps the grabbed point under the pointer. Pressed at y 45 with the handle at 40, the
        // offset is 5, so a move to 60 puts the handle at 55 and not at 60.
        m_grabOffset = event->pos().y() - m_handle->y();
        m_frames->start();
    } else if (iconRect().contains(event->pos())) {
        m_iconPressed = true;
    }
}

void AudioSliderassets::mouseMoveEvent(QGraphicsSceneMouseEvent* event)
{
    // The knob follows the pointer as far as the track goes before any leaving is judged, so a
    // fast move past an end still reaches that end.
    if (m_dragging)
        m_handle->setY(std::clamp(event->pos().y() - m_grabOffset, m_minY, m_maxY));
    // The item holding the mouse still gets moves from outside its bounds, so leaving has to be
    // detected here during a press.
    if (!boundingRect().contains(event->pos())) {
        endDrag();
        setUnfolded(false);
        return;
    }
    // Slipping off the knob sideways or past a track end finishes the drag even with the button
    // down; going on takes a new press.
    if (m_dragging && !knobRect().contains(event->pos()))
        endDrag();
}

void AudioSliderassets::mouseReleaseEvent(QGraphicsSceneMouseEvent* event)
{
    // Returns early, so that a drag released over the icon does not also fold the slider.
    if (m_dragging) {
        endDrag();
        return;
    }
    // A click counts only when both press and release fall on the icon.
    if (m_iconPressed && iconRect().contains(event->pos()))
        setUnfolded(!m_unfolded);
    m_iconPressed = false;
}

void AudioSliderassets::hoverLeaveEvent(QGraphicsSceneHoverEvent*)
{
    // The drag ends first, so the knob's last position is read before the slider folds.
    endDrag();
    setUnfolded(false);
}
