/*
 * Frames the screens beyond the home page: a header with breadcrumb, links and search field, and
 * the pages beneath it. An entry opens through show, which clears the previous one, sets the trail
 * and starts reading the activity files. Self Review starts as soon as its set has been read, and
 * the tab host is revealed after the last file. The flags m_alreadyCalled, m_selfReviewStarted and
 * m_firstSearchClick belong to the current entry, so resetPages has to run before another one
 * starts reading.
 */
#include "Shell.h"

#include "assets/Asset.h"
#include "assets/AssetFactory.h"
#include "core/Alert.h"
#include "core/ContentPath.h"
#include "core/Router.h"
#include "core/Stage.h"
#include "media/OsmiraRotationsPlayer.h"
#include "media/ThreeDAnimation.h"
#include "media/rotation/RotationFramePool.h"
#include "nav/AnimationOverlay.h"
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
#include <QGraphicsRectItem>
#include <QGraphicsScene>
#include <QPen>
#include <QTextCursor>

namespace {

const QString TBAR_SHEET = QStringLiteral("tbarLink");
QString bold(const QString& value)
{
    return QStringLiteral("<p><b>%1</b></p>").arg(value);
}

// Cuts just the space character, and just at the ends: "  cat eye " gives "cat eye", while tabs
// stay. Text made of spaces alone gives an empty string, because begin runs up to end and the
// second loop does not start.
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
    // The order of these steps matters. The header labels use the sheets, the search field
    // positions the volume that belongs to the display built in buildPages, and shellResize uses
    // the pages and the header bar without testing them.
    defineSheets();
    m_framePool = std::make_shared<RotationFramePool>();
    // The start-up artwork lies under every screen; the shell covers it.
    m_backdrop = new QGraphicsRectItem(this);
    m_backdrop->setBrush(Qt::white);
    m_backdrop->setPen(Qt::NoPen);
    buildPages();
    buildHeader();
    shellResize();
    m_reader.setObjectName(QStringLiteral("activityReader"));
    // The reader is a member that also has a parent. Members are destroyed before the QObject base
    // deletes its children, and the reader then takes itself off that list, so it is not deleted
    // twice.
    m_reader.setParent(this);
    connect(&m_reader, &ActivityFileReader::selfReviewRead, this, &Shell::startSelfReview);
    // One file that cannot be read or parsed keeps the entry closed.
    connect(&m_reader, &ActivityFileReader::allRead, this, [this](bool failed) {
        if (!failed)
            buildActivityPage();
    });
    loadRotationList();
    m_currentModule.reset();
    m_firstSearchClick = true;
    m_alert = std::make_unique<Alert>();
    m_alert->setObjectName(QStringLiteral("alert_mc"));
    m_alert->setRetCallObj(this);
}

Shell::~Shell()
{
    // While it is up, the alert is a child of the shell and is also owned by m_alert. Taking it
    // off leaves m_alert as its single owner.
    removeWarning();
}

void Shell::defineSheets()
{
    const QString verdana = QStringLiteral("Verdana");
    const QString aux = QStringLiteral("shellAuxlink");
    TM().newStyle(aux, QStringLiteral("p"),
                  {.fontFamily = verdana, .fontSize = 18, .color = QColor(color4)});
    TM().newStyle(aux, QStringLiteral("b"), {.bold = true});
    TM().newStyle(TBAR_SHEET, QStringLiteral("p"),
                  {.fontFamily = verdana, .fontSize = 16, .color = QColor(color1)});
    TM().newStyle(TBAR_SHEET, QStringLiteral("b"), {.bold = true});
    TM().newStyle(TBAR_SHEET, QStringLiteral("i"), {.italic = true});
    TM().newStyle(TBAR_SHEET, QStringLiteral("u"), {.underline = true});
    TM().newStyle(TBAR_SHEET, QStringLiteral("over"), {.color = QColor(0xFFFFFF)});
}

// Among siblings of equal z value the one added later lies in front, so the order here is the
// stacking order, and the header built afterwards comes over the pages.
void Shell::buildPages()
{
    m_display = new nav::Display(this);
    m_display->setObjectName(QStringLiteral("display_mc"));
    m_display->hide();
    // Pages stand below the header bar, so its height is taken off the stage.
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
    m_animations = new AnimationOverlay(this);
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
    m_breadcrumb = std::make_unique<Breadcrumb>(TM(), m_headerGroup);
    connect(m_breadcrumb.get(), &Breadcrumb::pressed, this, &Shell::onCrumbPress);
    buildHeaderLinks();
    // The search icon's x is the limit for the trail, so the links have to be laid out first. It
    // can be used as it is, because the links group is shifted only in y within the header group.
    m_breadcrumb->setRightLimit(m_newSearch->x());
    buildSearchField();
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
    // The row is laid out from right to left, each x resting on the one before. On a stage 1000
    // wide, a Help link of 50 stands at 910, an Index link of 60 at 840 and an Animations link of
    // 110 at 720, which puts the search icon at 690.
    m_helpLink->setX(Stage::DStageWidth - m_helpLink->width() - 40);
    m_indexLink->setX(m_helpLink->x() - m_indexLink->width() - 10);
    m_animationsLink->setX(m_indexLink->x() - m_animationsLink->width() - 10);
    // The links do not open pages themselves; they send a route, and the page methods here do the
    // showing.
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
    connect(m_newSearch, &Asset::pressed, this, &Shell::toggleSearchField);
}

