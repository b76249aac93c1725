#pragma once

#include <QGraphicsTextItem>

// The lab practical's single-line answer input: plain text in "Myriad Pro" 18 inside a 1-pixel
// border; Enter is reported, never typed, and no line break gets in.
class AnswerField : public QGraphicsTextItem
{
    Q_OBJECT

public:
    static constexpr qreal FONT_PIXELS = 18;
    static constexpr quint32 TEXT_COLOR = 0x333333;
    static constexpr quint32 BORDER_COLOR = 0x333333;
    // Longer than any structure's name; keeps a pasted flood out of the grading.
    static constexpr int MAX_CHARS = 200;

    AnswerField(qreal width, qreal height, QGraphicsItem* parent = nullptr);

    QString text() const;
    void setText(const QString& text);
    void setReadOnly(bool readOnly);

    // The whole box, not only the text typed so far, is the field for drawing and the pointer.
    QRectF boundingRect() const override;
    QPainterPath shape() const override;
    bool contains(const QPointF& point) const override;
    void paint(QPainter* painter, const QStyleOptionGraphicsItem* option, QWidget* widget) override;

Q_SIGNALS:
    void entered();

protected:
    void keyPressEvent(QKeyEvent* event) override;
    void inputMethodEvent(QInputMethodEvent* event) override;

private:
    void keepOneLine();

    qreal m_width;
    qreal m_height;
};
