/*
 * Shows the home page: a header bar of links, a column of texts and a row of module panels, at
 * first under a splash screen. The constructor makes just the splash; buildPage() lays the page
 * beneath it, setData() then adds one panel per catalogue module, and homePageResize() fits it all
 * to the stage. When the splash fades, the panels' pictures start to be read, and at its end
 * livePage() removes the effects the page carried while covered. setData() measures the column and
 * fills the panel group, so buildPage() must have run before it.
 */
#include "Home.h"

#include "assets/Asset.h"
#include "assets/AssetFactory.h"
#include "core/Router.h"
#include "core/Settings.h"
#include "core/Stage.h"
#include "nav/MenuPanel.h"
#include "nav/OsmiraSplashScreen.h"
#include "nav/WebPage.h"
#include "util/Clock.h"
#include "util/TextField.h"
#include "util/Xml.h"
#include "widgets/Group.h"
#include "widgets/LayerCache.h"
#include "widgets/LinkItem.h"

#include <QBrush>
#include <QEasingCurve>
#include <QGraphicsRectItem>
#include <QPen>
#include <QVariantAnimation>
#include <cmath>

namespace {

const QString HOME_SHEET = QStringLiteral("home");
const QString TBAR_SHEET = QStringLiteral("tbarLink");

struct SmallLink
{
    const char16_t* name;
    const char16_t* label;
    const char16_t* event;
};

// The event strings have to match the names that onLinkEvent() compares; a name it does not know
// does nothing.
constexpr SmallLink SMALL_LINKS[] = {
    {u"legal_tf", u"Legal Notice", u"legal"},
    {u"privacy_tf", u"Privacy Policy", u"privacy"},
    {u"permissions_tf", u"Permissions", u"permissions"},
    {u"credit_tf", u"Credits", u"credits"},
};

qreal roundHalfUp(qreal v)
{
    // Halves go up for negative values too: 2.5 gives 3 and -2.5 gives -2, where std::round would
    // give -3.
    return std::floor(v + 0.5);
}

void defineTopBarSheet(TextManager& tm)
{
    tm.newStyle(
        TBAR_SHEET, QStringLiteral("p"),
        {.fontFamily = QStringLiteral("Verdana"), .fontSize = 16, .color = QColor(Common::color1)});
    tm.newStyle(TBAR_SHEET, QStringLiteral("b"), {.bold = true});
    tm.newStyle(TBAR_SHEET, QStringLiteral("i"), {.italic = true});
    tm.newStyle(TBAR_SHEET, QStringLiteral("u"), {.underline = true});
    tm.newStyle(TBAR_SHEET, QStringLiteral("over"), {.color = QColor(0xFFFFFF)});
}

} // namespace

Home::Home(QGraphicsItem* parent)
    : Common(parent)
    , m_pictureReads(std::make_unique<QThreadPool>())
{
    // With one thread, the picture reads handed to this pool run one after another.
    m_pictureReads->setMaxThreadCount(1);
    defineTopBarSheet(TM());
    addSplashScreen();
}

void Home::buildPage()
{
    // The backdrop doubles as the mark that the page is built, here as in homePageResize() and
    // livePage(). A second call does nothing.
    if (m_backdrop)
        return;
    // The start-up artwork lies under every screen; the page covers it.
    m_backdrop = new QGraphicsRectItem(this);
    m_backdrop->setBrush(Qt::white);
    m_backdrop->setPen(Qt::NoPen);
    // Each part needs the one before: the column starts below the bar, and the panel group stands
    // to the right of the column. With a column 300 wide the group starts at 20 + 300 + 20 = 340.
    buildTopBar();
    buildColumn();
    m_menuPanel = new widgets::Group(QStringLiteral("menuPanel_mc"), this);
    m_menuPanel->setPos(m_hcontent->x() + columnWidth() + 20, 60);
    homePageResize();
    if (m_splashScreen)
        layPageUnderSplash();
}

