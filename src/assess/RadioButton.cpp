/*
 * Draws a round button and reports a press without checking itself: the checked state changes only
 * through setChecked, which checkOnly applies to a whole group.
 */
#include "RadioButton.h"

#include <QCursor>
#include <QGraphicsSceneMouseEvent>
#include <QPainter>

RadioButton::RadioButton(QGraphicsItem* parent)
    : QGraphicsObject(parent)
{
    setAcceptedMouseButtons(Qt::LeftButton);
    setCursor(Qt::PointingHandCursor);
}

void RadioButton::setChecked(bool checked)
{
    if (m_checked == checked)
        return;
    m_checked = checked;
    update();
}

void RadioButton::setActive(bool active)
{
    setEnabled(active);
    setOpacity(active ? 1 : DISABLED_OPACITY);
}

// An index outside the list, such as -1, unchecks them all.
void RadioButton::checkOnly(const QList<RadioButton*>& choices, qsizetype index)
{
    for (qsizetype i = 0; i < choices.size(); ++i)
        choices.at(i)->setChecked(i == index);
}

void RadioButton::setAllActive(const QList<RadioButton*>& choices, bool active)
{
    for (RadioButton* choice : choices)
        choice->setActive(active);
}

QRectF RadioButton::boundingRect() const
{
    return {0, 0, SIZE, SIZE};
}

void RadioButton::paint(QPainter* painter, const QStyleOptionGraphicsItem*, QWidget*)
{
    painter->setRenderHint(QPainter::Antialiasing);
    painter->setPen(QPen(QColor(RING_COLOR), 2));
    painter->setBrush(Qt::white);
    // The ring is 2 wide and centred on its outline, so an inset of 1 keeps it within the 18 x 18
    // bounds.
    painter->drawEllipse(boundingRect().adjusted(1, 1, -1, -1));
    if (!m_checked)
        return;
    painter->setPen(Qt::NoPen);
    painter->setBrush(QColor(DOT_COLOR));
    // An inset of 5 on each side leaves a dot 8 across.
    painter->drawEllipse(boundingRect().adjusted(5, 5, -5, -5));
}

void RadioButton::mousePressEvent(QGraphicsSceneMouseEvent* event)
{
    event->accept();
    Q_EMIT pressed();
}
