/*
 * Drives an image's zoom and pan through button presses, gesture calls and synthetic touches, and
 * checks the scale, the artwork rectangle and the label positions that result. A harness writes
 * one picture to a content folder, loads it and waits until it is up. The tests read the scales
 * before a step, work out the expected step from them and compare afterwards. The static flags
 * isMobile and isAndroid are shared by all tests and reset after each one.
 */
#include "ImageFixture.h"
#include "app/Osmira3.h"
#include "artwork/Artwork.h"
#include "image/HotspotItem.h"
#include "image/HotspotLabel.h"
#include "image/Image.h"
#include "image/LeaderLine.h"
#include "util/Clock.h"
#include "util/TextField.h"

#include <QGraphicsView>
#include <QPointingDevice>
#include <QTest>

using namespace ImageFixture;
using TestSupport::findView;

namespace {

const QString ID = QStringLiteral("A2031");

// Fitted to 717 x 538 in the 742 x 538 area of a 1024 x 768 stage.
Picture fittedPicture()
{
    Picture p{.id = ID, .size = {717, 538}};
    for (int i = 0; i < 3; ++i) {
        // The three parts lie on a diagonal, so a mix-up of items or axes shows. For i = 2 the
        // shape starts at (400, 310), the label stands at (460, 290) and the snap point at (420,
        // 330).
        const QPointF at(100 + 150 * i, 150 + 80 * i);
        p.structures << Structure{.id = QStringLiteral("0%1").arg(i + 1),
                                  .name = QStringLiteral("Part %1").arg(i + 1),
                                  .shape = QRectF(at, QSizeF(40, 40)),
                                  .label = at + QPointF(60, -20),
                                  .snap = at + QPointF(20, 20)};
    }
    return p;
}

// The step of the zoom table from the artwork's displayed size.
std::pair<qreal, qreal> steps(const Image& image, bool fullScreen)
{
    // scaleX is relative to the reference width, not to the artwork's own: 717 / 744 x 744 gives
    // the 717 shown. scaleY is relative to the natural height. Call this before the zoom, because
    // the next step depends on the current size.
    const qreal wd = image.scaleX() * image.referenceWidth();
    const qreal hd = image.scaleY() * image.artwork()->naturalSize().height();
    // Each axis uses the other's share of the size. At 717 x 538 the steps are 0.2 x 538 / 1255 =
    // 0.0857 across and 0.2 x 717 / 1255 = 0.1143 down; full screen raises just the second, to
    // 0.1714.
    return {0.2 * hd / (wd + hd), (fullScreen ? 0.3 : 0.2) * wd / (wd + hd)};
}

// Every drawn label stands on its anchor and its line ends at the label's centre.
bool labelsOnAnchors(const Image& image)
{
    for (const auto& item : image.hotspotItems()) {
        if (!item || item->omitted())
            continue;
        // Positions are stored in the item's coordinates, while the label's pos is compared in
        // those of labels_mc, so the anchor has to be mapped first. Hidden labels are checked too;
        // omitted ones are not.
        const QPointF anchor =
            item->mapToItem(findView<QGraphicsObject>(&image, QStringLiteral("labels_mc")),
                            item->hotspot().label->position);
        if (QLineF(item->label()->pos(), anchor).length() > 1e-6)
            return false;
        // The leader is checked at the start of its first line, in the coordinates of leaders_mc.
        // An item that isn't omitted must have a snap point and at least one line.
        const QPointF snap =
            item->mapToItem(findView<QGraphicsObject>(&image, QStringLiteral("leaders_mc")),
                            *item->hotspot().snapPoint);
        if (QLineF(item->leader()->lines().first().p1(), snap).length() > 1e-6)
            return false;
    }
    return true;
}

// Holds a loaded image for one test. The folder is declared before the harness, so it is destroyed
// after it and the files stay in place as long as the image exists.
class ZoomHarness
{
public:
    // The picture must be written before the harness opens the folder, and the device flag and
    // label setting must be in place before loadImg. QVERIFY would merely return from the
    // constructor, so the outcome is kept in m_loaded for the test to check.
    explicit ZoomHarness(bool allLabels = false, bool touchDevice = false)
    {
        write(m_folder, fittedPicture());
        m_harness = std::make_unique<Harness>(m_folder.path());
        Osmira3::isMobile = touchDevice;
        image().setDataSr(record(QStringLiteral("A")),
                          selfReviewSet({{ID, QStringLiteral("01,02,03")}}));
        image().setShowAllLabels(allLabels);
        image().loadImg(0);
        m_loaded = m_harness->waitForEnable();
    }

