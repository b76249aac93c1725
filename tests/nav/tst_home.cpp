/*
 * Drives the home page on a test stage and checks its layout, the folding panels, the opening
 * splash and where the links lead. start() writes a catalogue into a content folder, builds the
 * stage on it and waits until it is ready; the tests then press, click or hover and read the
 * outcome from the live items through home(). The clock's speed is shared state: a test that needs
 * the splash sets it before start(), and cleanup() puts it back. BrowserSpy, PaintProbe and
 * pageLayers() expose what the items do not show themselves: opened addresses, repaints and cached
 * layers.
 */
#include "ContentFolder.h"
#include "NavFixtures.h"
#include "TestSupport.h"
#include "app/App.h"
#include "app/Osmira3.h"
#include "assets/Asset.h"
#include "core/Settings.h"
#include "nav/Home.h"
#include "nav/Index.h"
#include "nav/MenuPanel.h"
#include "nav/OsmiraImageScroller.h"
#include "nav/OsmiraSplashScreen.h"
#include "nav/PanelEntry.h"
#include "nav/Shell.h"
#include "nav/WebLinkAlert.h"
#include "util/Clock.h"
#include "util/TextField.h"
#include "widgets/FrozenDrawing.h"
#include "widgets/Group.h"
#include "widgets/LayerCache.h"
#include "widgets/LinkItem.h"
#include "widgets/ShapeView.h"

#include <QDesktopServices>
#include <QElapsedTimer>
#include <QGraphicsRectItem>
#include <QPainter>
#include <QTest>
#include <QTextCursor>
#include <QTextDocument>

using namespace TestSupport;

namespace {

// Receives the addresses the application asks the system's browser to open.
class BrowserSpy : public QObject
{
    Q_OBJECT

public:
    // Qt finds the slot by the name "open", so that string and the slot must be renamed together.
    BrowserSpy()
    {
        for (const QString& scheme : schemes)
            QDesktopServices::setUrlHandler(scheme, this, "open");
    }
    // Gives the schemes back, so that tests running later in the same process do not go through
    // this spy.
    ~BrowserSpy() override
    {
        for (const QString& scheme : schemes)
            QDesktopServices::unsetUrlHandler(scheme);
    }
    // The constructor and destructor both walk this list, which keeps registering and
    // unregistering in step. The file and mailto schemes are here so that onlyWebAddressesOpen
    // would notice if such an address were passed on.
    const QStringList schemes = {"https", "file", "mailto"};
    QList<QUrl> opened;

public Q_SLOTS:
    void open(const QUrl& url) { opened.append(url); }
};

// Reads the static pointer afresh on each call, because every start() builds another stage.
Home* home()
{
    return Osmira3::homeObject;
}

// "E" expanded or "C" collapsed per panel, "*" after the active one.
QString accordionState()
{
    // After a press on the third of five panels this gives "C C E* E E".
    QStringList states;
    for (const MenuPanel* p : home()->mpanels())
        states << QString(p->hideFlag() ? u'C' : u'E') +
                      (p->active() ? QStringLiteral("*") : QString());
    return states.join(u' ');
}

// A collapsed panel stands at its slot minus (width - 75), so the point at width - 35 falls 40
// pixels right of the slot, within the 75 that still show.
void pressPanel(Osmira3& view, int m)
{
    const MenuPanel* panel = home()->mpanels().at(m);
    // Inside the strip that stays in view whatever the accordion's state.
    click(view, panel, QPointF(panel->_initW() - 35, 300));
}

// The cursor's format is that of the character before it, so position 1 reads the first character.
// The field must hold at least one.
bool isBold(const TextField* field)
{
    QTextCursor cursor(field->document());
    cursor.setPosition(1);
    return cursor.charFormat().fontWeight() >= QFont::Bold;
}

// A square on the home page's column that counts how often it is drawn; clear of every item of
// the splash and of the column.
class PaintProbe : public QGraphicsRectItem
{
public:
    // The parent item takes ownership, so the tests never delete the probe. The rectangle is in
    // the parent's coordinates: in a column at x = 20 it covers 150 to 170 on the stage.
    explicit PaintProbe(QGraphicsItem* parent)
        : QGraphicsRectItem(130, 500, 20, 20, parent)
    {
        setBrush(Qt::red);
        // Without an outline the sampled centre and the whole square have the brush's colour
        // alone.
        setPen(Qt::NoPen);
    }
    // Drawing into an effect's picture passes through here as well as drawing straight to the
    // viewport, so the count covers both.
    void paint(QPainter* painter, const QStyleOptionGraphicsItem* option, QWidget* widget) override
    {
        ++paints;
        QGraphicsRectItem::paint(painter, option, widget);
    }
    // Grabbing the viewport makes it paint, so reading the colour can itself raise the paint
    // count. The centre goes from item to scene to viewport coordinates before the pixel is read.
    QColor shown(QGraphicsView& view) const
    {
        const QPoint centre = view.mapFromScene(mapToScene(rect().center()));
        return view.viewport()->grab().toImage().pixelColor(centre);
    }

