/*
 * Checks the Self Review one behaviour at a time on small sets of made-up images. A test builds a
 * Harness, opens rows with it, presses buttons or calls the SelfReview directly, and reads the
 * state back. A press changes the row and the view at once while the image loads later, so checks
 * made right after a press and checks made after waitReady() look at different moments. The clock
 * speed, Stage::isMobile and the file read gate are shared by the whole process, so a test that
 * changes one puts it back for the tests that follow.
 */
#include "CoveredViewWatch.h"
#include "ImageFixture.h"
#include "PaintEventCounter.h"
#include "PaintProbe.h"
#include "ReviewFixture.h"
#include "app/Osmira3.h"
#include "artwork/Artwork.h"
#include "artwork/ArtworkPicture.h"
#include "assets/Asset.h"
#include "assets/LayerSlider.h"
#include "assets/LoadingAnimation.h"
#include "assets/ZoomTool.h"
#include "core/Stage.h"
#include "image/ArtworkPartItem.h"
#include "image/GalleryThumb.h"
#include "image/Image.h"
#include "image/ImageGallery.h"
#include "review/FullScreenOverlay.h"
#include "review/Instructions.h"
#include "review/SelfReview.h"
#include "util/Clock.h"
#include "util/FileLoader.h"
#include "util/ImageBuffers.h"
#include "util/TextField.h"

#include <QElapsedTimer>
#include <QGraphicsPathItem>
#include <QGraphicsRectItem>
#include <QPainter>
#include <QPointer>
#include <QScopeGuard>
#include <QTest>
#include <QTextBlock>
#include <QTextDocument>
#include <QTextLayout>
#include <QThread>
#include <QThreadPool>
#include <atomic>
#include <memory>

using namespace ReviewFixture;

namespace {

// Holds every file read until released (or destroyed), so that no load can finish meanwhile.
class HeldReads
{
public:
    HeldReads()
    {
        // The gate captures its own copy of the shared pointer, so a read still waiting in the
        // loop has a valid flag even after this object is destroyed.
        FileLoader::setReadGate([held = m_held](const QString&) {
            while (held->load())
                QThread::msleep(1);
        });
    }
    ~HeldReads() { release(); }
    HeldReads(const HeldReads&) = delete;
    HeldReads& operator=(const HeldReads&) = delete;

    void release()
    {
        // The flag is cleared before the gate is removed: removing the gate alone would not end
        // the loop of a read already inside it. A second call, as when the destructor follows an
        // explicit release, changes nothing.
        m_held->store(false);
        FileLoader::setReadGate(nullptr);
    }

private:
    // Initialised to true here, before the constructor body runs, so the gate installed there
    // holds reads from its first call.
    std::shared_ptr<std::atomic_bool> m_held = std::make_shared<std::atomic_bool>(true);
};

QString plainText(const TextField* field)
{
    return field->document()->toPlainText();
}

// The thumbnail pane of the gallery that stands for the image.
GalleryThumb* thumbOf(const SelfReview& review, const QString& imageId)
{
    const QList<GalleryThumb*>& thumbs = review.gallery()->thumbs();
    for (GalleryThumb* thumb : thumbs) {
        if (thumb->imageId() == imageId)
            return thumb;
    }
    return nullptr;
}

} // namespace

class TestSelfReview : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void initTestCase();

    void opensAtTheSearchResultsImage();
    void startsWithPlaceholderCounterAndHiddenLabels();
    void placesTheToolbar();
    void wrapsAroundBothWaysAndMarksTheThumbnail();
    void pickingTheRowShownDoesNothing();
    void returnsToTheFirstImageFromASummary();
    void stopsBackNextAndToggleWhileLoading();
    void aSecondShowingWhileLoadingKeepsTheLoadingViewOnScreen();
    void carriesLabelsToTheNextImage();
    void killLeaderLinesLeavesTheToggle();
    void resetOpensTheNextSetWithLabelsShown();
    void aViewMadeAheadLoadsTheNextSet();
    void aViewMadeAheadFadesInWhenShown();
    void aViewMadeAheadGoesWhenTheFrameChanges();
    void aViewLoadingBehindTheOldOneIsNotDrawn();
    void theNewViewArrivesWithoutRedrawingTheOldOne();
    void eachViewDecodesIntoMemoryAnOldOneGaveBack();
    // Qt Test pairs this with the test of the same name by the _data ending and runs that test
    // once for each row added here.
    void writesTheInstructionsOfTheModule_data();
    void writesTheInstructionsOfTheModule();
    void keepsTheGesturePicturesClearOfTheText();
    void leavesTheLayerLineOutForTheSkeletonSystems();
    void galleryButtonsSwapAtThePress();

    void slidesThroughALayerStack();
    void opensOnTheThirdLayerOfAStack();
    void stepsThroughAMagnificationSeries();
    void showsNeitherToolOnAPlainSet();

    void fullScreenShowsTheNextImageAtOnce();
    void leavingFullScreenRestoresTheSlider();
    void togglesLabelsInFullScreen();
    void fullScreenMagnificationKeepsReacting();

    void cleanup();

private:
    // Shared by the tests and filled once in initTestCase(); the tests read from it and add
    // nothing to it.
    ContentFolder m_folder;
};

void TestSelfReview::initTestCase()
{
    // Speed 0 is the normal state of this test; the two tests that need fades to take real time
    // switch to 1 and back.
    Clock::setSpeed(0);
    writeImages(m_folder, plainRows(11));
    writeImages(m_folder, stackRows());
    writeImages(m_folder, histologyRows());
}

void TestSelfReview::cleanup()
{
    // Runs after every test function and data row, when the test's Harness has gone out of scope.
    // The short wait turns the event loop, so that events still queued are handled before the next
    // test starts.
    QTest::qWait(1);
}

void TestSelfReview::opensAtTheSearchResultsImage()
{
    Harness h(m_folder.path());
    // The image number in a record is a row index from 0: 7 opens the eighth row, image A1008, and
    // the counter reads 8 of 11.
    QVERIFY(h.open(plainRows(11), record(QStringLiteral("C"), 7)));
    SelfReview& r = h.review();
    QCOMPARE(r.curImg(), 7);
    QCOMPARE(r.numImgs(), 10);
    QCOMPARE(r.currentView()->currentEntry(), 7);
    QCOMPARE(r.currentView()->imagetagsArray().at(7).img, QStringLiteral("A1008"));
    QCOMPARE(r.counter()->markup(), QStringLiteral("<p><b>8   of   11</b></p>"));
    QCOMPARE(r.nextButton()->x(), r.counter()->x() + r.counter()->width() + 10);
}

