/*
 * Runs the main window through start-up, resizing, damaged catalogues and the choice of content
 * folder, with temporary folders standing in for the installed content. Tests that follow the
 * start-up step by step build the window themselves and listen to its signals; the rest use
 * TestStage and mostly wait until it is ready. The catalogue is read on the event loop, so what
 * depends on it is checked after waitFor rather than straight after construction. The views are
 * reached through static members of Osmira3, which stay null until the start-up has come to the
 * view in question.
 */
#include "Catalogues.h"
#include "ContentFolder.h"
#include "TestSupport.h"
#include "app/App.h"
#include "app/Osmira3.h"
#include "assets/Asset.h"
#include "nav/Home.h"
#include "nav/OsmiraImageScroller.h"
#include "nav/Shell.h"
#include "widgets/LinkItem.h"

#include <QGraphicsPathItem>
#include <QGraphicsView>
#include <QTest>
#include <memory>

using namespace TestSupport;

class TestOsmira3 : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void firstResizeRunsInsideConstruction();
    void minimumRule_data();
    void minimumRule();
    void pagesBuiltBeneathSplashAfterFirstFrame();
    void firstFrameShowsTheSplashOfALargeCatalogue();
    void homePageTakesPressesBeforeShellIsBuilt();
    void unshownWindowStillGetsItsPages();
    void resizeBeforeRootViewSkipsMissingViews();
    void resizeChainReachesEveryView();
    void waitingStateKeptOnBadCatalogue_data();
    void waitingStateKeptOnBadCatalogue();
    void oddCatalogueStillRuns_data();
    void oddCatalogueStillRuns();
    void androidMarker_data();
    void androidMarker();
    void desktopReadsInstallationFolder();
};

namespace {

// A main view on a two-module catalogue, not shown.
struct Unshown
{
    // Members are destroyed in reverse order, so the window goes first, while the settings, the
    // platform and the folder it was built on still exist.
    ContentFolder content;
    Platform platform;
    Settings settings;
    // A pointer lets the constructor write config.xml first and build the window afterwards; a
    // plain member would be built before the constructor's body runs.
    std::unique_ptr<Osmira3> main;

    Unshown()
    {
        content.write(QStringLiteral("config.xml"), Catalogues::twoModules);
        main = std::make_unique<Osmira3>(platform, settings, content.path());
    }
};

} // namespace

void TestOsmira3::firstResizeRunsInsideConstruction()
{
    Unshown unshown;
    Osmira3& main = *unshown.main;
    // Measured before config.xml could have been read: its load answers on the event loop.
    QCOMPARE(Osmira3::DStageWidth, 1024.0);
    QCOMPARE(Osmira3::DStageHeight, 768.0);
    QCOMPARE(main.state(), Osmira3::State::Waiting);
    QVERIFY(!Osmira3::appOjbect);
    // The window is not shown here, so the change from Waiting to Running comes from the event
    // loop alone.
    QVERIFY(waitFor([&] { return main.state() == Osmira3::State::Running; }));
}

