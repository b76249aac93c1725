#pragma once

#include <QEvent>
#include <QString>
#include <memory>
#include <vector>

class SearchResult;

// "SearchCompleted": sent by a searcher once per search, carrying the rows it found in the order
// produced. The rows belong to the event until a listener takes them; rows nobody takes go with
// the event.
class SearchCompleteEvent : public QEvent
{
public:
    static inline const QString SEARCH_COMPLETE = QStringLiteral("SearchCompleted");

    explicit SearchCompleteEvent(std::vector<std::unique_ptr<SearchResult>> results);
    ~SearchCompleteEvent() override;

    static QEvent::Type eventType();
    QString name() const { return SEARCH_COMPLETE; }

    std::vector<std::unique_ptr<SearchResult>>& searchResults() { return m_searchResults; }

private:
    std::vector<std::unique_ptr<SearchResult>> m_searchResults;
};