    int paints = 0;
};

// Collects the layer effects of the top bar, the column and the panels. A part with no effect, or
// with another kind, adds nothing, so the list has three entries under the splash and none once it
// has gone.
QList<widgets::LayerCache*> pageLayers()
{
    QList<widgets::LayerCache*> layers;
    for (const QGraphicsItem* part : {static_cast<QGraphicsItem*>(home()->tbar()),
                                      static_cast<QGraphicsItem*>(home()->hcontent()),
                                      static_cast<QGraphicsItem*>(home()->menuPanel_mc())}) {
        if (auto* layer = qobject_cast<widgets::LayerCache*>(part->graphicsEffect()))
            layers.append(layer);
    }
    return layers;
}

} // namespace

// Qt Test calls init() before and cleanup() after each test row, and takes the rows of a test from
// the slot of the same name ending in _data.
class TestHome : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void init();
    void cleanup();
    void panelWidths_data();
    void panelWidths();
    void accordion_data();
    void accordion();
    void resizePlacesCollapsedPanelsAtOnce();
    void pressDuringSplashReachesHomePage();
    void splashFadesAwayAndGoes();
    void splashHoldsTwoSecondsThenFadesForTwo();
    void leftColumnLaidOutAndFollowsTheHeight();
    void pageUnderOpaqueSplashIsNotDrawn();
    void fadeDrawsThePageFromItsLayers();
    void pageChangeDuringFadeShows();
    void topBarLabelLosesBoldAfterPointerPassed();
    void handShowsOverWhatCanBePressed();
    void topBarLinksRoute_data();
    void topBarLinksRoute();
    void publisherPagesOpenInBrowser_data();
    void publisherPagesOpenInBrowser();
    void onlyWebAddressesOpen();
    void pageWithoutBrowserIsToldInAnAlert();

private:
    void start(int modules, QSize size = {1024, 768}, bool android = false);
    // Declared ahead of the stage, so that the folder outlives it when the members are destroyed
    // in reverse order, as it does in cleanup().
    std::unique_ptr<ContentFolder> m_content;
    // Stays null unless start() is asked for Android.
    std::unique_ptr<ContentFolder> m_storage;
    std::unique_ptr<TestStage> m_stage;
};

// Speed 0 is the default for these tests; those about the splash choose their own speed before
// calling start().
void TestHome::init()
{
    Clock::setSpeed(0);
}

// The stage goes first, while the folders it was built on still exist. The clock outlives the
// fixture, so its normal speed has to be restored here, after a failed test too.
void TestHome::cleanup()
{
    m_stage.reset();
    m_content.reset();
    m_storage.reset();
    Clock::setSpeed(1);
}

