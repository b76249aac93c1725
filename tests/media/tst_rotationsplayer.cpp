/*
 * Drives the rotation player through a real stage, from a link id in the rotation list to the
 * finished rotation and its removal. A test first writes a content folder, then opens a stage on
 * it, asks the shell for a rotation and looks the player up among the shell's children. Loading
 * and removal both go on after the call that starts them, so the tests wait for a state or for a
 * guarded pointer to turn null before they check further. Geometry is compared with the stage
 * size, drawing by rendering the view into images, and input by mouse and key events sent to the
 * view. The shell and the home page are reached through the globals of Osmira3, so a stage has to
 * be ready before they are read.
 */
#include "../image/ImageFixture.h"
#include "ContentFolder.h"
#include "RotationFixture.h"
#include "TestSupport.h"
#include "app/Osmira3.h"
#include "assets/Asset.h"
#include "assets/LoadingAnimation.h"
#include "core/EntryContext.h"
#include "core/LinkRecord.h"
#include "core/Stage.h"
#include "image/Image.h"
#include "media/OsmiraRotationsPlayer.h"
#include "media/RotationBackground.h"
#include "media/StagePicture.h"
#include "media/rotation/RotationFrame.h"
#include "media/rotation/gyrotel.h"
#include "nav/Display.h"
#include "nav/Home.h"
#include "nav/OsmiraImageScroller.h"
#include "nav/Shell.h"
#include "util/TextField.h"
#include "widgets/LayerCache.h"
#include "widgets/LinkItem.h"

#include <QDir>
#include <QFile>
#include <QGraphicsPathItem>
#include <QGraphicsRectItem>
#include <QGraphicsScene>
#include <QPainter>
#include <QPointer>
#include <QSet>
#include <QSignalSpy>
#include <QTest>

using namespace RotationFixture;

namespace {

// A content folder with the sample catalogue, two sample rotations and a rotation list naming
// them, a rotation with a missing frame, one directly in the rotations folder, and a complete
// description outside the rotations folder and another at the top of the content folder.
class Content
{
public:
    Content()
    {
        folder.copyFromSample(QStringLiteral("config.xml"));
        folder.copyFromSample(QStringLiteral("rotations/humerus"));
        folder.copyFromSample(QStringLiteral("rotations/tibia"));
        // Frame 4 of the 18 is left out, which leaves the 17 that
        // failedFrameShowsALineAndStaysClosable counts.
        writeRotation(folder, QStringLiteral("gap"), QStringLiteral("progress=\"0\""), 18,
                      {500, 500}, {4});
        QStringList loose;
        for (int i = 0; i < 18; ++i) {
            loose << QStringLiteral("rotations/loose%1.jpg").arg(i);
            // The size of 300 by 200 differs from the 500 by 500 of the other rotations, so
            // linkWithoutAFolder can tell by the width which frames were loaded.
            folder.write(loose.last(), jpeg({300, 200}, i));
        }
        QString xml = QStringLiteral("<vr layers=\"1\" progress=\"0\">");
        for (const QString& f : loose)
            xml += QStringLiteral("<img src=\"%1\"/>").arg(f);
        // A link without a folder of its own, such as "loose.html", leads to this description
        // directly under rotations.
        folder.write(QStringLiteral("rotations/full.xml"),
                     (xml + QStringLiteral("</vr>")).toUtf8());
        QFile humerus(folder.filePath(QStringLiteral("rotations/humerus/full.xml")));
        QVERIFY(humerus.open(QIODevice::ReadOnly));
        const QByteArray complete = humerus.readAll();
        // Both copies are complete, so a link that wrongly reached one of them would find a valid
        // description. CLIMB would reach this one from rotations by "../elsewhere"; the one at the
        // top would be found if a refused link shrank to a bare "full.xml" with the content folder
        // as current directory.
        folder.write(QStringLiteral("elsewhere/full.xml"), complete);
        folder.write(QStringLiteral("full.xml"), complete);
        // The list has seven entries, repeated ids included, and the tests wait for exactly that
        // number; adding or removing one means changing the 7 in Opened and in
        // rotateButtonOfAnImageOpensThePlayer. TWICE names humerus first and tibia second, to show
        // that the first link wins.
        folder.write(QStringLiteral("rotate.xml"), R"(<?xml version="1.0" encoding="UTF-8"?>
<rotate>
  <img id="TWICE" link="humerus/humerus.html"/>
  <img id="TIBIA" link="tibia/tibia.html"/>
  <img id="TWICE" link="tibia/tibia.html"/>
  <img id="GAP" link="gap/gap.html"/>
  <img id="LOOSE" link="loose.html"/>
  <img id="ESCAPE" link="../../outside/x.html"/>
  <img id="CLIMB" link="../elsewhere/x.html"/>
</rotate>
)");
    }