void TestOsmira3::pagesBuiltBeneathSplashAfterFirstFrame()
{
    Unshown unshown;
    Osmira3& main = *unshown.main;
    // The signals are logged in the order they arrive and compared as one list at the end, so a
    // missing, repeated or swapped step fails the test.
    QStringList events;
    connect(&main, &Osmira3::running, &main, [&] {
        // While the splash is the home page's single child, none of the page proper has been
        // built; built panels or links would raise the count above 1.
        const bool splashOnly = Osmira3::homeObject && !Osmira3::shellObject &&
                                Osmira3::homeObject->childItems().size() == 1;
        events << (splashOnly ? QStringLiteral("running, splash only")
                              : QStringLiteral("running, pages built"));
    });
    connect(&main, &Osmira3::framePainted, &main, [&] {
        // Many frames can be painted while the window is running. The contains() test lets the
        // first one in and keeps the later ones out of the log.
        if (main.state() == Osmira3::State::Running && !events.contains(u"frame"))
            events << QStringLiteral("frame");
    });
    connect(&main, &Osmira3::homeReady, &main, [&] {
        events << (Osmira3::shellObject ? QStringLiteral("home, shell built")
                                        : QStringLiteral("home, no shell yet"));
        // Connected inside homeReady, this catches the first frame painted after the home page was
        // built. Without the single-shot connection each later frame would add another entry and
        // break the comparison.
        connect(
            &main, &Osmira3::framePainted, &main, [&] { events << QStringLiteral("frame"); },
            Qt::SingleShotConnection);
    });
    connect(&main, &Osmira3::ready, &main, [&] { events << QStringLiteral("ready"); });
    main.show();
    QVERIFY(waitFor([&] { return main.isReady(); }));
    // The two frames are the point of the sequence: one is painted with the splash before the home
    // page is built, and one with the home page before the shell is built, so neither long step
    // holds back the picture before it.
    QCOMPARE(events, QStringList({QStringLiteral("running, splash only"), QStringLiteral("frame"),
                                  QStringLiteral("home, no shell yet"), QStringLiteral("frame"),
                                  QStringLiteral("ready")}));
    QVERIFY(Osmira3::shellObject);
    QCOMPARE(Osmira3::homeObject->mpanels().size(), 2);
    // The splash still lies above the page that was built after it.
    const QGraphicsItem* top = main.scene()->itemAt(QPointF(500, 400), QTransform());
    // itemAt() returns the topmost item at the point, which may be a part inside the splash, so
    // the check below accepts the splash itself or anything that descends from it.
    const QGraphicsItem* splash =
        Common::childNamed(Osmira3::homeObject, QStringLiteral("splash_mc"));
    QVERIFY(splash && top && (top == splash || splash->isAncestorOf(top)));
}

// A catalogue that takes a while to read and parse still has the splash in the window's first
// frame, not the start-up artwork.
void TestOsmira3::firstFrameShowsTheSplashOfALargeCatalogue()
{
    // Each line is at least 43 bytes long, so 30,000 of them come to 1.29 million bytes or more,
    // which is past the size checked below.
    QByteArray regions;
    for (int r = 0; r < 30000; ++r)
        regions +=
            QStringLiteral("<reg id=\"A_1_%1\"><![CDATA[Region %1]]></reg>\n").arg(r).toUtf8();
    QByteArray catalogue = Catalogues::twoModules;
    // The regions go in wherever a region is the last child of its system. The pattern includes
    // the line break and the indentation; if the catalogue's layout no longer matched, replace()
    // would change nothing and the size check would fail.
    catalogue.replace("</reg>\n    </sys>", "</reg>\n" + regions + "    </sys>");
    QVERIFY(catalogue.size() > 1'000'000);
    ContentFolder content;
    content.write(QStringLiteral("config.xml"), catalogue);
    Platform platform;
    Settings settings;
    Osmira3 main(platform, settings, content.path());
    QList<Osmira3::State> frames;
    // Connected before show(), so that no frame can be painted unrecorded. A frame painted ahead
    // of the catalogue would put Waiting first in the list.
    connect(&main, &Osmira3::framePainted, &main, [&] { frames << main.state(); });
    main.show();
    // Being ready does not imply a painted frame, as unshownWindowStillGetsItsPages shows, so both
    // are waited for; first() on an empty list would be invalid.
    QVERIFY(waitFor([&] { return main.isReady() && !frames.isEmpty(); }, 20000));
    QCOMPARE(frames.first(), Osmira3::State::Running);
    QCOMPARE(Osmira3::homeObject->mpanels().size(), 2);
}

