#pragma once

#include <QGraphicsObject>

class TextField;
class TextManager;

// One tab of the gallery: a sub-region's title in capitals over a filled box. The selected tab
// is white and merges with the white area behind its thumbnails; the others are outlined and
// light up under the pointer.
class GalleryTab : public QGraphicsObject
{
    Q_OBJECT

public:
    static constexpr quint32 FILL = 0x336666;
    static constexpr quint32 OUTLINE = 0xFFFFFF;
    static constexpr quint32 OUTLINE_OVER = 0x00FF66;
    static constexpr qreal SELECTED_EXTRA_HEIGHT = 13.5;
    static constexpr qreal EXTRA_HEIGHT = 8;

    GalleryTab(TextManager& tm, const QString& sheet, const QString& title, int index,
               QGraphicsItem* parent);

    // The object name of the tab with this title at this index.
    static QString instanceName(const QString& title, int index);

    int index() const { return m_index; }
    QString caption() const { return m_caption; }
    bool hglt() const { return m_hglt; }
    void setHglt(bool selected);
    bool outlinedOver() const { return m_over; }
    TextField* field() const { return m_field; }
    // The field's right edge + 10: the width of the box in both looks.
    qreal tabWidth() const;

    QRectF boundingRect() const override;
    void paint(QPainter* painter, const QStyleOptionGraphicsItem*, QWidget*) override;

Q_SIGNALS:
    void pressed();

protected:
    void mousePressEvent(QGraphicsSceneMouseEvent* event) override;
    void hoverEnterEvent(QGraphicsSceneHoverEvent* event) override;
    void hoverLeaveEvent(QGraphicsSceneHoverEvent* event) override;

private:
    QRectF box() const;
    void setOver(bool over);

    TextField* m_field = nullptr;
    int m_index;
    QString m_caption;
    bool m_hglt = false;
    bool m_over = false;
};
