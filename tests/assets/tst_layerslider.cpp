/*
 * Checks where the layer slider puts its ticks, numbers and head, which tick a position picks, and
 * how the loading animation starts, stops and rewinds. The Slider fixture fixes the track at 200
 * pixels from y 0, so build() with n layers spaces the ticks 200 / (n + 1) apart. The head rests 5
 * pixels above the y of its tick, and both build() and pick() move it.
 */
#include "assets/Asset.h"
#include "assets/LayerSlider.h"
#include "assets/LoadingAnimation.h"
#include "util/Clock.h"
#include "util/TextField.h"
#include "util/TextManager.h"

#include <QSignalSpy>
#include <QTest>
#include <QTextDocument>

namespace {

// A slider whose track is 200 high at y 0, as the examples have it.
struct Slider
{
    Slider()
    {
        tm.newStyle(QStringLiteral("n"), QStringLiteral("p"), {.fontSize = 20});
        slider.track()->setSize({slider.track()->width(), 200});
        slider.track()->setY(0);
    }
    // Declared before the slider, which takes it in its constructor: members are built in this
    // order and destroyed in reverse.
    TextManager tm;
    LayerSlider slider{tm, QStringLiteral("n")};
};

} // namespace

class TestLayerSlider : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    // Set once for the whole class and not restored. The loading animation has to move even at
    // this speed.
    void initTestCase() { Clock::setSpeed(0); }
    void putsOneNumberedTickPerLayer();
    void picksTheNearestTickTheUpperOnATie_data();
    void picksTheNearestTickTheUpperOnATie();
    void hidesAndEmptiesOnReset();
    void loadingAnimationRunsOnlyWhenStarted();
};

void TestLayerSlider::putsOneNumberedTickPerLayer()
{
    Slider s;
    s.slider.build(4, 3);
    const QList<Asset*>& ticks = s.slider.sliderTicArray();
    QCOMPARE(ticks.size(), 4);
    for (int k = 0; k < 4; ++k) {
        // Four layers cut the track into five parts of 40, so the ticks stand at 40, 80, 120 and
        // 160 and none lies on an end.
        QCOMPARE(ticks.at(k)->pos(), QPointF(-10, 40 * (k + 1)));
        Asset* number = s.slider.sliderTextArray().at(k);
        // findChild() searches QObject children, while a text field may be attached only as a
        // graphics child, so the loop below looks there too.
        auto* field = number->findChild<TextField*>(QStringLiteral("text_tf"));
        if (!field) {
            const QList<QGraphicsItem*> children = number->childItems();
            for (QGraphicsItem* child : children) {
                if (auto* f = dynamic_cast<TextField*>(child))
                    field = f;
            }
        }
        QVERIFY(field);
        QCOMPARE(field->document()->toPlainText(), QString::number(k + 1));
        QCOMPARE(number->pos(), QPointF(-30, ticks.at(k)->y() - field->height() / 2 + 2));
    }
    // The second argument of build() counts from 1: 3 puts the head on the third tick, 120 - 5 =
    // 115.
    QCOMPARE(s.slider.head()->y(), 115.0);
    QCOMPARE(s.slider.rectTrack().top(), 5.0);
    QCOMPARE(s.slider.rectTrack().bottom(), 200.0);
    QCOMPARE(s.slider.rectTrack().left(), s.slider.head()->x());
    QVERIFY(s.slider.isVisible());
    QCOMPARE(s.slider.scale(), 0.5);
}

void TestLayerSlider::picksTheNearestTickTheUpperOnATie_data()
{
    QTest::addColumn<qreal>("y");
    QTest::addColumn<int>("index");
    // Ticks 2 and 3 are at 80 and 120, so 100 is 20 away from both and the upper one, index 1,
    // wins. At 100.5 the lower tick is nearer, 19.5 against 20.5.
    QTest::newRow("drop between ticks 2 and 3") << 100.0 << 1;
    QTest::newRow("above the first") << 0.0 << 0;
    QTest::newRow("just below the middle") << 100.5 << 2;
    QTest::newRow("past the last") << 300.0 << 3;
}

void TestLayerSlider::picksTheNearestTickTheUpperOnATie()
{
    QFETCH(qreal, y);
    QFETCH(int, index);
    Slider s;
    s.slider.build(4, 3);
    QCOMPARE(s.slider.pick(y), index);
    // pick() returns the index and also snaps the head: index 2 gives 120 - 5 = 115.
    QCOMPARE(s.slider.head()->y(), 40.0 * (index + 1) - 5);
}

void TestLayerSlider::hidesAndEmptiesOnReset()
{
    Slider s;
    s.slider.build(3, 1);
    s.slider.resetSlider();
    QVERIFY(!s.slider.isVisible());
    QVERIFY(s.slider.sliderTicArray().isEmpty());
    QVERIFY(s.slider.sliderTextArray().isEmpty());
    // Without ticks there is nothing to pick, and -1 says so; callers must not use it as an index.
    QCOMPARE(s.slider.pick(50), -1);
    // A position outside the stack puts the head on the nearest end.
    s.slider.build(3, 7);
    // Three layers stand at 50, 100 and 150, so position 7 ends on the last one with the head at
    // 145.
    QCOMPARE(s.slider.head()->y(), s.slider.sliderTicArray().at(2)->y() - 5);
}

void TestLayerSlider::loadingAnimationRunsOnlyWhenStarted()
{
    LoadingAnimation loading;
    QVERIFY(!loading.isRunning());
    loading.restart();
    QVERIFY(loading.isRunning());
    const qreal first = loading.bead()->x();
    QTRY_VERIFY(loading.bead()->x() != first);
    loading.stop();
    QVERIFY(!loading.isRunning());
    loading.restart();
    // restart() rewinds to the first frame instead of going on from where stop() left the bead.
    QCOMPARE(loading.frame(), 0);
    QCOMPARE(loading.bead()->x(), first);
}

QTEST_MAIN(TestLayerSlider)
#include "tst_layerslider.moc"
