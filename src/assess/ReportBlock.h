#pragma once

#include <QGraphicsObject>
#include <QImage>

class Asset;
class TextManager;
class TextField;

// One question's report in a result summary: a title, the result text and, when the question
// has a capture, a toggle that shows the capture below the text or hides it again.
class ReportBlock : public QGraphicsObject
{
    Q_OBJECT

public:
    // The height of a collapsed block, and how far below its top the capture hangs.
    static constexpr qreal expCol = 50;
    static constexpr qreal TOGGLE_X = 10;
    static constexpr qreal TOGGLE_Y = 3;
    static constexpr qreal TITLE_GAP = 5;
    static constexpr qreal TITLE_Y = 2;
    static constexpr qreal TEXT_BOTTOM_GAP = 4;
    static constexpr qreal BACKGROUND_MARGIN = 50;
    static constexpr qreal TEXT_MARGIN = 70;
    static constexpr qreal CAPTURE_MARGIN = 30;
    static inline const QString EXPAND = QStringLiteral("expand");
    static inline const QString CONTRACT = QStringLiteral("contract");
    static inline const QString SHOW_TIP = QStringLiteral("<p><i>Show question image</i></p>");
    static inline const QString HIDE_TIP = QStringLiteral("<p><i>Hide question image</i></p>");

    ReportBlock(TextManager& tm, int pos, const QString& resultMarkup, const QImage& capture,
                QGraphicsItem* parent = nullptr);

    // Lays the block out for the stage width: text width, background, capture centred.
    void layout(qreal stageWidth);
    qreal height() const;
    bool hasCapture() const { return !m_capture.isNull(); }
    bool expanded() const { return m_expanded; }
    // The toggle's current look: "expand" while collapsed, "contract" while expanded.
    QString tType() const { return m_expanded ? CONTRACT : EXPAND; }
    void toggle();

    Asset* toggleButton() const { return m_toggle; }
    TextField* titleField() const { return m_title; }
    TextField* resultField() const { return m_result; }
    QGraphicsItem* captureHolder() const { return m_holder; }

    QRectF boundingRect() const override;
    void paint(QPainter* painter, const QStyleOptionGraphicsItem*, QWidget*) override;

Q_SIGNALS:
    void toggled();
    // The pointer over the toggle, in scene coordinates, and the tooltip it asks for.
    void tooltipAt(QPointF scenePos, const QString& text);
    // The pointer moved on over the toggle: a tooltip on show follows it.
    void tooltipMoved(QPointF scenePos);
    void tooltipGone();

protected:
    bool sceneEventFilter(QGraphicsItem* watched, QEvent* event) override;

private:
    qreal collapsedHeight() const;
    void showLook();

    QImage m_capture;
    bool m_expanded = false;
    qreal m_width = 0;
    Asset* m_toggle = nullptr;
    TextField* m_title = nullptr;
    TextField* m_result = nullptr;
    QGraphicsItem* m_holder = nullptr;
};
