#include "SelfReviewSearcher.h"

#include "core/ContentPath.h"
#include "core/Stage.h"
#include "search/SearchCompleteEvent.h"
#include "search/SearchResult.h"
#include "util/FileLoader.h"
#include "util/Xml.h"

#include <QCoreApplication>
#include <QXmlStreamReader>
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

// What the search reads of an image data file.
struct ImageData
{
    QString id;
    QString caption;
    QList<std::pair<QString, QString>> structures; // id and name of every hs, in file order
};

// The text of the element just opened: its first text child that is not white space only, as the
// content reader keeps it. The reader stands on the element's end afterwards.
QString firstTextOf(QXmlStreamReader& reader)
{
    QString text;
    bool found = false;
    int depth = 0;
    while (!reader.atEnd()) {
        switch (reader.readNext()) {
        case QXmlStreamReader::StartElement:
            ++depth;
            break;
        case QXmlStreamReader::EndElement:
            if (depth-- == 0)
                return text;
            break;
        case QXmlStreamReader::Characters:
            if (depth == 0 && !found && !reader.isWhitespace()) {
                text = reader.text().toString();
                found = true;
            }
            break;
        default:
            break;
        }
    }
    return text;
}

// An image data file read as the content reader reads it (byte-order mark skipped, entity
// declarations and deep nesting refused), straight from the bytes: the search needs neither a
// tree nor more than the root's id, the caption and the structures. Nothing when the file is not
// well-formed.
std::optional<ImageData> readImageData(const QByteArray& bytes)
{
    if (bytes.contains("<!ENTITY"))
        return std::nullopt;
    QXmlStreamReader reader(bytes);
    reader.setNamespaceProcessing(false);
    ImageData data;
    bool captionRead = false;
    int depth = 0;
    while (!reader.atEnd()) {
        const QXmlStreamReader::TokenType token = reader.readNext();
        if (token == QXmlStreamReader::EndElement) {
            --depth;
            continue;
        }
        if (token != QXmlStreamReader::StartElement)
            continue;
        if (++depth > ContentLimits::MAX_XML_DEPTH)
            return std::nullopt;
        if (depth == 1) {
            data.id = reader.attributes().value(QStringLiteral("id")).toString();
        } else if (depth == 2 && reader.name() == u"hs") {
            const QString id = reader.attributes().value(QStringLiteral("id")).toString();
            data.structures.append({id, firstTextOf(reader)});
            --depth;
        } else if (depth == 2 && reader.name() == u"cap" && !captionRead) {
            data.caption = firstTextOf(reader);
            captionRead = true;
            --depth;
        }
    }
    if (reader.hasError())
        return std::nullopt;
    return data;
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
        const std::optional<ImageData> data = bytes ? readImageData(*bytes) : std::nullopt;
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

void SelfReviewSearcher::setProperties(const QDomDocument& srXML, const QString& term,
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
    const QDomElement set = m_srXML.documentElement();
    const QString mod = set.attribute(QStringLiteral("mod"));
    const QString sysId = mod + u'_' + set.attribute(QStringLiteral("sys"));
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
    const QString r = set.attribute(QStringLiteral("r"));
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
    for (QDomElement row = m_srXML.documentElement().firstChildElement(); !row.isNull();
         row = row.nextSiblingElement()) {
        const QString img = row.attribute(QStringLiteral("img"));
        addresses.append(ContentPath::file(ContentPath::Kind::Data, img));
    }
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
    const QDomElement set = m_srXML.documentElement();
    const bool hasRegion = !m_entry.region.isNull();
    const QDomElement& opened = hasRegion ? m_entry.region : m_entry.system;
    auto row = std::make_unique<SearchResult>();
    row->setModule(set.attribute(QStringLiteral("mod")));
    row->setSystem(set.attribute(QStringLiteral("sys")));
    row->setRegion(set.attribute(QStringLiteral("r")));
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
