#pragma once

#include <QGraphicsObject>

class Asset;
class Image;
class TextField;
class TextManager;
class ZoomTool;

// Full-screen mode of Self Review: a black cover over the whole stage with its own toolbar (back,
// counter, next, zoom buttons, the magnification tool, the label toggle and the exit button) and
// the image view stretched below it. It is built anew for every image shown in full screen.
class FullScreenOverlay : public QGraphicsObject
{
    Q_OBJECT

public:
    static constexpr int FADE_MS = 300;
    static constexpr qreal BUTTON_Y = 8;
    static constexpr qreal COUNTER_Y = 20;
    static constexpr qreal TOGGLE_Y = 7;
    static constexpr qreal GAP = 10;

    // counterSheet: the sheet of tm for the counter, counter its first text; toolX: x of the
    // magnification tool.
    FullScreenOverlay(TextManager& tm, const QString& counterSheet, const QString& counter,
                      qreal toolX, QGraphicsItem* parent = nullptr);

    // Puts the view below the toolbar, stretched to the stage, behind the views adopted before.
    void adopt(Image* view);
    // The counter's text; the next button follows its right edge.
    void setCounter(const QString& markup);
    void setLabelsShown(bool shown);
    // From transparent to opaque over 0.3 s.
    void fadeIn();

    Asset* toolbar() const { return m_toolbar; }
    Asset* backButton() const { return m_back; }
    TextField* counter() const { return m_counter; }
    Asset* nextButton() const { return m_next; }
    Asset* zoomInButton() const { return m_zoomIn; }
    Asset* zoomOutButton() const { return m_zoomOut; }
    ZoomTool* zoomTool() const { return m_zoomTool; }
    Asset* hideLabelButton() const { return m_hideLabel; }
    Asset* showLabelButton() const { return m_showLabel; }
    Asset* exitButton() const { return m_exit; }

    QRectF boundingRect() const override;
    void paint(QPainter* painter, const QStyleOptionGraphicsItem*, QWidget*) override;

Q_SIGNALS:
    void backPressed();
    void nextPressed();
    void zoomPressed(bool zoomingOut);
    void hideLabelPressed();
    void showLabelPressed();
    void exitPressed();

protected:
    void mousePressEvent(QGraphicsSceneMouseEvent* event) override;

private:
    Asset* button(const QString& artwork, const QString& name, qreal x, qreal y);
    void placeNext();

    Asset* m_toolbar = nullptr;
    Asset* m_back = nullptr;
    TextField* m_counter = nullptr;
    Asset* m_next = nullptr;
    Asset* m_zoomIn = nullptr;
    Asset* m_zoomOut = nullptr;
    ZoomTool* m_zoomTool = nullptr;
    Asset* m_hideLabel = nullptr;
    Asset* m_showLabel = nullptr;
    Asset* m_exit = nullptr;
};
