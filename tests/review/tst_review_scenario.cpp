/*
 * Walks one Self Review through a whole session on the sample pack, from a deep link to the last
 * layer of a stack and out again. The record comes from DeepLink::recordFor and the rows from the
 * set file, and both go to reloadSr(), after which the test acts through presses on buttons,
 * thumbnails, tabs and the slider track. Every row change is checked with EXPECT_ROW, which also
 * waits for loading to end. The order of the steps matters, as each starts from the row, gallery
 * position and slider state that the one before left.
 */
#include "ReviewFixture.h"
#include "app/App.h"
#include "app/DeepLink.h"
#include "app/Osmira3.h"
#include "assets/Asset.h"
#include "assets/LayerSlider.h"
#include "image/GalleryTab.h"
#include "image/GalleryThumb.h"
#include "image/Image.h"
#include "image/ImageGallery.h"
#include "review/FullScreenOverlay.h"
#include "review/SelfReview.h"
#include "util/Clock.h"
#include "util/TextField.h"
#include "util/Xml.h"

#include <QFile>
#include <QTest>

using namespace ReviewFixture;
using TestSupport::findView;

// A failed check inside expectRow ends the scenario there.
#define EXPECT_ROW(row)                                                                            \
    do {                                                                                           \
        expectRow(h, row);                                                                         \
        if (QTest::currentTestFailed())                                                            \
            return;                                                                                \
    } while (false)

// A whole set of the sample pack, studied as a student would: stepping, picking thumbnails,
// moving through a layer stack and going full screen. After every step exactly one image view
// is left once loading is done, and it shows the row the counter names.
class TestReviewScenario : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void initTestCase() { Clock::setSpeed(0); }
    void studiesTheReproductiveSystem();

private:
    void expectRow(Harness& h, int row);
    void pressThumb(Harness& h, const QString& imageId);
};

void TestReviewScenario::expectRow(Harness& h, int row)
{
    SelfReview& r = h.review();
    // Must come first: until loading is done the replaced view is still on the stage, so the count
    // below would be 2 instead of 1.
    QVERIFY(h.waitReady());
    QCOMPARE(r.curImg(), row);
    const QList<Image*> views = h.imageViews();
    QCOMPARE(views.size(), 1);
    QCOMPARE(views.constFirst(), r.currentView());
    QCOMPARE(r.currentView()->currentEntry(), row);
    QTRY_VERIFY(r.currentView()->loaded());
    QVERIFY(!findView<TextField>(r.currentView(), QStringLiteral("error_tf"))->isVisible());
    // Rows count from 0 and numImgs() is the index of the last one, so both get 1 added: row 0
    // with numImgs() 10 reads "1 of 11".
    QCOMPARE(r.counter()->markup(),
             QStringLiteral("<p><b>%1   of   %2</b></p>").arg(row + 1).arg(r.numImgs() + 1));
}

void TestReviewScenario::pressThumb(Harness& h, const QString& imageId)
{
    const QList<GalleryThumb*>& thumbs = h.review().gallery()->thumbs();
    for (GalleryThumb* thumb : thumbs) {
        if (thumb->imageId() == imageId) {
            h.pressItem(thumb);
            return;
        }
    }
    // Reached when no thumbnail stands for the image; the message is the id looked for.
    QFAIL(qPrintable(imageId));
}

