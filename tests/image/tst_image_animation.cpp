/*
 * Checks how an image view starts a structure's animation and learns that it has ended. A
 * double-click on a shape or its label makes the view call openAnimation on the AnimationHost from
 * its entry context, passing the video's name and itself as VideoOwner; closeVideo on that owner
 * ends the state. Two tests put a recording host in place of the player, and the last uses the one
 * in Shell. In each, the entry context and the data are set before loadImg, and clicks wait for
 * "ENABLE_BUTTONS".
 */
#include "ImageFixture.h"
#include "app/App.h"
#include "app/Osmira3.h"
#include "core/AnimationHost.h"
#include "core/EntryContext.h"
#include "image/HotspotItem.h"
#include "image/HotspotLabel.h"
#include "image/Image.h"
#include "image/LeaderLine.h"
#include "media/MoviePlayBack.h"
#include "media/VideoSurface.h"
#include "nav/AnimationOverlay.h"
#include "nav/Display.h"
#include "nav/Shell.h"
#include "review/SelfReview.h"
#include "util/Clock.h"

#include <QCoreApplication>
#include <QMouseEvent>
#include <QTest>

using namespace ImageFixture;
using TestSupport::findView;

namespace {

const QString ID = QStringLiteral("A2031");
// Squares of 60 give centres that are easy to aim at: the shape at (100, 100) is hit at (130, 130)
// and the one at (100, 300) at (130, 330).
constexpr qreal SIDE = 60;
constexpr qreal LABEL_DX = 100;

// Records what an image view asks of the screen it plays animations over.
class HostSpy : public AnimationHost
{
public:
    virtual ~HostSpy() = default;
    void openAnimation(const QString& aniURL, VideoOwner* opener) override
    {
        opened << aniURL;
        owner = opener;
    }
    void relayoutAnimation() override { ++relayouts; }
    void dropAnimation(const VideoOwner* gone) override
    {
        // Only the current owner is forgotten; a view that goes away after another has opened a
        // video must not clear the newer entry.
        if (gone == owner)
            owner = nullptr;
    }
    QStringList opened;
    VideoOwner* owner = nullptr;
    int relayouts = 0;
};

QPointF shown(const Image& image, QPointF artworkPoint)
{
    // The holder carries the artwork's scale and offset, so this is valid only once the image is
    // loaded, and must be worked out again after a zoom or resize.
    return findView<QGraphicsObject>(&image, QStringLiteral("image_mc/holder_mc"))
        ->mapToItem(&image, artworkPoint);
}

// What the window system sends for a double-click: press, release, double-click, release.
void doubleClick(QGraphicsView& view, const QGraphicsItem* item, QPointF at)
{
    // The point is given in the item's own coordinates and goes through the scene to viewport
    // pixels, so the view's own hit testing decides which item receives the events.
    const QPoint point = view.mapFromScene(item->mapToScene(at));
    const QPoint global = view.viewport()->mapToGlobal(point);
    for (const QEvent::Type type : {QEvent::MouseButtonPress, QEvent::MouseButtonRelease,
                                    QEvent::MouseButtonDblClick, QEvent::MouseButtonRelease}) {
        // A release still names the left button as its cause, but no button is held any more, so
        // the held buttons are empty for it.
        const bool down = type != QEvent::MouseButtonRelease;
        QMouseEvent event(type, point, global, Qt::LeftButton, down ? Qt::LeftButton : Qt::NoButton,
                          Qt::NoModifier);
        // sendEvent delivers at once and leaves the event with the caller, so it can live on the
        // stack and the tests can check results without waiting.
        QCoreApplication::sendEvent(view.viewport(), &event);
    }
}

Picture picture()
{
    Structure deltoid = structure(QStringLiteral("01"), QStringLiteral("Deltoid"),
                                  QPointF(100, 100), SIDE, LABEL_DX);
    // Only the first structure has an animation; the second is there to show that a double-click
    // on a shape alone opens nothing.
    deltoid.an = QStringLiteral("deltoid.mp4");
    return {.id = ID,
            .structures = {deltoid, structure(QStringLiteral("02"), QStringLiteral("Humerus"),
                                              QPointF(100, 300), SIDE, LABEL_DX)}};
}

} // namespace

class TestImageAnimation : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void initTestCase() { Clock::setSpeed(0); }
    // The clock speed is static state, so it is put back once these tests are done.
    void cleanupTestCase() { Clock::setSpeed(1); }

    void doubleClickOpensTheStructuresAnimation();
    void assessmentsOpenNoAnimation();
    void fromAnImageToThePlayerAndBack();
};