    // Opened takes just the path of this folder, so a Content must be declared before the stage
    // that reads it and outlive it.
    ContentFolder folder;
};

// Looks through the direct children of the shell and returns null if none is a player. Plain items
// yield no graphics object, and the cast of that null is null again, so they are passed over.
OsmiraRotationsPlayer* playerOn(const Shell* shell)
{
    const auto children = shell->childItems();
    for (QGraphicsItem* child : children) {
        if (auto* player = qobject_cast<OsmiraRotationsPlayer*>(child->toGraphicsObject()))
            return player;
    }
    return nullptr;
}

// A stage on the content with its shell shown.
class Opened
{
public:
    // The order matters: the shell is read from its global once the stage is ready, and the
    // rotation list has to be complete before a test can open a link by its id.
    explicit Opened(const Content& content)
        : stage(content.folder.path())
    {
        QVERIFY(stage.waitUntilReady());
        shell = Osmira3::shellObject;
        QVERIFY(shell);
        QVERIFY(TestSupport::waitFor([this] { return shell->rotateImgs().size() == 7; }));
        // As the route "showShell" leaves the screen: the shell alone.
        Osmira3::homeObject->setVisible(false);
        shell->setVisible(true);
    }

    // Returns without waiting for the frames, so a test can look at the player or close it while
    // it is still loading. Null means that the shell has put up no player.
    OsmiraRotationsPlayer* open(const QString& id)
    {
        shell->openRotation(id);
        return playerOn(shell);
    }

    QGraphicsView& view() { return stage.main(); }

    // Built from the content path before the constructor's body runs; the shell pointer below is
    // borrowed from the global and not deleted here.
    TestSupport::TestStage stage;
    Shell* shell = nullptr;
};

// An item of a page that counts how often it is drawn.
class PaintProbe : public QGraphicsRectItem
{
public:
    using QGraphicsRectItem::QGraphicsRectItem;
    // Tests set this back to 0 once the player is up, so that what was drawn before does not
    // count.
    int paints = 0;

    // Counts first and then draws as usual, so the probe also shows in the rendered pictures and
    // its colour can be compared.
    void paint(QPainter* painter, const QStyleOptionGraphicsItem* option, QWidget* widget) override
    {
        ++paints;
        QGraphicsRectItem::paint(painter, option, widget);
    }
};

// Draws the whole viewport into an image of the same size. The items are painted within this call,
// so paint counts can be read right after it. Magenta marks whatever nothing has painted.
QImage rendered(QGraphicsView& view)
{
    QImage image(view.viewport()->size(), QImage::Format_RGB32);
    image.fill(Qt::magenta);
    QPainter painter(&image);
    view.render(&painter);
    return image;
}

// Gives up after ten seconds and returns false instead of failing the test itself, so callers wrap
// it in QVERIFY.
bool completes(OsmiraRotationsPlayer* player)
{
    return TestSupport::waitFor([player] { return player->isShown(); }, 10000);
}

} // namespace

// Holds no members: a test that needs a stage builds its own content and stage, so the tests do
// not depend on each other's order.
class TestRotationsPlayer : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void descriptionPathOfALink_data();
    void descriptionPathOfALink();
    void opensTheFirstLinkAndLaysOut();
    void linkWithoutAFolder();
    void closableFromTheStartByButtonAndEscape();
    void failedFrameShowsALineAndStaysClosable();
    void linkLeavingItsFolderFails_data();
    void linkLeavingItsFolderFails();
    void pinchZoomsToTheLimits();
    void pressesOutsideDoNotReachTheShell();
    void screenIsDimmedAroundTheRotation();
    void pagesBeneathAreNotDrawnWhileOpen();
    void zoomedOutFrameStandsOnWhite();
    void footerIsOneLayerOverEachTurn();
    void drawsTheSameWithoutSavingPainterState();
    void rotateButtonOfAnImageOpensThePlayer();
};