// Destroying the thread pool waits for picture reads that are still running.
Home::~Home() = default;

void Home::buildTopBar()
{
    m_tbarLinksContent = {
        {QStringLiteral("link1_mc"), QStringLiteral("Animations"), QStringLiteral("AX"), false},
        {QStringLiteral("link2_mc"), QStringLiteral("Index"), QStringLiteral("index"), false},
        {QStringLiteral("link3_mc"), QStringLiteral("Help"), QStringLiteral("help"), false},
    };
    // Made off the stage and put on it once built: an item given a cursor on the stage has Qt
    // ask the display where the pointer is, one round trip each.
    m_tbar = new widgets::Group(QStringLiteral("tbar_mc"));
    m_tbarBackground = AssetFactory::create(QStringLiteral("menuBarBkg"), m_tbar);
    m_tbarBackground->setObjectName(QStringLiteral("bg_mc"));
    const qreal barHeight = m_tbarBackground->height();
    for (const TopBarLink& record : std::as_const(m_tbarLinksContent)) {
        auto* item = new widgets::LinkItem(TM(), record.name, QStringLiteral("link_tf"), {5, 0},
                                           TBAR_SHEET, m_tbar);
        item->setMarkup(QStringLiteral("<p><b>%1</b></p>").arg(record.value));
        item->fitHitArea();
        item->setLinked(true);
        // Once passed over, the label stays in its plain weight.
        item->setHoverMarkup(QStringLiteral("<p><over>%1</over></p>").arg(record.value),
                             QStringLiteral("<p>%1</p>").arg(record.value));
        // Centred in the bar on a whole unit: an item 25 high in a bar of 40 gets 7.5, rounded to
        // 8.
        item->setY(roundHalfUp((barHeight - item->height()) / 2));
        // The name is copied into the handler, which looks the record up again by it.
        connect(item, &widgets::LinkItem::pressed, this,
                [this, name = record.name] { onTopBarPress(name); });
        m_tbarLinks.append(item);
    }
    m_tbar->setParentItem(this);
}

void Home::buildColumn()
{
    m_hcontent = new widgets::Group(QStringLiteral("homeContent_mc"), this);
    m_hcontent->setPos(20, m_tbarBackground->height() + 20);
    // Comes first in the column, because addColumnText() wraps the multi-line texts at the logo's
    // width.
    m_logo = AssetFactory::create(QStringLiteral("OsmiraLogo"), m_hcontent);
    m_logo->setObjectName(QStringLiteral("logo_mc"));
    m_welcome = addColumnText(QStringLiteral("welcome_tf"),
                              QStringLiteral("<p><head>Welcome to Osmira™</head></p>"), true);
    m_desc = addColumnText(
        QStringLiteral("desc_tf"),
        QStringLiteral("<p><quote>Osmira is a study tool that puts a full range of real "
                       "anatomy-lab specimens in front of you, day or night. Practise with its "
                       "modules and walk into every lab practical prepared.</quote></p>"),
        true, 22);
    m_instr = addColumnText(
        QStringLiteral("instr_tf"),
        QStringLiteral("<p><b><instr>Begin by selecting a module to the right</instr></b></p>"),
        true);
    m_cprt = addColumnText(QStringLiteral("cprt_tf"),
                           QStringLiteral("<p><cprt>%1</cprt></p>").arg(COPYRIGHT), false);
    qreal x = 0;
    for (const SmallLink& link : SMALL_LINKS) {
        TextField* field =
            addColumnText(QString::fromUtf16(link.name),
                          QStringLiteral("<p><cprtLink><a href=\"event:%1\">%2</a></cprtLink></p>")
                              .arg(QString::fromUtf16(link.event), QString::fromUtf16(link.label)),
                          false);
        field->setX(x);
        x += field->width() + 3;
        m_smallLinks.append(field);
    }
}

