/*
 * Searches one module's sets for a term and shows the results page. searchForTerm drops the
 * previous search, collects the set ids and starts pool workers, which leave their findings in a
 * shared inbox. The inbox's wake queues takeFoundSets on the page's thread, where each readable
 * set gets a searcher whose event hands its rows to the list. The search is over once the handled
 * sets and the reported searchers both reach their totals.
 */
#include "Search.h"

#include "assets/SearchAnimation.h"
#include "core/ContentPath.h"
#include "core/Stage.h"
#include "search/ResultList.h"
#include "search/SearchCompleteEvent.h"
#include "search/SearchInbox.h"
#include "search/SearchResult.h"
#include "search/SearchedSet.h"
#include "util/ContentLimits.h"
#include "util/FileLoader.h"
#include "util/TextField.h"
#include "widgets/ScrollPane.h"

#include <QBrush>
#include <QGraphicsRectItem>
#include <QPen>
#include <QThreadPool>
#include <algorithm>
#include <atomic>

namespace {

const QString HOME_SHEET = QStringLiteral("home");

// Laying a text out again costs more than comparing it: the heading and the count are set on every
// report and rarely change.
void setMarkupOf(TextField* field, const QString& markup)
{
    if (field->markup() != markup)
        field->setMarkup(markup);
}

// The sets of one search, shared by its workers; each takes the next set not yet taken.
struct SetsToRead
{
    QStringList addresses;
    QStringList lowerWords;
    // Workers claim an index by incrementing this. Each may step past the end once before it
    // stops, so the value can exceed the number of addresses.
    std::atomic<qsizetype> next = 0;
};

// Runs on a worker: the set, then its images one after another.
SearchInbox::Found searchSet(size_t index, const QString& address, const QStringList& lowerWords,
                             const std::atomic_bool& abandoned)
{
    SearchInbox::Found found{.index = index};
    // A set without an address or one that cannot be read still yields an entry, with no set in
    // it. The page counts that entry; without it the search would never complete.
    const std::optional<QByteArray> bytes =
        address.isEmpty() ? std::nullopt
                          : FileLoader::readNow(address, ContentLimits::MAX_XML_BYTES);
    found.set = bytes ? SearchedSet::read(*bytes) : std::nullopt;
    if (found.set)
        found.hits = SelfReviewSearcher::searchImages(found.set->images, lowerWords, abandoned);
    return found;
}

QGraphicsRectItem* whiteRect(QGraphicsItem* parent)
{
    auto* rect = new QGraphicsRectItem(parent);
    rect->setBrush(Qt::white);
    rect->setPen(Qt::NoPen);
    return rect;
}

} // namespace

Search::Search(QGraphicsItem* parent)
    : Common(parent)
{
    setObjectName(QStringLiteral("search_mc"));
    m_background = whiteRect(this);
    m_headingBand = whiteRect(this);
    m_headingBand->setRect(0, SHELL_HEADERBAR_HEIGHT, HEADING_BAND_WIDTH, HEADING_BAND_HEIGHT);
    m_header = TM().newSingleLineTF(this, QStringLiteral("header"), 0, MARGIN,
                                    SHELL_HEADERBAR_HEIGHT, HOME_SHEET);
    m_matches = TM().newSingleLineTF(this, QStringLiteral("matches"), 0, MARGIN, 0, HOME_SHEET);
    m_scrollBox = new widgets::ScrollPane(QStringLiteral("scrollBox"), this);
    m_scrollContent = new ResultList;
    m_scrollBox->setContent(m_scrollContent);
    m_searchSpinner = new SearchAnimation(this);
    m_searchSpinner->setSize({SPINNER_SIZE, SPINNER_SIZE});
    m_searchSpinner->stop();
    m_searchSpinner->hide();
}

Search::~Search()
{
    // Closing the inbox waits for a wake in progress and prevents later ones, so no worker calls
    // into the page after this.
    abandonSearch();
}

const std::vector<std::unique_ptr<SearchResult>>& Search::results() const
{
    return m_scrollContent->rows();
}