// The last part of the address is replaced by "full.xml" and all before it is kept, whether the
// address is absolute or relative. The name of the page plays no part: "skull-01.html" in the
// folder skull still gives "skull/full.xml".
void TestRotationsPlayer::descriptionPathOfALink_data()
{
    QTest::addColumn<QString>("address");
    QTest::addColumn<QString>("description");
    QTest::newRow("folder and page") << QStringLiteral("/c/rotations/skull_open/page.html")
                                     << QStringLiteral("/c/rotations/skull_open/full.xml");
    QTest::newRow("page only") << QStringLiteral("/c/rotations/page.html")
                               << QStringLiteral("/c/rotations/full.xml");
    QTest::newRow("relative") << QStringLiteral("rotations/skull/skull-01.html")
                              << QStringLiteral("rotations/skull/full.xml");
}

void TestRotationsPlayer::descriptionPathOfALink()
{
    QFETCH(QString, address);
    // Compares the result with the "description" column of the current row.
    QTEST(OsmiraRotationsPlayer::descriptionPath(address), "description");
}

void TestRotationsPlayer::opensTheFirstLinkAndLaysOut()
{
    Content content;
    Opened o(content);
    OsmiraRotationsPlayer* player = o.open(QStringLiteral("TWICE"));
    QVERIFY(player);
    // TWICE is listed for humerus and then for tibia, so this path shows that the first entry was
    // taken.
    QCOMPARE(player->cVR()->source(), Stage::path() + QStringLiteral("rotations/humerus/full.xml"));
    const qreal W = Stage::DStageWidth;
    const qreal H = Stage::DStageHeight;
    QCOMPARE(player->dimBackground()->boundingRect(), QRectF(0, 0, W, H));
    QCOMPARE(player->dimBackground()->opacity(), OsmiraRotationsPlayer::DIM_OPACITY);
    // The loading animation has to be checked before the wait below, since loading() is null once
    // the rotation is up.
    LoadingAnimation* bar = player->loading();
    QVERIFY(TestSupport::isShown(bar));
    QCOMPARE(bar->pos(), QPointF((W - bar->width()) / 2, (H - bar->height()) / 2));
    QVERIFY(!player->cVR()->isVisible());
    QVERIFY(TestSupport::isShown(player->exitButton()));

    QVERIFY(completes(player));
    gyrotel* vr = player->cVR();
    QVERIFY(vr->isVisible());
    QVERIFY(!player->loading());
    // The frames are 500 by 500, so half of what the stage has left over lies on each side.
    QCOMPARE(vr->pos(), QPointF((W - 500) / 2, (H - 500) / 2));
    QCOMPARE(player->whiteBackground()->rect(), QRectF(vr->pos(), QSizeF(500, 500)));
    Asset* footer = player->footer();
    QCOMPARE(footer->width(), 500.0);
    QCOMPARE(footer->x(), vr->x());
    QCOMPARE(footer->y() + footer->height(), vr->y() + 500);
    TextField* line = player->instruction();
    QVERIFY(line->toPlainText().contains(OsmiraRotationsPlayer::INSTRUCTION));
    QCOMPARE(line->x(), footer->x() + (footer->width() - line->width()) / 2);
    QCOMPARE(line->y(), footer->y() + (footer->height() - line->height()) / 2);
    Asset* close = player->exitButton();
    // The button ends flush with the right edge of the frame and starts 5 below its top.
    QCOMPARE(close->pos(), QPointF(vr->x() + 500 - close->width(), vr->y() + 5));
    // The player stands in front of everything on the shell.
    for (QGraphicsItem* sibling : o.shell->childItems()) {
        if (sibling != player)
            QVERIFY(sibling->zValue() < player->zValue());
    }
}