TextField* Home::addColumnText(const QString& name, const QString& markup, bool multiLine,
                               qreal minHeight)
{
    TextField* field = multiLine ? TM().newMultiLineTF(m_hcontent, name, 0, 0, 0, m_logo->width(),
                                                       minHeight, HOME_SHEET)
                                 : TM().newSingleLineTF(m_hcontent, name, 0, 0, 0, HOME_SHEET);
    field->setMarkup(markup);
    return field;
}

qreal Home::columnWidth() const
{
    // Measured afresh at each call, so it follows whatever child reaches furthest, be it a text or
    // the row of small links.
    return m_hcontent->childrenBoundingRect().width();
}

void Home::setData(const QDomDocument& catalogue)
{
    const QList<QDomElement> modules =
        Xml::childElements(catalogue.documentElement(), QStringLiteral("mod"));
    const qreal n = modules.size();
    const qreal extra = Stage::isAndroid ? 25 : 75;
    // The width left for one open panel. With a stage of 1024, a column of 300, four modules and
    // strips of 50, it is 1024 - 300 - 75 - 200 + 75 = 524, or 474 on Android.
    const qreal p0 = Stage::DStageWidth - columnWidth() - 75 - n * _menuTLWidth + extra;
    QList<MenuPanel*> panels(modules.size());
    // Built off the stage, as the header bar is, and put on it last module first, so that
    // earlier panels lie above later ones.
    for (qsizetype m = modules.size() - 1; m >= 0; --m) {
        const QDomElement& mod = modules.at(m);
        auto* panel = new MenuPanel;
        panel->setObjectName(QStringLiteral("panel%1_mc").arg(m));
        panel->setY(2);
        panel->setInitW(p0);
        panel->setHideFlag(false);
        panel->setData(mod);
        connect(panel, &MenuPanel::pressed, this, &Home::menuPanelClick);
        // Filled from the back, yet each panel lands at its module's own index, so m_mpanels keeps
        // the catalogue's order.
        panels[m] = panel;
    }
    m_mpanels = panels;
    for (qsizetype m = 0; m < m_mpanels.size(); ++m)
        m_mpanels.at(m)->placeAt(_menuTLWidth * qreal(m));
    if (!m_mpanels.isEmpty())
        m_mpanels.first()->setActive(true);
    for (qsizetype m = m_mpanels.size() - 1; m >= 0; --m)
        m_mpanels.at(m)->setParentItem(m_menuPanel);
    // Panels and the wish for pictures can come in either order, and whichever is second starts
    // the reads. With the splash gone there is nothing to wait for.
    if (m_picturesWanted || !m_splashScreen)
        startPictureReads();
}

void Home::readPanelPictures()
{
    if (m_picturesWanted)
        return;
    // Set even when there are no panels yet; setData() then starts the reads as soon as it has
    // made them.
    m_picturesWanted = true;
    startPictureReads();
}

void Home::startPictureReads()
{
    for (MenuPanel* panel : std::as_const(m_mpanels))
        panel->setImage(panel->id(), m_pictureReads.get());
}

void Home::homePageResize()
{
    // A resize before the page exists can be skipped, since buildPage() ends by calling this.
    if (!m_backdrop)
        return;
    const qreal w = Stage::DStageWidth;
    const qreal h = Stage::DStageHeight;
    m_backdrop->setRect(0, 0, w, h);
    // Whether the splash hides the page depends on the stage size, so it is decided again here.
    coverPage();
    layOutColumn(h);
    layOutTopBar(w);
    const qreal hw = columnWidth();
    // Keeps panels that are slid to the left from being drawn over the column. The group starts at
    // the column's width plus 40 and at 60 from the top, so the clip ends 15 short of the stage's
    // right edge and 10 above its foot.
    m_menuPanel->setClipPath(
        widgets::Group::roundedRect(QRectF(0, 0, w - hw - 55, h - 70), ROUND_RECT_ELLIPSE));
    if (m_mpanels.isEmpty())
        return;
    const qreal n = m_mpanels.size();
    // Unlike the starting width in setData(), this one counts the panel's own strip: with the same
    // numbers it is 1024 - 300 - 75 - 200 + 50 = 499.
    const qreal p = w - hw - 75 - n * _menuTLWidth + _menuTLWidth;
    for (qsizetype m = 0; m < m_mpanels.size(); ++m) {
        MenuPanel* panel = m_mpanels.at(m);
        panel->setInitW(p);
        panel->mpanelResize();
        const qreal slot = _menuTLWidth * qreal(m);
        // A hidden panel moves left by its width less one strip. At slot 50 and with p at 499 it
        // goes to -399, so a panel p wide ends at 100, just where the next slot begins.
        panel->placeAt(panel->hideFlag() ? slot - p + _menuTLWidth : slot);
    }
}