qreal Search::yPos() const
{
    return m_scrollContent->yPos();
}

void Search::searchForTerm(const QString& term, const QDomElement& module)
{
    abandonSearch();
    m_searchTerm = term;
    m_moduleXML = module;
    const QDomNode title = module.firstChild();
    m_moduleTitle = title.isText() ? title.toText().data() : QString();
    m_scrollContent->clear();
    m_scrollBox->scrollTo(0);
    // Must be cleared before gatherSets: checkComplete returns false while it is set, and the new
    // search would never finish.
    m_allSearchesComplete = false;
    m_searchSpinner->restart();
    m_searchSpinner->show();
    // Shows the new heading and the searching text before any worker reports.
    layout();
    gatherSets();
}

void Search::abandonSearch()
{
    if (m_inbox)
        m_inbox->close();
    m_inbox.reset();
    // Closing the inbox cannot withdraw a call already queued in the event loop. Such a call
    // carries the old number and is ignored when it arrives.
    ++m_searchNumber;
    m_setIds.clear();
    m_setsHandled = 0;
    m_srSearchers.clear();
    m_searchersReported = 0;
}

void Search::gatherSets()
{
    const QDomNodeList acts = m_moduleXML.elementsByTagName(QStringLiteral("act"));
    for (int i = 0; i < acts.size(); ++i) {
        const QString id = acts.at(i).toElement().attribute(QStringLiteral("id"));
        // The letters may stand anywhere in the id. The position in m_setIds is the index by which
        // a worker's finding is matched to its set later.
        if (id.contains(u"sr"))
            m_setIds.append(id);
    }
    // With no matching set both totals are 0, so the search completes here without an inbox or
    // workers, and layout writes a count of 0.
    if (checkComplete()) {
        layout();
        return;
    }
    // The wake runs on a worker, so it only queues a call. The number is captured now and compared
    // on the page's thread, where m_searchNumber changes.
    m_inbox = std::make_shared<SearchInbox>([this, number = m_searchNumber] {
        QMetaObject::invokeMethod(
            this,
            [this, number] {
                if (number == m_searchNumber)
                    takeFoundSets();
            },
            Qt::QueuedConnection);
    });
    auto sets = std::make_shared<SetsToRead>();
    // Addresses keep the order of m_setIds: the finding with index 2 belongs to the third id.
    for (const QString& id : std::as_const(m_setIds))
        sets->addresses.append(ContentPath::file(ContentPath::Kind::Set, id));
    sets->lowerWords = SelfReviewSearcher::lowerWordsOf(m_searchTerm);
    // The sets run side by side, each read and then its images one after another, in set order.
    // A worker takes the next set as it finishes one: no more workers are woken than can run.
    QThreadPool* pool = QThreadPool::globalInstance();
    // With 8 threads, 3 sets get 3 workers and 20 sets get 8. At least one is started even if the
    // pool's maximum is 0, so that the task is queued.
    const qsizetype workers =
        std::min<qsizetype>(sets->addresses.size(), std::max(1, pool->maxThreadCount()));
    for (qsizetype k = 0; k < workers; ++k) {
        // The worker shares ownership of the inbox and the sets and does not capture the page, so
        // it can finish its current set after the page has dropped the search or been destroyed.
        pool->start([inbox = m_inbox, sets] {
            for (qsizetype i = sets->next++; i < sets->addresses.size() && !inbox->closed().load();
                 i = sets->next++)
                inbox->put(
                    searchSet(size_t(i), sets->addresses.at(i), sets->lowerWords, inbox->closed()));
        });
    }
}

void Search::takeFoundSets()
{
    for (const SearchInbox::Found& found : m_inbox->take()) {
        // Unreadable sets count too, though they get no searcher.
        ++m_setsHandled;
        if (found.set)
            reportSet(m_setIds.at(qsizetype(found.index)), *found.set, found.hits);
    }
    // Comes before layout, so that the last hand-over already shows the final count instead of the
    // searching text.
    checkComplete();
    layout();
}