void TestSelfReview::startsWithPlaceholderCounterAndHiddenLabels()
{
    Harness h(m_folder.path());
    SelfReview& r = h.review();
    QCOMPARE(r.counter()->markup(), QStringLiteral("<p>?\?   of   ?\?</p>"));
    QVERIFY(r.hideLabelButton()->isVisible());
    QVERIFY(!r.showLabelButton()->isVisible());
    QVERIFY(r.showGalleryButton()->isVisible());
    QVERIFY(!r.hideGalleryButton()->isVisible());
    // An image view exists before any set is opened, so currentView() can be used on a new
    // Harness.
    QCOMPARE(h.imageViews().size(), 1);
    QCOMPARE(r.currentView()->objectName(), QStringLiteral("sr_img_mc"));
}

void TestSelfReview::placesTheToolbar()
{
    Harness h(m_folder.path());
    SelfReview& r = h.review();
    // The toolbar is laid out leftwards from this x: the zoom tool ends 10 pixels before it, the
    // show-gallery button 110 pixels before it, and the label button 10 pixels before the gallery
    // button.
    const qreal expandX = Osmira3::DStageWidth - 24 - 50;
    QCOMPARE(r.expandButton()->pos(), QPointF(expandX, 8));
    QCOMPARE(r.zoomTool()->x(), expandX - r.zoomTool()->width() - 10);
    QCOMPARE(r.showGalleryButton()->x(), expandX - r.showGalleryButton()->width() - 110);
    QCOMPARE(r.showLabelButton()->x(),
             r.showGalleryButton()->x() - r.showLabelButton()->width() - 10);
    QCOMPARE(r.currentView()->pos(), QPointF(258, 60));
    // 768 high: image area 538 high; the border reaches 27 pixels further down.
    QCOMPARE(r.blueBorder()->rect(), QRectF(258, 0, 1024 - 282, 538 + 60 + 27));
    QCOMPARE(r.gallery()->y(), 768 - r.y() - 85);
    QCOMPARE(r.layerTool()->pos(), QPointF(1024 - r.layerTool()->width() - 20, 95));

    h.stage().resize({1280, 900});
    // The stage's new size reaches the Self Review through this call, which the test makes itself
    // after the resize.
    r.resizeSr();
    QCOMPARE(r.layerTool()->pos(), QPointF(1280 - r.layerTool()->width() - 20, 95));
    QCOMPARE(r.gallery()->y(), 900 - r.y() - 85);
    // The resting height has to move along with the gallery, since it is the place the gallery is
    // lowered to: 900 - 85 less the Self Review's own y.
    QCOMPARE(r.gallery()->restingY(), r.gallery()->y());
    // The frame and the toolbar's right end follow the stage.
    QCOMPARE(r.blueBorder()->rect().width(), 1280 - 282);
    QCOMPARE(r.expandButton()->x(), 1280 - 24 - 50);
}

void TestSelfReview::wrapsAroundBothWaysAndMarksTheThumbnail()
{
    Harness h(m_folder.path());
    QVERIFY(h.open(plainRows(11), record(QStringLiteral("C"))));
    SelfReview& r = h.review();
    // With 11 rows, back from row 0 goes to row 10. lastImg() keeps the row just left, here 0, and
    // backClicked() tells the direction until the next press changes it.
    h.press(QStringLiteral("sr_back_btn"));
    QCOMPARE(r.curImg(), 10);
    QVERIFY(r.backClicked());
    QCOMPARE(r.lastImg(), 0);
    QCOMPARE(r.gallery()->framedThumb(), thumbOf(r, QStringLiteral("A1011")));
    // Back and next are stopped while a row loads, so without this wait the next press would be
    // ignored.
    QVERIFY(h.waitReady());
    h.press(QStringLiteral("sr_next_btn"));
    QCOMPARE(r.curImg(), 0);
    QVERIFY(!r.backClicked());
    QCOMPARE(r.gallery()->framedThumb(), thumbOf(r, QStringLiteral("A1001")));
    QVERIFY(h.waitReady());
    QCOMPARE(r.counter()->markup(), QStringLiteral("<p><b>1   of   11</b></p>"));
    QCOMPARE(h.imageViews().size(), 1);
}

void TestSelfReview::pickingTheRowShownDoesNothing()
{
    Harness h(m_folder.path());
    QVERIFY(h.open(plainRows(11), record(QStringLiteral("C"), 2)));
    SelfReview& r = h.review();
    Image* shown = r.currentView();
    // Row 2 is the one shown: the same view must stay, and the buttons must not be stopped, since
    // no load would come to start them again.
    r.loadFromImgGallery(2);
    QCOMPARE(r.currentView(), shown);
    QVERIFY(!r.buttonsStopped());
    // Another row brings a new view and a new current row at once, without waiting for the image.
    r.loadFromImgGallery(5);
    QCOMPARE(r.curImg(), 5);
    QCOMPARE(r.lastImg(), 2);
    QVERIFY(r.currentView() != shown);
}

void TestSelfReview::returnsToTheFirstImageFromASummary()
{
    Harness h(m_folder.path());
    // Row 4 is the single image after the stack, which takes rows 1 to 3, so the slider starts
    // hidden.
    QVERIFY(h.open(stackRows(), record(QStringLiteral("A"), 4)));
    SelfReview& r = h.review();
    QVERIFY(!r.layerTool()->isVisible());
    r.fromSummary();
    QCOMPARE(r.curImg(), 0);
    // chkTool() is true after a jump such as this one; picking a layer on the slider leaves it
    // false.
    QVERIFY(r.chkTool());
    QCOMPARE(r.gallery()->framedThumb(), thumbOf(r, QStringLiteral("A3001")));
    QVERIFY(h.waitReady());
    QCOMPARE(r.currentView()->currentEntry(), 0);
    QCOMPARE(h.imageViews().size(), 1);
}

void TestSelfReview::stopsBackNextAndToggleWhileLoading()
{
    Harness h(m_folder.path());
    QVERIFY(h.open(plainRows(11), record(QStringLiteral("C"))));
    SelfReview& r = h.review();
    h.press(QStringLiteral("sr_next_btn"));
    QVERIFY(r.buttonsStopped());
    QCOMPARE(r.loadingAnimation()->isRunning(), true);
    // Centred on the view being replaced, 10 pixels above its foot, in front of it.
    const Image* old = r.oldView();
    const LoadingAnimation* loading = r.loadingAnimation();
    QVERIFY(old);
    QCOMPARE(loading->x(), old->x() + (old->width() - loading->width()) / 2);
    QCOMPARE(loading->y(), old->y() + old->height() - loading->height() - 10);
    QVERIFY(loading->zValue() > old->zValue());
    // Three presses that must all be ignored. Were one to count, the row would be 2 or 0 instead
    // of 1, or the labels would be on.
    h.press(QStringLiteral("sr_next_btn"));
    h.press(QStringLiteral("sr_back_btn"));
    h.press(QStringLiteral("hide_btn"));
    QCOMPARE(r.curImg(), 1);
    QVERIFY(!r.labelsShown());
    QVERIFY(r.hideLabelButton()->isVisible());

    // The gallery still answers; zoom has nothing to act on until the image is up.
    h.press(QStringLiteral("sr_zoomin_btn"));
    QVERIFY(!r.currentView()->zoomed());
    // The signal is sent directly, so this tests the answer to a picked thumbnail and not where
    // the thumbnail lies. In a plain set thumbnail 6 stands for row 6.
    Q_EMIT r.gallery()->thumbs().at(6)->pressed();
    QCOMPARE(r.curImg(), 6);

    QVERIFY(h.waitReady());
    QVERIFY(!r.loadingAnimation()->isVisible());
    QCOMPARE(h.imageViews().size(), 1);
    // A step from 6 to 7 shows that the buttons stopped above work again once the row is up.
    h.press(QStringLiteral("sr_next_btn"));
    QCOMPARE(r.curImg(), 7);
}