void TestRotationsPlayer::linkWithoutAFolder()
{
    Content content;
    Opened o(content);
    OsmiraRotationsPlayer* player = o.open(QStringLiteral("LOOSE"));
    QVERIFY(player);
    QCOMPARE(player->cVR()->source(), Stage::path() + QStringLiteral("rotations/full.xml"));
    QVERIFY(completes(player));
    // 300 is the width of the loose frames, so it is these that were loaded.
    QCOMPARE(player->cVR()->width(), 300.0);
}

void TestRotationsPlayer::closableFromTheStartByButtonAndEscape()
{
    Content content;
    Opened o(content);
    // The guarded pointer turns null when the player is destroyed, which is how the test sees that
    // it is gone; a plain pointer would be left dangling.
    QPointer<OsmiraRotationsPlayer> player = o.open(QStringLiteral("TIBIA"));
    QVERIFY(player);
    QSignalSpy exits(player.data(), &OsmiraRotationsPlayer::exitRotation);
    // Pressed before the rotation has loaded.
    TestSupport::press(o.view(), player->exitButton());
    // The signal has to have come by the time the press returns, while the removal of the player
    // may take further turns of the event loop.
    QCOMPARE(exits.size(), 1);
    // The old player must be gone before the next is opened, because playerOn returns the first
    // player it finds.
    QTRY_VERIFY(!player);
    QVERIFY(!playerOn(o.shell));

    player = o.open(QStringLiteral("TIBIA"));
    QVERIFY(completes(player));
    // Keys that reach the rotation and those that do not; Escape closes it.
    TestSupport::press(o.view(), player->cVR());
    TestSupport::release(o.view(), player->cVR());
    QTest::keyClick(o.view().viewport(), Qt::Key_Left);
    // The rotation opens on image 1, and one press of the Left key moves it one image on.
    QCOMPARE(player->cVR()->getActiveImage(), 2);
    QTest::keyClick(o.view().viewport(), Qt::Key_Escape);
    QTRY_VERIFY(!player);

    // Escape also works at once, before the rotation has loaded.
    player = o.open(QStringLiteral("TIBIA"));
    QTest::keyClick(o.view().viewport(), Qt::Key_Escape);
    QTRY_VERIFY(!player);
}

void TestRotationsPlayer::failedFrameShowsALineAndStaysClosable()
{
    Content content;
    Opened o(content);
    QPointer<OsmiraRotationsPlayer> player = o.open(QStringLiteral("GAP"));
    QVERIFY(TestSupport::waitFor([&] { return player->failureLine() != nullptr; }));
    QVERIFY(TestSupport::isShown(player->failureLine()));
    QCOMPARE(player->failureLine()->toPlainText(), OsmiraRotationsPlayer::LOAD_FAILED);
    QVERIFY(!TestSupport::isShown(player->loading()));
    QVERIFY(!player->cVR()->isVisible());
    // The failure line may appear while other frames are still loading, so the count is waited
    // for. The 17 shows that one missing frame does not stop the rest.
    QTRY_COMPARE(player->cVR()->loadedCount(), 17);
    // Even with all the frames that exist loaded, an incomplete rotation does not count as shown.
    QVERIFY(!player->isShown());
    TestSupport::press(o.view(), player->exitButton());
    QTRY_VERIFY(!player);
}

// Links are taken from the rotations folder: two steps up, as in ESCAPE, leave the content folder,
// while one step up, as in CLIMB, stays inside it.
void TestRotationsPlayer::linkLeavingItsFolderFails_data()
{
    QTest::addColumn<QString>("id");
    QTest::newRow("out of the content folder") << QStringLiteral("ESCAPE");
    // A whole rotation lies there, inside the content folder but outside the rotations folder.
    QTest::newRow("out of the rotations folder") << QStringLiteral("CLIMB");
}