    bool loaded() const { return m_loaded; }
    Image& image() const { return m_harness->image(); }
    TestSupport::TestStage& stage() const { return m_harness->stage(); }

private:
    ContentFolder m_folder;
    std::unique_ptr<Harness> m_harness;
    bool m_loaded = false;
};

} // namespace

class TestImageZoom : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void initTestCase() { Clock::setSpeed(0); }
    // Runs after every test and every data row, also after a failed check, so a flag set by one
    // row doesn't reach the next.
    void cleanup()
    {
        Osmira3::isAndroid = false;
        Osmira3::isMobile = false;
    }

    void stepSizesAndLowerLimits_data();
    void stepSizesAndLowerLimits();
    void stopsZoomingInAtFive();
    void zoomsAboutTheCentre();
    void restoresLabelsAroundAStep_data();
    void restoresLabelsAroundAStep();
    void oneStepPerGestureEvent();
    void meanOfOneZoomsOut();
    void panMovesArtworkAndRealignsAtTheEnd();
    void resizeAfterZoomKeepsArtwork();
    void touchGestures();
    void zoomWhileLoadingDoesNothing();
};

void TestImageZoom::stepSizesAndLowerLimits_data()
{
    QTest::addColumn<bool>("android");
    QTest::addColumn<bool>("fullScreen");
    QTest::addColumn<qreal>("lowest");

    // A step in gives 1.0494, which is above 1, so one step out is taken. It ends near 0.963,
    // below the limit, and the next press does nothing.
    QTest::newRow("desktop") << false << false << 1.0;
    // From 1.0494 four steps out are taken, the last from about 0.79 to 0.71.
    QTest::newRow("android") << true << false << 0.75;
    // In full screen the height shrinks faster than the width. After six steps out scaleX is about
    // 0.607 and scaleY about 0.034; the next step of 0.29 would make scaleY negative, so zooming
    // stops before this limit is reached.
    QTest::newRow("desktop full screen") << false << true << 0.530775;
    QTest::newRow("android full screen") << true << true << 0.450775;
}

void TestImageZoom::stepSizesAndLowerLimits()
{
    QFETCH(bool, android);
    QFETCH(bool, fullScreen);
    QFETCH(qreal, lowest);

    ZoomHarness z;
    QVERIFY(z.loaded());
    Image& image = z.image();
    QCOMPARE(image.referenceWidth(), 744.0);
    QVERIFY(qAbs(image.scaleX() - 717.0 / 744.0) < 1e-9); // about 0.96
    QCOMPARE(image.scaleY(), 1.0);
    // Both settings follow the load, so every row starts from the same fitted scale.
    Osmira3::isAndroid = android;
    image.setInFullscreenMode(fullScreen);

    // One step in: 0.2 x 538 / (717 + 538) and 0.2 x 717 / (717 + 538), or 0.3 in full screen.
    const qreal sx = image.scaleX();
    image.zoomByButton(false, fullScreen);
    QVERIFY(qAbs(image.scaleX() - sx - 0.2 * 538 / 1255) < 1e-9);
    QVERIFY(qAbs(image.scaleY() - 1 - (fullScreen ? 0.3 : 0.2) * 717 / 1255) < 1e-9);
    QVERIFY(qAbs(0.2 * 538 / 1255 - 0.0857) < 1e-4);
    QVERIFY(qAbs(0.2 * 717 / 1255 - 0.1143) < 1e-4);
    QVERIFY(image.zoomed());

    // Out, step by step, while sx starts a step above the lowest factor.
    int guard = 0;
    // The bound ends the loop even if zooming out never stops.
    while (guard++ < 100) {
        // The scales and the step are read before the press, since the press changes the size they
        // are derived from.
        const qreal before = image.scaleX();
        const auto [dx, dy] = steps(image, fullScreen);
        const qreal sy = image.scaleY();
        image.zoomByButton(true, fullScreen);
        const bool flips = sy - dy <= 0;
        // The limit is compared with the scale before the step, so the last step may pass below
        // it. Once a step is refused, neither axis may change.
        if (before > lowest && !flips) {
            QVERIFY(qAbs(image.scaleX() - (before - dx)) < 1e-9);
            QVERIFY(qAbs(image.scaleY() - (sy - dy)) < 1e-9);
        } else {
            QCOMPARE(image.scaleX(), before);
            QCOMPARE(image.scaleY(), sy);
            break;
        }
    }
    // Stopped at the lowest factor, or where the next step would have flipped the artwork.
    const qreal sy = image.scaleY();
    QVERIFY(sy > 0);
    QVERIFY(image.scaleX() <= lowest || sy - steps(image, fullScreen).second <= 0);
    // A step is 0.2 times a share below 1, so the last one cannot end 0.2 or more under the limit.
    QVERIFY(image.scaleX() > lowest - 0.2);
}

