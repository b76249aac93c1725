#pragma once

#include "core/Common.h"
#include "search/SearchedSet.h"

#include <QDomDocument>
#include <QFutureWatcher>
#include <QString>
#include <QStringList>
#include <atomic>
#include <memory>
#include <vector>

class SearchCompleteEvent;
class SearchResult;

// Searches the images of one self-review set for a term: every structure whose name holds a word
// of the term gives a row, and an image none of whose structures matched gives one row when its
// caption holds a word. The image files are read and searched on a worker thread, one after
// another in set order; the rows are made on the event loop and reported once with
// "SearchCompleted". Runs once; a searcher dropped before it reports never reports.
class SelfReviewSearcher : public Common
{
    Q_OBJECT

public:
    // Images one worker reads one after another.
    static constexpr int IMAGES_PER_RUN = 25;
    // Thread-pool priority of the image reads, above the set reads of the page.
    static constexpr int IMAGE_PRIORITY = 1;

    // What one image gave, read on the worker: no scene items and no catalogue there.
    struct Hit
    {
        int imageNumber = 0;
        QString image;
        QString hotspot;
        QString hotspotName;
        QString caption;
    };

    explicit SelfReviewSearcher(QGraphicsItem* parent = nullptr);
    ~SelfReviewSearcher() override;

    // The set, the term (already trimmed), the title of the module searched, and the catalogue in
    // which the set's system and region are found.
    void setProperties(const SearchedSet& srXML, const QString& term, const QString& actualModule,
                       const QDomDocument& catalogue);
    void doSearch();
    bool finishedSearching() const { return m_finishedSearching; }

    const QString& searchTerm() const { return m_searchTerm; }
    const QStringList& searchTerms() const { return m_searchTerms; }
    const QString& actualModule() const { return m_actualModule; }

    // The words of a term: split at every space, empty pieces dropped.
    static QStringList wordsOf(const QString& term);
    // Whether the lower-cased text holds one of the lower-cased words.
    static bool matches(const QString& text, const QStringList& lowerWords);

Q_SIGNALS:
    // "SearchCompleted"; the listener may take the event's rows.
    void searchCompleted(SearchCompleteEvent* event);

protected:
    bool event(QEvent* event) override;

private:
    // The catalogue entry a set opens, as its mod, sys and r attributes name it.
    struct Entry
    {
        QDomElement module;
        QDomElement system;
        QDomElement region;
    };
    std::optional<Entry> findEntry(QString* missing) const;
    void onRunSearched();
    std::unique_ptr<SearchResult> makeRow(const Hit& hit) const;
    void report(std::vector<std::unique_ptr<SearchResult>> rows);

    SearchedSet m_srXML;
    QDomDocument m_catalogue;
    QString m_searchTerm;
    QStringList m_searchTerms;
    QString m_actualModule;
    Entry m_entry;
    bool m_finishedSearching = false;
    using Reading = QFutureWatcher<std::vector<Hit>>;
    std::vector<std::unique_ptr<Reading>> m_readings;
    size_t m_runsSearched = 0;
    // Tells a worker still reading for a dropped searcher to stop.
    std::shared_ptr<std::atomic_bool> m_abandoned;
};
