#pragma once

#include "StyleSheet.h"

#include <QGraphicsTextItem>
#include <memory>

// A rich-text field: the application's markup rendered with one style sheet, sized to its text
// with its left edge fixed, not selectable. "event:" links are reported on press, never opened.
class TextField : public QGraphicsTextItem
{
    Q_OBJECT

public:
    enum class Kind
    {
        SingleLine,
        MultiLine
    };

    explicit TextField(Kind kind, QGraphicsItem* parent = nullptr);
    ~TextField() override;

    // A null sheet renders the markup in plain default text.
    void setStyleSheet(std::shared_ptr<const StyleSheet> sheet);
    const StyleSheet* styleSheet() const { return m_sheet.get(); }

    // The application's markup; re-rendered whenever the sheet changes.
    void setMarkup(const QString& markup);
    QString markup() const { return m_markup; }

    // Multi-line fields wrap at this width; single-line fields ignore it.
    void setFieldWidth(qreal width);
    // The height of a multi-line field until its first markup; from then on it follows the text.
    void setStartHeight(qreal height);

    qreal width() const;
    qreal height() const;
    Kind kind() const { return m_kind; }

    void paint(QPainter* painter, const QStyleOptionGraphicsItem* option, QWidget* widget) override;

Q_SIGNALS:
    // A press on <a href="event:name">.
    void linkEvent(const QString& name);

protected:
    void mousePressEvent(QGraphicsSceneMouseEvent* event) override;
    void hoverEnterEvent(QGraphicsSceneHoverEvent* event) override;
    void hoverMoveEvent(QGraphicsSceneHoverEvent* event) override;
    void hoverLeaveEvent(QGraphicsSceneHoverEvent* event) override;

private:
    void setUp(QTextDocument* doc) const;
    void render();
    void showSpare();
    void setHoveredLink(int link);
    int linkAt(const QPointF& pos) const;

    // What the shown rich text was made from; the sheet is held, so its address stays its own.
    struct Source
    {
        std::shared_ptr<const StyleSheet> sheet;
        quint64 sheetRevision = 0;
        QString markup;
        int hoveredLink = -1;
        bool operator==(const Source&) const = default;
    };

    Kind m_kind;
    std::shared_ptr<const StyleSheet> m_sheet;
    Source m_rendered;
    QString m_markup;
    // The rich text the document holds; a new document holds what empty markup renders to.
    QString m_html;
    // The document shown before the last change, with its rich text: a field that goes back and
    // forth between two texts (emptied and refilled, hover looks) swaps documents instead of
    // laying its text out again. A child of this field; null until the first change of text.
    QTextDocument* m_spare = nullptr;
    QString m_spareHtml;
    bool m_hasMarkup = false;
    qreal m_fieldWidth = -1;
    qreal m_startHeight = 0;
    int m_hoveredLink = -1;
};