void TestRotationsPlayer::linkLeavingItsFolderFails()
{
    QFETCH(QString, id);
    Content content;
    Opened o(content);
    // Started from inside the content folder: a refused link must not become a name relative to it.
    const QString before = QDir::currentPath();
    // The current directory belongs to the whole process. It is put back before the first check
    // that can end the test, so a failure does not carry it over into later tests.
    QDir::setCurrent(content.folder.path());
    QPointer<OsmiraRotationsPlayer> player = o.open(id);
    QDir::setCurrent(before);
    QVERIFY(player);
    QVERIFY(TestSupport::waitFor([&] { return player->failureLine() != nullptr; }));
    QCOMPARE(player->failureLine()->toPlainText(), OsmiraRotationsPlayer::LOAD_FAILED);
    // Lets background work finish first; otherwise a description read late could still add images
    // after the count of 0 was checked.
    QVERIFY(TestSupport::settleWorkers());
    QCOMPARE(player->cVR()->imageCount(), 0);
    QVERIFY(!player->isShown());
    TestSupport::press(o.view(), player->exitButton());
    QTRY_VERIFY(!player);
}

void TestRotationsPlayer::pinchZoomsToTheLimits()
{
    Content content;
    Opened o(content);
    OsmiraRotationsPlayer* player = o.open(QStringLiteral("TIBIA"));
    // Before the rotation is up, a pinch does nothing.
    player->gestureZoom(1.5, 1.5);
    QCOMPARE(player->cVR()->masterZoom(), 1.0);
    QVERIFY(completes(player));
    // The mean of the two factors decides the direction and not the amount: 1.01 is above 1 and
    // gives one full step of 0.1. The comparison is fuzzy because tenths are not exact in binary.
    player->gestureZoom(1.02, 1.0);
    QVERIFY(qFuzzyCompare(player->cVR()->masterZoom(), 1.1));
    // Fifteen steps from 1.1 would reach 2.6, so this runs well past the upper limit of 2.0.
    for (int i = 0; i < 15; ++i)
        player->gestureZoom(1.3, 1.1);
    QVERIFY(qFuzzyCompare(player->cVR()->masterZoom(), 2.0));
    // A mean of exactly 1 zooms out.
    player->gestureZoom(1.2, 0.8);
    QVERIFY(qFuzzyCompare(player->cVR()->masterZoom(), 1.9));
    // Thirty steps down from 1.9 would go below zero; the zoom has to stop at 0.4.
    for (int i = 0; i < 30; ++i)
        player->gestureZoom(0.9, 0.95);
    QVERIFY(qFuzzyCompare(player->cVR()->masterZoom(), 0.4));
}

void TestRotationsPlayer::pressesOutsideDoNotReachTheShell()
{
    Content content;
    Opened o(content);
    QPointer<OsmiraRotationsPlayer> player = o.open(QStringLiteral("TIBIA"));
    QVERIFY(completes(player));
    const int before = player->cVR()->getActiveImage();
    // The press goes to the place of the help link, which the player now covers.
    TestSupport::press(o.view(), o.shell->helpLink());
    TestSupport::release(o.view(), o.shell->helpLink());
    QVERIFY(!o.shell->helpPage()->isVisible());
    // A drag on the dimmed screen beside the rotation turns nothing either.
    const QPointF beside = player->cVR()->pos() - QPointF(40, 0);
    // The drag starts 40 to the left of the frame and moves a further 100 away, so it does not
    // touch the rotation at any point.
    QTest::mousePress(o.view().viewport(), Qt::LeftButton, {}, o.view().mapFromScene(beside));
    QTest::mouseMove(o.view().viewport(), o.view().mapFromScene(beside + QPointF(-100, 0)));
    QTest::mouseRelease(o.view().viewport(), Qt::LeftButton, {},
                        o.view().mapFromScene(beside + QPointF(-100, 0)));
    QCOMPARE(player->cVR()->getActiveImage(), before);
    player->close();
    QTRY_VERIFY(!player);
    // Without the player the same press opens the help page.
    TestSupport::press(o.view(), o.shell->helpLink());
    // Shows that the link does react to such a press, so the closed help page above was the
    // player's doing.
    QTRY_VERIFY(o.shell->helpPage()->isVisible());
}