void TestSelfReview::aSecondShowingWhileLoadingKeepsTheLoadingViewOnScreen()
{
    Harness h(m_folder.path());
    QVERIFY(h.open(plainRows(11), record(QStringLiteral("C"))));
    SelfReview& r = h.review();
    // No file is read while the views are counted, so that no load can finish meanwhile.
    HeldReads reads;
    // Three views take part: the one shown, the one loading for row 1 and the one for row 4. When
    // the second showing begins, the loading view becomes the old one and the first goes at once,
    // so two are left and not three.
    Image* first = r.currentView();
    h.press(QStringLiteral("sr_next_btn"));
    Image* loading = r.currentView();
    QCOMPARE(r.oldView(), first);
    r.loadFromImgGallery(4);
    QCOMPARE(r.oldView(), loading);
    QVERIFY(r.currentView() != loading);
    QCOMPARE(h.imageViews().size(), 2);
    // From here the reads go on, and the view of row 4 can finish and replace the remaining old
    // one.
    reads.release();
    QVERIFY(h.waitReady());
    QTRY_COMPARE(h.imageViews().size(), 1);
    QCOMPARE(h.imageViews().constFirst(), r.currentView());
    QCOMPARE(r.currentView()->currentEntry(), 4);

    // The earlier view may finish first: it goes, and the controls answer again at once.
    h.press(QStringLiteral("sr_next_btn"));
    r.loadFromImgGallery(8);
    Image* stillLoading = r.currentView();
    // Sent by hand to play the case where the earlier view reports first, whatever the real load
    // order is. The old view is dropped, and the buttons and the loading animation no longer wait
    // for the current view, which may still be loading.
    Q_EMIT r.oldView()->enableButtons();
    QVERIFY(!r.oldView());
    QVERIFY(!r.buttonsStopped());
    QVERIFY(!r.loadingAnimation()->isVisible());
    QTRY_COMPARE(h.imageViews().size(), 1);
    // The view of row 8 must still finish its own load and stay current, although nothing waits
    // for it any more.
    QTRY_VERIFY(stillLoading->loaded());
    QCOMPARE(r.currentView(), stillLoading);
}

void TestSelfReview::carriesLabelsToTheNextImage()
{
    Harness h(m_folder.path());
    QVERIFY(h.open(plainRows(11), record(QStringLiteral("C"))));
    SelfReview& r = h.review();
    // The button names run against their effect: hide_btn is the one seen while labels are off,
    // and pressing it turns them on and puts show_btn in its place.
    h.press(QStringLiteral("hide_btn"));
    QVERIFY(r.labelsShown());
    QVERIFY(r.showLabelButton()->isVisible());
    QVERIFY(!r.hideLabelButton()->isVisible());
    QVERIFY(r.currentView()->showAllLabels());
    h.press(QStringLiteral("sr_next_btn"));
    // Checked before waitReady(): the new view takes the label state when it is made, not when its
    // image arrives.
    QVERIFY(r.currentView()->showAllLabels());
    QVERIFY(h.waitReady());
    h.press(QStringLiteral("show_btn"));
    QVERIFY(!r.currentView()->showAllLabels());
    h.press(QStringLiteral("sr_next_btn"));
    QVERIFY(!r.currentView()->showAllLabels());
}

void TestSelfReview::killLeaderLinesLeavesTheToggle()
{
    Harness h(m_folder.path());
    QVERIFY(h.open(plainRows(11), record(QStringLiteral("C"))));
    SelfReview& r = h.review();
    h.press(QStringLiteral("hide_btn"));
    // Clears the labels of the view on screen but leaves labelsShown() and the button as they
    // were. The next view is set up from labelsShown(), so its labels are on again.
    r.killLeaderLines();
    QVERIFY(!r.currentView()->showAllLabels());
    QVERIFY(r.labelsShown());
    QVERIFY(r.showLabelButton()->isVisible());
    h.press(QStringLiteral("sr_next_btn"));
    QVERIFY(r.currentView()->showAllLabels());
}

void TestSelfReview::resetOpensTheNextSetWithLabelsShown()
{
    Harness h(m_folder.path());
    SelfReview& r = h.review();
    QVERIFY(h.open(plainRows(11), record(QStringLiteral("C"))));
    QVERIFY(!r.currentView()->showAllLabels());
    // A reset turns labels on, empties the gallery and leaves a view that has loaded nothing. The
    // set opened before it had labels off, so the check after the second open shows that the state
    // comes from the reset.
    r.resetSr();
    QVERIFY(r.labelsShown());
    QVERIFY(r.gallery()->thumbs().isEmpty());
    QVERIFY(!r.currentView()->loaded());
    QVERIFY(h.open(plainRows(4), record(QStringLiteral("C"))));
    QVERIFY(r.currentView()->showAllLabels());
    // numImgs() is the last index, so four rows give 3.
    QCOMPARE(r.numImgs(), 3);
}

void TestSelfReview::aViewMadeAheadLoadsTheNextSet()
{
    Harness h(m_folder.path());
    SelfReview& r = h.review();
    r.prepareView();
    // A QPointer turns null when the view is deleted, which lets the test tell a view that was
    // used from one that was thrown away.
    const QPointer<Image> ahead = r.preparedView();
    QVERIFY(ahead);
    // Its fades wait for its load: a second call keeps it.
    r.prepareView();
    QCOMPARE(r.preparedView(), ahead.data());
    QVERIFY(h.open(plainRows(4), record(QStringLiteral("C"))));
    // The showing must take the very view made ahead, not make another and leave this one over.
    QCOMPARE(r.currentView(), ahead.data());

    // Once a row is up, the view of the next one is made while the event loop is idle.
    QTRY_VERIFY(r.preparedView());
    const QPointer<Image> next = r.preparedView();
    QVERIFY(next != ahead);
    h.press(QStringLiteral("sr_next_btn"));
    QCOMPARE(r.currentView(), next.data());
    QVERIFY(h.waitReady());
    QCOMPARE(r.currentView()->currentEntry(), 1);

    // One not taken goes with a reset.
    QTRY_VERIFY(r.preparedView());
    const QPointer<Image> unused = r.preparedView();
    r.resetSr();
    // The deletion may come a turn of the event loop after the reset, so it is waited for.
    QTRY_VERIFY(!unused);
}