void TestImageZoom::stopsZoomingInAtFive()
{
    ZoomHarness z;
    QVERIFY(z.loaded());
    Image& image = z.image();
    // Counts the presses that changed the scale. The name hides the helper steps() inside this
    // test.
    int steps = 0;
    for (int i = 0; i < 200; ++i) {
        const qreal before = image.scaleX();
        image.zoomByButton(false, false);
        if (image.scaleX() == before)
            break;
        ++steps;
        QVERIFY(before < 5);
    }
    QVERIFY(steps > 10);
    QVERIFY(image.scaleX() >= 5);
    // The last step starts below 5 and is shorter than 0.2, which bounds where it can end.
    QVERIFY(image.scaleX() < 5.2);
}

void TestImageZoom::zoomsAboutTheCentre()
{
    ZoomHarness z;
    QVERIFY(z.loaded());
    Image& image = z.image();
    const QPointF centre = image.artworkRect().center();
    image.zoomByButton(false, false);
    image.zoomByButton(false, false);
    QVERIFY(QLineF(image.artworkRect().center(), centre).length() < 1e-6);
    // Without this a press that did nothing would pass the centre check as well.
    QVERIFY(image.artworkRect().width() > 717);
}

void TestImageZoom::restoresLabelsAroundAStep_data()
{
    QTest::addColumn<bool>("allLabels");
    QTest::newRow("all labels shown") << true;
    QTest::newRow("labels hidden") << false;
}

void TestImageZoom::restoresLabelsAroundAStep()
{
    QFETCH(bool, allLabels);

    ZoomHarness z(allLabels);
    QVERIFY(z.loaded());
    Image& image = z.image();
    HotspotLabel* label = image.hotspotItem(QStringLiteral("01"))->label();
    const QPointF before = label->pos();
    const QSizeF size = label->boundingRect().size();
    // Records each change of visibility, so a label that flickers during the step is noticed even
    // when it ends in its first state.
    QList<bool> visibility;
    QObject::connect(label, &QGraphicsObject::visibleChanged, label,
                     [&] { visibility << label->isVisible(); });
    image.zoomByButton(false, false);
    // Hidden for the step and shown again, or never touched.
    const QList<bool> expected = allLabels ? QList<bool>{false, true} : QList<bool>{};
    QCOMPARE(visibility, expected);
    QCOMPARE(image.showAllLabels(), allLabels);
    QCOMPARE(label->isVisible(), allLabels);
    // The label has to move with the artwork in both rows, so hidden labels are already in place
    // when they are shown later.
    QVERIFY(label->pos() != before);
    QCOMPARE(label->boundingRect().size(), size); // labels keep their size
    QVERIFY(labelsOnAnchors(image));
}