// Builds the stage from a catalogue with the given number of modules. The files are written before
// the stage exists, because it is handed the folder's path and loads from it.
void TestHome::start(int modules, QSize size, bool android)
{
    m_content = std::make_unique<ContentFolder>();
    m_content->write(QStringLiteral("config.xml"), NavFixtures::modules(modules));
    m_content->write(QStringLiteral("images/ui/A.jpg"), NavFixtures::jpeg({60, 120}, Qt::darkCyan));
    if (!android) {
        m_stage = std::make_unique<TestStage>(m_content->path(), size);
        QVERIFY(m_stage->waitUntilReady());
        return;
    }
    // With the downloaded content in place, so that the home page comes up at once.
    m_storage = std::make_unique<ContentFolder>();
    // The marker must be in the storage folder before the stage is built on it.
    m_storage->write(Osmira3::MARKER_FILE, "video");
    m_stage = std::make_unique<TestStage>(m_content->path(), size, Platform::Kind::Android,
                                          m_storage->path());
    QVERIFY(m_stage->waitUntilReady());
}

void TestHome::panelWidths_data()
{
    QTest::addColumn<int>("modules");
    QTest::addColumn<bool>("android");
    QTest::newRow("one module") << 1 << false;
    QTest::newRow("five modules") << 5 << false;
    QTest::newRow("five modules on a tablet") << 5 << true;
}

void TestHome::panelWidths()
{
    QFETCH(int, modules);
    QFETCH(bool, android);
    start(modules, {1024, 768}, android);
    // The column's width is measured, and the expected sizes follow from it. With a width of 200
    // and five modules, the panels start at 1024 - 200 - 75 - 350 + 75 = 474, or 424 on a tablet,
    // and become 745 after the resize to 1300.
    const qreal hw = home()->columnWidth();
    QVERIFY(hw > 0);
    // A margin of 20 left of the column and a gap of 20 right of it.
    QCOMPARE(home()->menuPanel_mc()->pos(), QPointF(20 + hw + 20, 60));
    // Built a little wider than the resize rule makes them, less so on a tablet.
    const qreal p0 = 1024 - hw - 75 - modules * 70 + (android ? 25 : 75);
    const auto& panels = home()->mpanels();
    QCOMPARE(panels.size(), modules);
    for (int m = 0; m < modules; ++m) {
        QCOMPARE(panels.at(m)->_initW(), p0);
        QCOMPARE(panels.at(m)->pos(), QPointF(70 * m, 2));
        QCOMPARE(panels.at(m)->objectName(), QStringLiteral("panel%1_mc").arg(m));
    }
    QVERIFY(panels.first()->active());
    // Earlier modules lie above later ones.
    const auto stacking = home()->menuPanel_mc()->childItems();
    // childItems() lists the bottom item first, so a higher index means nearer the viewer. With
    // one module there is no second panel to compare.
    if (modules > 1)
        QVERIFY(stacking.indexOf(panels.at(0)) > stacking.indexOf(panels.at(1)));

    m_stage->resize({1300, 900});
    // The resize rule adds 70 on both platforms, where building added 75 or 25, so the tablet row
    // must end at the same width as the others.
    const qreal p = 1300 - hw - 75 - modules * 70 + 70;
    for (int m = 0; m < modules; ++m)
        QCOMPARE(panels.at(m)->_initW(), p);
    // The clip follows the stage: with a column of 200 it is 1045 by 830 at 1300 by 900.
    QCOMPARE(home()->menuPanel_mc()->clipPath().boundingRect(),
             QRectF(0, 0, 1300 - hw - 55, 900 - 70));
}

// The final state depends on the last press alone: panels left of the pressed one collapse, while
// it and those to its right are expanded. Pressing 3 and then 1 therefore gives "C E* E E E", and
// no press is the same as pressing 0.
void TestHome::accordion_data()
{
    QTest::addColumn<QList<int>>("presses");
    QTest::addColumn<QString>("expected");
    QTest::newRow("start") << QList<int>{} << "E* E E E E";
    QTest::newRow("the active one again") << QList<int>{0} << "E* E E E E";
    QTest::newRow("the last") << QList<int>{4} << "C C C C E*";
    QTest::newRow("a middle one") << QList<int>{2} << "C C E* E E";
    QTest::newRow("last, then first") << QList<int>{4, 0} << "E* E E E E";
    QTest::newRow("middle, then a later one") << QList<int>{2, 3} << "C C C E* E";
    QTest::newRow("later, then an earlier one") << QList<int>{3, 1} << "C E* E E E";
}

