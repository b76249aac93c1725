/*
 * Checks the page of region entries that the app builds from sdb/AX.xml: its columns, the menu of
 * muscles that slides out beside an entry, the size limits of the index, and a muscle's video
 * playing over the shell. Each test generates an index as XML, and start() writes it to a fresh
 * content folder, brings up a stage on it and opens the page through the home handler. The tests
 * then find items by name, hover or click them, and compare positions and state. The page fills
 * after it is shown, so a test waits for an entry before it measures.
 */
#include "ContentFolder.h"
#include "TestSupport.h"
#include "app/App.h"
#include "app/Osmira3.h"
#include "core/Router.h"
#include "media/MoviePlayBack.h"
#include "media/SlideMenu.h"
#include "media/ThreeDAnimation.h"
#include "media/VideoSurface.h"
#include "nav/Shell.h"
#include "util/Clock.h"
#include "util/FileLoader.h"
#include "util/TextField.h"
#include "widgets/LinkItem.h"

#include <QGraphicsScene>
#include <QTest>

using namespace TestSupport;

namespace {

// Only module A is listed here, while the tests open AX, which start() passes to homeHandler() by
// its id.
const QByteArray CATALOGUE = R"(<config><mod id="A"><![CDATA[Human Cadaver]]>
<sys id="A_1"><![CDATA[Skeletal System]]><act id="A_1_sr">Self Review</act></sys></mod></config>)";

// Regions get the ids AX_0, AX_1 and so on. The heading goes into CDATA unescaped, so it must not
// contain the closing mark of such a section.
QByteArray index(bool newColumn, int regions, int muscles,
                 const QByteArray& heading = "Muscles of the head")
{
    QByteArray xml = "<sdb mod=\"AX\"><anidx id=\"AX\"><![CDATA[" + heading +
                     "]]><txt><![CDATA[Point at a region]]></txt>";
    for (int r = 0; r < regions; ++r) {
        // The break comes just before region 1, so region 0 stays alone in the first column and
        // the later ones go to the second. It takes at least two regions to have an effect.
        if (newColumn && r == 1)
            xml += "<![CDATA[NEWCOLUMN]]><![CDATA[Muscles of the limbs]]>";
        xml += "<reg id=\"AX_" + QByteArray::number(r) + "\"><![CDATA[Region " +
               QByteArray::number(r) + "]]><txt>not shown</txt>";
        // The muscles differ in title only. They share one id, so whichever is pressed leads to
        // the same video, deltoid.mp4.
        for (int m = 0; m < muscles; ++m)
            xml += "<ani id=\"deltoid\"><![CDATA[Muscle " + QByteArray::number(m) + "]]></ani>";
        xml += "</reg>";
    }
    return xml + "</anidx></sdb>";
}

} // namespace

class TestThreeDAnimation : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void init();
    void cleanup();
    void columnsFollowTheIndex_data();
    void columnsFollowTheIndex();
    void menuSlidesOutForTheRegionPointedAt();
    void menuNearTheBottomEndsAboveIt();
    void missingIndexLeavesThePageEmpty();
    void indexPastTheLimitsLeavesThePageEmpty_data();
    void indexPastTheLimitsLeavesThePageEmpty();
    void pressingAMusclePlaysItOverTheShell();

private:
    void start(const QByteArray& axIndex);
    // Goes through the static shell object, so it can be used only after start() has brought up a
    // stage.
    ThreeDAnimation* page() const { return Osmira3::shellObject->axPage(); }
    // Null as long as the entry does not exist, which is what the tests poll for.
    widgets::LinkItem* region(int n) const
    {
        return dynamic_cast<widgets::LinkItem*>(
            findView(page(), QStringLiteral("reg_mc%1").arg(n)));
    }

    // Declared before the stage so that it is destroyed after it: the stage works on this folder's
    // path.
    std::unique_ptr<ContentFolder> m_content;
    std::unique_ptr<TestStage> m_stage;
};

void TestThreeDAnimation::init()
{
    // Set through the class and not on an object of this test, so cleanup() has to put it back to
    // 1.
    Clock::setSpeed(0);
}

void TestThreeDAnimation::cleanup()
{
    // The stage goes before the folder it was started on. Resetting an empty pointer does nothing,
    // so this also holds for a test that stopped early.
    m_stage.reset();
    m_content.reset();
    Clock::setSpeed(1);
}

