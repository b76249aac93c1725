#include "Shell.h"

#include "assets/Asset.h"
#include "assets/AssetFactory.h"
#include "core/Alert.h"
#include "core/ContentPath.h"
#include "core/Router.h"
#include "core/Stage.h"
#include "media/ThreeDAnimation.h"
#include "nav/AudioSliderassets.h"
#include "nav/Display.h"
#include "nav/Index.h"
#include "nav/OsmiraImageScroller.h"
#include "nav/SearchInput.h"
#include "search/Search.h"
#include "util/FileLoader.h"
#include "util/TextField.h"
#include "util/Xml.h"
#include "widgets/Group.h"
#include "widgets/LinkItem.h"

#include <QBrush>
#include <QFutureWatcher>
#include <QGraphicsRectItem>
#include <QGraphicsScene>
#include <QPen>
#include <QtConcurrent/QtConcurrentRun>

namespace {

const QString CRUMB_SHEET = QStringLiteral("crumbLink");
const QString TBAR_SHEET = QStringLiteral("tbarLink");
const QString HOME_CRUMB = QStringLiteral("<p><u>Home</u></p>");
const QString CRUMB_SEPARATOR = QStringLiteral("<p>&gt;</p>");

QString underlined(const QString& value)
{
    return QStringLiteral("<p><u>%1</u></p>").arg(value);
}

QString bold(const QString& value)
{
    return QStringLiteral("<p><b>%1</b></p>").arg(value);
}

QString trimSpaces(const QString& text)
{
    qsizetype begin = 0;
    qsizetype end = text.size();
    while (begin < end && text.at(begin) == u' ')
        ++begin;
    while (end > begin && text.at(end - 1) == u' ')
        --end;
    return text.mid(begin, end - begin);
}

} // namespace

Shell::Shell(QGraphicsItem* parent)
    : Common(parent)
{
    defineSheets();
    // The start-up artwork lies under every screen; the shell covers it.
    m_backdrop = new QGraphicsRectItem(this);
    m_backdrop->setBrush(Qt::white);
    m_backdrop->setPen(Qt::NoPen);
    buildPages();
    buildHeader();
    shellResize();
    loadRotationList();
    m_currentModule.reset();
    m_firstSearchClick = true;
    m_alert = std::make_unique<Alert>();
    m_alert->setObjectName(QStringLiteral("alert_mc"));
    m_alert->setRetCallObj(this);
}

Shell::~Shell()
{
    removeWarning();
}

void Shell::defineSheets()
{
    const QString verdana = QStringLiteral("Verdana");
    const QString aux = QStringLiteral("shellAuxlink");
    TM().newStyle(aux, QStringLiteral("p"),
                  {.fontFamily = verdana, .fontSize = 18, .color = QColor(color4)});
    TM().newStyle(aux, QStringLiteral("b"), {.bold = true});
    TM().newStyle(
        CRUMB_SHEET, QStringLiteral("p"),
        {.fontFamily = QStringLiteral("Myriad Pro"), .fontSize = 16, .color = QColor(color7)});
    TM().newStyle(CRUMB_SHEET, QStringLiteral("b"), {.bold = true});
    TM().newStyle(CRUMB_SHEET, QStringLiteral("u"), {.underline = true});
    TM().newStyle(CRUMB_SHEET, QStringLiteral("over"), {.color = QColor(0x00B2B2)});
    TM().newStyle(TBAR_SHEET, QStringLiteral("p"),
                  {.fontFamily = verdana, .fontSize = 16, .color = QColor(color1)});
    TM().newStyle(TBAR_SHEET, QStringLiteral("b"), {.bold = true});
    TM().newStyle(TBAR_SHEET, QStringLiteral("i"), {.italic = true});
    TM().newStyle(TBAR_SHEET, QStringLiteral("u"), {.underline = true});
    TM().newStyle(TBAR_SHEET, QStringLiteral("over"), {.color = QColor(0xFFFFFF)});
}

void Shell::buildPages()
{
    m_display = new nav::Display(this);
    m_display->setObjectName(QStringLiteral("display_mc"));
    m_display->hide();
    const qreal pageHeight = Stage::DStageHeight - SHELL_HEADERBAR_HEIGHT;
    m_help = new OsmiraImageScroller(this);
    m_help->setObjectName(QStringLiteral("help_mc"));
    m_help->drawBackground(Stage::DStageWidth, pageHeight);
    m_help->addImage(QStringLiteral("Help"));
    m_help->hide();
    m_credits = new OsmiraImageScroller(this);
    m_credits->setObjectName(QStringLiteral("credits_mc"));
    m_credits->drawBackground(Stage::DStageWidth, pageHeight);
    m_credits->addImage(QStringLiteral("Credits"));
    m_credits->hide();
    m_ax = new ThreeDAnimation(this);
    m_ax->setObjectName(QStringLiteral("threeD_mc"));
    m_ax->hide();
    m_index = new Index(this);
    m_index->setObjectName(QStringLiteral("index_mc"));
    m_index->hide();
}

