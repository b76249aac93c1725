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
    // Reads and searches the set's images on a worker; reports on the event loop.
    void doSearch();
    // Reports the rows of hits that a worker of the caller's own found in this set's images.
    void complete(const std::vector<Hit>& hits);
    bool finishedSearching() const { return m_finishedSearching; }

    const QString& searchTerm() const { return m_searchTerm; }
    const QStringList& searchTerms() const { return m_searchTerms; }
    const QString& actualModule() const { return m_actualModule; }

    // The words of a term: split at every space, empty pieces dropped.
    static QStringList wordsOf(const QString& term);
    static QStringList lowerWordsOf(const QString& term);
    // Whether the lower-cased text holds one of the lower-cased words.
    static bool matches(const QString& text, const QStringList& lowerWords);
    // Runs on a worker: reads the image files named by ids one after another and matches each as
    // it comes; stops with nothing once abandoned is set. An id that names no file of the data
    // folder, or a file that cannot be read, yields nothing.
    static std::vector<Hit> searchImages(const QStringList& ids, const QStringList& lowerWords,
                                         const std::atomic_bool& abandoned);

Q_SIGNALS:
    // "SearchCompleted"; the listener may take the event's rows.
    void searchCompleted(SearchCompleteEvent* event);

private:
    // The catalogue entry a set opens, as its mod, sys and r attributes name it.
    struct Entry
    {
        QDomElement module;
        QDomElement system;
        QDomElement region;
    };
    std::optional<Entry> findEntry(QString* missing) const;
    std::vector<std::unique_ptr<SearchResult>> makeRows(const Entry& entry,
                                                        const std::vector<Hit>& hits) const;

    SearchedSet m_srXML;
    QDomDocument m_catalogue;
    QString m_searchTerm;
    QStringList m_searchTerms;
    QString m_actualModule;
    bool m_finishedSearching = false;
    std::unique_ptr<QFutureWatcher<std::vector<Hit>>> m_reading;
    // Tells a worker still reading for a dropped searcher to stop.
    std::shared_ptr<std::atomic_bool> m_abandoned;
};