void TestThreeDAnimation::start(const QByteArray& axIndex)
{
    m_content = std::make_unique<ContentFolder>();
    m_content->write(QStringLiteral("config.xml"), CATALOGUE);
    // An empty index means no file at all, which is the case missingIndexLeavesThePageEmpty()
    // needs.
    if (!axIndex.isEmpty())
        m_content->write(QStringLiteral("sdb/AX.xml"), axIndex);
    m_content->copyFromSample(QStringLiteral("animations"));
    m_stage = std::make_unique<TestStage>(m_content->path());
    QVERIFY(m_stage->waitUntilReady());
    m_stage->app()->homeHandler(Router::ON_LAUNCH_ANIMATION, QStringLiteral("AX"));
    // Shown does not mean filled: the entries may still be on their way when this returns.
    QVERIFY(isShown(page()));
}

void TestThreeDAnimation::columnsFollowTheIndex_data()
{
    QTest::addColumn<bool>("newColumn");
    QTest::addColumn<qreal>("secondRegionX");
    // Entries stand 10 to the right of their column's heading, and the headings are at 50 and 525.
    // With the break region 1 is therefore at 535, without it at 60.
    QTest::newRow("two columns") << true << 525.0 + 10;
    QTest::newRow("one column") << false << 50.0 + 10;
}

void TestThreeDAnimation::columnsFollowTheIndex()
{
    QFETCH(bool, newColumn);
    QFETCH(qreal, secondRegionX);
    start(index(newColumn, 3, 2));
    // Region 2 is the last in the index, so its arrival stands for the earlier entries too.
    QVERIFY(waitFor([&] { return region(2); }));
    QCOMPARE(page()->hdrArray().first()->pos(), QPointF(50, 35));
    QCOMPARE(page()->hdrArray().size(), newColumn ? 2 : 1);
    if (newColumn)
        QCOMPARE(page()->hdrArray().at(1)->pos(), QPointF(525, 35));
    QCOMPARE(region(0)->x(), 60.0);
    QCOMPARE(region(1)->x(), secondRegionX);
    QCOMPARE(region(2)->x(), secondRegionX);
    QCOMPARE(region(2)->boundingRect(), QRectF(0, 0, 215, 20));
    // Each entry 10 below the one before it.
    QCOMPARE(region(2)->y(), region(1)->y() + region(1)->height() + 10);
    auto* arrow = dynamic_cast<TextField*>(findView(region(0), QStringLiteral("aname")));
    QCOMPARE(arrow->x(), 200.0);
}

void TestThreeDAnimation::menuSlidesOutForTheRegionPointedAt()
{
    start(index(true, 3, 3));
    QVERIFY(waitFor([&] { return region(2); }));
    hover(m_stage->main(), region(0));
    SlideMenu* menu = page()->slideMenu();
    QGraphicsItem* items = findView(menu, QStringLiteral("sub_menu_tr"));
    QVERIFY(items);
    QCOMPARE(items->childItems().size(), 3);
    // The menu opens 5 to the right of the 215 wide entry and level with its top: for region 0
    // that is x = 60 + 215 + 5 = 280.
    QCOMPARE(menu->pos(), QPointF(region(0)->x() + 215 + 5, region(0)->y()));
    QVERIFY(waitFor([&] { return menu->opacity() == 1.0; }));
    // No transform is left once the menu is opaque, so the slide has come to rest.
    QCOMPARE(items->transform(), QTransform());
    auto* title = dynamic_cast<TextField*>(findView(region(0), QStringLiteral("tname")));
    QVERIFY(title->markup().contains(QStringLiteral("<over>")));

    // Another region replaces the menu at once; the first entry returns to its look.
    hover(m_stage->main(), region(1));
    // Looked up again because each region gets a container of its own under the same name.
    QGraphicsItem* second = findView(menu, QStringLiteral("sub_menu_tr"));
    QVERIFY(second && second != items && second->isVisible());
    QVERIFY(!title->markup().contains(QStringLiteral("<over>")));
    QCOMPARE(menu->x(), region(1)->x() + 215 + 5);

    // Entering the menu keeps it; leaving it closes it.
    hover(m_stage->main(), findView(second, QStringLiteral("0")));
    QVERIFY(findView(menu, QStringLiteral("sub_menu_tr")));
    // The heading belongs to neither the entry nor the menu, so pointing at it leaves both.
    hover(m_stage->main(), page()->hdrArray().first());
    QVERIFY(waitFor([&] {
        const QGraphicsItem* left = findView(menu, QStringLiteral("sub_menu_tr"));
        return (!left || !left->isVisible()) && menu->opacity() == 0;
    }));
}

