/*
 * Drives an AudioSliderassets through a real view with simulated mouse input, checking its value,
 * icon state, folding and painted pixels. The fixture builds a new scene, view and slider for each
 * test, so no drag or fold state carries over. Points in slider coordinates go through toView() to
 * viewport pixels before they reach QTest. The value tests share dragKnobTo(), which unfolds the
 * slider when needed and leaves it unfolded. The last test works from a screen grab, which
 * stateLookedLike() matches against the icon artwork.
 */
#include "TestSupport.h"
#include "assets/Asset.h"
#include "nav/AudioSliderassets.h"
#include "util/Clock.h"

#include <QGraphicsEffect>
#include <QGraphicsScene>
#include <QGraphicsView>
#include <QPainter>
#include <QSvgRenderer>
#include <QTest>

using namespace TestSupport;

class TestVolume : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    // Qt Test runs init() and cleanup() around each data row too, so every row starts from a
    // folded slider at 100.
    void init();
    void cleanup();
    void iconStates_data();
    void iconStates();
    void startsFoldedAtFullVolume();
    void clickOnIconFoldsAndUnfolds();
    void dragSetsValue_data();
    void dragSetsValue();
    void knobStaysOnTrack_data();
    void knobStaysOnTrack();
    void leavingWhileDraggingFolds();
    void pointerLeavingFolds();
    void iconShowsTheLevelOnScreen();

private:
    QPointF toView(QPointF local) const;
    QImage iconOnScreen() const;
    int stateLookedLike(const QImage& shown) const;
    void dragKnobTo(qreal y);
    std::unique_ptr<QGraphicsScene> m_scene;
    std::unique_ptr<QGraphicsView> m_view;
    // Owned by m_scene once added there; it dangles after cleanup() until the next init() assigns
    // it.
    AudioSliderassets* m_volume = nullptr;
};

void TestVolume::init()
{
    // Set before the slider is constructed; cleanup() puts 1 back, so the speed does not outlast
    // the test.
    Clock::setSpeed(0);
    m_scene = std::make_unique<QGraphicsScene>(0, 0, 200, 240);
    m_view = std::make_unique<QGraphicsView>(m_scene.get());
    // The view is larger than the 200 by 240 scene, and Qt would centre the scene in the spare
    // room by default. Pinned top left, scene and viewport coordinates coincide.
    m_view->setAlignment(Qt::AlignLeft | Qt::AlignTop);
    m_view->resize(220, 260);
    m_volume = new AudioSliderassets;
    m_scene->addItem(m_volume);
    m_volume->setPos(40, 20);
    m_view->show();
    // Mouse events and grabs need a window that is really on screen.
    QVERIFY(QTest::qWaitForWindowExposed(m_view.get()));
}

void TestVolume::cleanup()
{
    // The view only refers to the scene, so it goes first; deleting the scene then deletes the
    // slider with it.
    m_view.reset();
    m_scene.reset();
    Clock::setSpeed(1);
}

void TestVolume::iconStates_data()
{
    QTest::addColumn<int>("value");
    QTest::addColumn<int>("state");
    // The rows sit on both sides of each threshold: 67 to 100 is state 4, 34 to 66 state 3, 1 to
    // 33 state 2, and only 0 gives state 1.
    QTest::newRow("100") << 100 << 4;
    QTest::newRow("67") << 67 << 4;
    QTest::newRow("66") << 66 << 3;
    QTest::newRow("34") << 34 << 3;
    QTest::newRow("33") << 33 << 2;
    QTest::newRow("1") << 1 << 2;
    QTest::newRow("0") << 0 << 1;
}

void TestVolume::iconStates()
{
    QFETCH(int, value);
    QFETCH(int, state);
    QCOMPARE(AudioSliderassets::stateFor(value), state);
}

void TestVolume::startsFoldedAtFullVolume()
{
    QCOMPARE(m_volume->volume(), 100);
    QCOMPARE(m_volume->iconState(), 4);
    QVERIFY(!m_volume->isUnfolded());
    QVERIFY(!m_volume->bg_mc()->isVisible());
    QVERIFY(!m_volume->track_mc()->isVisible());
    QVERIFY(!m_volume->handle_mc()->isVisible());
    QCOMPARE(m_volume->track_mc()->pos(), QPointF(11, 40));
    QCOMPARE(m_volume->handle_mc()->pos(), QPointF(12, 40));
    QCOMPARE(m_volume->icon_mc()->pos(), QPointF(2, 2));
    QVERIFY(m_volume->hasCursor());
}

