#include "TestSupport.h"
#include "assets/Asset.h"
#include "nav/AudioSliderassets.h"
#include "util/Clock.h"

#include <QGraphicsEffect>
#include <QGraphicsScene>
#include <QGraphicsView>
#include <QTest>

using namespace TestSupport;

class TestVolume : public QObject
{
    Q_OBJECT

private Q_SLOTS:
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

private:
    QPointF toView(QPointF local) const;
    void dragKnobTo(qreal y);
    std::unique_ptr<QGraphicsScene> m_scene;
    std::unique_ptr<QGraphicsView> m_view;
    AudioSliderassets* m_volume = nullptr;
};

void TestVolume::init()
{
    Clock::setSpeed(0);
    m_scene = std::make_unique<QGraphicsScene>(0, 0, 200, 240);
    m_view = std::make_unique<QGraphicsView>(m_scene.get());
    m_view->setAlignment(Qt::AlignLeft | Qt::AlignTop);
    m_view->resize(220, 260);
    m_volume = new AudioSliderassets;
    m_scene->addItem(m_volume);
    m_volume->setPos(40, 20);
    m_view->show();
    QVERIFY(QTest::qWaitForWindowExposed(m_view.get()));
}

void TestVolume::cleanup()
{
    m_view.reset();
    m_scene.reset();
    Clock::setSpeed(1);
}

void TestVolume::iconStates_data()
{
    QTest::addColumn<int>("value");
    QTest::addColumn<int>("state");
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
    QVERIFY(m_volume->icon_mc()->graphicsEffect()->isEnabled());
    click(*m_view, m_volume->icon_mc());
    QVERIFY(!m_volume->isUnfolded());
    QVERIFY(!m_volume->icon_mc()->graphicsEffect()->isEnabled());
}

QPointF TestVolume::toView(QPointF local) const
{
    return m_view->mapFromScene(m_volume->mapToScene(local));
}

// Unfolds the control if needed, takes the knob by its centre and lets go with its top at y.
void TestVolume::dragKnobTo(qreal y)
{
    if (!m_volume->isUnfolded())
        click(*m_view, m_volume->icon_mc());
    QVERIFY(m_volume->isUnfolded());
    const Asset* knob = m_volume->handle_mc();
    const QPointF grab = knob->pos() + knob->boundingRect().center();
    QTest::mousePress(m_view->viewport(), Qt::LeftButton, {}, toView(grab).toPoint());
    QVERIFY(m_volume->isDragging());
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
    QTest::mouseMove(m_view->viewport(), toView(grab + QPointF(120, 0)).toPoint());
    QVERIFY(!m_volume->isDragging());
    QVERIFY(!m_volume->isUnfolded());
    QTest::mouseRelease(m_view->viewport(), Qt::LeftButton, {},
                        toView(grab + QPointF(120, 0)).toPoint());
    QVERIFY(!m_volume->isUnfolded());
}

void TestVolume::pointerLeavingFolds()
{
    click(*m_view, m_volume->icon_mc());
    hover(*m_view, m_volume->bg_mc(), QPointF(5, 150));
    QVERIFY(m_volume->isUnfolded());
    hover(*m_view, m_volume->bg_mc(), QPointF(100, 150));
    QVERIFY(!m_volume->isUnfolded());
    QVERIFY(!m_volume->bg_mc()->isVisible());
}

QTEST_MAIN(TestVolume)
#include "tst_volume.moc"