void TestImageZoom::oneStepPerGestureEvent()
{
    ZoomHarness z(true);
    QVERIFY(z.loaded());
    Image& image = z.image();
    const HotspotLabel* label = image.hotspotItem(QStringLiteral("02"))->label();
    qreal expected = image.scaleX();
    for (int i = 0; i < 10; ++i) {
        const auto phase = i == 0   ? Image::GesturePhase::Begin
                           : i == 9 ? Image::GesturePhase::End
                                    : Image::GesturePhase::Update;
        // The step is taken from the size before the event, as each step changes the next one.
        expected += steps(image, false).first;
        // However small the pinch, each event is one whole step.
        image.gestureZoom(1.001, 1.002, phase);
        QVERIFY(qAbs(image.scaleX() - expected) < 1e-9);
        // Between Begin and End the labels stay away and the image doesn't count as zoomed; both
        // change with the End event.
        if (i < 9) {
            QVERIFY(!label->isVisible());
            QVERIFY(!image.zoomed());
        }
    }
    QVERIFY(image.zoomed());
    QVERIFY(image.showAllLabels());
    QVERIFY(label->isVisible());
    QVERIFY(labelsOnAnchors(image));
}

void TestImageZoom::meanOfOneZoomsOut()
{
    ZoomHarness z;
    QVERIFY(z.loaded());
    Image& image = z.image();
    // The fitted scale of 0.96 is already under the desktop limit of 1, where zooming out does
    // nothing. Two steps in, to about 1.14, leave room for the two steps out below.
    image.zoomByButton(false, false);
    image.zoomByButton(false, false);
    const qreal zoomedIn = image.scaleX();
    // The mean of 1.2 and 0.8 is 1, which zooms out: zooming in takes a mean above 1.
    image.gestureZoom(1.2, 0.8, Image::GesturePhase::Begin);
    QVERIFY(image.scaleX() < zoomedIn);
    const qreal once = image.scaleX();
    image.gestureZoom(0.9, 0.95, Image::GesturePhase::End);
    QVERIFY(image.scaleX() < once);
}

void TestImageZoom::panMovesArtworkAndRealignsAtTheEnd()
{
    ZoomHarness z(true);
    QVERIFY(z.loaded());
    Image& image = z.image();
    const QRectF before = image.artworkRect();
    image.gesturePan(30, -20, Image::GesturePhase::Begin);
    image.gesturePan(10, 5, Image::GesturePhase::Update);
    QVERIFY(!image.showAllLabels());
    image.gesturePan(5, 0, Image::GesturePhase::End);
    // The offsets are per event and add up: 30 + 10 + 5 = 45 and -20 + 5 + 0 = -15.
    QCOMPARE(image.artworkRect().topLeft(), before.topLeft() + QPointF(45, -15));
    QCOMPARE(image.artworkRect().size(), before.size());
    QVERIFY(image.zoomed());
    QVERIFY(image.showAllLabels());
    QVERIFY(labelsOnAnchors(image));
}

void TestImageZoom::resizeAfterZoomKeepsArtwork()
{
    ZoomHarness z(true);
    QVERIFY(z.loaded());
    Image& image = z.image();
    image.zoomByButton(false, false);
    // A single End event is a whole pan here. The image is now zoomed and off centre, so fitting
    // it again would show in the comparison below.
    image.gesturePan(-40, 25, Image::GesturePhase::End);
    const QRectF shown = image.artworkRect();
    const QPointF caption = findView<TextField>(&image, QStringLiteral("caption_tf"))->pos();
    image.resizeImageClip();
    QCOMPARE(image.artworkRect(), shown);
    QCOMPARE(findView<TextField>(&image, QStringLiteral("caption_tf"))->pos(), caption);
    QVERIFY(labelsOnAnchors(image));
}