void TestHome::accordion()
{
    QFETCH(QList<int>, presses);
    QFETCH(QString, expected);
    start(5);
    for (int m : presses)
        pressPanel(m_stage->main(), m);
    // Read before waiting for the slides, since the flags change with the press and not when the
    // movement ends.
    QCOMPARE(accordionState(), expected);
    // Slides end at the slot, or so far left of it that only the 75-pixel tab shows.
    for (qsizetype m = 0; m < 5; ++m) {
        const MenuPanel* panel = home()->mpanels().at(m);
        QVERIFY(waitFor([panel] { return !panel->isSliding(); }));
        // For the third panel the slot is 140; at a width of 474 it collapses to 140 - 399 = -259,
        // which leaves its right edge at 215, 75 past the slot.
        const qreal slot = 70.0 * m;
        QCOMPARE(panel->x(), panel->hideFlag() ? slot - (panel->_initW() - 75) : slot);
    }
}

// Unlike a press, a resize moves the collapsed panels without a slide, so the positions are
// compared with no waiting.
void TestHome::resizePlacesCollapsedPanelsAtOnce()
{
    start(5);
    pressPanel(m_stage->main(), 3);
    QCOMPARE(accordionState(), QStringLiteral("C C C E* E"));
    m_stage->resize({1200, 900});
    const qreal p = 1200 - home()->columnWidth() - 75 - 5 * 70 + 70;
    // Here a collapsed panel keeps 70 pixels in view, not the 75 that a slide leaves. With a
    // column of 200, p is 645 and the first panel lands at -575. The last two panels are expanded
    // and stand at their slots.
    const QList<qreal> expected = {0 - p + 70, 70 - p + 70, 140 - p + 70, 210, 280};
    for (qsizetype m = 0; m < 5; ++m) {
        QVERIFY(!home()->mpanels().at(m)->isSliding());
        QCOMPARE(home()->mpanels().at(m)->x(), expected.at(m));
    }
}

void TestHome::pressDuringSplashReachesHomePage()
{
    // At normal speed the splash is still fully opaque when start() returns, which the test checks
    // before pressing.
    Clock::setSpeed(1);
    start(2);
    const OsmiraSplashScreen* splash = home()->splashScreen();
    QVERIFY(splash && splash->isDrawn() && isShown(splash));
    QCOMPARE(splash->opacity(), 1.0);
    // It acts on the press, before any release.
    press(m_stage->main(), home()->tbarLinks().at(1));
    QVERIFY(isShown(Osmira3::shellObject->index_mc()));
    release(m_stage->main(), home()->tbarLinks().at(1));
    QVERIFY(!isShown(home()));
    // Leaving the home page does not cut the splash short: its object is still there.
    QVERIFY(home()->splashScreen());
}

void TestHome::splashFadesAwayAndGoes()
{
    Clock::setSpeed(100);
    start(1);
    // The pointer becomes null when the splash is deleted, which tells real removal from mere
    // fading or hiding.
    const QPointer<OsmiraSplashScreen> splash = home()->splashScreen();
    QVERIFY(splash);
    const auto* loading =
        dynamic_cast<const TextField*>(findView(splash, QStringLiteral("loading_tf")));
    QVERIFY(loading);
    QCOMPARE(loading->x(), (1024 - loading->width()) / 2);
    // Hold and fade together take four seconds, about 40 ms at speed 100, so the limit is
    // generous.
    QVERIFY(waitFor([&splash] { return splash.isNull(); }, 3000));
    QVERIFY(!home()->splashScreen());
}

