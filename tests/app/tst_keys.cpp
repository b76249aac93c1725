/*
 * Drives Self Review through the main window with simulated keys, wheel and mouse, and checks the
 * image index, zoom, labels, full screen, dialogs and button focus. init() gives each test a new
 * stage opened at the same module, with the first image loaded and the window active, since keys
 * need the focus. Stepping between images and switching full screen take time, so a test calls
 * settled() before it relies on the new view. Zoom, labels and panning are read straight after the
 * input.
 */
#include "TestSupport.h"
#include "app/DeepLink.h"
#include "app/Osmira3.h"
#include "assets/Asset.h"
#include "image/Image.h"
#include "nav/Display.h"
#include "nav/Home.h"
#include "nav/Shell.h"
#include "nav/WebLinkAlert.h"
#include "review/FullScreenOverlay.h"
#include "review/SelfReview.h"
#include "util/Clock.h"
#include "util/Pressable.h"

#include <QGraphicsRectItem>
#include <QGraphicsScene>
#include <QPointer>
#include <QTest>
#include <QWheelEvent>

using namespace TestSupport;

// The desktop's keys and mouse on Self Review, through the window as a student uses them.
class TestKeys : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void initTestCase() { Clock::setSpeed(0); }
    void init();
    // Destroys the window after each test, failed ones included, so that no state passes to the
    // next.
    void cleanup() { m_stage.reset(); }
    void arrowsStep();
    void plusAndMinusZoomOneStep();
    void lTogglesTheLabels();
    void fAndF11AndEscapeForFullScreen();
    void escapeClosesADialogAsCancel();
    void wheelOverTheImageZooms();
    void leftDragPansAZoomedImage();
    void tabWalksTheButtonsAndEnterPresses();

private:
    // Valid only once init() has seen the shell, as the pointer is not checked here.
    SelfReview* review() const { return Osmira3::shellObject->display()->selfReview(); }
    bool settled() const;
    // Keys reach the view, which has the window's focus.
    void key(Qt::Key k) const { QTest::keyClick(&m_stage->main(), k); }
    // A point of the image area, in the window, away from the artwork's middle.
    QPoint onImage() const;

    std::unique_ptr<TestStage> m_stage;
};

// Waits until the buttons work again, the current image has loaded and the view it replaced is
// gone. It returns false when the wait runs out, so callers wrap it in QVERIFY.
bool TestKeys::settled() const
{
    return waitFor([this] {
        SelfReview* r = review();
        return !r->buttonsStopped() && r->currentView() && r->currentView()->loaded() &&
               !r->oldView();
    });
}

QPoint TestKeys::onImage() const
{
    const Image* view = review()->currentView();
    // 15 to the right and 40 down from the view's top left corner, taken through the scene into
    // window coordinates.
    const QPointF corner = view->mapToScene(view->boundingRect().topLeft() + QPointF(15, 40));
    return m_stage->main().mapFromScene(corner);
}

void TestKeys::init()
{
    m_stage = std::make_unique<TestStage>(sampleContent());
    DeepLink::openWhenReady(m_stage->main(), QStringLiteral("A_11"), std::nullopt);
    // The module opens only when the application is ready, so the shell may not exist yet when the
    // wait begins.
    QVERIFY(
        waitFor([] { return Osmira3::shellObject && isShown(Osmira3::shellObject->display()); }));
    QVERIFY(settled());
    m_stage->main().activateWindow();
    QVERIFY(QTest::qWaitForWindowActive(&m_stage->main()));
}

void TestKeys::arrowsStep()
{
    key(Qt::Key_Right);
    QVERIFY(settled());
    QCOMPARE(review()->curImg(), 1);
    key(Qt::Key_Left);
    QVERIFY(settled());
    // The first Left went back from 1 to 0. This one wraps round to the other end, whose index is
    // numImgs() itself.
    key(Qt::Key_Left);
    QVERIFY(settled());
    QCOMPARE(review()->curImg(), review()->numImgs());
}

void TestKeys::plusAndMinusZoomOneStep()
{
    const Image* view = review()->currentView();
    const qreal fitted = view->scaleX();
    key(Qt::Key_Plus);
    const qreal once = view->scaleX();
    QVERIFY(once > fitted);
    key(Qt::Key_Plus);
    const qreal twice = view->scaleX();
    QVERIFY(twice > once);
    key(Qt::Key_Minus);
    // Zooming in and out again may leave a small rounding difference. One step back from two still
    // leaves the image zoomed.
    QVERIFY(qAbs(view->scaleX() - once) < 0.02);
    QVERIFY(view->zoomed());
}

void TestKeys::lTogglesTheLabels()
{
    const bool before = review()->labelsShown();
    key(Qt::Key_L);
    QCOMPARE(review()->labelsShown(), !before);
    QCOMPARE(review()->currentView()->showAllLabels(), !before);
    key(Qt::Key_L);
    QCOMPARE(review()->labelsShown(), before);
}

