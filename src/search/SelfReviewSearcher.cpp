#include "SelfReviewSearcher.h"

#include "core/ContentPath.h"
#include "core/Stage.h"
#include "search/SearchCompleteEvent.h"
#include "search/SearchResult.h"
#include "search/SearchedImage.h"
#include "util/FileLoader.h"
#include "util/Xml.h"

#include <QCoreApplication>
#include <QtConcurrent/qtconcurrenttask.h>
#include <cstdio>

namespace {

// A catalogue title is the element's first child, a text.
QString titleOf(const QDomElement& element)
{
    const QDomNode first = element.firstChild();
    return first.isText() ? first.toText().data() : QString();
}

QDomElement childWithId(const QDomElement& parent, const QString& tag, const QString& id)
{
    for (QDomElement e = parent.firstChildElement(tag); !e.isNull();
         e = e.nextSiblingElement(tag)) {
        if (e.attribute(QStringLiteral("id")) == id)
            return e;
    }
    return {};
}

// Runs on a worker: reads the image files from first on one after another and matches each as it
// comes. An empty address stands for an image that cannot be read.
std::vector<SelfReviewSearcher::Hit>
searchImages(int first, const QStringList& addresses, const QStringList& lowerWords,
             const std::shared_ptr<std::atomic_bool>& abandoned)
{
    std::vector<SelfReviewSearcher::Hit> hits;
    for (int k = 0; k < addresses.size(); ++k) {
        if (abandoned->load())
            return {};
        const QString& address = addresses.at(k);
        if (address.isEmpty())
            continue;
        const std::optional<QByteArray> bytes =
            FileLoader::readNow(address, ContentLimits::MAX_XML_BYTES);
        const std::optional<SearchedImage> data =
            bytes ? SearchedImage::read(*bytes) : std::nullopt;
        if (!data)
            continue;
        const int i = first + k;
        bool structureMatched = false;
        for (const auto& [id, name] : data->structures) {
            if (!SelfReviewSearcher::matches(name, lowerWords))
                continue;
            structureMatched = true;
            hits.push_back({i, data->id, id, name, data->caption});
        }
        if (!structureMatched && SelfReviewSearcher::matches(data->caption, lowerWords))
            hits.push_back({i, data->id, {}, {}, data->caption});
    }
    return hits;
}

} // namespace

SelfReviewSearcher::SelfReviewSearcher(QGraphicsItem* parent)
    : Common(parent)
    , m_abandoned(std::make_shared<std::atomic_bool>(false))
{}

SelfReviewSearcher::~SelfReviewSearcher()
{
    m_abandoned->store(true);
}

QStringList SelfReviewSearcher::wordsOf(const QString& term)
{
    return term.split(u' ', Qt::SkipEmptyParts);
}

bool SelfReviewSearcher::matches(const QString& text, const QStringList& lowerWords)
{
    if (text.isEmpty())
        return false;
    const QString lower = text.toLower();
    return std::any_of(lowerWords.cbegin(), lowerWords.cend(),
                       [&lower](const QString& w) { return lower.contains(w); });
}

void SelfReviewSearcher::setProperties(const SearchedSet& srXML, const QString& term,
                                       const QString& actualModule, const QDomDocument& catalogue)
{
    m_srXML = srXML;
    m_searchTerm = term;
    m_searchTerms = wordsOf(term);
    m_actualModule = actualModule;
    m_catalogue = catalogue;
}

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
    m_readings.clear();
    m_runsSearched = 0;
    QString missing;
    const std::optional<Entry> entry = findEntry(&missing);
    if (!entry) {
        // No record can open such a result: the set's rows are left out, and said so once.
        std::fprintf(stderr, "osmira: search: the set %s names %s, which the catalogue lacks\n",
                     qPrintable(objectName()), qPrintable(missing));
        report({});
        return;
    }
    m_entry = *entry;
    QStringList addresses;
    for (const QString& img : std::as_const(m_srXML.images))
        addresses.append(ContentPath::file(ContentPath::Kind::Data, img));
    QStringList lowerWords;
    for (const QString& w : std::as_const(m_searchTerms))
        lowerWords.append(w.toLower());
    if (addresses.isEmpty() || lowerWords.isEmpty()) {
        report({});
        return;
    }
    // A long set is read by several workers side by side, each a run of its images in order.
    for (qsizetype first = 0; first < addresses.size(); first += IMAGES_PER_RUN) {
        auto watcher = std::make_unique<Reading>();
        Reading* reading = watcher.get();
        connect(reading, &QFutureWatcherBase::finished, this, &SelfReviewSearcher::onRunSearched);
        // Ahead of the module's set files still queued: the rows come sooner, the count no later.
        reading->setFuture(
            QtConcurrent::task([first = int(first), run = addresses.mid(first, IMAGES_PER_RUN),
                                lowerWords, abandoned = m_abandoned] {
                return searchImages(first, run, lowerWords, abandoned);
            })
                .withPriority(IMAGE_PRIORITY)
                .spawn());
        m_readings.push_back(std::move(watcher));
    }
}

void SelfReviewSearcher::onRunSearched()
{
    if (++m_runsSearched < m_readings.size())
        return;
    std::vector<std::unique_ptr<SearchResult>> rows;
    for (const auto& reading : m_readings) {
        for (const Hit& hit : reading->future().result())
            rows.push_back(makeRow(hit));
    }
    report(std::move(rows));
}

std::unique_ptr<SearchResult> SelfReviewSearcher::makeRow(const Hit& hit) const
{
    const bool hasRegion = !m_entry.region.isNull();
    const QDomElement& opened = hasRegion ? m_entry.region : m_entry.system;
    auto row = std::make_unique<SearchResult>();
    row->setModule(m_srXML.mod);
    row->setSystem(m_srXML.sys);
    row->setRegion(m_srXML.r);
    row->setImage(hit.image);
    row->setHotspot(hit.hotspot);
    row->setModuleName(m_actualModule);
    row->setSystemName(titleOf(m_entry.system));
    row->setRegionName(hasRegion ? titleOf(m_entry.region) : QString());
    row->setImageName(hit.caption);
    row->setHotspotName(hit.hotspotName);
    LinkRecord record;
    record.id = opened.attribute(QStringLiteral("id"));
    record.node = opened;
    record.value = titleOf(opened);
    record.prnId = m_entry.system.attribute(QStringLiteral("id"));
    record.prnVal = titleOf(m_entry.system);
    record.pprnId = m_entry.module.attribute(QStringLiteral("id"));
    record.pprnVal = m_actualModule;
    record.imageNumber = hit.imageNumber;
    row->setLinkMC(record);
    return row;
}

void SelfReviewSearcher::report(std::vector<std::unique_ptr<SearchResult>> rows)
{
    m_finishedSearching = true;
    // Posted: a listener hears of it on the event loop, never inside doSearch.
    QCoreApplication::postEvent(this, new SearchCompleteEvent(std::move(rows)));
}

bool SelfReviewSearcher::event(QEvent* event)
{
    if (event->type() == SearchCompleteEvent::eventType()) {
        Q_EMIT searchCompleted(static_cast<SearchCompleteEvent*>(event));
        return true;
    }
    return Common::event(event);
}