// Timers never fire early, so the lower bounds hold however loaded the machine is; the last step
// shows that both durations are the shared clock's, which a real 2000 ms would overrun.
void TestHome::splashHoldsTwoSecondsThenFadesForTwo()
{
    Clock::setSpeed(1);
    start(1);
    // Started after start() returns, when part of the hold has already passed. That is why the
    // lower bound is 1500 and not 2000.
    QElapsedTimer since;
    since.start();
    const QPointer<OsmiraSplashScreen> splash = home()->splashScreen();
    QVERIFY(splash);
    // Also stops if the splash has vanished, so that the check below fails cleanly instead of
    // reading a deleted object.
    QVERIFY(waitFor([&splash] { return !splash || splash->opacity() < 1; }, 10000));
    const qint64 fadeStart = since.elapsed();
    // Building the pages after the hold began takes well under half a second.
    QVERIFY2(fadeStart >= 1500, qPrintable(QString::number(fadeStart)));
    // The wait must have caught the fade under way; otherwise the second duration would measure
    // nothing.
    QVERIFY(splash && splash->opacity() > 0);
    QVERIFY(waitFor([&splash] { return splash.isNull(); }, 10000));
    const qint64 fade = since.elapsed() - fadeStart;
    QVERIFY2(fade >= 1500, qPrintable(QString::number(fade)));

    // Assigning a new stage in start() would destroy the old one only after the new one was built,
    // so the old one is released first.
    m_stage.reset();
    Clock::setSpeed(1000);
    start(1);
    since.restart();
    const QPointer<OsmiraSplashScreen> quick = home()->splashScreen();
    QVERIFY(waitFor([&quick] { return quick.isNull(); }, 10000));
    // At speed 1000 both phases shrink to about 4 ms in total, leaving the limit to cover start-up
    // noise.
    QVERIFY2(since.elapsed() < 1500, qPrintable(QString::number(since.elapsed())));
}

// The column top down from the logo, the copyright line and the small links kept at the foot as
// the stage grows, the panels' place fixed by the column's width at start.
void TestHome::leftColumnLaidOutAndFollowsTheHeight()
{
    start(2);
    const widgets::Group* column = home()->hcontent();
    const auto field = [column](const char* name) {
        return dynamic_cast<const TextField*>(findView(column, QString::fromLatin1(name)));
    };
    const QGraphicsItem* logo = findView(column, QStringLiteral("logo_mc"));
    const TextField* welcome = field("welcome_tf");
    const TextField* desc = field("desc_tf");
    const TextField* instr = field("instr_tf");
    const TextField* cprt = field("cprt_tf");
    const QList<const TextField*> links = {field("legal_tf"), field("privacy_tf"),
                                           field("permissions_tf"), field("credit_tf")};
    // Nothing below checks for null again, so every item has to be found here.
    QVERIFY(logo && welcome && desc && instr && cprt && !links.contains(nullptr));
    const qreal logoWidth = logo->boundingRect().width();
    QCOMPARE(column->pos(), QPointF(20, home()->tbar()->childrenBoundingRect().height() + 20));
    QCOMPARE(home()->menuPanel_mc()->pos(), QPointF(20 + home()->columnWidth() + 20, 60));
    // Remembered before the resizes, to prove that the panels' place does not move with them.
    const QPointF panels = home()->menuPanel_mc()->pos();
    for (const TextField* text : {welcome, desc, instr})
        QCOMPARE(text->width(), logoWidth);
    QVERIFY(desc->height() >= 22);

    // The first size is the one the stage started with, so the same rules are checked before and
    // after growing.
    for (const QSize size : {QSize(1024, 768), QSize(1280, 900)}) {
        m_stage->resize(size);
        const qreal h = size.height();
        QCOMPARE(logo->pos(), QPointF(0, 10));
        QCOMPARE(welcome->y(), 10 + logo->boundingRect().height() + 30);
        QCOMPARE(desc->y(), welcome->y() + welcome->height() + 20);
        QCOMPARE(instr->y(), desc->y() + desc->height() + 20);
        QCOMPARE(cprt->y(), std::floor(h - column->y() - cprt->height() - 3 + 0.5) - 50);
        QCOMPARE(links.first()->pos(), QPointF(0, cprt->y() + cprt->height() + 20));
        // The small links form one row, each starting 3 pixels after the end of the one before.
        for (qsizetype i = 1; i < links.size(); ++i) {
            QCOMPARE(links.at(i)->y(), links.first()->y());
            QCOMPARE(links.at(i)->x(), links.at(i - 1)->x() + links.at(i - 1)->width() + 3);
        }
        QVERIFY(instr->y() + instr->height() < cprt->y());
        QCOMPARE(home()->menuPanel_mc()->pos(), panels);
    }
}