void TestVolume::clickOnIconFoldsAndUnfolds()
{
    // A press alone does nothing: the icon waits for the completed click.
    press(*m_view, m_volume->icon_mc());
    QVERIFY(!m_volume->isUnfolded());
    release(*m_view, m_volume->icon_mc());
    QVERIFY(m_volume->isUnfolded());
    QVERIFY(m_volume->bg_mc()->isVisible() && m_volume->handle_mc()->isVisible());
    // The effect stays installed and is merely switched with the fold state, so it can still be
    // queried after folding.
    QVERIFY(m_volume->icon_mc()->graphicsEffect()->isEnabled());
    click(*m_view, m_volume->icon_mc());
    QVERIFY(!m_volume->isUnfolded());
    QVERIFY(!m_volume->icon_mc()->graphicsEffect()->isEnabled());
}

QPointF TestVolume::toView(QPointF local) const
{
    // mapFromScene() rounds to whole pixels. With the slider at (40, 20), local (11, 40) becomes
    // (51, 60).
    return m_view->mapFromScene(m_volume->mapToScene(local));
}

// Unfolds the control if needed, takes the knob by its centre and lets go with its top at y.
void TestVolume::dragKnobTo(qreal y)
{
    if (!m_volume->isUnfolded())
        click(*m_view, m_volume->icon_mc());
    // A failing QVERIFY returns from this helper only: the calling test is marked failed but
    // carries on.
    QVERIFY(m_volume->isUnfolded());
    const Asset* knob = m_volume->handle_mc();
    // pos() is in the parent's coordinates while toView() expects the slider's, so the knob has to
    // be an unscaled direct child of the slider.
    const QPointF grab = knob->pos() + knob->boundingRect().center();
    QTest::mousePress(m_view->viewport(), Qt::LeftButton, {}, toView(grab).toPoint());
    QVERIFY(m_volume->isDragging());
    // The knob is held by its centre, so the pointer aims half a knob height below the wanted top.
    // For a knob 10 high and y = 73 it goes to 78.
    const QPointF to(grab.x(), y + knob->boundingRect().height() / 2);
    QTest::mouseMove(m_view->viewport(), toView(to).toPoint());
    QTest::mouseRelease(m_view->viewport(), Qt::LeftButton, {}, toView(to).toPoint());
    QVERIFY(!m_volume->isDragging());
}

void TestVolume::dragSetsValue_data()
{
    QTest::addColumn<qreal>("offset");
    QTest::addColumn<int>("value");
    QTest::addColumn<int>("state");
    // The track is 100 pixels high: each pixel below its top is one step down.
    QTest::newRow("top") << 0.0 << 100 << 4;
    // 100 - 33 = 67 is the lowest value in state 4; one pixel further down gives 66 and state 3.
    QTest::newRow("67") << 33.0 << 67 << 4;
    QTest::newRow("66") << 34.0 << 66 << 3;
    QTest::newRow("34") << 66.0 << 34 << 3;
    QTest::newRow("33") << 67.0 << 33 << 2;
    QTest::newRow("bottom") << 100.0 << 0 << 1;
}

void TestVolume::dragSetsValue()
{
    QFETCH(qreal, offset);
    QFETCH(int, value);
    QFETCH(int, state);
    // The offsets in the table match their values only on a track exactly 100 long, so that is
    // checked first.
    QCOMPARE(m_volume->max_y() - m_volume->min_y(), 100.0);
    dragKnobTo(m_volume->min_y() + offset);
    QCOMPARE(m_volume->handle_mc()->y(), m_volume->min_y() + offset);
    QCOMPARE(m_volume->volume(), value);
    QCOMPARE(m_volume->iconState(), state);
}

void TestVolume::knobStaysOnTrack_data()
{
    QTest::addColumn<qreal>("beyond");
    QTest::addColumn<int>("value");
    QTest::newRow("past the bottom") << 130.0 << 0;
    QTest::newRow("past the top") << -30.0 << 100;
}

void TestVolume::knobStaysOnTrack()
{
    QFETCH(qreal, beyond);
    QFETCH(int, value);
    // The knob starts at the top with value 100, where the "past the top" row would pass without
    // any movement. Starting from the middle makes both rows depend on a real drag.
    dragKnobTo(m_volume->min_y() + 50);
    dragKnobTo(m_volume->min_y() + beyond);
    QVERIFY(m_volume->handle_mc()->y() >= m_volume->min_y());
    QVERIFY(m_volume->handle_mc()->y() <= m_volume->max_y());
    QCOMPARE(m_volume->volume(), value);
}

void TestVolume::leavingWhileDraggingFolds()
{
    click(*m_view, m_volume->icon_mc());
    const Asset* knob = m_volume->handle_mc();
    const QPointF grab = knob->pos() + knob->boundingRect().center();
    QTest::mousePress(m_view->viewport(), Qt::LeftButton, {}, toView(grab).toPoint());
    QVERIFY(m_volume->isDragging());
    // The move alone has to end the drag and fold the slider, while the button is still down.
    QTest::mouseMove(m_view->viewport(), toView(grab + QPointF(120, 0)).toPoint());
    QVERIFY(!m_volume->isDragging());
    QVERIFY(!m_volume->isUnfolded());
    // This release arrives after the drag has ended and must not unfold the slider again.
    QTest::mouseRelease(m_view->viewport(), Qt::LeftButton, {},
                        toView(grab + QPointF(120, 0)).toPoint());
    QVERIFY(!m_volume->isUnfolded());
}

