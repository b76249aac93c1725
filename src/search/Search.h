#pragma once

#include "core/Common.h"
#include "search/SelfReviewSearcher.h"

#include <QDomDocument>
#include <QDomElement>
#include <QString>
#include <memory>
#include <optional>
#include <vector>

class QGraphicsRectItem;
class ResultList;
class SearchAnimation;
class SearchCompleteEvent;
class SearchInbox;
class SearchResult;
class TextField;
namespace widgets {
class ScrollPane;
} // namespace widgets

// The results page of a search in one module: the heading with the term, the spinner while the
// module's sets are searched, the count once all have reported, and the rows in a scroll pane,
// set by set as each set's searcher reports. Each set is read and its images searched by a worker
// of its own; the sets that have finished by the time the page gets to them are shown together.
class Search : public Common
{
    Q_OBJECT

public:
    static constexpr qreal SEARCH_BACKGROUND_OFFSET = SHELL_HEADERBAR_HEIGHT + 50;
    static constexpr qreal HEADING_BAND_WIDTH = 700;
    static constexpr qreal HEADING_BAND_HEIGHT = 111;
    static constexpr qreal MARGIN = 10;
    static constexpr qreal COUNT_GAP = 15;
    static constexpr qreal PANE_GAP = 5;
    static constexpr qreal SPINNER_SIZE = 20;
    static constexpr qreal SPINNER_GAP = 5;
    static constexpr qreal SPINNER_DROP = 4;
    static inline const QString SEARCHING = QStringLiteral("Searching...");

    explicit Search(QGraphicsItem* parent = nullptr);
    ~Search() override;

    // Starts a new search for a trimmed, non-empty term in the module element; a search under
    // way is dropped with everything it would still report.
    void searchForTerm(const QString& term, const QDomElement& module);
    void resize();
    // Appends rows after the ones shown, as a searcher's report does, and lays the page out.
    void appendResults(std::vector<std::unique_ptr<SearchResult>> rows);

    const QString& searchTerm() const { return m_searchTerm; }
    const QDomElement& moduleXML() const { return m_moduleXML; }
    // The rows received so far, in the order shown.
    const std::vector<std::unique_ptr<SearchResult>>& results() const;
    bool allSearchesComplete() const { return m_allSearchesComplete; }
    qreal yPos() const;
    const std::vector<std::unique_ptr<SelfReviewSearcher>>& srSearchers() const
    {
        return m_srSearchers;
    }
    TextField* header() const { return m_header; }
    TextField* matches() const { return m_matches; }
    widgets::ScrollPane* scrollBox() const { return m_scrollBox; }
    ResultList* scrollContent() const { return m_scrollContent; }
    SearchAnimation* searchSpinner() const { return m_searchSpinner; }

private:
    void abandonSearch();
    void gatherSets();
    void takeFoundSets();
    void reportSet(const QString& setId, const SearchedSet& set,
                   const std::vector<SelfReviewSearcher::Hit>& hits);
    void onSearchCompleted(SelfReviewSearcher* searcher, SearchCompleteEvent* event);
    bool checkComplete();
    void completeSearch();
    void layout();

    QString m_searchTerm;
    QDomElement m_moduleXML;
    QString m_moduleTitle;
    QStringList m_setIds;
    std::shared_ptr<SearchInbox> m_inbox;
    // Tells the hand-overs of a search dropped since from those of the current one.
    quint64 m_searchNumber = 0;
    size_t m_setsHandled = 0;
    std::vector<std::unique_ptr<SelfReviewSearcher>> m_srSearchers;
    size_t m_searchersReported = 0;
    bool m_allSearchesComplete = false;

    QGraphicsRectItem* m_background = nullptr;
    QGraphicsRectItem* m_headingBand = nullptr;
    TextField* m_header = nullptr;
    TextField* m_matches = nullptr;
    widgets::ScrollPane* m_scrollBox = nullptr;
    ResultList* m_scrollContent = nullptr;
    SearchAnimation* m_searchSpinner = nullptr;
};
