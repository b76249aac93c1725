#pragma once

#include <QGraphicsObject>

class Asset;
class QTimer;

// The loading animation LoadingBarF: a bead that runs along a bar, one step every display frame,
// while it is running.
class LoadingAnimation : public QGraphicsObject
{
    Q_OBJECT

public:
    static constexpr int FRAMES_PER_RUN = 24;

    explicit LoadingAnimation(QGraphicsItem* parent = nullptr);

    // From the first frame again.
    void restart();
    void stop();
    bool isRunning() const;
    int frame() const { return m_frame; }

    qreal width() const;
    qreal height() const;
    Asset* bead() const { return m_bead; }

    QRectF boundingRect() const override;
    void paint(QPainter*, const QStyleOptionGraphicsItem*, QWidget*) override {}

private:
    void step();
    void placeBead();

    Asset* m_art = nullptr;
    Asset* m_bead = nullptr;
    QTimer* m_timer = nullptr;
    qreal m_beadStart = 0;
    int m_frame = 0;
};