// The field drops down ready for typing: the caret in it, the prompt gone.
void Shell::toggleSearchField()
{
    m_searchField->setVisible(!m_searchField->isVisible());
    if (!m_searchField->isVisible())
        return;
    // Treated like a press in the field: the first opening for an entry empties it, be it of the
    // prompt or of an earlier term. A later opening keeps what was typed, and the caret goes
    // behind it.
    onSearchInputPress();
    m_input->setFocus(Qt::MouseFocusReason);
    QTextCursor caret = m_input->textCursor();
    caret.movePosition(QTextCursor::End);
    m_input->setTextCursor(caret);
}

void Shell::buildSearchField()
{
    m_searchField = new widgets::Group(QStringLiteral("search_w_text"), m_headerGroup);
    m_searchField->setPos(m_newSearch->x() - 15, 65);
    Asset* field = AssetFactory::create(QStringLiteral("searchfield"), m_searchField);
    Asset* box = field->part(QStringLiteral("input_tf"));
    // The input does not wrap, so a long term would run out over the box; the clip group cuts it
    // at the box's edges.
    auto* clip = new widgets::Group(QStringLiteral("input_clip"), box);
    clip->setClipPath(widgets::Group::roundedRect(QRectF(QPointF(0, 0), box->size()), 0));
    m_input = new SearchInput(clip);
    m_input->setObjectName(QStringLiteral("input_tf"));
    m_input->setText(SEARCH_PROMPT);
    // Centred by the height the input has with its text and font set, so this follows setText.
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
    // The field hangs in the header group, so its origin is mapped into the display's coordinates
    // first. Only x is used, which stays right when the display is later moved down to PAGE_Y.
    volume->setX(m_display->mapFromItem(m_searchField, 0, 0).x() - volume->boundingRect().width() -
                 VOLUME_GAP);
}

// Fits the parts to the current stage size. The header bar keeps its height and follows in width.
// The alert is laid out just while it is up, which also lets the constructor call this before the
// alert exists.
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
    // The byte limit is handed to the loader along with the path, so it applies before anything is
    // parsed.
    m_rotationLoader->load(Stage::path() + QStringLiteral("rotate.xml"),
                           ContentLimits::MAX_XML_BYTES);
}

// Fills two parallel lists in which the same index means the same image, so they must grow
// together. Unparsable or oversized lists are turned down before the first append, which leaves
// both empty instead of half filled.
void Shell::onRotationListLoaded(const QByteArray& bytes)
{
    const auto doc = Xml::parse(bytes);
    if (!doc)
        return;
    const auto images = Xml::childElements(doc->documentElement(), QStringLiteral("img"));
    if (images.size() > ContentLimits::MAX_ROTATIONS)
        return;
    for (const QDomElement& img : images) {
        m_rotateImgs->append(img.attribute(QStringLiteral("id")));
        m_roateImgsLink.append(rotpath + img.attribute(QStringLiteral("link")));
    }
}

void Shell::openRotation(const QString& imageId)
{
    // An id that is not listed opens nothing, and of duplicates the first counts.
    const qsizetype at = m_rotateImgs->indexOf(imageId);
    if (at >= 0) {
        // Takes off the rotpath prefix that onRotationListLoaded put on, because ContentPath is
        // given the bare link from the list.
        const QString link = m_roateImgsLink.at(at).mid(rotpath.size());
        OsmiraRotationsPlayer::open(this, ContentPath::rotationDescription(link), this,
                                    m_framePool);
    }
}

void Shell::coverPages(const QGraphicsItem* overlay)
{
    // An earlier cover is undone first, so that the opacities recorded below are the pages' real
    // ones and not the 0 set here.
    uncoverPages();
    const auto children = childItems();
    for (QGraphicsItem* child : children) {
        // Pages already at 0 are left out and so stay at 0 afterwards. Whether the item is a
        // QObject is noted separately, because a null guarded pointer alone could mean either a
        // plain item or an object that has since been deleted.
        if (child != overlay && child->opacity() > 0)
            m_covered.push_back({child, child->toGraphicsObject(),
                                 child->toGraphicsObject() != nullptr, child->opacity()});
    }
    // Opacity is used instead of hiding, so that each page keeps its own shown or hidden state
    // while covered.
    for (const Covered& page : m_covered)
        page.item->setOpacity(0);
    m_coveredRect = overlay ? overlay->sceneBoundingRect() : QRectF();
}