void Home::layOutColumn(qreal stageHeight)
{
    m_logo->setY(10);
    m_welcome->setY(m_logo->y() + m_logo->height() + 30);
    m_desc->setY(m_welcome->y() + m_welcome->height() + 20);
    m_instr->setY(m_desc->y() + m_desc->height() + 20);
    // Set from the stage's foot, not from the text above. On a stage 768 high, with the column at
    // 60 and a text 15 high, it is 690 - 50 = 640, and the small links follow at 675.
    m_cprt->setY(roundHalfUp(stageHeight - m_hcontent->y() - m_cprt->height() - 3) - 50);
    const qreal linksY = m_cprt->y() + m_cprt->height() + 20;
    for (qsizetype i = 0; i < m_smallLinks.size(); ++i) {
        TextField* link = m_smallLinks.at(i);
        link->setY(linksY);
        if (i > 0 && i < 3) {
            const TextField* before = m_smallLinks.at(i - 1);
            link->setX(before->x() + before->width() + 3);
        }
    }
}

void Home::layOutTopBar(qreal stageWidth)
{
    m_tbarBackground->setSize({stageWidth, m_tbarBackground->height()});
    // Laid out from the right: the last link ends 10 before the stage's edge and the others keep a
    // gap of 5. On a stage of 1024 a last link 50 wide stands at 964, and one 70 wide before it at
    // 889.
    qreal x = stageWidth;
    for (qsizetype i = m_tbarLinks.size() - 1; i >= 0; --i) {
        widgets::LinkItem* item = m_tbarLinks.at(i);
        x = (i == m_tbarLinks.size() - 1) ? stageWidth - item->width() - 10 : x - item->width() - 5;
        item->setX(x);
    }
}

void Home::showEntry(const QString& moduleId, const QString& systemId)
{
    // The first panel with the id is used; an unknown id changes nothing.
    for (MenuPanel* panel : std::as_const(m_mpanels)) {
        if (panel->id() == moduleId) {
            panel->showSystem(systemId);
            return;
        }
    }
}

void Home::menuPanelClick(MenuPanel* pressed)
{
    const qsizetype k = m_mpanels.indexOf(pressed);
    if (k < 0)
        return;
    // Panels before the pressed one slide away and those from it onwards come back: of four,
    // pressing index 2 hides 0 and 1 and shows 2 and 3. The hideFlag() tests leave alone panels
    // that are already on the right side.
    for (qsizetype i = 0; i < m_mpanels.size(); ++i) {
        MenuPanel* panel = m_mpanels.at(i);
        if (i < k && !panel->hideFlag()) {
            panel->setHideFlag(true);
            panel->hide();
        } else if (i >= k && panel->hideFlag()) {
            panel->setHideFlag(false);
            panel->show();
        }
        panel->setActive(i == k);
    }
}

const Home::TopBarLink* Home::getlinkObj(const QString& name) const
{
    // The result points into m_tbarLinksContent, so it is valid only while that list stays
    // unchanged.
    for (const TopBarLink& record : m_tbarLinksContent) {
        if (record.name == name)
            return &record;
    }
    return nullptr;
}