// The creation fades of a view made ahead run from its showing, as long as those of a view made
// then: the image layer's over 0.25 s and the holder's over 0.5 s.
void TestSelfReview::aViewMadeAheadFadesInWhenShown()
{
    Harness h(m_folder.path());
    SelfReview& r = h.review();
    QVERIFY(h.open(plainRows(4), record(QStringLiteral("C"))));
    QTRY_VERIFY(r.preparedView());
    Image* ahead = r.preparedView();
    const QGraphicsItem* layer = TestSupport::findView(ahead, QStringLiteral("image_mc"));
    const QGraphicsItem* holder =
        TestSupport::findView(ahead, QStringLiteral("image_mc/holder_mc"));
    QVERIFY(layer && holder);
    Clock::setSpeed(1);
    // The guard sets the speed back even when a failed check returns early; otherwise the later
    // tests would run with real fades.
    const auto normalTime = qScopeGuard([] { Clock::setSpeed(0); });
    // Longer than both fades: fades begun with the view would be over by now.
    QTest::qWait(600);
    // Both layers must still be fully transparent after 600 ms, more than the longer fade of 500
    // ms: the fades have not begun.
    QCOMPARE(layer->opacity(), 0.0);
    QCOMPARE(holder->opacity(), 0.0);

    QElapsedTimer since;
    // Started before the press, so the times measured can come out longer than the fades but not
    // shorter. That is why the checks below set lower bounds and no upper ones, which a slow
    // machine could break.
    since.start();
    h.press(QStringLiteral("sr_next_btn"));
    QCOMPARE(r.currentView(), ahead);
    qint64 layerDone = -1;
    qint64 holderDone = -1;
    QVERIFY(TestSupport::waitFor([&] {
        // The -1 marks a fade not yet seen to end, so just the first moment at full opacity is
        // recorded for each item.
        if (layerDone < 0 && layer->opacity() == 1)
            layerDone = since.elapsed();
        if (holderDone < 0 && holder->opacity() == 1)
            holderDone = since.elapsed();
        return layerDone >= 0 && holderDone >= 0;
    }));
    QVERIFY2(layerDone >= 250, qPrintable(QString::number(layerDone)));
    QVERIFY2(holderDone >= 500, qPrintable(QString::number(holderDone)));
}

// A view made for the frame as it was is not used for a frame of another size.
void TestSelfReview::aViewMadeAheadGoesWhenTheFrameChanges()
{
    Harness h(m_folder.path());
    SelfReview& r = h.review();
    QVERIFY(h.open(plainRows(4), record(QStringLiteral("C"))));
    QTRY_VERIFY(r.preparedView());
    const QPointer<Image> ahead = r.preparedView();
    h.stage().resize({1280, 900});
    r.resizeSr();
    // The view made ahead has the old frame's size, so the resize has to discard it before the
    // next step could take it.
    QTRY_VERIFY(!ahead);
    h.press(QStringLiteral("sr_next_btn"));
    QVERIFY(h.waitReady());
    // The new view is measured from the resized stage: 1280 - 282 = 998 wide and 900 - 230 = 670
    // high.
    QCOMPARE(r.currentView()->boundingRect().size(), QSizeF(1280 - 282, 900 - 230));
}

void TestSelfReview::aViewLoadingBehindTheOldOneIsNotDrawn()
{
    Harness h(m_folder.path());
    QVERIFY(h.open(plainRows(11), record(QStringLiteral("C"))));
    SelfReview& r = h.review();
    // Real fades: the new view's fades and the loading animation run while the old view is up.
    Clock::setSpeed(1);
    const auto normalTime = qScopeGuard([] { Clock::setSpeed(0); });
    // Set up before the press, so that no repaint of the loading phase is missed. The watch needs
    // the new view and so can be made only after it.
    const PaintEventCounter viewportPaints(h.stage().main().viewport());
    h.press(QStringLiteral("sr_next_btn"));
    Image* loading = r.currentView();
    QVERIFY(r.oldView());
    const CoveredViewWatch watch(viewportPaints, loading);
    QVERIFY(h.waitReady());
    QVERIFY(loading->loaded());
    // The stage was repainted while the image loaded, but nothing of the hidden view was drawn.
    QVERIFY(watch.stagePaintsWhileCovered() > 0);
    QCOMPARE(watch.viewPaintsWhileCovered(), 0);
    // Once the old view is gone the new one is drawn, at full opacity.
    QTRY_VERIFY(watch.viewPaints() > 0);
    // The effective opacity multiplies in that of the parent items, so a fade left unfinished
    // further up would show here too.
    QCOMPARE(loading->effectiveOpacity(), 1.0);
}

// Only what changes is drawn when a step starts: the loading animation, not the whole image area
// that the new view takes behind the old one.
void TestSelfReview::theNewViewArrivesWithoutRedrawingTheOldOne()
{
    Harness h(m_folder.path());
    QVERIFY(h.open(plainRows(11), record(QStringLiteral("C"))));
    SelfReview& r = h.review();
    Image* old = r.currentView();
    // A corner far from the loading animation, which is drawn over the old view's bottom.
    const auto* corner = new PaintProbe(QRectF(5, 5, 20, 20), old);
    // The probe has to be painted once before its count can serve as a baseline.
    QTRY_VERIFY(corner->paints() > 0);
    // The old view drawn whole until its photograph is kept as device pixels, and once more.
    const PaintEventCounter settling(h.stage().main().viewport());
    // Looks three levels below the view, through layer and holder to the parts, for an
    // ArtworkPartItem whose cache mode is DeviceCoordinateCache. Until that mode is set the view
    // is still settling, and a later repaint could be taken for one caused by the step.
    const auto photoCached = [old] {
        const auto items = old->childItems();
        return std::any_of(items.cbegin(), items.cend(), [](const QGraphicsItem* layer) {
            const auto holders = layer->childItems();
            return std::any_of(holders.cbegin(), holders.cend(), [](const QGraphicsItem* holder) {
                const auto parts = holder->childItems();
                return std::any_of(parts.cbegin(), parts.cend(), [](const QGraphicsItem* part) {
                    return qgraphicsitem_cast<const ArtworkPartItem*>(part) &&
                           part->cacheMode() == QGraphicsItem::DeviceCoordinateCache;
                });
            });
        });
    };
    QVERIFY(TestSupport::waitFor([&] {
        // Each try asks for a repaint and gives the event loop 5 ms to deliver it, so that the
        // cache is looked for after the view has had a chance to draw.
        old->update();
        QTest::qWait(5);
        return photoCached();
    }));
    // One more full repaint is requested and waited for after the cache is in place; the corner's
    // baseline is taken after that, with no earlier paint left to arrive.
    const int painted = settling.count();
    old->update();
    QTRY_VERIFY(settling.count() > painted);
    const int before = corner->paints();
    // No file is read meanwhile, so that the old view stays.
    const HeldReads reads;
    const PaintEventCounter viewportPaints(h.stage().main().viewport());
    h.press(QStringLiteral("sr_next_btn"));
    QCOMPARE(r.oldView(), old);
    QVERIFY(r.loadingAnimation()->isVisible());
    // The viewport must have been painted for the loading animation while the corner's count stays
    // the same, which shows that the step repainted a part and not the whole view.
    QTRY_VERIFY(viewportPaints.count() > 0);
    QCOMPARE(corner->paints(), before);
}