void Shell::buildHeader()
{
    m_headerBar = AssetFactory::create(QStringLiteral("menuBarBkg"), this);
    m_logo = AssetFactory::create(QStringLiteral("menuBarLogo"), this);
    m_search = std::make_unique<Search>();
    m_headerGroup = new widgets::Group(QStringLiteral("header_mc"), this);
    m_headerGroup->setPos(18, 5);
    buildBreadcrumb();
    buildHeaderLinks();
    buildSearchField();
}

void Shell::buildBreadcrumb()
{
    for (int n = 1; n <= CRUMB_COUNT; ++n) {
        auto* item = new widgets::LinkItem(TM(), QStringLiteral("crumb%1_mc").arg(n),
                                           QStringLiteral("crumtrail_tf%1").arg(n), {0, 0},
                                           CRUMB_SHEET, m_headerGroup);
        item->setPos(100, 10);
        connect(item, &widgets::LinkItem::pressed, this, &Shell::onCrumbPress);
        m_crumbs.at(size_t(n - 1)) = item;
    }
}

widgets::LinkItem* Shell::addHeaderLink(const QString& name, const QString& labelName,
                                        const QString& label)
{
    auto* item = new widgets::LinkItem(TM(), name, labelName, {5, 0}, TBAR_SHEET, m_headerLinks);
    item->setMarkup(bold(label));
    item->fitHitArea();
    item->setLinked(true, false);
    return item;
}

void Shell::buildHeaderLinks()
{
    m_headerLinks = new widgets::Group(QStringLiteral("auxlinks_mc"), m_headerGroup);
    m_headerLinks->setY(10);
    m_helpLink = addHeaderLink(QStringLiteral("auxlinks_help_mc"), QStringLiteral("help_tf"),
                               QStringLiteral("Help"));
    m_helpLink->setLinked(true, true);
    // The sheet has no "act" style: under the pointer the label just loses its bold.
    m_helpLink->setHoverMarkup(QStringLiteral("<p><act>Help</act></p>"),
                               QStringLiteral("<p>Help</p>"));
    m_indexLink = addHeaderLink(QStringLiteral("indexLink"), QStringLiteral("indexLinkText"),
                                QStringLiteral("Index"));
    m_animationsLink =
        addHeaderLink(QStringLiteral("animationsLink"), QStringLiteral("animationsLinkText"),
                      QStringLiteral("Animations"));
    m_helpLink->setX(Stage::DStageWidth - m_helpLink->width() - 40);
    m_indexLink->setX(m_helpLink->x() - m_indexLink->width() - 10);
    m_animationsLink->setX(m_indexLink->x() - m_animationsLink->width() - 10);
    connect(m_helpLink, &widgets::LinkItem::pressed, this,
            [] { Router::route(Router::SHOW_HELP); });
    connect(m_indexLink, &widgets::LinkItem::pressed, this,
            [] { Router::route(Router::ON_LAUNCH_INDEX, QStringLiteral("index")); });
    connect(m_animationsLink, &widgets::LinkItem::pressed, this,
            [] { Router::route(Router::ON_LAUNCH_ANIMATION, QStringLiteral("AX")); });

    m_newSearch = AssetFactory::create(QStringLiteral("SearchIcon"), m_headerLinks);
    m_newSearch->setObjectName(QStringLiteral("newSearchLink"));
    m_newSearch->setInteractive(true, false);
    m_newSearch->setX(m_animationsLink->x() - 30);
    connect(m_newSearch, &Asset::pressed, this,
            [this] { m_searchField->setVisible(!m_searchField->isVisible()); });
}

