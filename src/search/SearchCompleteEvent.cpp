/*
 * Defines the event's members where SearchResult is complete, as destroying the rows requires.
 */
#include "SearchCompleteEvent.h"

#include "search/SearchResult.h"

SearchCompleteEvent::SearchCompleteEvent(std::vector<std::unique_ptr<SearchResult>> results)
    : QEvent(eventType())
    , m_searchResults(std::move(results))
{}

SearchCompleteEvent::~SearchCompleteEvent() = default;

QEvent::Type SearchCompleteEvent::eventType()
{
    // Registered once; later calls return the same number.
    static const auto type = static_cast<QEvent::Type>(QEvent::registerEventType());
    return type;
}