// A press on the home page before the shell was built builds it and opens its page.
void TestOsmira3::homePageTakesPressesBeforeShellIsBuilt()
{
    Unshown unshown;
    Osmira3& main = *unshown.main;
    // Starts as true so that the check below also fails if the homeReady handler did not run.
    bool shellBefore = true;
    connect(&main, &Osmira3::homeReady, &main, [&] {
        shellBefore = Osmira3::shellObject;
        // Pressed from within the signal handler, because this is the moment when the home page
        // exists and the shell does not; after a return to the event loop the shell might be there
        // already.
        press(main, Osmira3::homeObject->tbarLinks().at(2));
    });
    main.show();
    QVERIFY(waitFor([&] { return main.isHomeReady(); }));
    QVERIFY(!shellBefore);
    QVERIFY(Osmira3::shellObject && isShown(Osmira3::shellObject->helpPage()));
    QVERIFY(!isShown(Osmira3::homeObject));
    // The press has already switched pages, so the help page now lies under the pointer and
    // receives the release that ends the press.
    release(main, Osmira3::shellObject->helpPage());
    QVERIFY(waitFor([&] { return main.isReady(); }));
    // The rest of the start-up must leave the page opened by the press in front and not return to
    // the home page.
    QVERIFY(isShown(Osmira3::shellObject->helpPage()));
}

void TestOsmira3::unshownWindowStillGetsItsPages()
{
    // Without show() no frame is painted, so a start-up that waited for framePainted alone would
    // stop before building the pages.
    Unshown unshown;
    Osmira3& main = *unshown.main;
    QVERIFY(waitFor([&] { return main.isReady(); }));
    QCOMPARE(Osmira3::homeObject->mpanels().size(), 2);
}

void TestOsmira3::minimumRule_data()
{
    // A size is turned down when both sides are below 1024 x 768. One sufficient side is enough:
    // 800 x 900 passes by its height and 1300 x 700 by its width.
    QTest::addColumn<QSize>("size");
    QTest::addColumn<bool>("accepted");
    QTest::newRow("smaller both ways") << QSize(800, 600) << false;
    QTest::newRow("narrower but taller") << QSize(800, 900) << true;
    QTest::newRow("wider but lower") << QSize(1300, 700) << true;
    QTest::newRow("larger") << QSize(1280, 1024) << true;
}

void TestOsmira3::minimumRule()
{
    QFETCH(QSize, size);
    QFETCH(bool, accepted);
    ContentFolder content;
    content.write(QStringLiteral("config.xml"), Catalogues::twoModules);
    TestStage stage(content.path());
    QVERIFY(stage.waitUntilReady());
    // The rule is for a stage that can be smaller than the artwork, as a tablet's can.
    stage.main().setMinimumSize(1, 1);
    // Taken before the resize, because a refused size must leave the border exactly as it was.
    const QRectF borderBefore = stage.main().border_mc()->path().boundingRect();

    stage.resize(size);

    // The stage size follows the window even when the size is refused; the rule decides whether
    // the artwork and the border follow too.
    QCOMPARE(Osmira3::DStageWidth, qreal(size.width()));
    QCOMPARE(Osmira3::DStageHeight, qreal(size.height()));
    const QSizeF artwork = stage.main().startupArtwork()->size();
    const QRectF border = stage.main().border_mc()->path().boundingRect();
    if (accepted) {
        QCOMPARE(artwork, QSizeF(size));
        // The border's path ends one unit short of the stage on both sides: for 1280 x 1024 it
        // spans 1279 x 1023.
        QCOMPARE(border, QRectF(0, 0, size.width() - 1, size.height() - 1));
    } else {
        QCOMPARE(artwork, QSizeF(1024, 768));
        QCOMPARE(border, borderBefore);
    }
}

void TestOsmira3::resizeBeforeRootViewSkipsMissingViews()
{
    ContentFolder content; // no config.xml: the root view never comes
    TestStage stage(content.path());
    // There is no wait for readiness here, as it would not come without a catalogue. The resize
    // meets null view pointers and has to pass over them.
    stage.resize({1200, 900});
    QCOMPARE(Osmira3::DStageWidth, 1200.0);
    QCOMPARE(stage.main().startupArtwork()->size(), QSizeF(1200, 900));
    QVERIFY(!Osmira3::appOjbect && !Osmira3::homeObject && !Osmira3::shellObject);
}

