#pragma once

#include <QGraphicsEffect>

namespace widgets {

// Draws its item and the item's children from one device pixmap, which Qt makes again only
// when something in the layer changes (a child's update, move, show or hide): a fade over the
// layer costs one blit of it per frame. While covered, an opaque item lies over the whole layer
// and it draws nothing at all. Presses and hovers reach the items as without it.
class LayerCache : public QGraphicsEffect
{
    Q_OBJECT

public:
    explicit LayerCache(QObject* parent = nullptr);

    bool covered() const { return m_covered; }
    void setCovered(bool covered);

    // How many times the layer was drawn into its pixmap; for tests.
    int renders() const { return m_renders; }

protected:
    void draw(QPainter* painter) override;

private:
    bool m_covered = false;
    qint64 m_pixmapKey = 0;
    int m_renders = 0;
};

} // namespace widgets
