/*
 * Lets the user pick a layer by pressing the track or dragging the head, and reports the choice
 * through layerPicked. build sets out the ticks and the head's range, and both kinds of input end
 * in pick, which snaps the head to a tick. Mouse events reach it through the child event filter,
 * and positions are compared in the slider's own coordinates, where ticks and head are placed.
 * build must have run before there is anything to pick.
 */
#include "LayerSlider.h"

#include "assets/Asset.h"
#include "assets/AssetFactory.h"
#include "util/TextField.h"
#include "util/TextManager.h"

#include <QCursor>
#include <QGraphicsSceneMouseEvent>
#include <cmath>

LayerSlider::LayerSlider(TextManager& tm, const QString& numberSheet, QGraphicsItem* parent)
    : QGraphicsObject(parent)
    , m_tm(tm)
    , m_numberSheet(numberSheet)
{
    setObjectName(QStringLiteral("layer_tool"));
    setFlag(ItemHasNoContents);
    setScale(SCALE);
    // The artwork has to contain both named parts, as they are used directly from here on.
    m_art = AssetFactory::create(QStringLiteral("SliderLayerTool"), this);
    m_track = m_art->part(QStringLiteral("sliderRun"));
    m_head = m_art->part(QStringLiteral("sliderHead"));
    for (Asset* part : {m_art, m_track, m_head})
        part->setCursor(Qt::PointingHandCursor);
    // Track and head are watched here: a press that this filter takes keeps the head grabbed,
    // so its moves and its release come back here too.
    setFiltersChildEvents(true);
    hide();
}

qreal LayerSlider::width() const
{
    return m_art->width() * scale();
}

qreal LayerSlider::height() const
{
    return m_art->height() * scale();
}

QRectF LayerSlider::boundingRect() const
{
    return {QPointF(0, 0), m_art->size()};
}

void LayerSlider::resetSlider()
{
    m_mouseDown = false;
    // The member list is emptied before its items are deleted, so it never holds dangling
    // pointers. The text fields go with the numbers, whose children they are.
    qDeleteAll(std::exchange(m_ticks, {}));
    qDeleteAll(std::exchange(m_numbers, {}));
    hide();
}

void LayerSlider::build(int numLayers, int position)
{
    resetSlider();
    // Dividing by one more than the count keeps ticks off both ends: a track 100 high with 4
    // layers has them 20, 40, 60 and 80 below its top.
    const qreal div = m_track->height() / (numLayers + 1);
    for (int k = 1; k <= numLayers; ++k) {
        Asset* tick = AssetFactory::create(QStringLiteral("layertic"), this);
        tick->setPos(TICK_X, m_track->y() + k * div);
        Asset* number = AssetFactory::create(QStringLiteral("Layertext"), this);
        TextField* field =
            m_tm.newSingleLineTF(number, QStringLiteral("text_tf"), 0, 0, 0, m_numberSheet);
        field->setMarkup(QStringLiteral("<p>%1</p>").arg(k));
        number->setPos(NUMBER_X, tick->y() - field->height() / 2 + 2);
        for (QGraphicsItem* item : std::initializer_list<QGraphicsItem*>{tick, number, field})
            item->setAcceptedMouseButtons(Qt::NoButton);
        m_ticks.append(tick);
        m_numbers.append(number);
    }
    // Brings a position outside the range to the nearest end: 7 of 4 layers gives index 3.
    // numLayers must be at least 1, since a tick is read next.
    const int at = std::clamp(position, 1, numLayers) - 1;
    m_head->setY(m_ticks.at(at)->y() - HEAD_OFFSET);
    const qreal top = m_track->y() + 5;
    m_rectTrack = QRectF(m_head->x(), top, 0, m_track->height() - top);
    show();
}

int LayerSlider::pick(qreal y)
{
    int nearest = -1;
    qreal best = 0;
    for (int k = 0; k < m_ticks.size(); ++k) {
        const qreal distance = std::abs(m_ticks.at(k)->y() - y);
        // The strict comparison keeps the earlier, upper tick when two are equally near.
        if (nearest < 0 || distance < best) {
            nearest = k;
            best = distance;
        }
    }
    if (nearest >= 0)
        m_head->setY(m_ticks.at(nearest)->y() - HEAD_OFFSET);
    return nearest;
}

bool LayerSlider::sceneEventFilter(QGraphicsItem* watched, QEvent* event)
{
    if (watched == m_head)
        return onHeadEvent(event);
    if (watched == m_track)
        return onTrackEvent(event);
    return false;
}

bool LayerSlider::onTrackEvent(QEvent* event)
{
    if (event->type() != QEvent::GraphicsSceneMousePress)
        return false;
    const auto* press = static_cast<QGraphicsSceneMouseEvent*>(event);
    const int index = pick(mapFromScene(press->scenePos()).y());
    if (index >= 0)
        Q_EMIT layerPicked(index);
    return true;
}

bool LayerSlider::onHeadEvent(QEvent* event)
{
    switch (event->type()) {
    case QEvent::GraphicsSceneMousePress: {
        const auto* press = static_cast<QGraphicsSceneMouseEvent*>(event);
        m_mouseDown = true;
        // Remembers where the head was gripped so it doesn't jump: pressed at 43 with the head at
        // 40, the offset is 3, and a move to 60 puts it at 57.
        m_grabOffset = mapFromScene(press->scenePos()).y() - m_head->y();
        return true;
    }
    case QEvent::GraphicsSceneMouseMove: {
        if (!m_mouseDown)
            return false;
        const auto* move = static_cast<QGraphicsSceneMouseEvent*>(event);
        const QPointF at = mapFromScene(move->scenePos());
        m_head->setY(std::clamp(at.y() - m_grabOffset, m_rectTrack.top(), m_rectTrack.bottom()));
        // The head follows the pointer only up and down: a pointer that leaves it drops it.
        if (!m_head->contains(m_head->mapFromScene(move->scenePos())))
            drop();
        return true;
    }
    case QEvent::GraphicsSceneMouseRelease:
        drop();
        return true;
    default:
        return false;
    }
}

void LayerSlider::drop()
{
    // Leaving the head already ends a drag, so the release that follows stops here and the layer
    // isn't reported twice.
    if (!m_mouseDown)
        return;
    m_mouseDown = false;
    const int index = pick(m_head->y());
    if (index >= 0)
        Q_EMIT layerPicked(index);
}
