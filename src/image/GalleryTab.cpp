/*
 * Shows a tab as a caption field over a painted box and reports presses through pressed(). A press
 * changes nothing here: the owner decides which tab is selected and says so with setHglt(). That
 * flag drives the caption's markup, the box's height and its look, while hovering only recolours
 * the outline of an unselected tab.
 */
#include "GalleryTab.h"

#include "util/TextField.h"
#include "util/TextManager.h"

#include <QCursor>
#include <QGraphicsSceneMouseEvent>
#include <QPainter>

GalleryTab::GalleryTab(TextManager& tm, const QString& sheet, const QString& title, int index,
                       QGraphicsItem* parent)
    : QGraphicsObject(parent)
    , m_index(index)
    , m_caption(title.toUpper())
{
    setObjectName(instanceName(title, index));
    m_field = tm.newSingleLineTF(this, QStringLiteral("%1_tf").arg(index), 0, 5, 2, sheet);
    // Lets presses on the caption fall through to the tab, which would otherwise react only around
    // the text.
    m_field->setAcceptedMouseButtons(Qt::NoButton);
    setAcceptedMouseButtons(Qt::LeftButton);
    setAcceptHoverEvents(true);
    setCursor(Qt::PointingHandCursor);
    // The flag is false already, but this call puts the caption into the field for the first time,
    // so it has to follow the field's creation.
    setHglt(false);
}

QString GalleryTab::instanceName(const QString& title, int index)
{
    return QStringLiteral("%1_%2_mc").arg(title).arg(index);
}

void GalleryTab::setHglt(bool selected)
{
    // The box's height depends on the flag, so the scene must be told before the flag changes or
    // it would keep stale bounds.
    prepareGeometryChange();
    m_hglt = selected;
    // A tab deselected while the pointer rests on it stays unlit until the pointer enters again.
    m_over = false;
    const QString markup = selected ? QStringLiteral("<p><b><over>%1</over></b></p>")
                                    : QStringLiteral("<p><b>%1</b></p>");
    m_field->setMarkup(markup.arg(m_caption));
    update();
}

qreal GalleryTab::tabWidth() const
{
    return m_field->x() + m_field->width() + 10;
}

QRectF GalleryTab::box() const
{
    // With a field 20 high the box is 33.5 high when selected and 28 otherwise.
    const qreal extra = m_hglt ? SELECTED_EXTRA_HEIGHT : EXTRA_HEIGHT;
    return {0, 0, tabWidth(), m_field->height() + extra};
}

QRectF GalleryTab::boundingRect() const
{
    // The outline is 1 wide and centred on the box's edge, so half a unit of it falls outside.
    return box().adjusted(-0.5, -0.5, 0.5, 0.5);
}

void GalleryTab::paint(QPainter* painter, const QStyleOptionGraphicsItem*, QWidget*)
{
    if (m_hglt) {
        painter->fillRect(box(), Qt::white);
        return;
    }
    painter->setPen(QPen(QColor(m_over ? OUTLINE_OVER : OUTLINE), 1));
    painter->setBrush(QColor(FILL));
    painter->drawRect(box());
}

void GalleryTab::setOver(bool over)
{
    // The selected tab has no outline to light up, so hovering leaves it alone.
    if (m_hglt || over == m_over)
        return;
    m_over = over;
    update();
}

void GalleryTab::mousePressEvent(QGraphicsSceneMouseEvent* event)
{
    // Accepted on the selected tab too, so that the press does not go on to an item beneath it.
    event->accept();
    if (!m_hglt)
        Q_EMIT pressed();
}

void GalleryTab::hoverEnterEvent(QGraphicsSceneHoverEvent*)
{
    setOver(true);
}

void GalleryTab::hoverLeaveEvent(QGraphicsSceneHoverEvent*)
{
    setOver(false);
}