// The photographs of a set, and the first frames drawn of them, go into memory that the views
// dropped before gave back: once the first view is gone, one buffer of each waits between steps,
// however many follow, and the pixels are those of a decode of the file.
void TestSelfReview::eachViewDecodesIntoMemoryAnOldOneGaveBack()
{
    // A folder of its own, since these pictures are written with a set size of 400 by 300.
    ContentFolder folder;
    const QList<Row> rows = plainRows(5, QStringLiteral("P"));
    for (const Row& row : rows)
        ImageFixture::write(folder, ImageFixture::Picture{.id = row.img, .size = {400, 300}});
    Harness h(folder.path());
    QVERIFY(h.open(rows, record(QStringLiteral("C"))));
    SelfReview& r = h.review();
    // Held across all the steps, so that each later view can be checked to use this same object
    // and not buffers of its own.
    const std::shared_ptr<ImageBuffers> buffers = r.currentView()->pictureBuffers();
    QVERIFY(buffers);
    // Once the view is painted and the old one gone.
    const auto keptAfterPaint = [&] {
        // The grab paints the viewport synchronously. The deferred deletions are then carried out
        // by hand, because a dropped view gives its memory back when it is destroyed, and the
        // count would otherwise depend on timing.
        h.stage().main().viewport()->grab();
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        return buffers->kept();
    };
    // Four steps over five rows do not wrap, so the step number is also the index of the row
    // shown, as used for the file name below.
    for (int step = 1; step <= 4; ++step) {
        h.press(QStringLiteral("sr_next_btn"));
        // Decoded before the view hears of the artwork, the photograph's first frame is drawn
        // ahead, into memory of its own size.
        QVERIFY(QThreadPool::globalInstance()->waitForDone(10000));
        QVERIFY(h.waitReady());
        QCOMPARE(r.currentView()->pictureBuffers(), buffers);
        QCOMPARE(keptAfterPaint(), 2u);
        QFile jpeg(folder.path() + QStringLiteral("/images/%1.jpg").arg(rows[step].img));
        QVERIFY(jpeg.open(QIODevice::ReadOnly));
        // Reused memory still holds an earlier picture, so equality with a fresh decode shows that
        // the new one has replaced it completely.
        QCOMPARE(r.currentView()->artwork()->photograph(), ArtworkPicture::decode(jpeg.readAll()));
    }
}

void TestSelfReview::writesTheInstructionsOfTheModule_data()
{
    // A row's lines hold the text of fields 1 to 7 in order: four gesture lines that depend on the
    // device, then three that depend on the module, empty where a field must stay blank. Its icons
    // name the pictures that must be visible; the others must be hidden.
    QTest::addColumn<QString>("module");
    QTest::addColumn<bool>("tablet");
    QTest::addColumn<QStringList>("lines");
    QTest::addColumn<QStringList>("icons");
    const QStringList tablet{QStringLiteral("Tap image to view structure name."),
                             QStringLiteral("Tap structure or label to hear a pronunciation."),
                             QStringLiteral("Pinch or zoom to magnify the image."),
                             QStringLiteral("Touch with two fingers and drag to move the image.")};
    const QStringList desktop{QStringLiteral("Click image to view structure name."),
                              QStringLiteral("Click structure or label to hear a pronunciation."),
                              QStringLiteral("Scroll or zoom to magnify the image."),
                              QStringLiteral("Drag with the mouse to move the zoomed image.")};
    QTest::newRow("H") << QStringLiteral("H") << false
                       << desktop + QStringList{QStringLiteral("Click"),
                                                QStringLiteral("to see different magnifications."),
                                                QString()}
                       << QStringList{QStringLiteral("minimag")};
    QTest::newRow("H on a tablet")
        << QStringLiteral("H") << true
        << tablet + QStringList{QStringLiteral("Tap"),
                                QStringLiteral("to see different magnifications."), QString()}
        << QStringList{QStringLiteral("minimag")};
    QTest::newRow("A") << QStringLiteral("A") << false
                       << desktop + QStringList{QStringLiteral("Double-click structure or label"),
                                                QStringLiteral(" to see animation."),
                                                QStringLiteral("Drag slider to see different "
                                                               "layers.")}
                       << QStringList{QStringLiteral("minicam"), QStringLiteral("miniLayer")};
    QTest::newRow("M on a tablet")
        << QStringLiteral("M") << true
        << tablet + QStringList{QStringLiteral("Double-tap structure or label"),
                                QStringLiteral(" to see animation."), QString()}
        << QStringList{QStringLiteral("minicam")};
    // These two modules have no lines of their own, so the last three fields are blank and no icon
    // shows.
    for (const char* module : {"C", "P"}) {
        QTest::newRow(module) << QString::fromLatin1(module) << false
                              << desktop + QStringList{QString(), QString(), QString()}
                              << QStringList{};
    }
}

void TestSelfReview::writesTheInstructionsOfTheModule()
{
    QFETCH(QString, module);
    QFETCH(bool, tablet);
    QFETCH(QStringList, lines);
    QFETCH(QStringList, icons);
    Harness h(m_folder.path());
    SelfReview& r = h.review();
    Stage::isMobile = tablet;
    // An earlier set of another module leaves nothing behind.
    r.reloadSr(record(QStringLiteral("A")), set(plainRows(2)));
    r.reloadSr(record(module), set(plainRows(2)));
    // Set back before the first check, not at the end: a failing check returns from the function,
    // and the tests after it would then run as on a tablet.
    Stage::isMobile = false;
    Instructions* column = r.instructions();
    // Fields are numbered from 1 and the list from 0. Both sides are trimmed, so the leading space
    // of " to see animation." does not count.
    for (int n = 1; n <= Instructions::FIELD_COUNT; ++n)
        QCOMPARE(plainText(column->field(n)).trimmed(), lines.at(n - 1).trimmed());
    QCOMPARE(column->field(1)->y(), 10);
    QCOMPARE(column->field(2)->y(), column->field(1)->y() + column->field(1)->height() + 40);
    QCOMPARE(column->pinchGesture()->pos() + column->pos(),
             QPointF(100, column->field(3)->y() + 25));
    for (Asset* icon : {column->minicam(), column->miniLayer(), column->minimag()})
        QCOMPARE(icon->isVisible(), icons.contains(icon->objectName()));
    if (module == u"H") {
        QCOMPARE(column->minimag()->pos(), column->field(5)->pos() + QPointF(35, -2));
        QCOMPARE(column->field(6)->y(), column->field(5)->y() + column->field(5)->height() + 4);
    }
    // The camera icon keeps 6 pixels clear of " to see animation.".
    if (module == u"A" || module == u"M") {
        // Below every line of field 5, however far it wraps.
        const TextField* five = column->field(5);
        // The icon goes 20 pixels below the top of the last wrapped line. On a single line that
        // top is 0 and the icon sits 20 below the field; on two lines it moves down by the height
        // of the first.
        const QTextLayout* layout = five->document()->lastBlock().layout();
        const QTextLine last = layout->lineAt(layout->lineCount() - 1);
        QCOMPARE(column->minicam()->pos(),
                 five->pos() + QPointF(module == u"A" ? 3 : 5, 20 + last.y()));
    }
    if (module == u"A") {
        // The text goes on to the right of the icon, 6 pixels past its edge, and starts 5 pixels
        // higher.
        QCOMPARE(column->field(6)->pos(),
                 QPointF(column->minicam()->x() + column->minicam()->width() + 6,
                         column->minicam()->y() - 5));
    }
    if (module == u"M")
        QCOMPARE(column->field(6)->x(), column->minicam()->x() + column->minicam()->width() + 6);
}

