#pragma once

#include "core/LinkRecord.h"
#include "util/Pressable.h"

#include <QPointer>

class TextField;
class TextManager;

namespace widgets {

// A text made into a link: one single-line label with a transparent hit rectangle behind it as
// large as the label's text. It acts on pointer down and can swap its label as the pointer passes.
class LinkItem : public Pressable
{
    Q_OBJECT

public:
    // The label is made by tm with the given instance name, position and style sheet.
    LinkItem(TextManager& tm, const QString& name, const QString& labelName, QPointF labelPos,
             const QString& sheet, QGraphicsItem* parent = nullptr);

    QRectF boundingRect() const override { return m_hitArea; }
    void paint(QPainter*, const QStyleOptionGraphicsItem*, QWidget*) override {}

    TextField* label() const { return m_label; }
    void setMarkup(const QString& markup);
    QString markup() const;
    // Sizes the hit rectangle to the label's text as it is now.
    void fitHitArea();
    void setHitArea(const QRectF& area);
    // Shrinks the label, never enlarges it, so that it ends within width of the item's origin.
    void fitWidth(qreal width);

    // A linked item takes presses and the pointer passing; an unlinked one lets them through.
    void setLinked(bool linked, bool handCursor = true) { setPressable(linked, handCursor); }
    bool isLinked() const { return pressable(); }
    // Label markups shown while the pointer is over the item and after it has left.
    void setHoverMarkup(const QString& over, const QString& out);

    // Width and height measured from the item's origin: the label's offset counts.
    qreal width() const;
    qreal height() const;

    const QString& value() const { return m_value; }
    void setValue(const QString& value) { m_value = value; }
    // The entry this link opens, for links onto the catalogue.
    const LinkRecord& record() const { return m_record; }
    void setRecord(const LinkRecord& record) { m_record = record; }

protected:
    void hoverEnterEvent(QGraphicsSceneHoverEvent* event) override;
    void hoverLeaveEvent(QGraphicsSceneHoverEvent* event) override;

private:
    QRectF labelArea() const;

    TextField* m_label = nullptr;
    QRectF m_hitArea;
    QString m_overMarkup;
    QString m_outMarkup;
    QString m_value;
    LinkRecord m_record;
};

} // namespace widgets