void TestKeys::fAndF11AndEscapeForFullScreen()
{
    key(Qt::Key_F);
    QVERIFY(review()->inFullScreen());
    QVERIFY(settled());
    key(Qt::Key_Right);
    QVERIFY(settled());
    QCOMPARE(review()->curImg(), 1);
    // Full screen takes the view over as its child, and it must return to the review on leaving.
    QCOMPARE(review()->currentView()->parentItem(), review()->fullScreen());
    key(Qt::Key_F11);
    QVERIFY(!review()->inFullScreen());
    QVERIFY(settled());
    key(Qt::Key_F11);
    QVERIFY(review()->inFullScreen());
    key(Qt::Key_Escape);
    QVERIFY(!review()->inFullScreen());
    QCOMPARE(review()->currentView()->parentItem(), review());
}

void TestKeys::escapeClosesADialogAsCancel()
{
    key(Qt::Key_F);
    QVERIFY(review()->inFullScreen());
    // The QPointer becomes null when the dialog is deleted. That may need a turn of the event
    // loop, hence the retrying check below.
    QPointer<nav::WebLinkAlert> alert = new nav::WebLinkAlert(QUrl("https://example.org/"));
    m_stage->main().scene()->addItem(alert);
    // The dialog in front takes Escape, as its cancel button; full screen stays.
    key(Qt::Key_Escape);
    QTRY_VERIFY(!alert);
    QVERIFY(review()->inFullScreen());
    key(Qt::Key_Escape);
    QVERIFY(!review()->inFullScreen());
}

void TestKeys::wheelOverTheImageZooms()
{
    const Image* view = review()->currentView();
    const qreal fitted = view->scaleX();
    const QPoint at = onImage();
    const auto wheel = [this, at](int delta) {
        // The vertical angle delta of 120 is one notch of a usual wheel; the pixel delta stays
        // empty. The event goes to the viewport, which is where a graphics view receives its mouse
        // input.
        QWheelEvent event(at, m_stage->main().viewport()->mapToGlobal(at), {}, {0, delta},
                          Qt::NoButton, Qt::NoModifier, Qt::NoScrollPhase, false);
        QCoreApplication::sendEvent(m_stage->main().viewport(), &event);
    };
    wheel(120);
    QVERIFY(view->scaleX() > fitted);
    wheel(-120);
    QVERIFY(qAbs(view->scaleX() - fitted) < 0.02);
}

void TestKeys::leftDragPansAZoomedImage()
{
    Image* view = review()->currentView();
    key(Qt::Key_Plus);
    const QRectF before = view->artworkRect();
    QWidget* port = m_stage->main().viewport();
    const QPoint from = onImage();
    QTest::mousePress(port, Qt::LeftButton, {}, from);
    // The drag comes in two moves that add up to 60 and 40. The artwork must follow by just that
    // distance and keep its size.
    QTest::mouseMove(port, from + QPoint(30, 20));
    QTest::mouseMove(port, from + QPoint(60, 40));
    QTest::mouseRelease(port, Qt::LeftButton, {}, from + QPoint(60, 40));
    const QRectF after = view->artworkRect();
    QVERIFY2(qAbs(after.x() - before.x() - 60) < 0.5,
             qPrintable(QString::number(after.x() - before.x())));
    QVERIFY(qAbs(after.y() - before.y() - 40) < 0.5);
    QCOMPARE(after.size(), before.size());
}

// Tab goes from button to button of the page shown, each marked while it has the focus; Enter
// presses the one marked.
void TestKeys::tabWalksTheButtonsAndEnterPresses()
{
    QGraphicsScene* scene = m_stage->main().scene();
    // The visible window area, used to prove that the focus mark is not somewhere out of sight.
    const QRectF stage(QPointF(0, 0), m_stage->main().size());
    Pressable* next = review()->nextButton();
    bool reached = false;
    // The limit of 200 turns a tab order that never reaches the button into a failure instead of
    // an endless loop.
    for (int n = 0; n < 200 && !reached; ++n) {
        key(Qt::Key_Tab);
        // Null when nothing has the focus or when the focused item is no Pressable; such stops are
        // passed over.
        auto* focused = dynamic_cast<Pressable*>(scene->focusItem());
        if (!focused)
            continue;
        QVERIFY(focused->isVisible());
        QVERIFY(focused->focusMark() && focused->focusMark()->isVisible());
        QVERIFY(stage.intersects(focused->focusMark()->sceneBoundingRect()));
        reached = focused == next;
    }
    QVERIFY(reached);
    // The loop ended with the focus on the next button, so Enter steps from image 0 to image 1.
    key(Qt::Key_Return);
    QVERIFY(settled());
    QCOMPARE(review()->curImg(), 1);
    key(Qt::Key_Tab);
    QVERIFY(!next->focusMark()->isVisible());
}

QTEST_MAIN(TestKeys)
#include "tst_keys.moc"