// With a wider font than the artwork was drawn for, the lines wrap further: the pictures make way.
void TestSelfReview::keepsTheGesturePicturesClearOfTheText()
{
    Harness h(m_folder.path());
    SelfReview& r = h.review();
    r.reloadSr(record(QStringLiteral("A")), set(plainRows(2)));
    Instructions* column = r.instructions();
    // Whether rect touches any line of field n's text.
    const auto overText = [column](int n, const QRectF& rect) {
        const TextField* field = column->field(n);
        const QTextLayout* layout = field->document()->lastBlock().layout();
        for (int i = 0; i < layout->lineCount(); ++i) {
            const QTextLine line = layout->lineAt(i);
            if (rect.intersects(QRectF(field->x(), field->y() + line.y(), line.naturalTextWidth(),
                                       line.height())))
                return true;
        }
        return false;
    };
    // The number is the field a picture stands by. The picture must clear the text of that field
    // and of the next one, so 3 checks fields 3 and 4, and 4 checks fields 4 and 5.
    const QList<std::pair<Asset*, int>> pictures = {
        {column->pinchGesture(), 3}, {column->zoomGesture(), 3}, {column->twoFingerPan(), 4}};
    for (const auto& [picture, n] : pictures) {
        // The artworks keep a small clear margin inside their boxes.
        const QRectF at = QRectF(picture->pos(), picture->size()).adjusted(2, 2, -2, -2);
        QVERIFY2(!overText(n, at), qPrintable(picture->objectName()));
        QVERIFY2(!overText(n + 1, at), qPrintable(picture->objectName()));
        // Moving aside for longer text must not push a picture out of the column.
        QVERIFY(at.right() <= column->field(n)->x() + Instructions::FIELD_WIDTH);
    }
}

void TestSelfReview::leavesTheLayerLineOutForTheSkeletonSystems()
{
    Harness h(TestSupport::sampleContent());
    QVERIFY(h.stage().waitUntilReady());
    LinkRecord skeleton = record(QStringLiteral("A"));
    skeleton.prnVal = QStringLiteral("Axial Skeleton");
    SelfReview& r = h.review();
    // The name goes in twice, in the record and in the entry context, and the context is set
    // before the set is loaded, since loading is what writes the instructions.
    r.setEntryContext({.whichLinkClicked = skeleton.prnVal});
    r.reloadSr(skeleton, set(plainRows(2)));
    QCOMPARE(plainText(r.instructions()->field(6)).trimmed(), QStringLiteral("to see animation."));
    QCOMPARE(plainText(r.instructions()->field(7)), QString());
    // The layer icon goes with its line, while the camera icon and the animation line of module A
    // stay.
    QVERIFY(!r.instructions()->miniLayer()->isVisible());
    QVERIFY(r.instructions()->minicam()->isVisible());
}

void TestSelfReview::galleryButtonsSwapAtThePress()
{
    Harness h(m_folder.path());
    QVERIFY(h.open(plainRows(11), record(QStringLiteral("C"))));
    SelfReview& r = h.review();
    // open() is true while the gallery is down, so this waits for it to reach its resting place
    // before the height is noted.
    QTRY_VERIFY(r.gallery()->open());
    const qreal rest = r.gallery()->y();
    // At rest the strip lies below the stage, and is not drawn.
    QCOMPARE(r.gallery()->mapToScene(r.gallery()->strip()->pos()).y(), 768);
    QVERIFY(!r.gallery()->isVisible());
    h.press(QStringLiteral("showGallery_btn"));
    QVERIFY(r.gallery()->isVisible());
    QVERIFY(r.hideGalleryButton()->isVisible());
    QVERIFY(!r.showGalleryButton()->isVisible());
    QTRY_VERIFY(!r.gallery()->open());
    // Raised, the gallery stands higher than at rest by exactly its own height; y grows downwards,
    // hence the minus.
    QCOMPARE(r.gallery()->y(), rest - r.gallery()->galleryHeight());
    // The label toggle lowers the gallery and brings the show-gallery button back.
    h.press(QStringLiteral("hide_btn"));
    QVERIFY(r.showGalleryButton()->isVisible());
    QTRY_VERIFY(r.gallery()->open());
    QCOMPARE(r.gallery()->y(), rest);
    QVERIFY(!r.gallery()->isVisible());
    h.press(QStringLiteral("showGallery_btn"));
    QTRY_VERIFY(!r.gallery()->open());
    h.press(QStringLiteral("hideGallery_btn"));
    QVERIFY(r.showGalleryButton()->isVisible());
    QTRY_VERIFY(r.gallery()->open());
    // With the gallery already down this must not raise it, and the show button stays the one on
    // offer.
    r.resetGalleryButtons();
    QVERIFY(r.gallery()->open());
    QVERIFY(!r.hideGalleryButton()->isVisible());
}