void Home::onTopBarPress(const QString& itemName)
{
    const TopBarLink* record = getlinkObj(itemName);
    if (!record)
        return;
    if (record->url == u"AX")
        Router::route(Router::ON_LAUNCH_ANIMATION, QStringLiteral("AX"));
    else if (record->url == u"index")
        Router::route(Router::ON_LAUNCH_INDEX, QStringLiteral("index"));
    else if (record->url == u"help")
        Router::route(Router::SHOW_HELP);
}

void Home::onLinkEvent(TextField*, const QString& name)
{
    if (name == u"legal")
        nav::WebPage::open(this, Settings::LEGAL_NOTICE);
    else if (name == u"privacy")
        nav::WebPage::open(this, Settings::PRIVACY_POLICY);
    else if (name == u"permissions")
        nav::WebPage::open(this, Settings::PERMISSIONS);
    else if (name == u"credits")
        Router::route(Router::SHOW_CREDITS);
}

void Home::addSplashScreen()
{
    m_splashScreen = new OsmiraSplashScreen(this);
    m_splashScreen->setObjectName(QStringLiteral("splash_mc"));
    // Above the page, which is built after it.
    m_splashScreen->setZValue(1);
    Clock::singleShot(SPLASH_DELAY_MS, m_splashScreen, [this] { fadeSplash(); });
}

void Home::fadeSplash()
{
    // Before the fade starts, so that panels made from now on also get their pictures at once.
    readPanelPictures();
    m_splashScreen->freeze();
    auto* fade = new QVariantAnimation(m_splashScreen);
    fade->setStartValue(1.0);
    fade->setEndValue(0.0);
    fade->setDuration(Clock::ms(SPLASH_FADE_MS));
    fade->setEasingCurve(QEasingCurve::OutExpo);
    connect(fade, &QVariantAnimation::valueChanged, m_splashScreen,
            [splash = m_splashScreen.data()](const QVariant& value) {
                // The opacity moves in fixed steps. Several ticks may round to the same value,
                // which setOpacity() ignores, so they cause neither a repaint nor another
                // coverPage() call.
                splash->setOpacity(std::round(value.toReal() * ALPHA_STEPS) / ALPHA_STEPS);
            });
    connect(fade, &QVariantAnimation::finished, this, [this] {
        livePage();
        // Deleted later rather than at once: the animation is a child of the splash and is still
        // sending its finished signal here.
        m_splashScreen->deleteLater();
    });
    fade->start(QAbstractAnimation::DeleteWhenStopped);
}

QList<QGraphicsItem*> Home::pageParts() const
{
    return {m_tbar, m_hcontent, m_menuPanel};
}

void Home::layPageUnderSplash()
{
    // Each part needs an effect of its own, since an item takes ownership of the effect it is
    // given.
    for (QGraphicsItem* part : pageParts())
        part->setGraphicsEffect(new widgets::LayerCache);
    connect(m_splashScreen, &QGraphicsObject::opacityChanged, this, &Home::coverPage);
    // Called once by hand, because the signal comes only when the opacity changes.
    coverPage();
}

void Home::coverPage()
{
    const QRectF stage(0, 0, Stage::DStageWidth, Stage::DStageHeight);
    // The page counts as covered only under a fully opaque splash whose drawn area spans the whole
    // stage. The first step of the fade, or a stage larger than that area, uncovers it.
    const bool covered =
        m_splashScreen && m_splashScreen->opacity() >= 1 &&
        m_splashScreen->mapRectToScene(m_splashScreen->drawnArea()).contains(stage);
    for (QGraphicsItem* part : pageParts()) {
        // Parts without the effect give null here and are passed over, which makes the call
        // harmless once livePage() has run.
        if (auto* layer = qobject_cast<widgets::LayerCache*>(part->graphicsEffect()))
            layer->setCovered(covered);
    }
}

void Home::livePage()
{
    // The splash may finish before the page is built, and then there are no parts to touch.
    if (!m_backdrop)
        return;
    for (QGraphicsItem* part : pageParts())
        part->setGraphicsEffect(nullptr);
}