void Shell::buildSearchField()
{
    m_searchField = new widgets::Group(QStringLiteral("search_w_text"), m_headerGroup);
    m_searchField->setPos(m_newSearch->x() - 15, 65);
    Asset* field = AssetFactory::create(QStringLiteral("searchfield"), m_searchField);
    Asset* box = field->part(QStringLiteral("input_tf"));
    auto* clip = new widgets::Group(QStringLiteral("input_clip"), box);
    clip->setClipPath(widgets::Group::roundedRect(QRectF(QPointF(0, 0), box->size()), 0));
    m_input = new SearchInput(clip);
    m_input->setObjectName(QStringLiteral("input_tf"));
    m_input->setText(SEARCH_PROMPT);
    m_input->setY((box->height() - m_input->boundingRect().height()) / 2);
    connect(m_input, &SearchInput::pressed, this, &Shell::onSearchInputPress);
    connect(m_input, &SearchInput::submitted, this, &Shell::startSearch);
    m_searchButton = field->part(QStringLiteral("search_btn"));
    m_searchButton->setInteractive(true);
    connect(m_searchButton, &Asset::pressed, this, &Shell::startSearch);
    m_searchField->hide();
    // The header has no room for the volume: it stands in the tab row, left of where the search
    // field drops down.
    AudioSliderassets* volume = m_display->volume();
    volume->setX(m_display->mapFromItem(m_searchField, 0, 0).x() - volume->boundingRect().width() -
                 VOLUME_GAP);
}

void Shell::shellResize()
{
    m_backdrop->setRect(0, 0, Stage::DStageWidth, Stage::DStageHeight);
    m_headerBar->setSize({Stage::DStageWidth, m_headerBar->height()});
    m_display->displayResize();
    if (m_search)
        m_search->resize();
    m_ax->resize3D();
    m_index->resizeIdx();
    if (m_alertUp)
        m_alert->resizeArt();
}

void Shell::loadRotationList()
{
    m_rotationLoader = std::make_unique<FileLoader>();
    connect(m_rotationLoader.get(), &FileLoader::loaded, this, &Shell::onRotationListLoaded);
    m_rotationLoader->load(Stage::path() + QStringLiteral("rotate.xml"),
                           ContentLimits::MAX_XML_BYTES);
}

void Shell::onRotationListLoaded(const QByteArray& bytes)
{
    const auto doc = Xml::parse(bytes);
    if (!doc)
        return;
    const auto images = Xml::childElements(doc->documentElement(), QStringLiteral("img"));
    if (images.size() > ContentLimits::MAX_ROTATIONS)
        return;
    for (const QDomElement& img : images) {
        m_rotateImgs.append(img.attribute(QStringLiteral("id")));
        m_roateImgsLink.append(rotpath + img.attribute(QStringLiteral("link")));
    }
}

Shell::ActKind Shell::kindOf(const QString& text)
{
    if (text == u"Self Review")
        return ActKind::SelfReview;
    if (text == u"Quiz")
        return ActKind::Quiz;
    if (text == u"Lab Practical")
        return ActKind::Lab;
    return ActKind::Animation;
}

std::optional<QDomDocument>& Shell::slot(ActKind kind)
{
    switch (kind) {
    case ActKind::SelfReview:
        return m_srXML;
    case ActKind::Quiz:
        return m_qzXML;
    case ActKind::Lab:
        return m_labXML;
    case ActKind::Animation:
        break;
    }
    return m_animXML;
}

void Shell::show(const LinkRecord& record)
{
    resetPages();
    m_whichLinkClicked.clear();
    m_errorLoad = false;
    QString trail = record.prnVal;
    if (record.pprnVal) {
        trail = *record.pprnVal + QStringLiteral(" : ") + record.prnVal;
        m_whichLinkClicked = record.prnVal;
        m_currentModule = *record.pprnVal;
    } else {
        m_currentModule = record.prnVal;
    }
    showCrumbs({homeCrumb(),
                separatorCrumb(),
                {underlined(trail), trail, true},
                separatorCrumb(),
                {bold(record.value), record.value, false}});
    m_params = record;
    m_actList = Xml::childElements(record.node, QStringLiteral("act"));
    startActivityLoads();
    m_display->prepareSelfReview();
    m_firstSearchClick = true;
}

void Shell::startActivityLoads()
{
    m_actReads.clear();
    for (const QDomElement& act : std::as_const(m_actList)) {
        const ActKind kind = kindOf(Xml::firstText(act));
        const QString address =
            ContentPath::file(ContentPath::Kind::Set, act.attribute(QStringLiteral("id")));
        // Read and parsed on a worker, all files at once. The watcher goes with the entry, so the
        // answer of an entry left meanwhile never arrives.
        auto watcher = std::make_unique<QFutureWatcher<std::optional<QDomDocument>>>();
        QFutureWatcher<std::optional<QDomDocument>>* reading = watcher.get();
        // Taken, not copied: the document is freed with the entry, not with its watcher.
        connect(reading, &QFutureWatcherBase::finished, this,
                [this, kind, reading] { onActivityParsed(kind, reading->future().takeResult()); });
        reading->setFuture(QtConcurrent::run([address, kind]() -> std::optional<QDomDocument> {
            const std::optional<QByteArray> bytes =
                FileLoader::readNow(address, ContentLimits::MAX_XML_BYTES);
            std::optional<QDomDocument> doc = bytes ? Xml::parse(*bytes) : std::nullopt;
            if (doc && kind == ActKind::SelfReview &&
                Xml::childElements(doc->documentElement(), QStringLiteral("r")).size() >
                    ContentLimits::MAX_SET_ROWS)
                return std::nullopt;
            return doc;
        }));
        m_actReads.push_back(std::move(watcher));
    }
}