void TestRotationsPlayer::screenIsDimmedAroundTheRotation()
{
    Content content;
    Opened o(content);
    const auto render = [&o] {
        QImage image(o.view().viewport()->size(), QImage::Format_RGB32);
        QPainter painter(&image);
        o.view().render(&painter);
        return image;
    };
    const QImage before = render();
    OsmiraRotationsPlayer* player = o.open(QStringLiteral("TIBIA"));
    QVERIFY(completes(player));
    const QImage after = render();
    // Beside the rotation the screen is 60 % black; inside, the frame stands undimmed on white.
    for (const QPoint at : {QPoint(20, 20), QPoint(int(Stage::DStageWidth) - 20, 300)}) {
        const QColor was = before.pixelColor(at);
        const QColor now = after.pixelColor(at);
        // A share of 0.4 remains: a channel of 200 becomes 80. The 2 allows for rounding in the
        // blending.
        QVERIFY2(std::abs(now.red() - qRound(was.red() * 0.4)) <= 2,
                 qPrintable(QStringLiteral("%1 -> %2").arg(was.name(), now.name())));
    }
    const QPoint inside = o.view().mapFromScene(player->cVR()->mapToScene(QPointF(5, 5)));
    // At zoom 1 the frame is drawn pixel for pixel, so its colour must match exactly. The point
    // lies at the top left, away from the exit button and the footer.
    QCOMPARE(after.pixelColor(inside), player->cVR()->frame(0)->image().pixelColor(5, 5));
}

void TestRotationsPlayer::pagesBeneathAreNotDrawnWhileOpen()
{
    Content content;
    Opened o(content);
    const qreal W = Stage::DStageWidth;
    const qreal H = Stage::DStageHeight;
    // One probe where the rotation will stand, one beside it.
    auto* under = new PaintProbe(W / 2 - 20, H / 2 - 20, 40, 40, o.shell);
    under->setBrush(Qt::darkGreen);
    auto* beside = new PaintProbe(10, H - 50, 40, 40, o.shell);
    beside->setBrush(Qt::darkBlue);
    const QImage before = rendered(o.view());
    // Both probes must have been drawn once without the player, or the zeros further down would
    // prove nothing.
    QVERIFY(under->paints > 0 && beside->paints > 0);

    QPointer<OsmiraRotationsPlayer> player = o.open(QStringLiteral("TIBIA"));
    QVERIFY(completes(player));
    // Reset after loading is complete, so that just the drawing of the open player counts.
    under->paints = beside->paints = 0;
    const QImage open = rendered(o.view());
    gyrotel* vr = player->cVR();
    QTest::mousePress(o.view().viewport(), Qt::LeftButton, {},
                      o.view().mapFromScene(vr->mapToScene(QPointF(250, 250))));
    QTest::mouseMove(o.view().viewport(), o.view().mapFromScene(vr->mapToScene(QPointF(150, 250))));
    // The turn has to have happened before the next rendering, so that the counts also cover a
    // repaint with a new frame.
    QTRY_VERIFY(vr->getActiveImage() != 1);
    rendered(o.view());
    QCOMPARE(under->paints, 0);
    QCOMPARE(beside->paints, 0);
    // What shows of the page beside the rotation is still there, dimmed.
    const QPoint at = o.view().mapFromScene(30, H - 30);
    // The point is the middle of the probe beside the rotation. Its dark blue has a blue value of
    // 128, of which about 51 is left when dimmed.
    QVERIFY(std::abs(open.pixelColor(at).blue() - qRound(before.pixelColor(at).blue() * 0.4)) <= 2);
    QTest::mouseRelease(o.view().viewport(), Qt::LeftButton, {},
                        o.view().mapFromScene(vr->mapToScene(QPointF(150, 250))));

    player->close();
    QTRY_VERIFY(!player);
    // Closing must undo what kept the pages from being drawn: no covered area is left, and the
    // display is fully opaque again.
    QVERIFY(o.shell->coveredRect().isEmpty());
    QCOMPARE(o.shell->display()->opacity(), 1.0);
    const QImage after = rendered(o.view());
    QVERIFY(under->paints > 0 && beside->paints > 0);
    // An exact match, with no tolerance, shows that nothing of the dimming stays behind.
    QVERIFY(after == before);
}

