#pragma once

#include <QGraphicsEffect>
#include <QPixmap>
#include <QSize>
#include <QTransform>

namespace widgets {

// Draws its item and the item's children from one device pixmap made at the first paint and
// kept whatever the item's opacity, for a drawing that no longer changes once it is made (Qt's
// own cache is dropped at every opacity step). Made again when the device transform or the
// device's size changes, or when invalidated.
class FrozenDrawing : public QGraphicsEffect
{
    Q_OBJECT

public:
    explicit FrozenDrawing(QObject* parent = nullptr);

    // The drawing changed in a way the effect cannot see (a child's strokes).
    void invalidate();
    // How many times the drawing was made; for tests.
    int renders() const { return m_renders; }

protected:
    void draw(QPainter* painter) override;
    void sourceChanged(ChangeFlags flags) override;
    // The device pixmap to keep for a paint with this device transform, and through offset where
    // it goes; by default the item's own.
    virtual QPixmap compose(const QTransform& device, QPoint* offset);

private:
    QPixmap m_cache;
    QPoint m_offset;
    QTransform m_transform;
    QSize m_deviceSize;
    int m_renders = 0;
};

} // namespace widgets
