#pragma once

#include <QGraphicsObject>
#include <QImage>

// One decoded frame of a rotation, drawn at the size it is given (its own until then).
class RotationFrame : public QGraphicsObject
{
    Q_OBJECT

public:
    explicit RotationFrame(QGraphicsItem* parent = nullptr);

    void setImage(const QImage& image);
    const QImage& image() const { return m_image; }
    bool isLoaded() const { return !m_image.isNull(); }
    void setDisplaySize(const QSizeF& size);
    QSizeF displaySize() const { return m_size; }

    QRectF boundingRect() const override;
    void paint(QPainter* painter, const QStyleOptionGraphicsItem*, QWidget*) override;

private:
    QImage m_image;
    QSizeF m_size;
};