void TestSelfReview::slidesThroughALayerStack()
{
    Harness h(m_folder.path());
    // Without an image number the set opens at row 0, the single image before the stack.
    QVERIFY(h.open(stackRows(), record(QStringLiteral("A"))));
    SelfReview& r = h.review();
    LayerSlider* slider = r.layerTool();
    QVERIFY(!slider->isVisible());
    h.press(QStringLiteral("sr_next_btn"));
    QCOMPARE(r.curImg(), 1);
    QVERIFY(slider->isVisible());
    QCOMPARE(slider->sliderTicArray().size(), 3);
    // This is the row of the stack's first layer, not of the layer shown, so a layer's row is this
    // plus its index from 0: layer 2 is row 3.
    QCOMPARE(r.curImgOnLayr(), 1);
    QVERIFY(h.waitReady());

    // A press on the track by the third tick shows the third layer.
    Asset* tick3 = slider->sliderTicArray().at(2);
    // The tick's position is mapped from the slider to the track, whose coordinates the press
    // takes.
    const QPointF onTrack(slider->track()->boundingRect().center().x(),
                          slider->track()->mapFromItem(slider, tick3->pos()).y());
    h.pressItem(slider->track(), onTrack);
    QCOMPARE(r.curImg(), 3);
    QCOMPARE(slider->head()->y(), tick3->y() - 5);
    QVERIFY(slider->isVisible());
    QVERIFY(h.waitReady());

    // Next from the last layer leaves the stack; back comes in on its last layer.
    h.press(QStringLiteral("sr_next_btn"));
    QCOMPARE(r.curImg(), 4);
    QVERIFY(!slider->isVisible());
    QVERIFY(h.waitReady());
    h.press(QStringLiteral("sr_back_btn"));
    QCOMPARE(r.curImg(), 3);
    QVERIFY(slider->isVisible());
    QCOMPARE(slider->head()->y(), slider->sliderTicArray().at(2)->y() - 5);
    QVERIFY(h.waitReady());

    // Dragging the head up to the first tick shows the first layer. No file is read while the
    // views are counted, so that no load can finish meanwhile.
    HeldReads reads;
    Asset* head = slider->head();
    const QPointF grab = head->boundingRect().center();
    TestSupport::press(h.stage().main(), head, grab);
    // The head belongs 5 pixels above its tick, so this is the distance from where it stands to
    // its place at the first tick. It is negative, as the head has to go up.
    const qreal up = slider->sliderTicArray().at(0)->y() - head->y() - 5;
    TestSupport::hover(h.stage().main(), head, grab + QPointF(0, up));
    QVERIFY(slider->mouseDown());
    // The point is in the head's own coordinates and the head has followed the pointer, so the
    // same grab point now lies at the end of the drag.
    TestSupport::release(h.stage().main(), head, grab);
    QVERIFY(!slider->mouseDown());
    QCOMPARE(r.curImg(), 1);
    // With the reads held, the old view and the new one are both up; once they go on and the load
    // is done, one is left.
    QCOMPARE(h.imageViews().size(), 2);
    reads.release();
    QVERIFY(h.waitReady());
    QCOMPARE(h.imageViews().size(), 1);
}

void TestSelfReview::opensOnTheThirdLayerOfAStack()
{
    Harness h(m_folder.path());
    // Row 3 is the third layer, so the slider has to appear with its head already at tick 2 and
    // not at the top.
    QVERIFY(h.open(stackRows(), record(QStringLiteral("A"), 3)));
    SelfReview& r = h.review();
    LayerSlider* slider = r.layerTool();
    QVERIFY(slider->isVisible());
    QCOMPARE(slider->head()->y(), slider->sliderTicArray().at(2)->y() - 5);
    QCOMPARE(r.curImgOnLayr(), 1);
    QCOMPARE(r.numLayers(), 3);
    // The signal carries a layer index from 0: layer 0 of the stack that starts at row 1 gives row
    // 1, and the row left, 3, becomes lastImg().
    Q_EMIT slider->layerPicked(0);
    QCOMPARE(r.curImg(), 1);
    QCOMPARE(r.lastImg(), 3);
    QVERIFY(!r.chkTool());
}

void TestSelfReview::stepsThroughAMagnificationSeries()
{
    Harness h(m_folder.path());
    QVERIFY(h.open(histologyRows(), record(QStringLiteral("H"))));
    SelfReview& r = h.review();
    ZoomTool* tool = r.zoomTool();
    QVERIFY(tool->isVisible());
    // Row 0 is the first of the three in the series, so the tool starts at its low end, where
    // minusg stands in for minus.
    QCOMPARE(tool->state(), ZoomTool::State::Lowest);
    QVERIFY(tool->minusg()->isVisible());
    QVERIFY(!tool->minus()->isVisible());

    // At the low end a press on minus must leave the row at 0, not go below the series or wrap to
    // the last row.
    h.press(QStringLiteral("minus"), tool->art());
    QCOMPARE(r.curImg(), 0);
    h.press(QStringLiteral("plus"), tool->art());
    QCOMPARE(r.curImg(), 1);
    QCOMPARE(tool->state(), ZoomTool::State::Middle);
    // The tool is stopped while the row loads.
    h.press(QStringLiteral("plus"), tool->art());
    QCOMPARE(r.curImg(), 1);
    QVERIFY(h.waitReady());
    h.press(QStringLiteral("plus"), tool->art());
    QCOMPARE(r.curImg(), 2);
    QCOMPARE(tool->state(), ZoomTool::State::Highest);
    QVERIFY(tool->plusg()->isVisible());
    QVERIFY(!tool->plus()->isVisible());
    QVERIFY(h.waitReady());
    // Called directly, past the hidden button: at the top of the series it must neither move on to
    // row 3, which is outside the series, nor stop the buttons for a load that does not come.
    r.plus();
    QCOMPARE(r.curImg(), 2);
    QVERIFY(!r.buttonsStopped());

    // Next leaves the series; back from its first row's neighbour sets the tool by position.
    h.press(QStringLiteral("sr_next_btn"));
    QCOMPARE(r.curImg(), 3);
    QVERIFY(!tool->isVisible());
    QVERIFY(h.waitReady());
    r.loadFromImgGallery(0);
    QVERIFY(tool->isVisible());
    QCOMPARE(tool->state(), ZoomTool::State::Lowest);
}

void TestSelfReview::showsNeitherToolOnAPlainSet()
{
    Harness h(m_folder.path());
    SelfReview& r = h.review();
    // Opens on a layer of the stack first, so that the slider is up and the plain set after it
    // really has something to hide. The module is the same in both, so the rows alone decide.
    QVERIFY(h.open(stackRows(), record(QStringLiteral("A"), 1)));
    QVERIFY(r.layerTool()->isVisible());
    QVERIFY(h.open(plainRows(11), record(QStringLiteral("A"))));
    QVERIFY(!r.layerTool()->isVisible());
    QVERIFY(!r.zoomTool()->isVisible());
    h.press(QStringLiteral("sr_next_btn"));
    QVERIFY(!r.layerTool()->isVisible());
    QVERIFY(!r.zoomTool()->isVisible());
}

