#include "Search.h"

#include "assets/SearchAnimation.h"
#include "core/ContentPath.h"
#include "core/Stage.h"
#include "search/ResultList.h"
#include "search/SearchCompleteEvent.h"
#include "search/SearchResult.h"
#include "search/SearchedSet.h"
#include "search/SelfReviewSearcher.h"
#include "util/ContentLimits.h"
#include "util/FileLoader.h"
#include "util/TextField.h"
#include "widgets/ScrollPane.h"

#include <QBrush>
#include <QGraphicsRectItem>
#include <QPen>
#include <QtConcurrent/QtConcurrentRun>

namespace {

const QString HOME_SHEET = QStringLiteral("home");

// Laying a text out again costs more than comparing it: the heading and the count are set on every
// report and rarely change.
void setMarkupOf(TextField* field, const QString& markup)
{
    if (field->markup() != markup)
        field->setMarkup(markup);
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

Search::~Search() = default;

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
    m_allSearchesComplete = false;
    m_searchSpinner->restart();
    m_searchSpinner->show();
    layout();
    gatherSets();
}

void Search::abandonSearch()
{
    if (m_setReads)
        m_setReads->future().cancel();
    m_setReads.reset();
    m_setIds.clear();
    m_setsHandled = 0;
    m_srSearchers.clear();
    m_searchersReported = 0;
}

void Search::gatherSets()
{
    const QDomNodeList acts = m_moduleXML.elementsByTagName(QStringLiteral("act"));
    QStringList addresses;
    for (int i = 0; i < acts.size(); ++i) {
        const QString id = acts.at(i).toElement().attribute(QStringLiteral("id"));
        if (!id.contains(u"sr"))
            continue;
        m_setIds.append(id);
        addresses.append(ContentPath::file(ContentPath::Kind::Set, id));
    }
    if (checkComplete()) {
        layout();
        return;
    }
    // One worker reads the sets one after another and hands each over as soon as it is read, so
    // that its searcher starts while the next set is read. The watcher goes with the search: the
    // sets of a search dropped meanwhile never arrive.
    m_setReads = std::make_unique<SetReads>();
    SetReads* reads = m_setReads.get();
    connect(reads, &QFutureWatcherBase::resultReadyAt, this,
            [this, reads](int index) { onSetRead(size_t(index), reads->resultAt(index)); });
    reads->setFuture(QtConcurrent::run([addresses](QPromise<std::optional<SearchedSet>>& promise) {
        for (const QString& address : addresses) {
            if (promise.isCanceled())
                return;
            const std::optional<QByteArray> bytes =
                address.isEmpty() ? std::nullopt
                                  : FileLoader::readNow(address, ContentLimits::MAX_XML_BYTES);
            promise.addResult(bytes ? SearchedSet::read(*bytes) : std::nullopt);
        }
    }));
}

void Search::onSetRead(size_t index, const std::optional<SearchedSet>& set)
{
    ++m_setsHandled;
    // Each set is searched as soon as it has been read: the searchers run side by side anyway,
    // and their rows come in the order they finish.
    if (set)
        startSearcher(m_setIds.at(qsizetype(index)), *set);
    if (!checkComplete())
        return;
    layout();
}

void Search::startSearcher(const QString& setId, const SearchedSet& set)
{
    auto searcher = std::make_unique<SelfReviewSearcher>();
    SelfReviewSearcher* s = searcher.get();
    s->setObjectName(setId);
    s->setProperties(set, m_searchTerm, m_moduleTitle, m_moduleXML.ownerDocument());
    connect(s, &SelfReviewSearcher::searchCompleted, this,
            [this, s](SearchCompleteEvent* event) { onSearchCompleted(s, event); });
    m_srSearchers.push_back(std::move(searcher));
    s->doSearch();
}

void Search::onSearchCompleted(SelfReviewSearcher* searcher, SearchCompleteEvent* event)
{
    disconnect(searcher, &SelfReviewSearcher::searchCompleted, this, nullptr);
    ++m_searchersReported;
    checkComplete();
    appendResults(std::move(event->searchResults()));
}

// Once every set has been read and every searcher has reported.
bool Search::checkComplete()
{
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
    m_matches->setPos(MARGIN, m_header->y() + m_header->height() + COUNT_GAP);
    m_scrollBox->setPos(MARGIN, m_matches->y() + m_matches->height() + PANE_GAP);
    m_scrollContent->setWidth(std::max<qreal>(0, w - 2 * MARGIN - widgets::ScrollPane::BAR_GAP -
                                                     widgets::ScrollPane::BAR_WIDTH));
    // Set again, so that the pane takes the list's size as it is now.
    m_scrollBox->setContent(m_scrollContent);
    const qreal paneHeight = h - MARGIN - m_scrollBox->y();
    m_scrollBox->setHeight(paneHeight);
    m_scrollContent->setWindowHeight(m_scrollBox->height());
    m_searchSpinner->setPos(m_header->x() + m_header->width() + SPINNER_GAP,
                            m_header->y() + SPINNER_DROP);
}