void TestRotationsPlayer::zoomedOutFrameStandsOnWhite()
{
    Content content;
    Opened o(content);
    OsmiraRotationsPlayer* player = o.open(QStringLiteral("TIBIA"));
    QVERIFY(completes(player));
    gyrotel* vr = player->cVR();
    // The frame covers its white entirely, so none of it is drawn.
    QVERIFY(player->whiteBackground()->shownParts().isEmpty());
    // Two steps of 0.1 take the zoom from 1.0 to 0.8, so the frame is 400 wide and (500 - 400) / 2
    // = 50 is left on each side.
    vr->zoomOut();
    vr->zoomOut();
    // Only the rotation's own square, as a turn repaints it.
    QImage image(500, 500, QImage::Format_RGB32);
    // A margin that nothing paints would stay magenta and fail the comparison with white.
    image.fill(Qt::magenta);
    {
        QPainter painter(&image);
        const QRect square = o.view().mapFromScene(vr->sceneBoundingRect()).boundingRect();
        o.view().render(&painter, QRectF(0, 0, 500, 500), square);
    }
    // At 0.8 the frame leaves a margin of 50 pixels on each side; the footer lies over the foot.
    for (const QPoint at : {QPoint(10, 250), QPoint(490, 250), QPoint(250, 45)})
        QCOMPARE(image.pixelColor(at), QColor(Qt::white));
    QVERIFY(image.pixelColor(250, 250) != QColor(Qt::white));
}

void TestRotationsPlayer::footerIsOneLayerOverEachTurn()
{
    Content content;
    Opened o(content);
    OsmiraRotationsPlayer* player = o.open(QStringLiteral("TIBIA"));
    QVERIFY(completes(player));
    gyrotel* vr = player->cVR();
    // The effect sits on the common parent of the footer and its line, so both are kept as one
    // picture.
    auto* layer =
        qobject_cast<widgets::LayerCache*>(player->footer()->parentItem()->graphicsEffect());
    QVERIFY(layer);
    QCOMPARE(player->instruction()->parentItem(), player->footer()->parentItem());
    const QRect square = o.view().mapFromScene(vr->sceneBoundingRect()).boundingRect();
    const auto renderSquare = [&] {
        QImage image(500, 500, QImage::Format_RGB32);
        image.fill(Qt::magenta);
        QPainter painter(&image);
        o.view().render(&painter, QRectF(0, 0, 500, 500), square);
        return image;
    };
    // The first rendering makes the layer's picture; the count taken after it is the one that
    // turning must not raise.
    renderSquare();
    const int rendersBefore = layer->renders();
    QVERIFY(rendersBefore > 0);
    const QPoint centre = o.view().mapFromScene(vr->mapToScene(QPointF(250, 250)));
    QTest::mousePress(o.view().viewport(), Qt::LeftButton, {}, centre);
    for (int step = 1; step <= 3; ++step) {
        const int before = vr->getActiveImage();
        QTest::mouseMove(o.view().viewport(), centre - QPoint(40 * step, 0));
        // Without this wait the square could be rendered with the old frame still beneath the
        // strip, and the unchanged count would show nothing.
        QTRY_VERIFY(vr->getActiveImage() != before);
        renderSquare();
    }
    // Turning changes nothing in the layer: its picture is made once.
    QCOMPARE(layer->renders(), rendersBefore);
    const QImage cached = renderSquare();
    // With the effect switched off, the strip and its line are drawn directly. The button is still
    // held and the pointer has not moved, so both pictures are meant to show the same frame.
    layer->setEnabled(false);
    const QImage direct = renderSquare();
    QTest::mouseRelease(o.view().viewport(), Qt::LeftButton, {}, centre - QPoint(120, 0));
    // Over the new frame, the strip and its line look as drawn one by one.
    const QRectF strip = vr->mapRectFromItem(player->footer(), player->footer()->boundingRect());
    int worst = 0;
    for (int y = int(strip.top()); y < int(strip.bottom()); ++y) {
        for (int x = 0; x < 500; ++x) {
            const QColor a = cached.pixelColor(x, y);
            const QColor b = direct.pixelColor(x, y);
            // Keeps the largest difference of any single channel over the whole strip; up to 2 is
            // accepted as rounding from blending twice.
            worst = std::max({worst, std::abs(a.red() - b.red()), std::abs(a.green() - b.green()),
                              std::abs(a.blue() - b.blue())});
        }
    }
    QVERIFY2(worst <= 2, qPrintable(QString::number(worst)));
    // The line shows: the strip is not one colour across its middle.
    const int middle = int(strip.center().y());
    QSet<QRgb> colours;
    for (int x = 0; x < 500; ++x)
        colours.insert(cached.pixel(x, middle));
    // Guards the comparison above, which two equally empty strips would also pass.
    QVERIFY(colours.size() > 20);
    // The stage then goes with the rotation open and the pointer still over it.
}