void Shell::onActivityParsed(ActKind kind, std::optional<QDomDocument> doc)
{
    ++m_numXmlLoaded;
    // A file that is not well-formed cannot feed its activity: the entry stays closed.
    if (!doc)
        m_errorLoad = true;
    else
        slot(kind) = std::move(doc);
    if (m_numXmlLoaded == m_actList.size())
        buildActivityPage();
    else if (kind == ActKind::SelfReview && !m_errorLoad)
        startSelfReview();
}

// The entry opens on Self Review's first image, the longest wait of all: it starts loading, out of
// sight, as soon as its set is read. The page still shows only once every file has been read.
void Shell::startSelfReview()
{
    m_display->setPos(0, PAGE_Y);
    m_display->reloadSelfReview(m_params, *m_srXML);
    m_selfReviewStarted = true;
}

void Shell::buildActivityPage()
{
    if (m_alreadyCalled || m_errorLoad)
        return;
    Router::route(Router::SHOW_SHELL, QVariant::fromValue(m_params));
    m_alreadyCalled = true;
    m_numXmlLoaded = 0;
    m_display->setPos(0, PAGE_Y);
    m_display->setVisible(true);
    m_display->reLoadDynamicComps(m_params, m_srXML, m_qzXML, m_labXML, m_animXML,
                                  std::exchange(m_selfReviewStarted, false));
}

void Shell::showPage(QGraphicsObject* page, const QString& name)
{
    m_display->hide();
    m_searchField->hide();
    showCrumbs({homeCrumb(), separatorCrumb(), {bold(name), name, false}});
    page->setPos(0, PAGE_Y);
    page->setVisible(true);
}

void Shell::showAxPage()
{
    showPage(m_ax, QStringLiteral("3D Animations"));
}

void Shell::showIdxPage()
{
    showPage(m_index, QStringLiteral("Index"));
}

void Shell::showHelp()
{
    m_index->hide();
    showPage(m_help, QStringLiteral("Help"));
}

void Shell::showCredits()
{
    m_index->hide();
    showPage(m_credits, QStringLiteral("Credits"));
}

void Shell::switchOffAx()
{
    m_ax->hide();
}

void Shell::switchOffIdx()
{
    m_index->hide();
}

void Shell::hideHelp()
{
    m_help->hide();
}

void Shell::hideCredits()
{
    m_credits->hide();
}

void Shell::resetShell()
{
    resetPages();
    clearCrumbs(3);
}

void Shell::resetPages()
{
    // The files of an entry left behind must not open it once they arrive.
    m_actReads.clear();
    m_selfReviewStarted = false;
    m_searchField->hide();
    m_numXmlLoaded = 0;
    m_alreadyCalled = false;
    m_ax->hide();
    m_srXML.reset();
    m_qzXML.reset();
    m_labXML.reset();
    m_animXML.reset();
    // The tab host's own flag: routing may have hidden the whole shell already.
    if (m_display->isVisibleTo(this))
        m_display->resetDisp();
    m_display->hide();
    detachSearch();
    m_firstSearchClick = true;
}

void Shell::destroyAndResetSearch()
{
    if (!m_search)
        return;
    detachSearch();
    m_search = std::make_unique<Search>();
}

void Shell::detachSearch()
{
    if (!m_search || m_search->parentItem() != this)
        return;
    m_search->setParentItem(nullptr);
    if (QGraphicsScene* s = m_search->scene())
        s->removeItem(m_search.get());
}

void Shell::goToHome()
{
    killLeaderLines();
    Router::route(Router::TO_HOME);
}

void Shell::killLeaderLines()
{
    m_display->killLeaderLines();
}

QString Shell::getQuizLabSummaryName() const
{
    return crumb(5)->markup();
}

Shell::Crumb Shell::homeCrumb()
{
    return {HOME_CRUMB, QStringLiteral("Home"), true};
}

Shell::Crumb Shell::separatorCrumb()
{
    return {CRUMB_SEPARATOR, {}, false};
}