void Shell::uncoverPages()
{
    m_coveredRect = {};
    const auto children = childItems();
    // The record is emptied as the loop takes it over, so a second call restores nothing. A plain
    // item has no guarded pointer; it is looked up by address among the present children before it
    // is touched.
    for (const Covered& page : std::exchange(m_covered, {})) {
        // A page that went meanwhile is not touched; one that left the shell gets its opacity back.
        if (page.isObject ? !page.object.isNull() : children.contains(page.item))
            page.item->setOpacity(page.opacity);
    }
}

void Shell::show(const LinkRecord& record)
{
    resetPages();
    m_whichLinkClicked.clear();
    QString trail = record.prnVal;
    // A region's record has a grandparent: with "Histology" above "Skin" the trail reads
    // "Histology : Skin" and the module is "Histology". A system's record has none, so its parent
    // is the module and the trail is that title alone.
    if (record.pprnVal) {
        trail = *record.pprnVal + QStringLiteral(" : ") + record.prnVal;
        m_whichLinkClicked = record.prnVal;
        m_currentModule = *record.pprnVal;
    } else {
        m_currentModule = record.prnVal;
    }
    m_breadcrumb->show({Breadcrumb::homeCrumb(), Breadcrumb::separatorCrumb(),
                        Breadcrumb::linkCrumb(trail), Breadcrumb::separatorCrumb(),
                        Breadcrumb::titleCrumb(record.value)});
    // The record and the entry context are in place before reading starts, because the slots for
    // the reader's signals depend on them.
    m_params = record;
    m_display->setEntryContext({.whichLinkClicked = m_whichLinkClicked,
                                .rotateImgs = m_rotateImgs,
                                .overlayHost = this,
                                .animationHost = m_animations,
                                .rotationHost = this});
    m_reader.read(Xml::childElements(record.node, QStringLiteral("act")));
    m_display->prepareSelfReview();
    m_firstSearchClick = true;
}

// The entry opens on Self Review's first image, the longest wait of all: it starts loading, out of
// sight, as soon as its set is read. The page still shows only once every file has been read.
void Shell::startSelfReview(const QDomDocument& set)
{
    m_display->setPos(0, PAGE_Y);
    m_display->reloadSelfReview(m_params, set);
    // Remembered so that buildActivityPage can tell the display that Self Review is already under
    // way.
    m_selfReviewStarted = true;
}

void Shell::buildActivityPage()
{
    // Builds the page once per entry; resetPages lowers the flag for the next.
    if (m_alreadyCalled)
        return;
    Router::route(Router::SHOW_SHELL, QVariant::fromValue(m_params));
    m_alreadyCalled = true;
    m_display->setPos(0, PAGE_Y);
    m_display->setVisible(true);
    // The flag is used up by this call, so it cannot carry over to another entry.
    m_display->reLoadDynamicComps(m_params, m_reader.files(),
                                  std::exchange(m_selfReviewStarted, false));
}

void Shell::showPage(QGraphicsObject* page, const QString& name)
{
    // The tab host is hidden here, not reset; clearing its entry is left to resetPages.
    m_display->hide();
    m_searchField->hide();
    m_breadcrumb->show(
        {Breadcrumb::homeCrumb(), Breadcrumb::separatorCrumb(), Breadcrumb::titleCrumb(name)});
    page->setPos(0, PAGE_Y);
    page->setVisible(true);
    // One page at a time: help or credits left open would stay in front of the page shown.
    if (page != m_help)
        hideHelp();
    if (page != m_credits)
        m_credits->hide();
    // Comes last because hideHelp above also sets the link's look, and the later call decides.
    markHelpCurrent(page == m_help);
}

// While the help page is shown the Help link reads plain, as the page one is on; it is bold
// again once the page is left.
void Shell::markHelpCurrent(bool current)
{
    const QString plain = QStringLiteral("<p>Help</p>");
    // The second text is what the label returns to when the pointer leaves. It has to change
    // together with the label itself, or leaving the link would bring back the former look.
    m_helpLink->setHoverMarkup(QStringLiteral("<p><act>Help</act></p>"),
                               current ? plain : bold(QStringLiteral("Help")));
    m_helpLink->setMarkup(current ? plain : bold(QStringLiteral("Help")));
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
    // showPage does not hide the index, which was added after the help and credits pages and would
    // lie in front of them.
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
    markHelpCurrent(false);
}