void Search::reportSet(const QString& setId, const SearchedSet& set,
                       const std::vector<SelfReviewSearcher::Hit>& hits)
{
    auto searcher = std::make_unique<SelfReviewSearcher>();
    SelfReviewSearcher* s = searcher.get();
    s->setObjectName(setId);
    s->setProperties(set, m_searchTerm, m_moduleTitle, m_moduleXML.ownerDocument());
    // Connected before complete is called, so that a report sent during that call is received and
    // counted.
    connect(s, &SelfReviewSearcher::searchCompleted, this,
            [this, s](SearchCompleteEvent* event) { onSearchCompleted(s, event); });
    m_srSearchers.push_back(std::move(searcher));
    s->complete(hits);
}

void Search::onSearchCompleted(SelfReviewSearcher* searcher, SearchCompleteEvent* event)
{
    // One report per searcher: a second would raise the count again and could end the search while
    // another searcher is still due.
    disconnect(searcher, &SelfReviewSearcher::searchCompleted, this, nullptr);
    ++m_searchersReported;
    // Moves the rows out of the event, which would otherwise destroy them with itself.
    m_scrollContent->append(std::move(event->searchResults()));
}

// Once every set has been read and every searcher has reported.
bool Search::checkComplete()
{
    // Of 3 sets with one unreadable, 3 are handled and 2 searchers exist, so the search completes
    // when both have reported. The first test makes this return true once per search at most.
    if (m_allSearchesComplete || m_setsHandled < size_t(m_setIds.size()) ||
        m_searchersReported < m_srSearchers.size())
        return false;
    completeSearch();
    return true;
}

void Search::appendResults(std::vector<std::unique_ptr<SearchResult>> rows)
{
    m_scrollContent->append(std::move(rows));
    layout();
}

void Search::completeSearch()
{
    m_allSearchesComplete = true;
    m_searchSpinner->stop();
    m_searchSpinner->hide();
}

void Search::layout()
{
    // The term is escaped because the heading is markup: a typed < would otherwise start a tag.
    setMarkupOf(m_header, QStringLiteral("<p><head><b>Search results for \"%1\":</b></head></p>")
                              .arg(m_searchTerm.toHtmlEscaped()));
    setMarkupOf(m_matches,
                m_allSearchesComplete
                    ? QStringLiteral("<p>%1 matches found.</p>").arg(m_scrollContent->rows().size())
                    : QStringLiteral("<p>%1</p>").arg(SEARCHING));
    resize();
}

void Search::resize()
{
    const qreal w = Stage::DStageWidth;
    const qreal h = Stage::DStageHeight;
    m_background->setRect(0, SEARCH_BACKGROUND_OFFSET, w,
                          std::max<qreal>(0, h - SEARCH_BACKGROUND_OFFSET));
    m_header->setPos(MARGIN, SHELL_HEADERBAR_HEIGHT);
    // Each item is placed by the height of the one above it, so header, count and pane must be
    // positioned in this order, after their texts are set.
    m_matches->setPos(MARGIN, m_header->y() + m_header->height() + COUNT_GAP);
    m_scrollBox->setPos(MARGIN, m_matches->y() + m_matches->height() + PANE_GAP);
    m_scrollContent->setWidth(std::max<qreal>(0, w - 2 * MARGIN - widgets::ScrollPane::BAR_GAP -
                                                     widgets::ScrollPane::BAR_WIDTH));
    // Set again, so that the pane takes the list's size as it is now.
    m_scrollBox->setContent(m_scrollContent);
    // Leaves a margin below the pane: on a stage 600 high with the pane at 150, it gets 600 - 10 -
    // 150 = 440.
    const qreal paneHeight = h - MARGIN - m_scrollBox->y();
    m_scrollBox->setHeight(paneHeight);
    m_scrollContent->setWindowHeight(m_scrollBox->height());
    m_searchSpinner->setPos(m_header->x() + m_header->width() + SPINNER_GAP,
                            m_header->y() + SPINNER_DROP);
}