void TestRotationsPlayer::drawsTheSameWithoutSavingPainterState()
{
    Content content;
    Opened o(content);
    QGraphicsView& view = o.view();
    // Remembered so that the end of the test can show that closing gives the view back its flags
    // as they were.
    const auto flagsBefore = view.optimizationFlags();
    QVERIFY(!(flagsBefore & QGraphicsView::DontSavePainterState));
    QPointer<OsmiraRotationsPlayer> player = o.open(QStringLiteral("TIBIA"));
    QVERIFY(completes(player));
    // While the player is open, the view does not save the painter for each item, so a setting
    // that one item leaves changed would reach the items drawn after it.
    QVERIFY(view.optimizationFlags() & QGraphicsView::DontSavePainterState);
    // A resampled frame after the picture of the stage, which draws without smoothing.
    player->cVR()->zoomOut();
    // At 0.8 the frame has to be resampled, so a smoothing setting left over from another item
    // would change its pixels.
    player->cVR()->zoomOut();
    // The grab goes through the view's own painting, once with the flag and once without it.
    // Nothing else changes in between, so any difference comes from the unsaved state.
    const QImage unsaved = view.viewport()->grab().toImage();
    view.setOptimizationFlag(QGraphicsView::DontSavePainterState, false);
    const QImage saved = view.viewport()->grab().toImage();
    view.setOptimizationFlag(QGraphicsView::DontSavePainterState, true);
    QVERIFY(unsaved == saved);
    player->close();
    QTRY_VERIFY(!player);
    QCOMPARE(view.optimizationFlags(), flagsBefore);
}

void TestRotationsPlayer::rotateButtonOfAnImageOpensThePlayer()
{
    Content content;
    // The image carries the id TWICE, which the rotation list also contains; this is what links it
    // to a rotation.
    ImageFixture::write(content.folder, {.id = QStringLiteral("TWICE")});
    ImageFixture::Harness h(content.folder.path());
    QVERIFY(h.stage().waitUntilReady());
    Shell* shell = Osmira3::shellObject;
    // The image is given a copy of the list below, so the list must be complete by then.
    QVERIFY(TestSupport::waitFor([&] { return shell->rotateImgs().size() == 7; }));
    Image& image = h.image();
    // What the shell hands every image view of an entry it opens.
    image.setEntryContext({.rotateImgs = std::make_shared<const QStringList>(shell->rotateImgs()),
                           .overlayHost = shell,
                           .rotationHost = shell});
    image.setDataSr(ImageFixture::record(QStringLiteral("A")),
                    ImageFixture::selfReviewSet({{QStringLiteral("TWICE"), QString()}}));
    image.loadImg(0);
    QVERIFY(h.waitForEnable());
    const QGraphicsItem* button = TestSupport::findView(&image, QStringLiteral("rotate_btn"));
    QVERIFY(TestSupport::isShown(button));
    TestSupport::press(h.stage().main(), button);
    OsmiraRotationsPlayer* player = playerOn(shell);
    QVERIFY(player);
    // The button leads to the same first link of TWICE as opening the id on the shell does.
    QCOMPARE(player->cVR()->source(), Stage::path() + QStringLiteral("rotations/humerus/full.xml"));
    player->close();
    QTRY_VERIFY(!playerOn(shell));
}

QTEST_MAIN(TestRotationsPlayer)
#include "tst_rotationsplayer.moc"
