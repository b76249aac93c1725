/*
 * Finds the words of a term in the images of one set and turns the finds into rows that carry a
 * catalogue link. setProperties comes first: doSearch copies the image ids and the term into a
 * worker running searchImages, and a future watcher brings the hits back to the event loop. There
 * complete looks the set up in the catalogue, builds the rows and emits them; a caller with hits
 * of its own goes straight to complete. An atomic flag shared with the worker lets it stop between
 * two images.
 */
#include "SelfReviewSearcher.h"

#include "core/ContentPath.h"
#include "search/SearchCompleteEvent.h"
#include "search/SearchResult.h"
#include "search/SearchedImage.h"
#include "util/ContentLimits.h"
#include "util/FileLoader.h"

#include <QtConcurrent/QtConcurrentRun>
#include <cstdio>

namespace {

// A catalogue title is the element's first child, a text.
QString titleOf(const QDomElement& element)
{
    // Empty when the first child is missing or an element, even if a text follows it.
    const QDomNode first = element.firstChild();
    return first.isText() ? first.toText().data() : QString();
}

// Looks at direct children only and returns the first match; a null element means none, which
// findEntry tests for.
QDomElement childWithId(const QDomElement& parent, const QString& tag, const QString& id)
{
    for (QDomElement e = parent.firstChildElement(tag); !e.isNull();
         e = e.nextSiblingElement(tag)) {
        if (e.attribute(QStringLiteral("id")) == id)
            return e;
    }
    return {};
}

} // namespace

SelfReviewSearcher::SelfReviewSearcher(QGraphicsItem* parent)
    : Common(parent)
    , m_abandoned(std::make_shared<std::atomic_bool>(false))
{}

SelfReviewSearcher::~SelfReviewSearcher()
{
    // The worker holds its own reference to the flag, so it can still read it after the searcher
    // is gone, and nothing here waits for the worker.
    m_abandoned->store(true);
}

QStringList SelfReviewSearcher::wordsOf(const QString& term)
{
    return term.split(u' ', Qt::SkipEmptyParts);
}

QStringList SelfReviewSearcher::lowerWordsOf(const QString& term)
{
    QStringList words = wordsOf(term);
    for (QString& w : words)
        w = w.toLower();
    return words;
}

// One word is enough, and it may sit inside a longer one: the words "left" and "rib" match
// "Ribcage" through "rib". An empty word list matches nothing.
bool SelfReviewSearcher::matches(const QString& text, const QStringList& lowerWords)
{
    if (text.isEmpty())
        return false;
    const QString lower = text.toLower();
    return std::any_of(lowerWords.cbegin(), lowerWords.cend(),
                       [&lower](const QString& w) { return lower.contains(w); });
}

std::vector<SelfReviewSearcher::Hit>
SelfReviewSearcher::searchImages(const QStringList& ids, const QStringList& lowerWords,
                                 const std::atomic_bool& abandoned)
{
    std::vector<Hit> hits;
    // Without words nothing could match, so no file is read.
    if (lowerWords.isEmpty())
        return hits;
    for (int i = 0; i < ids.size(); ++i) {
        // Asked once per image: a file already being read is finished first, and the hits found so
        // far are thrown away.
        if (abandoned.load())
            return {};
        const QString address = ContentPath::file(ContentPath::Kind::Data, ids.at(i));
        if (address.isEmpty())
            continue;
        const std::optional<QByteArray> bytes =
            FileLoader::readNow(address, ContentLimits::MAX_XML_BYTES);
        const std::optional<SearchedImage> data =
            bytes ? SearchedImage::read(*bytes) : std::nullopt;
        if (!data)
            continue;
        bool structureMatched = false;
        // Each matching structure gives its own hit, so one image may give several. The number i
        // is the zero-based place in the set and still counts images that were skipped.
        for (const auto& [id, name] : data->structures) {
            if (!matches(name, lowerWords))
                continue;
            structureMatched = true;
            hits.push_back({i, data->id, id, name, data->caption});
        }
        // The caption counts only when no structure matched; such a hit has an empty hotspot and
        // hotspot name.
        if (!structureMatched && matches(data->caption, lowerWords))
            hits.push_back({i, data->id, {}, {}, data->caption});
    }
    return hits;
}

void SelfReviewSearcher::setProperties(const SearchedSet& srXML, const QString& term,
                                       const QString& actualModule, const QDomDocument& catalogue)
{
    m_srXML = srXML;
    m_searchTerm = term;
    // These words keep their letter case; doSearch derives the lower-cased ones from m_searchTerm
    // itself.
    m_searchTerms = wordsOf(term);
    m_actualModule = actualModule;
    m_catalogue = catalogue;
}