void TestImageAnimation::doubleClickOpensTheStructuresAnimation()
{
    ContentFolder folder;
    write(folder, picture());
    Harness h(folder.path());
    HostSpy host;
    Image& image = h.image();
    // Without a host in the context the view would have nowhere to send its request, so this comes
    // before the double-clicks.
    image.setEntryContext({.animationHost = &host});
    image.setDataSr(record(QStringLiteral("A")), selfReviewSet({{ID, QStringLiteral("01,02")}}));
    image.loadImg(0);
    QVERIFY(h.waitForEnable());
    QGraphicsView& view = h.stage().main();

    // A structure without an animation opens nothing.
    doubleClick(view, &image, shown(image, QPointF(130, 330)));
    QVERIFY(host.opened.isEmpty());
    QVERIFY(!image.videoOpen());

    doubleClick(view, &image, shown(image, QPointF(130, 130)));
    QCOMPARE(host.opened, QStringList{QStringLiteral("deltoid.mp4")});
    QCOMPARE(host.owner, &image);
    QVERIFY(image.videoOpen());
    // The label has the animation icon, and opens the same video.
    image.setShowAllLabels(true);
    HotspotLabel* label = image.hotspotItem(QStringLiteral("01"))->label();
    QVERIFY(label->icon());
    // The icon depends on the structure's own animation, so the label of the second structure must
    // not have one.
    QVERIFY(!image.hotspotItem(QStringLiteral("02"))->label()->icon());
    // The point is already in the label's coordinates, so it needs no mapping through the artwork.
    doubleClick(view, label, label->boundingRect().center());
    QCOMPARE(host.opened.size(), 2);

    // While it is open, every re-layout of the view lays the player out again.
    image.resizeImageClip();
    QCOMPARE(host.relayouts, 1);
    // Closes through the owner the view handed over, the same way back a player has. The relayout
    // count must then stay at 1 after another resize.
    host.owner->closeVideo();
    QVERIFY(!image.videoOpen());
    image.resizeImageClip();
    QCOMPARE(host.relayouts, 1);
}

void TestImageAnimation::assessmentsOpenNoAnimation()
{
    ContentFolder folder;
    write(folder, picture());
    Harness h(folder.path());
    HostSpy host;
    Image& image = h.image();
    image.setEntryContext({.animationHost = &host});
    QDomDocument owner;
    // The question elements are made from the owner document, which therefore stays in scope for
    // the whole test.
    image.setDataQz(record(QStringLiteral("A")), questions(owner, {{ID, QStringLiteral("01")}}), 2);
    image.loadImg(0);
    QVERIFY(h.waitForEnable());
    doubleClick(h.stage().main(), &image, shown(image, QPointF(130, 130)));
    // The same point opens deltoid.mp4 in the self-review test, so an empty list comes from the
    // assessment data and not from a missed click.
    QVERIFY(host.opened.isEmpty());
}

void TestImageAnimation::fromAnImageToThePlayerAndBack()
{
    ContentFolder folder;
    write(folder, picture());
    // The player needs a video it can show; without one the surface below would not become
    // visible.
    folder.copyFromSample(QStringLiteral("animations"));
    Harness h(folder.path());
    Shell shell;
    h.stage().main().scene()->addItem(&shell);
    // In front of the stage's own pages, as the open shell is.
    shell.setZValue(100);
    Image& image = h.image();
    // Both roles come from the same shell, so the player appears inside it and not on the
    // harness's stage.
    image.setEntryContext({.overlayHost = &shell, .animationHost = shell.animations()});
    image.setDataSr(record(QStringLiteral("A")), selfReviewSet({{ID, QStringLiteral("01,02")}}));
    image.loadImg(0);
    QVERIFY(h.waitForEnable());
    doubleClick(h.stage().main(), &image, shown(image, QPointF(130, 130)));

    MoviePlayBack* player = shell.animations()->player();
    QVERIFY(TestSupport::isShown(player));
    QCOMPARE(player->parentItem(), &shell);
    QCOMPARE(player->url(), QStringLiteral("deltoid.mp4"));
    auto* surface = findView<VideoSurface>(player, QStringLiteral("AnimationPlayer/vplayer"));
    // Decoding the first frame may take a while, hence a limit of ten seconds.
    QVERIFY(TestSupport::waitFor([&] { return surface->isVisible(); }, 10000));

    TestSupport::click(h.stage().main(),
                       findView<QGraphicsItem>(player, QStringLiteral("CloseBtn")));
    QVERIFY(!TestSupport::isShown(player));
    // Pressing the player's own button must reach the view as well, or it would go on believing
    // that a video is open.
    QVERIFY(!image.videoOpen());
    // The image is as it was, and still answers.
    QVERIFY(TestSupport::isShown(&image));
    QVERIFY(image.hotspotItem(QStringLiteral("01")));
    // addItem gave the scene ownership of an object that lives on the stack; removeItem takes it
    // back before both go out of scope.
    shell.setParentItem(nullptr);
    h.stage().main().scene()->removeItem(&shell);
}

QTEST_MAIN(TestImageAnimation)
#include "tst_image_animation.moc"