void Shell::setCrumb(int n, const Crumb& content)
{
    widgets::LinkItem* item = crumb(n);
    item->setMarkup(content.markup);
    item->setValue(content.value);
    item->setLinked(content.linked);
    item->setHoverMarkup(content.linked
                             ? QStringLiteral("<p><over><u>%1</u></over></p>").arg(content.value)
                             : QString(),
                         content.linked ? underlined(content.value) : QString());
}

// Each item is written once and the trail laid out once: an item left as it was costs nothing.
void Shell::showCrumbs(const QList<Crumb>& trail)
{
    for (int n = 1; n <= CRUMB_COUNT; ++n)
        setCrumb(n, trail.value(n - 1));
    chainCrumbs();
}

void Shell::clearCrumbs(int last)
{
    for (int n = 1; n <= last; ++n)
        setCrumb(n, {});
    chainCrumbs();
}

void Shell::chainCrumbs()
{
    qreal x = 0;
    for (widgets::LinkItem* item : m_crumbs) {
        item->label()->setX(x);
        item->fitHitArea();
        const qreal width = item->label()->width();
        // Fields measure their text alone; a small gutter keeps the trail from running together.
        x += width > 0 ? width + CRUMB_GUTTER : 0;
    }
    if (!m_newSearch)
        return;
    // The trail of a long entry would run under the header's icons: it shrinks to the room left.
    const qreal room = m_newSearch->x() - CRUMB_GUTTER * 2 - m_crumbs.front()->x();
    const qreal scale = x > room ? room / x : 1;
    for (widgets::LinkItem* item : m_crumbs)
        item->setScale(scale);
}

void Shell::onCrumbPress()
{
    if (m_dontPromptAlertAgain) {
        m_dontPromptAlertAgain = false;
        leaveToHome();
        return;
    }
    if (!m_display->IfQuizOpen())
        leaveToHome();
}

void Shell::leaveToHome()
{
    clearCrumbs(CRUMB_COUNT);
    killLeaderLines();
    Router::route(Router::TO_HOME);
}

void Shell::onSearchInputPress()
{
    if (!m_firstSearchClick)
        return;
    m_firstSearchClick = false;
    m_input->setText({});
}

void Shell::startSearch()
{
    const QString text = m_input->text();
    if (text.isEmpty())
        return;
    if (!m_dontPromptAlertAgain && m_display->isQuizOrLabActive()) {
        m_input->clearFocus();
        showWarning();
        return;
    }
    runSearch(text);
}

QString Shell::moduleCode(const std::optional<QString>& moduleTitle)
{
    static const QList<std::pair<QString, QString>> codes = {
        {QStringLiteral("Human Cadaver"), QStringLiteral("A")},
        {QStringLiteral("Anatomical Models"), QStringLiteral("M")},
        {QStringLiteral("Histology"), QStringLiteral("H")},
        {QStringLiteral("Cat (including Sheep Organs and Cow Eyes)"), QStringLiteral("C")},
        {QStringLiteral("Fetal Pig"), QStringLiteral("P")},
    };
    for (const auto& [title, code] : codes) {
        if (moduleTitle && *moduleTitle == title)
            return code;
    }
    return QStringLiteral("A");
}

void Shell::runSearch(const QString& input)
{
    const QString term = trimSpaces(input);
    if (term.isEmpty())
        return;
    const QString code = moduleCode(m_currentModule);
    killLeaderLines();
    const QList<QDomElement> modules =
        Xml::childElements(m_catalogue.documentElement(), QStringLiteral("mod"));
    const auto mod = std::find_if(modules.cbegin(), modules.cend(), [&code](const QDomElement& m) {
        return m.attribute(QStringLiteral("id")) == code;
    });
    if (mod == modules.cend())
        return;
    m_searchTerm = term;
    m_searchModule = *mod;
    // Re-attached, so that it comes in front of every other child.
    detachSearch();
    m_search->setParentItem(this);
    shellResize();
}

void Shell::showWarning()
{
    m_alert->setData(nav::Display::WARNING_TITLE, nav::Display::WARNING_TEXT, true);
    m_alert->setParentItem(this);
    m_alertUp = true;
}

void Shell::removeWarning()
{
    m_alertUp = false;
    if (!m_alert || !m_alert->parentItem())
        return;
    m_alert->setParentItem(nullptr);
    if (QGraphicsScene* s = m_alert->scene())
        s->removeItem(m_alert.get());
}

void Shell::closeAlertBox(bool confirmed)
{
    removeWarning();
    if (!confirmed)
        return;
    m_dontPromptAlertAgain = true;
    runSearch(m_input->text());
}
