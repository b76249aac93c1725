#pragma once

#include <QGraphicsObject>
#include <memory>
#include <vector>

class SearchResult;

// The column of result rows inside the results page's scroll pane: each row 5 pixels below the
// one before it. Rows lay their texts out only once they come into the window the pane shows;
// until then they stand in with the height of the first row laid out, and the rows below move
// should a row turn out taller or shorter.
class ResultList : public QGraphicsObject
{
    Q_OBJECT

public:
    static constexpr qreal ROW_GAP = 5;

    explicit ResultList(QGraphicsItem* parent = nullptr);
    ~ResultList() override;

    QRectF boundingRect() const override;
    void paint(QPainter*, const QStyleOptionGraphicsItem*, QWidget*) override {}

    // The rows, each placed at yPos in turn, and the window's rows laid out.
    void append(std::vector<std::unique_ptr<SearchResult>> rows);
    void clear();
    const std::vector<std::unique_ptr<SearchResult>>& rows() const { return m_rows; }
    // Where the next row goes.
    qreal yPos() const { return m_yPos; }

    void setWidth(qreal width);
    // The height of the window through which the list is seen; its top is where the pane has
    // scrolled the list to.
    void setWindowHeight(qreal height);

protected:
    QVariant itemChange(GraphicsItemChange change, const QVariant& value) override;

private:
    void placeRows(size_t from);
    void realizeWindow();

    std::vector<std::unique_ptr<SearchResult>> m_rows;
    qreal m_width = 0;
    qreal m_windowHeight = 0;
    qreal m_yPos = 0;
    // The height rows are placed by until their texts are laid out; 0 until one has been.
    qreal m_estimate = 0;
};
