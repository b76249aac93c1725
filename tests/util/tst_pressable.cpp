/*
 * Sends mouse events through a shown QGraphicsView to check what an item's press switch changes.
 * Switched on, the item takes left presses, reports the pointer coming and going and may show a
 * cursor; switched off, presses fall to the item beneath. The view must be exposed before the
 * events are sent.
 */
#include "TestSupport.h"
#include "util/Pressable.h"

#include <QGraphicsScene>
#include <QGraphicsView>
#include <QSignalSpy>
#include <QTest>

namespace {

// A square that takes every press it gets, for what a button above it lets through.
class Square : public Pressable
{
public:
    using Pressable::Pressable;
    QRectF boundingRect() const override { return {0, 0, 40, 40}; }
    void paint(QPainter*, const QStyleOptionGraphicsItem*, QWidget*) override {}
};

} // namespace

class TestPressable : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void pressesAndPassingFollowTheSwitch_data();
    void pressesAndPassingFollowTheSwitch();
    void rightButtonIsNoPress();
};

void TestPressable::pressesAndPassingFollowTheSwitch_data()
{
    QTest::addColumn<bool>("pressable");
    QTest::addColumn<bool>("handCursor");
    QTest::newRow("button") << true << true;
    QTest::newRow("button without hand") << true << false;
    // The hand is asked for here as well, to show that it needs the press switch to be on.
    QTest::newRow("plain") << false << true;
}

void TestPressable::pressesAndPassingFollowTheSwitch()
{
    QFETCH(bool, pressable);
    QFETCH(bool, handCursor);
    QGraphicsScene scene(0, 0, 200, 200);
    auto* below = new Square;
    below->setPressable(true);
    auto* button = new Square;
    // Both squares sit at the origin with equal z values, so the one added last lies on top. The
    // scene owns them from here on.
    scene.addItem(below);
    scene.addItem(button);
    button->setPressable(pressable, handCursor);
    QGraphicsView view(&scene);
    view.show();
    QVERIFY(QTest::qWaitForWindowExposed(&view));
    QSignalSpy pressed(button, &Pressable::pressed);
    QSignalSpy over(button, &Pressable::rollOver);
    QSignalSpy out(button, &Pressable::rollOut);
    QSignalSpy pressedBelow(below, &Pressable::pressed);

    TestSupport::hover(view, button);
    TestSupport::click(view, button);
    // (120, 120) is outside the 40 by 40 square, so the pointer leaves it and rollOut is due.
    TestSupport::hover(view, button, QPointF(120, 120));
    QCOMPARE(pressed.size(), pressable ? 1 : 0);
    QCOMPARE(over.size(), pressable ? 1 : 0);
    QCOMPARE(out.size(), pressable ? 1 : 0);
    // A press the button does not take goes to the item under it.
    QCOMPARE(pressedBelow.size(), pressable ? 0 : 1);
    QCOMPARE(button->hasCursor(), pressable && handCursor);
    QCOMPARE(button->pressable(), pressable);
}

void TestPressable::rightButtonIsNoPress()
{
    QGraphicsScene scene(0, 0, 200, 200);
    auto* button = new Square;
    scene.addItem(button);
    button->setPressable(true);
    QGraphicsView view(&scene);
    view.show();
    QVERIFY(QTest::qWaitForWindowExposed(&view));
    QSignalSpy pressed(button, &Pressable::pressed);
    // mouseClick() takes viewport coordinates, so the middle of the square is mapped from item to
    // scene to view.
    const QPoint at = view.mapFromScene(button->mapToScene(QPointF(20, 20)));
    QTest::mouseClick(view.viewport(), Qt::RightButton, {}, at);
    QCOMPARE(pressed.size(), 0);
    // A left click at the same point does count, which shows that the right click was aimed at the
    // button and was turned down for its button alone.
    QTest::mouseClick(view.viewport(), Qt::LeftButton, {}, at);
    QCOMPARE(pressed.size(), 1);
}

QTEST_MAIN(TestPressable)
#include "tst_pressable.moc"
