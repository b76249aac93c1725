#pragma once

#include <QGraphicsTextItem>

// The one-line text input of the shell's search field. It reports the press that puts the
// caret in it and the Enter key; it never takes a line break.
class SearchInput : public QGraphicsTextItem
{
    Q_OBJECT

public:
    static constexpr qreal FONT_PIXELS = 14;
    static constexpr quint32 TEXT_COLOR = 0x333333;

    explicit SearchInput(QGraphicsItem* parent = nullptr);

    QString text() const;
    void setText(const QString& text);

Q_SIGNALS:
    void pressed();
    void submitted();

protected:
    void mousePressEvent(QGraphicsSceneMouseEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;
    void inputMethodEvent(QInputMethodEvent* event) override;

private:
    void dropLineBreaks();
};