// Two fingers on the screen of a touch device, moved apart or together.
void TestImageZoom::touchGestures()
{
    ZoomHarness z(true, true);
    QVERIFY(z.loaded());
    Image& image = z.image();
    QWidget* viewport = z.stage().main().viewport();
    // Owned here for the length of the test, because the touch events refer to it by pointer.
    const std::unique_ptr<QPointingDevice> device(QTest::createTouchDevice());
    QPointingDevice* screen = device.get();
    const QPoint centre = z.stage().main().mapFromScene(image.mapToScene(QPointF(370, 270)));
    // Places the fingers level with each other, spread to either side of the centre, so 40 puts
    // them 80 pixels apart.
    const auto fingers = [&](int spread, QPoint shift) {
        return std::pair{centre + shift - QPoint(spread, 0), centre + shift + QPoint(spread, 0)};
    };

    // A pinch: the fingers spread by ten events.
    const qreal sx = image.scaleX();
    auto [a, b] = fingers(40, {});
    // The temporary sends its event when it is destroyed at the end of the statement, so both
    // points go out in one event.
    QTest::touchEvent(viewport, screen).press(0, a).press(1, b);
    for (int i = 1; i <= 10; ++i) {
        std::tie(a, b) = fingers(40 + 8 * i, {});
        QTest::touchEvent(viewport, screen).move(0, a).move(1, b);
    }
    // Labels are away while the fingers are down.
    const HotspotLabel* label = image.hotspotItem(QStringLiteral("01"))->label();
    QVERIFY(!label->isVisible());
    QVERIFY(!image.zoomed());
    QTest::touchEvent(viewport, screen).release(0, a).release(1, b);
    // Whole steps of about 0.086 each, one per event after the first.
    QVERIFY2(image.scaleX() - sx > 8 * 0.08, qPrintable(QString::number(image.scaleX())));
    QVERIFY(image.zoomed());
    QVERIFY(label->isVisible());
    QVERIFY(labelsOnAnchors(image));

    // A drag: both fingers move the same way; the artwork moves, its size stays.
    const QRectF before = image.artworkRect();
    std::tie(a, b) = fingers(60, {});
    QTest::touchEvent(viewport, screen).press(0, a).press(1, b);
    for (int i = 1; i <= 10; ++i) {
        std::tie(a, b) = fingers(60, QPoint(5 * i, 3 * i));
        QTest::touchEvent(viewport, screen).move(0, a).move(1, b);
    }
    QTest::touchEvent(viewport, screen).release(0, a).release(1, b);
    QCOMPARE(image.artworkRect().size(), before.size());
    const QPointF moved = image.artworkRect().center() - before.center();
    // The fingers travel 50 by 30 pixels. The bounds ask for less than half of that, which leaves
    // room for moves that don't count towards the pan.
    QVERIFY(moved.x() > 20 && moved.y() > 12);
    QVERIFY(image.showAllLabels());
    QVERIFY(labelsOnAnchors(image));
}

// A zoom press before the artwork is up: the artwork is fitted when it arrives, and the caption
// and magnification stand at the right of the image area.
void TestImageZoom::zoomWhileLoadingDoesNothing()
{
    // ZoomHarness waits for the load in its constructor, so this test builds its own parts to
    // press between loadImg and the wait.
    ContentFolder folder;
    Picture picture = fittedPicture();
    picture.mag = QStringLiteral("400x");
    write(folder, picture);
    Harness h(folder.path());
    Image& image = h.image();
    image.setDataSr(record(QStringLiteral("C")), selfReviewSet({{ID, QStringLiteral("01")}}));
    image.loadImg(0);
    image.zoomByButton(false, false);
    QVERIFY(h.waitForEnable());
    QVERIFY(!image.zoomed());
    QVERIFY(qAbs(image.scaleX() - 717.0 / 744.0) < 1e-9);
    const auto* mag = findView<TextField>(&image, QStringLiteral("mag_tf"));
    const auto* caption = findView<TextField>(&image, QStringLiteral("caption_tf"));
    // An empty field of width 0 could meet the position checks below by itself.
    QVERIFY(mag->width() > 0 && caption->width() > 0);
    QCOMPARE(mag->x(), image.width() - mag->width() - 8);
    QCOMPARE(caption->x(), image.width() - caption->width() - 8);
}

QTEST_MAIN(TestImageZoom)
#include "tst_image_zoom.moc"
