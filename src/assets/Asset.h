#pragma once

#include "util/Pressable.h"

#include <QHash>
#include <QSizeF>
#include <memory>

class QSvgRenderer;

// One pre-drawn artwork, drawn from its SVG at its natural size or stretched to a set size.
// Named children of the artwork (states, parts) are items of their own, found by name.
class Asset : public Pressable
{
    Q_OBJECT

public:
    // element: draw only that element of the document (empty: the whole document).
    Asset(std::shared_ptr<QSvgRenderer> renderer, const QString& element = {},
          QGraphicsItem* parent = nullptr);
    ~Asset() override;

    QRectF boundingRect() const override;
    void paint(QPainter* painter, const QStyleOptionGraphicsItem*, QWidget*) override;

    QSizeF naturalSize() const;
    QSizeF size() const { return m_size; }
    void setSize(const QSizeF& size);
    qreal width() const { return m_size.width(); }
    qreal height() const { return m_size.height(); }

    // The named part of the artwork, created on first request as a child drawn in place of that
    // part; nullptr when the artwork has no such part. Requesting a part hides it from this item's
    // own drawing so that it can be shown and hidden on its own.
    Asset* part(const QString& name);
    bool hasPart(const QString& name) const;
    QString element() const { return m_element; }

    // Makes the artwork a button: it reports presses (on pointer down) and the pointer passing.
    void setInteractive(bool interactive, bool handCursor = true)
    {
        setPressable(interactive, handCursor);
    }

protected:
    // The group drawn by an artwork whose parts have been split off.
    static inline const QString BODY = QStringLiteral("body");

private:
    QRectF elementBounds(const QString& id) const;
    QRectF mapFromSource(const QRectF& source) const;
    void placePart(Asset* p);

    std::shared_ptr<QSvgRenderer> m_renderer;
    QString m_element;
    QRectF m_sourceBounds;
    QSizeF m_size;
    QHash<QString, Asset*> m_parts;
};