void TestReviewScenario::studiesTheReproductiveSystem()
{
    Harness h(TestSupport::sampleContent());
    QVERIFY(h.stage().waitUntilReady());
    QString error;
    const auto record =
        DeepLink::recordFor(h.stage().app()->xData(), QStringLiteral("A_11"), {}, &error);
    QVERIFY2(record, qPrintable(error));
    QFile file(TestSupport::sampleContent() + QStringLiteral("/data/A_11_sr.xml"));
    QVERIFY(file.open(QIODevice::ReadOnly));
    const std::optional<QDomDocument> set = Xml::parse(file.readAll());
    QVERIFY(set);

    SelfReview& r = h.review();
    LayerSlider* slider = r.layerTool();
    r.reloadSr(*record, *set);
    EXPECT_ROW(0);
    QCOMPARE(r.numImgs(), 10);
    QVERIFY(slider->isVisible());
    QCOMPARE(slider->sliderTicArray().size(), 4);

    h.press(QStringLiteral("sr_next_btn"));
    EXPECT_ROW(1);
    // The slider head rests 5 pixels above the tick of the layer shown; row 1 is the second layer,
    // so tick 1.
    QCOMPARE(slider->head()->y(), slider->sliderTicArray().at(1)->y() - 5);
    h.press(QStringLiteral("sr_back_btn"));
    EXPECT_ROW(0);
    // Back from row 0 wraps to the last row, 10, which lies outside the stack, so the slider goes.
    h.press(QStringLiteral("sr_back_btn"));
    EXPECT_ROW(10);
    QVERIFY(!slider->isVisible());
    QCOMPARE(r.gallery()->framedThumb()->imageId(), QStringLiteral("A2413"));

    // open() is true while the gallery is lowered and false once it is raised, so the press below
    // has to turn it false.
    QTRY_VERIFY(r.gallery()->open());
    h.press(QStringLiteral("showGallery_btn"));
    QTRY_VERIFY(!r.gallery()->open());
    // The row shows the female images; the male tab brings its thumbnails back into view.
    GalleryTab* male = r.gallery()->tabsArray().at(0);
    h.pressItem(male);
    QVERIFY(male->hglt());
    QVERIFY(!r.buttonsStopped());
    QTRY_COMPARE(r.gallery()->row()->x(), male->x());
    pressThumb(h, QStringLiteral("A2406"));
    EXPECT_ROW(5);
    // The row is already up, so this second press must start no load, and the buttons stay in use.
    pressThumb(h, QStringLiteral("A2406"));
    QVERIFY(!r.buttonsStopped());
    // The first thumbnail has scrolled out of view: the left arrow, held, brings it back.
    ImageGallery* gallery = r.gallery();
    TestSupport::press(h.stage().main(), gallery->leftArrow());
    QTRY_COMPARE(gallery->row()->x(), gallery->origScrollX());
    TestSupport::release(h.stage().main(), gallery->leftArrow());
    pressThumb(h, QStringLiteral("A2401"));
    EXPECT_ROW(0);
    QVERIFY(slider->isVisible());

    // The tick's position is in the slider's coordinates and the press needs the track's, hence
    // the mapping; x is simply the middle of the track.
    const QPointF onTrack(
        slider->track()->boundingRect().center().x(),
        slider->track()->mapFromItem(slider, slider->sliderTicArray().at(3)->pos()).y());
    h.pressItem(slider->track(), onTrack);
    EXPECT_ROW(3);

    h.press(QStringLiteral("sr_expand_btn"));
    EXPECT_ROW(3);
    QVERIFY(r.inFullScreen());
    // Full screen takes the slider itself, not a copy, so the same pointer serves until the exit
    // below hands it back.
    QCOMPARE(slider->parentItem(), r.fullScreen());
    h.pressItem(r.fullScreen()->nextButton());
    EXPECT_ROW(4);
    QCOMPARE(r.currentView()->parentItem(), r.fullScreen());
    QVERIFY(!slider->isVisible());
    h.pressItem(r.fullScreen()->backButton());
    EXPECT_ROW(3);
    QVERIFY(slider->isVisible());
    QCOMPARE(slider->head()->y(), slider->sliderTicArray().at(3)->y() - 5);
    h.pressItem(r.fullScreen()->exitButton());
    EXPECT_ROW(3);
    QCOMPARE(slider->parentItem(), &r);
    QCOMPARE(r.currentView()->parentItem(), &r);

    h.press(QStringLiteral("sr_next_btn"));
    EXPECT_ROW(4);
    QVERIFY(!slider->isVisible());
}

QTEST_MAIN(TestReviewScenario)
#include "tst_review_scenario.moc"