void TestHome::pageUnderOpaqueSplashIsNotDrawn()
{
    // The normal speed leaves two seconds of full opacity in which to look at the page.
    Clock::setSpeed(1);
    start(2);
    auto* probe = new PaintProbe(home()->hcontent());
    QCOMPARE(pageLayers().size(), 3);
    QCOMPARE(probe->shown(m_stage->main()), QColor(Qt::white));
    // Confirms that the fade has not begun in the meantime; a count of zero proves something only
    // under an opaque splash.
    QCOMPARE(home()->splashScreen()->opacity(), 1.0);
    QCOMPARE(probe->paints, 0);
    // A larger stage than the splash was drawn for shows the page beyond it.
    m_stage->resize({1280, 900});
    // The probe still lies under the splash and looks white, yet the page is now painted, because
    // part of the viewport is no longer covered.
    QCOMPARE(probe->shown(m_stage->main()), QColor(Qt::white));
    QCOMPARE(home()->splashScreen()->opacity(), 1.0);
    QVERIFY(probe->paints > 0);
    for (const widgets::LayerCache* layer : pageLayers())
        QVERIFY(!layer->covered());
}

// While the splash fades, the page beneath is drawn once into its layers and the splash once into
// its own picture; each frame only blends them. The splash steps through whole alpha levels.
void TestHome::fadeDrawsThePageFromItsLayers()
{
    // At speed 4 the fade lasts about half a second: long enough for several frames, short for a
    // test.
    Clock::setSpeed(4);
    start(2);
    auto* probe = new PaintProbe(home()->hcontent());
    const QPointer<OsmiraSplashScreen> splash = home()->splashScreen();
    QList<qreal> opacities;
    // The splash is also the context object, so the connection, whose lambda refers to local
    // variables, ends with it.
    connect(splash, &QGraphicsObject::opacityChanged, splash,
            [&] { opacities.append(splash->opacity()); });
    QVERIFY(waitFor([&] { return splash->opacity() < 1; }, 3000));
    int frames = 0;
    QList<int> splashRenders;
    // Connected after the first drop in opacity, so that frames of the hold are not counted. The
    // effect's render count is noted at every frame for comparison afterwards.
    connect(&m_stage->main(), &Osmira3::framePainted, splash, [&] {
        ++frames;
        splashRenders.append(
            qobject_cast<widgets::FrozenDrawing*>(splash->graphicsEffect())->renders());
    });
    QVERIFY(waitFor([&] { return splash.isNull(); }, 3000));
    // With fewer frames, a low paint count would not show that the layers are reused.
    QVERIFY2(frames >= 3, qPrintable(QString::number(frames)));
    QVERIFY2(probe->paints <= 2, qPrintable(QString::number(probe->paints)));
    QVERIFY(splashRenders.first() > 0);
    // An unchanged count from the first frame to the last means that the splash's picture was not
    // drawn again.
    QCOMPARE(splashRenders.last(), splashRenders.first());
    QVERIFY(opacities.size() >= 3);
    for (qsizetype i = 0; i < opacities.size(); ++i) {
        // An opacity of 0.6 is level 153 and passes; 0.5 would be 127.5 and fail. QCOMPARE allows
        // for the rounding error of the division.
        const qreal level = opacities.at(i) * 255;
        QCOMPARE(level, std::round(level));
        if (i > 0)
            QVERIFY(opacities.at(i) < opacities.at(i - 1));
    }
    QCOMPARE(opacities.last(), 0.0);
    // The live page again.
    QVERIFY(pageLayers().isEmpty());
    // One grab must now cost exactly one paint, since no layer stands between the probe and the
    // viewport.
    const int before = probe->paints;
    QCOMPARE(probe->shown(m_stage->main()), QColor(Qt::red));
    QCOMPARE(probe->paints, before + 1);
}

