#include "TestSupport.h"
#include "app/DeepLink.h"
#include "app/Osmira3.h"
#include "assess/Lab.h"
#include "assess/Quiz.h"
#include "assets/Asset.h"
#include "image/Image.h"
#include "image/ImageGallery.h"
#include "nav/Display.h"
#include "nav/Shell.h"
#include "review/SelfReview.h"
#include "util/Clock.h"

#include <QGraphicsRectItem>
#include <QGraphicsScene>
#include <QTest>

using namespace TestSupport;

// The window on the desktop: every view fits the stage at every size from the minimum up, and no
// image draws outside Self Review's frame, while the window is resized with an entry open.
class TestWindow : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void initTestCase() { Clock::setSpeed(0); }
    void refusesASizeBelowTheMinimum();
    void resizesWithSelfReviewOpen();

private:
    void expectEverythingFits(const Osmira3& main);
};

namespace {

// What of the item can show: its scene rectangle within every clipping ancestor.
QRectF shownRect(const QGraphicsItem* item)
{
    QRectF rect = item->sceneBoundingRect();
    for (const QGraphicsItem* up = item->parentItem(); up; up = up->parentItem()) {
        if (up->flags() & QGraphicsItem::ItemClipsChildrenToShape)
            rect &= up->mapToScene(up->shape()).boundingRect();
    }
    return rect;
}

bool waitReviewReady(SelfReview* review)
{
    return waitFor([review] {
        return !review->buttonsStopped() && review->currentView() &&
               review->currentView()->loaded() && !review->oldView();
    });
}

// The frame of Self Review in scene coordinates: its image area below the toolbar.
QRectF frameOf(const SelfReview* review)
{
    return review->mapRectToScene(QRectF(Common::IMAGE_OFFSET_LEFT, Common::IMAGETOOLBAR_HEIGHT,
                                         review->imageWidth(), review->imageHeight()));
}

bool within(const QRectF& inner, const QRectF& outer, qreal slack = 1.5)
{
    return inner.isEmpty() || outer.adjusted(-slack, -slack, slack, slack).contains(inner);
}

QString describe(const QRectF& r)
{
    return QStringLiteral("(%1, %2, %3 x %4)").arg(r.x()).arg(r.y()).arg(r.width()).arg(r.height());
}

} // namespace

void TestWindow::refusesASizeBelowTheMinimum()
{
    TestStage stage(sampleContent());
    QVERIFY(stage.waitUntilReady());
    stage.resize({800, 600});
    QCOMPARE(stage.main().size(), QSize(1024, 768));
    stage.resize({900, 1000});
    QCOMPARE(stage.main().size(), QSize(1024, 1000));
}

void TestWindow::expectEverythingFits(const Osmira3& main)
{
    const QRectF stageRect(0, 0, Osmira3::DStageWidth, Osmira3::DStageHeight);
    QCOMPARE(QSizeF(main.size()), stageRect.size());
    const QList<QGraphicsItem*> items = main.scene()->items();
    for (const QGraphicsItem* item : items) {
        if (!item->isVisible() || item->opacity() == 0)
            continue;
        const QRectF shown = shownRect(item);
        // The gallery's parts slide out of view below the stage; what is out of view is fine.
        if (!shown.intersects(stageRect.adjusted(1.5, 1.5, -1.5, -1.5)))
            continue;
        const QGraphicsObject* object = item->toGraphicsObject();
        QVERIFY2(within(shown, stageRect),
                 qPrintable((object ? object->objectName() : QStringLiteral("item")) + u' ' +
                            describe(shown) + QStringLiteral(" on ") + describe(stageRect)));
    }
    SelfReview* review = Osmira3::shellObject->display()->selfReview();
    const QRectF frame = frameOf(review);
    QVERIFY(within(frame, stageRect));
    QVERIFY(within(review->mapRectToScene(review->blueBorder()->rect()), stageRect));
    // The activities' borders, drawn or not, end inside the panel behind them, with their pen.
    const nav::Display* host = Osmira3::shellObject->display();
    const QRectF panel = host->background()->sceneBoundingRect();
    for (const QGraphicsRectItem* border :
         {review->blueBorder(), host->quiz()->frame(), host->lab()->frame()}) {
        const QRectF drawn = border->sceneBoundingRect();
        QVERIFY2(within(drawn, panel, 0.01), qPrintable(describe(drawn) + u' ' + describe(panel)));
    }
    for (const Image* view : {review->currentView(), review->oldView()}) {
        if (!view)
            continue;
        QVERIFY(view->flags() & QGraphicsItem::ItemClipsChildrenToShape);
        const QRectF clip = view->mapToScene(view->shape()).boundingRect();
        QVERIFY2(within(clip, frame, 0.01), qPrintable(describe(clip) + u' ' + describe(frame)));
    }
}

void TestWindow::resizesWithSelfReviewOpen()
{
    TestStage stage(sampleContent());
    Osmira3& main = stage.main();
    DeepLink::openWhenReady(main, QStringLiteral("A_11"), std::nullopt);
    QVERIFY(
        waitFor([] { return Osmira3::shellObject && isShown(Osmira3::shellObject->display()); }));
    SelfReview* review = Osmira3::shellObject->display()->selfReview();
    QVERIFY(waitReviewReady(review));
    expectEverythingFits(main);

    stage.resize({1280, 900});
    expectEverythingFits(main);
    const QSizeF small = review->currentView()->boundingRect().size();
    QCOMPARE(small, QSizeF(1024 - 282, 768 - 230));

    review->next();
    QVERIFY(waitReviewReady(review));
    // The next image fills the new area, and its artwork stays inside it.
    const Image* large = review->currentView();
    QCOMPARE(large->boundingRect().size(), QSizeF(1280 - 282, 900 - 230));
    QVERIFY(within(large->artworkRect(), large->boundingRect(), 0.01));
    expectEverythingFits(main);

    stage.resize({1024, 768});
    // The large view is clipped to the smaller frame until the next step replaces it.
    QCOMPARE(review->currentView(), large);
    expectEverythingFits(main);
    review->next();
    QVERIFY(waitReviewReady(review));
    QCOMPARE(review->currentView()->boundingRect().size(), small);
    expectEverythingFits(main);

    review->enterFullScreen();
    QVERIFY(waitReviewReady(review));
    stage.resize({1280, 900});
    QVERIFY(waitReviewReady(review));
    const Image* full = review->currentView();
    const QRectF stretched = full->mapRectToScene(full->frameRect());
    QVERIFY2(within(stretched, QRectF(0, 60, 1280, 900 - 60), 0.01),
             qPrintable(describe(stretched)));
    QVERIFY(qAbs(stretched.width() - 1280) < 0.01);
    review->leaveFullScreen();
    QVERIFY(waitReviewReady(review));
    expectEverythingFits(main);
}

QTEST_MAIN(TestWindow)
#include "tst_window.moc"
