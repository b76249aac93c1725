#pragma once

#include <QGraphicsObject>

class QGraphicsRectItem;
class TextField;
class TextManager;

// "Loading" and a thin bar beside it that fills as an artwork arrives.
class ProgressIndicator : public QGraphicsObject
{
    Q_OBJECT

public:
    static constexpr qreal BAR_HEIGHT = 5;

    // The text takes the sheet "imgProg" of tm.
    ProgressIndicator(TextManager& tm, QGraphicsItem* parent = nullptr);

    QRectF boundingRect() const override;
    void paint(QPainter*, const QStyleOptionGraphicsItem*, QWidget*) override {}

    void setProgress(qint64 bytesLoaded, qint64 bytesTotal);
    void wipe();

    TextField* text() const { return m_text; }
    QRectF frameRect() const;
    QRectF fillRect() const;

private:
    TextField* m_text = nullptr;
    QGraphicsRectItem* m_frame = nullptr;
    QGraphicsRectItem* m_fill = nullptr;
};