void TestSelfReview::fullScreenShowsTheNextImageAtOnce()
{
    Harness h(m_folder.path());
    QVERIFY(h.open(plainRows(11), record(QStringLiteral("C"))));
    SelfReview& r = h.review();
    h.press(QStringLiteral("sr_expand_btn"));
    QVERIFY(r.inFullScreen());
    // Stepping on replaces the overlay, so it is followed with a QPointer, which turns null when
    // the overlay is destroyed.
    QPointer<FullScreenOverlay> full = r.fullScreen();
    QVERIFY(full);
    QCOMPARE(r.currentView()->parentItem(), full.data());
    QVERIFY(r.currentView()->inFullscreenMode());
    // The view with its border fills the stage below the toolbar, and no more.
    const QRectF shown = r.currentView()->mapRectToParent(r.currentView()->frameRect());
    // The edges are compared within 0.01 pixel, since mapping through the view's transform can
    // leave rounding errors.
    for (const auto& [edge, expected] : {std::pair{shown.left(), 0.0},
                                         {shown.top(), 60.0},
                                         {shown.right(), 1024.0},
                                         {shown.bottom(), 768.0}})
        QVERIFY2(qAbs(edge - expected) < 0.01, qPrintable(QString::number(edge)));
    QCOMPARE(plainText(full->counter()), QStringLiteral("1 of 11"));
    // Leaving has its own icon, not the one of entering.
    const auto drawn = [](QGraphicsItem* button) {
        // Paints the button alone into a transparent image of its own size. The translation brings
        // the top left of its bounding rectangle to the image's origin, as that rectangle need not
        // start at 0, 0.
        QImage image(button->boundingRect().size().toSize(), QImage::Format_ARGB32);
        image.fill(Qt::transparent);
        QPainter painter(&image);
        painter.translate(-button->boundingRect().topLeft());
        button->paint(&painter, nullptr, nullptr);
        return image;
    };
    QVERIFY(drawn(full->exitButton()) != drawn(r.expandButton()));
    QVERIFY(h.waitReady());
    QCOMPARE(h.imageViews().size(), 1);

    h.pressItem(full->nextButton());
    QCOMPARE(r.curImg(), 1);
    // Fetched again, because next builds a new overlay. It must be there at full opacity at once,
    // with no fade that would let the stage show through between images.
    FullScreenOverlay* rebuilt = r.fullScreen();
    QVERIFY(rebuilt && rebuilt != full.data());
    QCOMPARE(rebuilt->opacity(), 1.0);
    QCOMPARE(r.currentView()->parentItem(), rebuilt);
    QCOMPARE(r.currentView()->currentEntry(), 1);
    QCOMPARE(plainText(rebuilt->counter()), QStringLiteral("2 of 11"));
    QCOMPARE(rebuilt->nextButton()->x(),
             rebuilt->counter()->x() + rebuilt->counter()->width() + 10);
    // The old image stays up, in full screen, until the new one has loaded.
    QCOMPARE(r.oldView()->parentItem(), rebuilt);
    QVERIFY(h.waitReady());
    QCOMPARE(h.imageViews().size(), 1);
    // Zoom is tried after waitReady(), as it has nothing to act on before the image is loaded.
    h.pressItem(rebuilt->zoomInButton());
    QVERIFY(r.currentView()->zoomed());
    // The first overlay is gone with everything in it.
    QVERIFY(!full);
}

void TestSelfReview::leavingFullScreenRestoresTheSlider()
{
    Harness h(m_folder.path());
    QVERIFY(h.open(stackRows(), record(QStringLiteral("A"), 2)));
    SelfReview& r = h.review();
    LayerSlider* slider = r.layerTool();
    // Noted before entering: the slider changes its parent on the way into full screen but must
    // keep its position.
    const QPointF at = slider->pos();
    r.enterFullScreen();
    QCOMPARE(slider->parentItem(), r.fullScreen());
    QCOMPARE(slider->pos(), at);
    QVERIFY(h.waitReady());
    // Layer 2 of a stack starting at row 1 is row 3. The row changes while in full screen, so the
    // exit below has to bring back row 3 and not the row 2 it was entered with.
    Q_EMIT slider->layerPicked(2);
    QCOMPARE(r.curImg(), 3);
    QCOMPARE(r.currentView()->parentItem(), r.fullScreen());
    QVERIFY(h.waitReady());

    h.pressItem(r.fullScreen()->exitButton());
    QVERIFY(!r.inFullScreen());
    QVERIFY(!r.fullScreen());
    QCOMPARE(slider->parentItem(), &r);
    QVERIFY(slider->isVisible());
    QCOMPARE(r.currentView()->parentItem(), &r);
    // Outside full screen the view belongs at 258, 60 with no transform; anything left over from
    // full screen would show in these checks and in the last one.
    QCOMPARE(r.currentView()->pos(), QPointF(258, 60));
    QVERIFY(!r.currentView()->inFullscreenMode());
    QCOMPARE(r.currentView()->currentEntry(), 3);
    QVERIFY(h.waitReady());
    QCOMPARE(h.imageViews().size(), 1);
    QVERIFY(r.currentView()->transform().isIdentity());
}

void TestSelfReview::togglesLabelsInFullScreen()
{
    Harness h(m_folder.path());
    QVERIFY(h.open(plainRows(11), record(QStringLiteral("C"))));
    SelfReview& r = h.review();
    r.enterFullScreen();
    FullScreenOverlay* full = r.fullScreen();
    QVERIFY(full->hideLabelButton()->isVisible());
    // Centred on the stage: half of what the 1024 pixels leave beside the button.
    QCOMPARE(full->hideLabelButton()->x(), (1024 - full->hideLabelButton()->width()) * 0.5);
    h.pressItem(full->hideLabelButton());
    QVERIFY(r.labelsShown());
    // The overlay and the Self Review each have their own pair of label buttons, and one press
    // must switch both, so that they still agree after leaving full screen.
    QVERIFY(full->showLabelButton()->isVisible());
    QVERIFY(r.showLabelButton()->isVisible());
    QVERIFY(r.currentView()->showAllLabels());
    // Toggling labels keeps the same overlay, unlike stepping to another row, which builds a new
    // one.
    QCOMPARE(r.currentView()->parentItem(), full);
}

void TestSelfReview::fullScreenMagnificationKeepsReacting()
{
    Harness h(m_folder.path());
    QVERIFY(h.open(histologyRows(), record(QStringLiteral("H"))));
    SelfReview& r = h.review();
    r.enterFullScreen();
    // The overlay has a magnification tool of its own at the same position, whereas the layer
    // slider is moved into it.
    ZoomTool* copy = r.fullScreen()->zoomTool();
    QCOMPARE(copy->objectName(), QStringLiteral("fullZoom"));
    QVERIFY(copy->isVisible());
    QCOMPARE(copy->state(), ZoomTool::State::Lowest);
    QCOMPARE(copy->pos(), r.zoomTool()->pos());
    // Entering full screen leaves the buttons stopped for a load, yet this tool must still answer.
    // Outside full screen a press on plus at such a time is ignored.
    QVERIFY(r.buttonsStopped());
    h.press(QStringLiteral("plus"), copy->art());
    QCOMPARE(r.curImg(), 1);
    // The step has rebuilt the overlay, so the tool has to be fetched from the new one; the
    // earlier pointer belongs to an overlay that is on its way out.
    copy = r.fullScreen()->zoomTool();
    QCOMPARE(copy->state(), ZoomTool::State::Middle);
    QCOMPARE(r.zoomTool()->state(), ZoomTool::State::Middle);
    // Pressed without a wait, while row 1 may still be loading. Both the overlay's tool and the
    // Self Review's own follow the steps, so leaving full screen finds the right state.
    h.press(QStringLiteral("plus"), copy->art());
    QCOMPARE(r.curImg(), 2);
    QCOMPARE(r.fullScreen()->zoomTool()->state(), ZoomTool::State::Highest);
    QVERIFY(h.waitReady());
    QCOMPARE(h.imageViews().size(), 1);
}

QTEST_MAIN(TestSelfReview)
#include "tst_selfreview.moc"