void TestVolume::pointerLeavingFolds()
{
    click(*m_view, m_volume->icon_mc());
    // No button is held here: the first point keeps the slider open, the second, 95 further right
    // at the same height, folds it.
    hover(*m_view, m_volume->bg_mc(), QPointF(5, 150));
    QVERIFY(m_volume->isUnfolded());
    hover(*m_view, m_volume->bg_mc(), QPointF(100, 150));
    QVERIFY(!m_volume->isUnfolded());
    QVERIFY(!m_volume->bg_mc()->isVisible());
}

// The icon as the window shows it: the viewport grabbed, cut to the icon's rectangle.
QImage TestVolume::iconOnScreen() const
{
    const Asset* icon = m_volume->icon_mc();
    const QRect area = m_view->mapFromScene(icon->sceneBoundingRect()).boundingRect();
    // A fixed format lets grabs be compared with each other and with the drawings in
    // stateLookedLike(). On a high-DPI screen the grab can have more pixels than area.
    return m_view->viewport()->grab(area).toImage().convertToFormat(QImage::Format_RGB32);
}

// The state whose drawing the shown icon is closest to: the artwork's body with one state's
// part, drawn on the window's background.
int TestVolume::stateLookedLike(const QImage& shown) const
{
    QSvgRenderer artwork(QStringLiteral(":/assets/AudioSliderIcon.svg"));
    const QRectF whole(QPointF(0, 0), artwork.viewBoxF().size());
    int best = 0;
    qint64 bestDistance = std::numeric_limits<qint64>::max();
    for (int state = 1; state <= 4; ++state) {
        QImage drawn(shown.size(), QImage::Format_RGB32);
        drawn.fill(m_view->viewport()->palette().color(QPalette::Base));
        QPainter painter(&drawn);
        painter.setRenderHint(QPainter::Antialiasing);
        // Scales the artwork to the pixel size of the grab, whatever the screen's pixel ratio.
        painter.scale(drawn.width() / whole.width(), drawn.height() / whole.height());
        // The body is painted first and the state's part over it. Passing each element's own
        // bounds keeps it in place; without them Qt would stretch it over the whole image.
        for (const QString& id : {QStringLiteral("body"), QStringLiteral("state%1").arg(state)})
            artwork.render(&painter, id, artwork.boundsOnElement(id));
        painter.end();
        qint64 distance = 0;
        for (int y = 0; y < shown.height(); ++y) {
            for (int x = 0; x < shown.width(); ++x) {
                const QRgb a = shown.pixel(x, y);
                const QRgb b = drawn.pixel(x, y);
                // Adds the channel differences: (200, 100, 50) against (190, 100, 70) counts 10 +
                // 0 + 20 = 30.
                distance += std::abs(qRed(a) - qRed(b)) + std::abs(qGreen(a) - qGreen(b)) +
                            std::abs(qBlue(a) - qBlue(b));
            }
        }
        // The strict comparison keeps the lower state on a tie.
        if (distance < bestDistance) {
            bestDistance = distance;
            best = state;
        }
    }
    return best;
}

// What the student sees, not only the state the control records: the icon on screen changes
// with the level, folded and unfolded.
void TestVolume::iconShowsTheLevelOnScreen()
{
    QCOMPARE(stateLookedLike(iconOnScreen()), 4);
    // While unfolded, the icon is painted through its graphics effect, which stateLookedLike()
    // does not reproduce. The unfolded check therefore compares two grabs instead.
    const QImage loudUnfolded = [this] {
        click(*m_view, m_volume->icon_mc());
        return iconOnScreen();
    }();
    dragKnobTo(m_volume->max_y());
    QCOMPARE(m_volume->iconState(), 1);
    QVERIFY(iconOnScreen() != loudUnfolded);
    click(*m_view, m_volume->icon_mc());
    QVERIFY(!m_volume->isUnfolded());
    QCOMPARE(stateLookedLike(iconOnScreen()), 1);
    click(*m_view, m_volume->icon_mc());
    // Halfway down gives 50, inside the 34 to 66 range of state 3.
    dragKnobTo(m_volume->min_y() + 50);
    click(*m_view, m_volume->icon_mc());
    QCOMPARE(stateLookedLike(iconOnScreen()), 3);
}

QTEST_MAIN(TestVolume)
#include "tst_volume.moc"
