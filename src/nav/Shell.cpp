#include "Shell.h"

#include "app/App.h"
#include "app/Osmira3.h"
#include "assets/Asset.h"
#include "assets/AssetFactory.h"
#include "media/ThreeDAnimation.h"
#include "nav/Display.h"
#include "nav/Index.h"
#include "nav/OsmiraImageScroller.h"
#include "search/Search.h"
#include "util/FileLoader.h"
#include "util/Xml.h"

#include <QGraphicsScene>

Shell::Shell(QGraphicsItem* parent)
    : Common(parent)
{
    Osmira3::shellObject = this;
    buildPages();
    buildHeader();
    shellResize();
    loadRotationList();
}

Shell::~Shell()
{
    if (Osmira3::shellObject == this)
        Osmira3::shellObject = nullptr;
}

void Shell::buildPages()
{
    m_display = new nav::Display(this);
    m_display->setObjectName(QStringLiteral("display_mc"));
    m_display->hide();
    m_help = new OsmiraImageScroller(this);
    m_help->setObjectName(QStringLiteral("help_mc"));
    m_help->hide();
    m_credits = new OsmiraImageScroller(this);
    m_credits->setObjectName(QStringLiteral("credits_mc"));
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
    m_headerGroup = new Common(this);
    m_headerGroup->setObjectName(QStringLiteral("header_mc"));
    m_headerGroup->setPos(18, 5);
    m_newSearch = AssetFactory::create(QStringLiteral("SearchIcon"), m_headerGroup);
    m_newSearch->setObjectName(QStringLiteral("newSearchLink"));
    m_searchField = new Common(m_headerGroup);
    m_searchField->setObjectName(QStringLiteral("search_w_text"));
    AssetFactory::create(QStringLiteral("searchfield"), m_searchField);
    m_searchField->hide();
}

void Shell::shellResize()
{
    if (m_headerBar)
        m_headerBar->setSize({Osmira3::DStageWidth, SHELL_HEADERBAR_HEIGHT});
    const qreal iconX = Osmira3::DStageWidth - 300;
    m_newSearch->setPos(iconX, 10);
    m_searchField->setPos(iconX - 15, 65);
    m_display->displayResize();
    if (m_search)
        m_search->resize();
    m_ax->resize3D();
    m_index->resizeIdx();
}

void Shell::loadRotationList()
{
    m_rotationLoader = std::make_unique<FileLoader>();
    connect(m_rotationLoader.get(), &FileLoader::loaded, this, &Shell::onRotationListLoaded);
    m_rotationLoader->load(Osmira3::path() + QStringLiteral("rotate.xml"), Xml::MAX_FILE_BYTES);
}

void Shell::onRotationListLoaded(const QByteArray& bytes)
{
    const auto doc = Xml::parse(bytes);
    if (!doc)
        return;
    const auto images = Xml::childElements(doc->documentElement(), QStringLiteral("img"));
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
    resetShell();
    m_whichLinkClicked.clear();
    m_errorLoad = false;
    if (record.pprnVal) {
        m_whichLinkClicked = record.prnVal;
        m_currentModule = *record.pprnVal;
    } else {
        m_currentModule = record.prnVal;
    }
    m_params = record;
    m_actList = Xml::childElements(record.node, QStringLiteral("act"));
    startActivityLoads();
    m_firstSearchClick = true;
}

void Shell::startActivityLoads()
{
    m_actLoaders.clear();
    for (const QDomElement& act : std::as_const(m_actList)) {
        const ActKind kind = kindOf(Xml::firstText(act));
        auto loader = std::make_unique<FileLoader>();
        connect(loader.get(), &FileLoader::loaded, this,
                [this, kind](const QByteArray& bytes) { onActivityLoaded(kind, bytes); });
        connect(loader.get(), &FileLoader::failed, this, &Shell::onActivityFailed);
        loader->load(Osmira3::path() + xmlpath + act.attribute(QStringLiteral("id")) +
                         QStringLiteral(".xml"),
                     Xml::MAX_FILE_BYTES);
        m_actLoaders.push_back(std::move(loader));
    }
}

void Shell::onActivityLoaded(ActKind kind, const QByteArray& bytes)
{
    ++m_numXmlLoaded;
    // A file that is not well-formed cannot feed its activity: the entry stays closed.
    auto doc = Xml::parse(bytes);
    if (!doc)
        m_errorLoad = true;
    else
        slot(kind) = std::move(doc);
    if (m_numXmlLoaded == m_actList.size())
        buildActivityPage();
}

void Shell::onActivityFailed()
{
    ++m_numXmlLoaded;
    m_errorLoad = true;
}

void Shell::buildActivityPage()
{
    if (m_alreadyCalled || m_errorLoad)
        return;
    if (Osmira3::appOjbect)
        Osmira3::appOjbect->homeHandler(App::SHOW_SHELL, QVariant::fromValue(m_params));
    m_alreadyCalled = true;
    m_numXmlLoaded = 0;
    m_display->setPos(0, PAGE_Y);
    m_display->setVisible(true);
    m_display->reLoadDynamicComps(m_params, m_srXML, m_qzXML, m_labXML, m_animXML);
}

void Shell::showPage(QGraphicsObject* page)
{
    m_display->hide();
    m_searchField->hide();
    page->setPos(0, PAGE_Y);
    page->setVisible(true);
}

void Shell::showAxPage()
{
    showPage(m_ax);
}

void Shell::showIdxPage()
{
    showPage(m_index);
}

void Shell::showHelp()
{
    m_index->hide();
    showPage(m_help);
}

void Shell::showCredits()
{
    m_index->hide();
    showPage(m_credits);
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
    m_searchField->hide();
    m_numXmlLoaded = 0;
    m_alreadyCalled = false;
    m_ax->hide();
    m_srXML.reset();
    m_qzXML.reset();
    m_labXML.reset();
    m_animXML.reset();
    if (m_display->isVisible())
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
