#pragma once

#include <QGraphicsObject>

class Asset;
class QTimer;

// The search spinner SearchAnimation: a ring of dots that turns one eighth every few display
// frames while it runs.
class SearchAnimation : public QGraphicsObject
{
    Q_OBJECT

public:
    static constexpr int STEPS = 8;
    static constexpr int FRAMES_PER_STEP = 3;

    explicit SearchAnimation(QGraphicsItem* parent = nullptr);

    // From the first step again.
    void restart();
    void stop();
    bool isRunning() const;
    int step() const { return m_frame / FRAMES_PER_STEP; }
    // The artwork is drawn stretched to this size.
    void setSize(const QSizeF& size);

    QRectF boundingRect() const override;
    void paint(QPainter*, const QStyleOptionGraphicsItem*, QWidget*) override {}

private:
    void advance();
    void turn();

    Asset* m_art = nullptr;
    QTimer* m_timer = nullptr;
    int m_frame = 0;
};
