/*
 * Stacks result rows from top to bottom and lays out the texts of those inside the visible window.
 * Appending, scrolling and a change of window height all lead to realizeWindow, which calls
 * placeRows again when a row's real height differs from the assumed one. The binary search there
 * needs the rows' y positions to ascend, so rows are placed before it runs.
 */
#include "ResultList.h"

#include "search/SearchResult.h"

#include <algorithm>

ResultList::ResultList(QGraphicsItem* parent)
    : QGraphicsObject(parent)
{
    setObjectName(QStringLiteral("scrollContent"));
    setFlag(ItemHasNoContents);
    // Without this flag Qt does not report position changes to itemChange, and scrolling would lay
    // out no new rows.
    setFlag(ItemSendsGeometryChanges);
}

ResultList::~ResultList() = default;

QRectF ResultList::boundingRect() const
{
    return {0, 0, m_width, m_yPos};
}

void ResultList::append(std::vector<std::unique_ptr<SearchResult>> rows)
{
    if (rows.empty())
        return;
    const size_t first = m_rows.size();
    for (auto& row : rows) {
        row->setParentItem(this);
        m_rows.push_back(std::move(row));
    }
    // The estimate outlives clear, so only the first batch with rows pays for this early layout.
    if (m_estimate <= 0) {
        m_rows.at(first)->realize();
        m_estimate = m_rows.at(first)->rowHeight();
    }
    for (size_t i = first; i < m_rows.size(); ++i)
        m_rows.at(i)->setEstimatedHeight(m_estimate);
    placeRows(first);
    realizeWindow();
}

void ResultList::clear()
{
    prepareGeometryChange();
    m_rows.clear();
    m_yPos = 0;
}

void ResultList::setWidth(qreal width)
{
    prepareGeometryChange();
    m_width = width;
}

void ResultList::setWindowHeight(qreal height)
{
    m_windowHeight = height;
    realizeWindow();
}

void ResultList::placeRows(size_t from)
{
    prepareGeometryChange();
    qreal y = 0;
    if (from > 0) {
        const SearchResult& before = *m_rows.at(from - 1);
        y = before.y() + before.rowHeight() + ROW_GAP;
    }
    for (size_t i = from; i < m_rows.size(); ++i) {
        m_rows.at(i)->setPos(0, y);
        y += m_rows.at(i)->rowHeight() + ROW_GAP;
    }
    // Includes the gap after the last row: two rows 40 high stand at 0 and 45, and this becomes
    // 90.
    m_yPos = y;
}

// A row that turns out taller or shorter than it was placed by moves the rows below it, which may
// bring others into the window: repeated until the window holds laid-out rows only.
void ResultList::realizeWindow()
{
    // Scrolling moves the list up: at y -200 with a window 300 high, rows between 200 and 500
    // show.
    const qreal top = -y();
    const qreal bottom = top + m_windowHeight;
    for (;;) {
        auto it = std::partition_point(m_rows.begin(), m_rows.end(), [top](const auto& row) {
            return row->y() + row->rowHeight() < top;
        });
        std::optional<size_t> moved;
        for (; it != m_rows.end() && (*it)->y() <= bottom; ++it) {
            if ((*it)->realize() && !moved)
                moved = size_t(it - m_rows.begin()) + 1;
        }
        // Ends because realize returns true at most once per row.
        if (!moved)
            return;
        placeRows(*moved);
    }
}

QVariant ResultList::itemChange(GraphicsItemChange change, const QVariant& value)
{
    if (change == ItemPositionHasChanged)
        realizeWindow();
    return QGraphicsObject::itemChange(change, value);
}