void TestOsmira3::resizeChainReachesEveryView()
{
    ContentFolder content;
    content.write(QStringLiteral("config.xml"), Catalogues::twoModules);
    TestStage stage(content.path());
    QVERIFY(stage.waitUntilReady());
    stage.resize({1300, 900});
    // The home page's background and the shell's header bar follow the stage.
    const auto* bar = static_cast<Asset*>(
        findView(stage.main(), QStringLiteral("Osmira3_Main/shell_mc/menuBarBkg")));
    // A null pointer stays null through static_cast, so a path that finds nothing is caught here.
    // The cast itself checks no type, so the path must lead to an Asset.
    QVERIFY(bar);
    QCOMPARE(bar->width(), 1300.0);
    // The bounding rectangle unites the child items, so a background left at the old width, or a
    // child reaching past the stage, would give another number.
    QCOMPARE(Osmira3::homeObject->childrenBoundingRect().width(), 1300.0);
}

namespace {

// n modules of one system each, the first module's title `titleLength` characters long.
QByteArray catalogueOf(int modules, int titleLength = 5)
{
    QByteArray out = "<osmira><![CDATA[Test]]>";
    for (int m = 0; m < modules; ++m) {
        const QByteArray title = m == 0 ? QByteArray(titleLength, 't') : QByteArray("Title");
        // Ids are nested by prefix: the first module is M0, its system M0_1 and its activity
        // M0_1_sr.
        const QByteArray id = "M" + QByteArray::number(m);
        out += "<mod id=\"" + id + "\"><![CDATA[" + title + "]]><txt><![CDATA[Pick]]></txt>" +
               "<sys id=\"" + id + "_1\"><![CDATA[System]]><act id=\"" + id +
               "_1_sr\"><![CDATA[Self Review]]></act></sys></mod>";
    }
    return out + "</osmira>";
}

} // namespace

void TestOsmira3::waitingStateKeptOnBadCatalogue_data()
{
    QTest::addColumn<QByteArray>("catalogue");
    QTest::addColumn<bool>("present");
    // The second column tells a file that does not exist from one that exists with no bytes in it,
    // as in the "empty" row.
    QTest::newRow("missing") << QByteArray() << false;
    QTest::newRow("not well-formed") << QByteArray("<osmira><mod id=\"A\"></osmira>") << true;
    QTest::newRow("empty") << QByteArray() << true;
    // The length is given because the bytes end in two zeros; without it the text would stop at
    // the first zero, after 8 bytes.
    QTest::newRow("binary") << QByteArray("\x89PNG\r\n\x1a\n\0\0", 10) << true;
    // Read as a catalogue that cannot be read: past what the largest real catalogue needs.
    QTest::newRow("1,842 modules") << catalogueOf(1842) << true;
    // One character past the 1,000 that the "at the limits" row of oddCatalogueStillRuns accepts.
    QTest::newRow("a title of 1,001 characters") << catalogueOf(1, 1001) << true;
}

void TestOsmira3::waitingStateKeptOnBadCatalogue()
{
    QFETCH(QByteArray, catalogue);
    QFETCH(bool, present);
    ContentFolder content;
    if (present)
        content.write(QStringLiteral("config.xml"), catalogue);
    TestStage stage(content.path());
    // Waiting is also the state before the read has finished, so the test waits for the end of
    // loading; checking the state alone would pass too early.
    QVERIFY(waitFor([&stage] { return !stage.main().isLoadingCatalogue(); }));
    // Gives a reaction queued by the end of the load a chance to run, so that a late change of
    // state would be seen.
    QCoreApplication::processEvents();
    QCOMPARE(stage.main().state(), Osmira3::State::Waiting);
    QVERIFY(stage.main().startupArtwork()->isVisible());
    QVERIFY(!Osmira3::appOjbect);
}