// Each id is built on the one above it: mod "a", sys "b" and r "3" are looked up as "a", "a_b" and
// "a_b_3". On failure missing names the first level not found; on success it is left alone.
std::optional<SelfReviewSearcher::Entry> SelfReviewSearcher::findEntry(QString* missing) const
{
    const QString& mod = m_srXML.mod;
    const QString sysId = mod + u'_' + m_srXML.sys;
    Entry entry;
    entry.module = childWithId(m_catalogue.documentElement(), QStringLiteral("mod"), mod);
    if (entry.module.isNull()) {
        *missing = QStringLiteral("module \"%1\"").arg(mod);
        return std::nullopt;
    }
    entry.system = childWithId(entry.module, QStringLiteral("sys"), sysId);
    if (entry.system.isNull()) {
        *missing = QStringLiteral("system \"%1\"").arg(sysId);
        return std::nullopt;
    }
    const QString& r = m_srXML.r;
    bool isNumber = false;
    // A negative r, such as "-1", means the system as a whole: the region stays null and makeRows
    // opens the system. "0" or an r that is no number is looked up like any other region.
    if (const int n = r.toInt(&isNumber); isNumber && n < 0)
        return entry;
    const QString regId = sysId + u'_' + r;
    entry.region = childWithId(entry.system, QStringLiteral("reg"), regId);
    if (entry.region.isNull()) {
        *missing = QStringLiteral("region \"%1\"").arg(regId);
        return std::nullopt;
    }
    return entry;
}

void SelfReviewSearcher::doSearch()
{
    m_finishedSearching = false;
    // The old flag stops an earlier worker; the new one must be a separate object, or the next
    // worker would stop as well.
    m_abandoned->store(true);
    m_abandoned = std::make_shared<std::atomic_bool>(false);
    // One worker for the whole set: its images are read one after another, in set order.
    m_reading = std::make_unique<QFutureWatcher<std::vector<Hit>>>();
    auto* reading = m_reading.get();
    // Connected before the future is set, so that a quick finish is not missed. Replacing
    // m_reading destroys the watcher and with it this connection, so the raw pointer is not used
    // after that.
    connect(reading, &QFutureWatcherBase::finished, this,
            [this, reading] { complete(reading->future().result()); });
    // Everything the worker needs is captured by value, so it touches no member of a searcher that
    // may be destroyed meanwhile.
    reading->setFuture(QtConcurrent::run(
        [ids = m_srXML.images, words = lowerWordsOf(m_searchTerm), abandoned = m_abandoned] {
            return searchImages(ids, words, *abandoned);
        }));
}

// Reports even when the catalogue lacks the entry, then with no rows, so a listener waiting for
// the signal still gets its answer.
void SelfReviewSearcher::complete(const std::vector<Hit>& hits)
{
    std::vector<std::unique_ptr<SearchResult>> rows;
    QString missing;
    if (const std::optional<Entry> entry = findEntry(&missing)) {
        rows = makeRows(*entry, hits);
    } else {
        // No record can open such a result: the set's rows are left out, and said so once.
        std::fprintf(stderr, "osmira: search: the set %s names %s, which the catalogue lacks\n",
                     qPrintable(objectName()), qPrintable(missing));
    }
    // Set before the signal, so a listener that asks finishedSearching() gets true.
    m_finishedSearching = true;
    // The event lives on this stack frame: a listener must take the rows during the signal and not
    // keep the pointer.
    SearchCompleteEvent event(std::move(rows));
    Q_EMIT searchCompleted(&event);
}

std::vector<std::unique_ptr<SearchResult>>
SelfReviewSearcher::makeRows(const Entry& entry, const std::vector<Hit>& hits) const
{
    const bool hasRegion = !entry.region.isNull();
    // The link opens the region, or the system when there is none. The prn fields hold the system
    // in both cases, so without a region record.id and record.prnId are equal.
    const QDomElement& opened = hasRegion ? entry.region : entry.system;
    const QString systemName = titleOf(entry.system);
    const QString regionName = hasRegion ? titleOf(entry.region) : QString();
    LinkRecord record;
    record.id = opened.attribute(QStringLiteral("id"));
    record.node = opened;
    record.value = titleOf(opened);
    record.prnId = entry.system.attribute(QStringLiteral("id"));
    record.prnVal = systemName;
    record.pprnId = entry.module.attribute(QStringLiteral("id"));
    record.pprnVal = m_actualModule;
    std::vector<std::unique_ptr<SearchResult>> rows;
    rows.reserve(hits.size());
    for (const Hit& hit : hits) {
        auto row = std::make_unique<SearchResult>();
        row->setModule(m_srXML.mod);
        row->setSystem(m_srXML.sys);
        row->setRegion(m_srXML.r);
        row->setImage(hit.image);
        row->setHotspot(hit.hotspot);
        row->setModuleName(m_actualModule);
        row->setSystemName(systemName);
        row->setRegionName(regionName);
        row->setImageName(hit.caption);
        row->setHotspotName(hit.hotspotName);
        // The record is filled once above; the image number is all that changes from row to row.
        record.imageNumber = hit.imageNumber;
        row->setLinkMC(record);
        rows.push_back(std::move(row));
    }
    return rows;
}