void Shell::hideCredits()
{
    m_credits->hide();
}

void Shell::resetShell()
{
    resetPages();
    m_breadcrumb->clear(3);
}

// Clears the way for another entry or for leaving the shell. Reading is stopped first, so that no
// late file can reveal the display while it is being reset.
void Shell::resetPages()
{
    // The files of an entry left behind must not open it once they arrive.
    m_reader.abandon();
    m_selfReviewStarted = false;
    m_searchField->hide();
    m_alreadyCalled = false;
    m_ax->hide();
    // The tab host's own flag: routing may have hidden the whole shell already.
    if (m_display->isVisibleTo(this))
        m_display->resetDisp();
    // Hidden after the test above, which would otherwise find the display hidden and skip its
    // reset.
    m_display->hide();
    detachSearch();
    m_firstSearchClick = true;
}

void Shell::destroyAndResetSearch()
{
    if (!m_search)
        return;
    detachSearch();
    // A press on one of its rows may be what routes here: the page goes once that press is over.
    m_search->hide();
    // Ownership passes from m_search to the event loop. The page has neither parent nor scene by
    // then, so nothing else can delete it in between.
    m_search.release()->deleteLater();
    // Replaced at once, because showSearch uses m_search without testing it.
    m_search = std::make_unique<Search>();
}

void Shell::detachSearch()
{
    if (!m_search || m_search->parentItem() != this)
        return;
    // An item without a parent stays in the scene as a top-level item, so it has to be removed
    // from there too. removeItem hands ownership back to the caller, here m_search.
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

// The "{module} : {system}" item leads to that module's panel with that system unfolded.
void Shell::onCrumbPress(int n)
{
    // The trail leads to an entry only if the record names a parent id; otherwise the press goes
    // to the plain home page.
    const bool toEntry = n == Breadcrumb::TRAIL_CRUMB && !m_params.prnId.isEmpty();
    // A warning already confirmed for a search counts for one crumb press as well: it leaves
    // without asking the display, and the flag is used up.
    if (m_dontPromptAlertAgain) {
        m_dontPromptAlertAgain = false;
        leaveToHome(toEntry);
        return;
    }
    if (!m_display->IfQuizOpen())
        leaveToHome(toEntry);
}

void Shell::leaveToHome(bool toEntry)
{
    m_breadcrumb->clear(Breadcrumb::CRUMB_COUNT);
    killLeaderLines();
    // Without an entry the route carries an invalid QVariant instead of a record.
    Router::route(Router::TO_HOME, toEntry ? QVariant::fromValue(m_params) : QVariant());
}

void Shell::onSearchInputPress()
{
    // The text is emptied once; later presses keep it, so that a typed term can be edited.
    // resetPages raises the flag again.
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
        // Without the focus, keys typed while the warning is up do not reach the input. The text
        // stays there for closeAlertBox to search with.
        m_input->clearFocus();
        showWarning();
        return;
    }
    runSearch(text);
}

// Titles must match exactly, case included: "Histology" gives "H", while "histology", an unknown
// title or none at all gives "A".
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
    // Text made of spaces passes the test in startSearch but ends here, before the leader lines
    // are removed.
    if (term.isEmpty())
        return;
    const QString code = moduleCode(m_currentModule);
    killLeaderLines();
    const QList<QDomElement> modules =
        Xml::childElements(m_catalogue.documentElement(), QStringLiteral("mod"));
    const auto mod = std::find_if(modules.cbegin(), modules.cend(), [&code](const QDomElement& m) {
        return m.attribute(QStringLiteral("id")) == code;
    });
    // No module with this code in the catalogue means no search page; the iterator must not be
    // read in that case.
    if (mod == modules.cend())
        return;
    showSearch(term, *mod);
}

void Shell::showSearch(const QString& term, const QDomElement& module)
{
    m_searchTerm = term;
    m_searchModule = module;
    m_search->searchForTerm(term, module);
    // Re-attached, so that it comes in front of every other child.
    detachSearch();
    m_search->setParentItem(this);
    // Lays the search page out for the current stage size, along with the rest of the shell.
    shellResize();
}

void Shell::showWarning()
{
    m_alert->setData(nav::Display::WARNING_TITLE, nav::Display::WARNING_TEXT, true);
    m_alert->setParentItem(this);
    // From now on shellResize lays the alert out too.
    m_alertUp = true;
}

void Shell::removeWarning()
{
    // May be called when no warning is up, or before the alert is made: the flag is lowered and
    // the rest is skipped. As with the search page, the alert leaves both its parent and the
    // scene, and m_alert keeps it for the next warning.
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
    // Stays raised after this search, so further searches run without a warning until a crumb
    // press lowers it.
    m_dontPromptAlertAgain = true;
    runSearch(m_input->text());
}