void TestHome::pageChangeDuringFadeShows()
{
    // Speed 2 stretches the fade to about a second, which leaves time for a change of colour and a
    // press within it.
    Clock::setSpeed(2);
    start(2);
    auto* probe = new PaintProbe(home()->hcontent());
    const QPointer<OsmiraSplashScreen> splash = home()->splashScreen();
    QVERIFY(waitFor([&] { return splash->opacity() < 1; }, 3000));
    // Seen through the white splash the probe is pinkish, so the channels are compared instead of
    // an exact colour. If a tenth of the page shows, red is 255 and blue about 230.
    QVERIFY(probe->shown(m_stage->main()).red() > probe->shown(m_stage->main()).blue());
    // The page is already held in its layers, so the new colour appears only if the change renews
    // them.
    probe->setBrush(Qt::blue);
    const QColor shown = probe->shown(m_stage->main());
    QVERIFY2(shown.blue() > shown.red(), qPrintable(shown.name()));
    // Presses act on the page beneath the fading splash.
    QVERIFY(splash);
    press(m_stage->main(), home()->tbarLinks().at(1));
    QVERIFY(isShown(Osmira3::shellObject->index_mc()));
    release(m_stage->main(), home()->tbarLinks().at(1));
}

void TestHome::topBarLabelLosesBoldAfterPointerPassed()
{
    start(1);
    const widgets::LinkItem* animations = home()->tbarLinks().at(0);
    QCOMPARE(animations->objectName(), QStringLiteral("link1_mc"));
    QVERIFY(isBold(animations->label()));
    hover(m_stage->main(), animations);
    QCOMPARE(animations->markup(), QStringLiteral("<p><over>Animations</over></p>"));
    // This point in the column reacts to nothing, so the pointer simply leaves the link.
    hover(m_stage->main(), home()->hcontent(), QPointF(10, 300));
    QCOMPARE(animations->markup(), QStringLiteral("<p>Animations</p>"));
    QVERIFY(!isBold(animations->label()));
    // Right-aligned from the last link, Help at the right.
    const auto& links = home()->tbarLinks();
    // The row is laid out from the right: if Help is 40 wide it stands at 974, and an Index link
    // 45 wide at 924.
    QCOMPARE(links.at(2)->x(), 1024 - links.at(2)->width() - 10);
    QCOMPARE(links.at(1)->x(), links.at(2)->x() - links.at(1)->width() - 5);
}

// The header links, the entries and the tabs get their hand before they join the stage.
void TestHome::handShowsOverWhatCanBePressed()
{
    start(3);
    Osmira3& view = m_stage->main();
    const MenuPanel* second = home()->mpanels().at(1);
    const QGraphicsItem* firstEntry = home()->mpanels().at(0)->links().at(0)->button();
    const auto shapeOver = [&view](const QGraphicsItem* item,
                                   std::optional<QPointF> at = std::nullopt) {
        hover(view, item, at);
        // QGraphicsView puts the cursor of the item under the pointer on its viewport, so that is
        // where to read it.
        return view.viewport()->cursor().shape();
    };
    QCOMPARE(shapeOver(home()->tbarLinks().at(1)), Qt::PointingHandCursor);
    // An inert spot between two reacting ones shows that the hand is taken away again.
    QCOMPARE(shapeOver(home()->hcontent(), QPointF(10, 300)), Qt::ArrowCursor);
    QCOMPARE(shapeOver(firstEntry), Qt::PointingHandCursor);
    QCOMPARE(shapeOver(second->title_bg_mc()), Qt::PointingHandCursor);
}

void TestHome::topBarLinksRoute_data()
{
    QTest::addColumn<int>("link");
    QTest::addColumn<QString>("page");
    QTest::newRow("Animations") << 0 << "threeD_mc";
    QTest::newRow("Index") << 1 << "index_mc";
    QTest::newRow("Help") << 2 << "help_mc";
}

