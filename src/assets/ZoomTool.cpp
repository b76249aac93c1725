/*
 * Two live buttons and their greyed copies come from one artwork, presses are passed on as
 * signals, and the caller sets the state, since a press alone does not change it.
 */
#include "ZoomTool.h"

#include "assets/Asset.h"
#include "assets/AssetFactory.h"

ZoomTool::ZoomTool(const QString& name, QGraphicsItem* parent)
    : QGraphicsObject(parent)
{
    setObjectName(name);
    setFlag(ItemHasNoContents);
    m_art = AssetFactory::create(QStringLiteral("ZoomTool"), this);
    m_plus = m_art->part(QStringLiteral("plus"));
    m_minus = m_art->part(QStringLiteral("minus"));
    m_plusg = m_art->part(QStringLiteral("plusg"));
    m_minusg = m_art->part(QStringLiteral("minusg"));
    m_plus->setInteractive(true);
    m_minus->setInteractive(true);
    connect(m_plus, &Asset::pressed, this, &ZoomTool::plusPressed);
    connect(m_minus, &Asset::pressed, this, &ZoomTool::minusPressed);
    // The state already starts as Lowest, but the parts' visibility matches it only after this
    // call.
    setState(State::Lowest);
}

void ZoomTool::setState(State state)
{
    m_state = state;
    m_plus->setVisible(state != State::Highest);
    m_plusg->setVisible(state == State::Highest);
    m_minus->setVisible(state != State::Lowest);
    m_minusg->setVisible(state == State::Lowest);
}

ZoomTool::State ZoomTool::stateFor(int position, int count)
{
    // The lower end is tested first, so position 1 is Lowest whatever the count; in a series of 5,
    // position 3 is Middle and 5 is Highest.
    if (position <= 1)
        return State::Lowest;
    return position >= count ? State::Highest : State::Middle;
}

qreal ZoomTool::width() const
{
    return m_art->width();
}

qreal ZoomTool::height() const
{
    return m_art->height();
}

QRectF ZoomTool::boundingRect() const
{
    return {QPointF(0, 0), m_art->size()};
}