void TestOsmira3::oddCatalogueStillRuns_data()
{
    QTest::addColumn<QByteArray>("catalogue");
    QTest::newRow("unknown elements") << QByteArray(
        "<osmira><x/><mod id=\"A\"><![CDATA[Human Cadaver]]><weird a=\"1\"/><sys id=\"A_1\">"
        "<![CDATA[S]]><zzz/></sys></mod></osmira>");
    // With no id or title at any level, the views have to be built from empty strings, and the
    // second module has an id that is present but empty.
    QTest::newRow("missing titles and ids")
        << QByteArray("<osmira><mod><sys><reg><act/></reg></sys></mod><mod id=\"\"/></osmira>");
    QTest::newRow("wrong nesting")
        << QByteArray("<osmira><act id=\"x\">Quiz</act><reg id=\"r\"><mod id=\"M\">M</mod></reg>"
                      "<sys id=\"s\"><sys id=\"t\"/></sys></osmira>");
    QTest::newRow("root only") << QByteArray("<osmira/>");
    // 50 modules, the first with a title of 1,000 characters: still accepted, while 1,001
    // characters are refused in waitingStateKeptOnBadCatalogue.
    QTest::newRow("at the limits") << catalogueOf(50, 1000);
}

void TestOsmira3::oddCatalogueStillRuns()
{
    QFETCH(QByteArray, catalogue);
    ContentFolder content;
    content.write(QStringLiteral("config.xml"), catalogue);
    TestStage stage(content.path());
    QVERIFY(stage.waitUntilReady());
    QVERIFY(Osmira3::homeObject->isVisible());
    // No check follows. The views built from the odd catalogue have to get through a new layout
    // without crashing.
    stage.resize({1100, 800});
}

void TestOsmira3::androidMarker_data()
{
    QTest::addColumn<bool>("markerPresent");
    QTest::newRow("marker present") << true;
    QTest::newRow("marker absent") << false;
}

void TestOsmira3::androidMarker()
{
    QFETCH(bool, markerPresent);
    ContentFolder content;
    content.write(QStringLiteral("config.xml"), Catalogues::twoModules);
    // Two folders keep the sources apart: the catalogue comes from the installed content, the
    // marker is looked for in the device's storage.
    ContentFolder storage;
    if (markerPresent)
        storage.write(Osmira3::MARKER_FILE, "video");
    TestStage stage(content.path(), {1024, 768}, Platform::Kind::Android, storage.path());
    QVERIFY(Osmira3::isAndroid);
    QVERIFY(Osmira3::isMobile);
    QVERIFY(stage.platform().keepAwake());
    QCOMPARE(Osmira3::needToDownloadContent, !markerPresent);
    // On Android the content root is a file URL with a closing slash, whereas
    // desktopReadsInstallationFolder expects a plain path.
    QCOMPARE(Osmira3::contentRoot(), QUrl::fromLocalFile(storage.path() + u'/').toString());
    QVERIFY(Osmira3::contentRoot().startsWith(u"file:"));
    // The window becomes ready in both rows, so a missing marker does not hold up the building of
    // the pages.
    QVERIFY(stage.waitUntilReady());
    // The download screen covers the stage exactly when the marker is missing.
    QCOMPARE(stage.main().downloadScreen() != nullptr, !markerPresent);
}

void TestOsmira3::desktopReadsInstallationFolder()
{
    ContentFolder content;
    content.write(QStringLiteral("config.xml"), Catalogues::twoModules);
    TestStage stage(content.path());
    QVERIFY(!Osmira3::isAndroid && !Osmira3::isMobile && !Osmira3::needToDownloadContent);
    QCOMPARE(Osmira3::contentRoot(), Osmira3::path());
    // The closing slash belongs to the path, so that file names can be appended to it directly.
    QCOMPARE(Osmira3::path(), content.path() + u'/');
}

QTEST_MAIN(TestOsmira3)
#include "tst_osmira3.moc"