void TestHome::topBarLinksRoute()
{
    QFETCH(int, link);
    QFETCH(QString, page);
    start(1);
    click(m_stage->main(), home()->tbarLinks().at(link));
    QVERIFY(!isShown(home()));
    // The target is looked up by name beneath the shell, which lets one test serve the three rows.
    QVERIFY(isShown(findView(Osmira3::shellObject, page)));
}

void TestHome::publisherPagesOpenInBrowser_data()
{
    QTest::addColumn<QString>("field");
    QTest::addColumn<QString>("setting");
    QTest::newRow("legal notice") << "legal_tf" << Settings::LEGAL_NOTICE;
    QTest::newRow("privacy policy") << "privacy_tf" << Settings::PRIVACY_POLICY;
    QTest::newRow("permissions") << "permissions_tf" << Settings::PERMISSIONS;
}

void TestHome::publisherPagesOpenInBrowser()
{
    QFETCH(QString, field);
    QFETCH(QString, setting);
    start(1);
    BrowserSpy browser;
    click(m_stage->main(), findView(home()->hcontent(), field));
    // Comparing the whole list also catches an address opened twice.
    QCOMPARE(browser.opened, QList<QUrl>{QUrl(m_stage->main().settings().value(setting))});
    QVERIFY(isShown(home()));

    // The credits are a page of the application, so the browser's count must stay at one.
    click(m_stage->main(), findView(home()->hcontent(), QStringLiteral("credit_tf")));
    QVERIFY(isShown(Osmira3::shellObject->creditsPage()));
    QCOMPARE(browser.opened.size(), 1);
}

// A setting that names anything but a web page opens nothing.
void TestHome::onlyWebAddressesOpen()
{
    start(1);
    BrowserSpy browser;
    const QStringList refused = {"file:///etc/passwd", "mailto:someone@example.org", "not a url",
                                 ""};
    for (const QString& address : refused) {
        // The setting is changed on the running stage, because the link looks up its address when
        // clicked and not at start.
        m_stage->main().settings().override(Settings::LEGAL_NOTICE, address);
        click(m_stage->main(), findView(home()->hcontent(), QStringLiteral("legal_tf")));
    }
    QVERIFY(browser.opened.isEmpty());
    QVERIFY(isShown(home()));
}

// Without a browser the student is told, with the address to open by hand.
void TestHome::pageWithoutBrowserIsToldInAnAlert()
{
    start(1);
    QList<QUrl> tried;
    // Returning false reports that no browser took the address; the list still records the
    // attempt.
    m_stage->platform().setBrowser([&tried](const QUrl& url) {
        tried.append(url);
        return false;
    });
    // An ampersand has a meaning in rich text, so this address shows that the message displays
    // a=1&b=2 intact.
    const QString address = QStringLiteral("https://example.org/legal?a=1&b=2");
    m_stage->main().settings().override(Settings::LEGAL_NOTICE, address);
    click(m_stage->main(), findView(home()->hcontent(), QStringLiteral("legal_tf")));
    auto* alert = dynamic_cast<nav::WebLinkAlert*>(
        findView(m_stage->main(), QStringLiteral("webLinkAlert_mc")));
    QCOMPARE(tried.size(), 1);
    QVERIFY(alert);
    QVERIFY(alert->isVisible());
    QVERIFY(alert->messageField()->toPlainText().contains(
        QUrl(address, QUrl::StrictMode).toDisplayString()));
    QVERIFY(alert->cancel()->isVisible());
    // With nothing to submit or leave, Cancel is the one button on offer.
    QVERIFY(!alert->submit()->isVisible() && !alert->exit()->isVisible());
    QPointer<nav::WebLinkAlert> watched = alert;
    click(m_stage->main(), alert->cancel());
    // The alert may be deleted later from the event loop, so its disappearance is polled for.
    QTRY_VERIFY(!watched);
    QVERIFY(isShown(home()));
}

// The moc output is included because classes with Q_OBJECT are defined in this source file and not
// in a header.
QTEST_MAIN(TestHome)
#include "tst_home.moc"