void TestThreeDAnimation::menuNearTheBottomEndsAboveIt()
{
    // Twelve entries in one column put the last one low on the page, and twelve muscles make its
    // menu tall.
    start(index(false, 12, 12));
    QVERIFY(waitFor([&] { return region(11); }));
    hover(m_stage->main(), region(11));
    SlideMenu* menu = page()->slideMenu();
    // Makes sure the case is a real one: level with its entry, the menu would reach below 768 -
    // 100 = 668. Otherwise the next check would say nothing about the shift.
    QVERIFY(region(11)->y() + menu->boundingRect().height() > 768 - 100);
    QCOMPARE(menu->y() + menu->boundingRect().height(), 768.0 - 100);
}

void TestThreeDAnimation::missingIndexLeavesThePageEmpty()
{
    start({});
    // Nothing signals that an absent file stays absent, so a fixed wait gives a late fill the
    // chance to show.
    QTest::qWait(100);
    QVERIFY(page()->hdrArray().isEmpty());
    QVERIFY(page()->subArray().isEmpty());
}

// The rows come in pairs, one at a limit and one just past it, so a limit that moves by one in
// either direction fails a row.
void TestThreeDAnimation::indexPastTheLimitsLeavesThePageEmpty_data()
{
    QTest::addColumn<QByteArray>("axIndex");
    QTest::addColumn<bool>("built");
    // A heading and a prompt besides the regions.
    QTest::newRow("80 entries") << index(false, 78, 1) << true;
    QTest::newRow("81 entries") << index(false, 79, 1) << false;
    QTest::newRow("50 muscles in a region") << index(false, 2, 50) << true;
    QTest::newRow("51 muscles in a region") << index(false, 2, 51) << false;
    QTest::newRow("a heading of 1,000 characters")
        << index(false, 2, 1, QByteArray(1000, 'h')) << true;
    QTest::newRow("a heading of 1,001 characters")
        << index(false, 2, 1, QByteArray(1001, 'h')) << false;
}

void TestThreeDAnimation::indexPastTheLimitsLeavesThePageEmpty()
{
    QFETCH(QByteArray, axIndex);
    QFETCH(bool, built);
    start(axIndex);
    // The page has had the answer of its read.
    const FileLoader* loader = page()->findChild<FileLoader*>();
    // An empty page looks the same before the read as after a refused index. Without this wait the
    // refused rows would pass too early.
    QVERIFY(waitFor([loader] { return !loader->isLoading(); }));
    // An index past a limit is dropped whole and not cut down to size: neither entries nor
    // headings appear.
    QCOMPARE(!page()->subArray().isEmpty(), built);
    QCOMPARE(!page()->hdrArray().isEmpty(), built);
}

void TestThreeDAnimation::pressingAMusclePlaysItOverTheShell()
{
    start(index(true, 2, 2));
    QVERIFY(waitFor([&] { return region(1); }));
    hover(m_stage->main(), region(0));
    // The menu's entries are named by their number, so this is the second muscle. The hover before
    // it is what fills the menu.
    click(m_stage->main(), findView(page()->slideMenu(), QStringLiteral("sub_menu_tr/1")));
    MoviePlayBack* player = page()->videoPlay();
    QVERIFY(page()->playingVideo());
    QCOMPARE(player->parentItem(), Osmira3::shellObject);
    QCOMPARE(player->url(), QStringLiteral("deltoid.mp4"));
    auto* surface =
        dynamic_cast<VideoSurface*>(findView(player, QStringLiteral("AnimationPlayer/vplayer")));
    QVERIFY(waitFor([&] { return surface->isVisible(); }, 10000));
    // The shell's header is covered too: the player is in front of it.
    QCOMPARE(m_stage->main().scene()->itemAt(QPointF(20, 20), {})->topLevelItem(),
             player->topLevelItem());

    m_stage->resize({1280, 900});
    // While it plays, the player follows the stage: x is (1280 - 640) / 2 = 320 and y is (900 -
    // 525) / 2 - 20 = 167.5.
    QCOMPARE(findView(player, QStringLiteral("AnimationPlayer"))->pos(),
             QPointF((1280 - 640) / 2.0, (900 - 525) / 2.0 - 20));
    click(m_stage->main(), findView(player, QStringLiteral("CloseBtn")));
    QVERIFY(!page()->playingVideo());
    QVERIFY(!isShown(player));
    // A closed player no longer follows the stage. If it did, the next resize would move it to
    // 192, 101.5.
    const QPointF before = findView(player, QStringLiteral("AnimationPlayer"))->pos();
    m_stage->resize({1024, 768});
    QCOMPARE(findView(player, QStringLiteral("AnimationPlayer"))->pos(), before);
}

QTEST_MAIN(TestThreeDAnimation)
#include "tst_threedanimation.moc"
