#pragma once

#include <QGraphicsRectItem>

namespace widgets {

// A filled rectangle that swallows every pointer event, so that nothing beneath it responds.
class DimLayer : public QGraphicsRectItem
{
public:
    explicit DimLayer(const QColor& color, QGraphicsItem* parent = nullptr);

protected:
    void mousePressEvent(QGraphicsSceneMouseEvent* event) override;
    void mouseDoubleClickEvent(QGraphicsSceneMouseEvent* event) override;
    void wheelEvent(QGraphicsSceneWheelEvent* event) override;
};

} // namespace widgets
