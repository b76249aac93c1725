/*
 * Checks that durations, single shots and timers follow one speed factor shared by the whole
 * process. Tests set the speed before they ask for a duration or a timer, and it is put back to
 * 1.0 after each of them.
 */
#include "util/Clock.h"

#include <QElapsedTimer>
#include <QTest>
#include <QTimer>

class ClockTest : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void cleanup();
    void durations_data();
    void durations();
    void singleShotWaitsForTheEventLoop();
    void singleShotDiesWithItsContext();
    void timersTakeTheClockSpeed();
};

// Qt Test calls this after every test function and data row, even a failed one, so no speed leaks
// into the next.
void ClockTest::cleanup()
{
    Clock::setSpeed(1.0);
}

void ClockTest::durations_data()
{
    QTest::addColumn<double>("speed");
    QTest::addColumn<int>("ms2000");
    QTest::addColumn<int>("frames30");
    QTest::addColumn<int>("interval");
    // A frame lasts 1000 / 30 = 33.3 ms, cut to 33; at speed 0.5 it is 66.7, cut to 66. At speed 0
    // and at 1000 the interval stays at 1.
    QTest::newRow("real time") << 1.0 << 2000 << 1000 << 33;
    QTest::newRow("four times faster") << 4.0 << 500 << 250 << 8;
    QTest::newRow("slowed down") << 0.5 << 4000 << 2000 << 66;
    QTest::newRow("at once") << 0.0 << 0 << 0 << 1;
    QTest::newRow("very fast") << 1000.0 << 2 << 1 << 1;
}

void ClockTest::durations()
{
    QFETCH(double, speed);
    QFETCH(int, ms2000);
    QFETCH(int, frames30);
    QFETCH(int, interval);
    Clock::setSpeed(speed);
    QCOMPARE(Clock::speed(), speed);
    QCOMPARE(Clock::ms(2000), ms2000);
    QCOMPARE(Clock::frames(30), frames30);
    QCOMPARE(Clock::frameInterval(), interval);
    QCOMPARE(Clock::ms(-5), 0);
}

void ClockTest::singleShotWaitsForTheEventLoop()
{
    Clock::setSpeed(0.0);
    QObject context;
    int calls = 0;
    Clock::singleShot(2000, &context, [&calls] { ++calls; });
    // Even with no delay the call must come from the event loop, not from inside singleShot().
    QCOMPARE(calls, 0);
    QTRY_COMPARE(calls, 1);

    Clock::setSpeed(10.0);
    QElapsedTimer elapsed;
    elapsed.start();
    Clock::singleShot(2000, &context, [&calls] { ++calls; });
    QTRY_COMPARE(calls, 2);
    // 2000 ms at speed 10 are 200 ms; the lower limit leaves room for timers that fire a little
    // early.
    QVERIFY(elapsed.elapsed() >= 150);
}

void ClockTest::singleShotDiesWithItsContext()
{
    Clock::setSpeed(0.0);
    int calls = 0;
    {
        QObject context;
        Clock::singleShot(10, &context, [&calls] { ++calls; });
    }
    // Waits well past the shot, which would have fired by now had the context lived.
    QTest::qWait(30);
    QCOMPARE(calls, 0);
}

void ClockTest::timersTakeTheClockSpeed()
{
    Clock::setSpeed(2.0);
    QObject owner;
    QTimer* timer = Clock::timer(1000, &owner);
    QCOMPARE(timer->interval(), 500);
    QCOMPARE(timer->parent(), &owner);
    // The caller has to start the timer.
    QVERIFY(!timer->isActive());
    QTimer* frames = Clock::frameTimer(&owner);
    QCOMPARE(frames->interval(), Clock::frameInterval());
    QCOMPARE(frames->timerType(), Qt::PreciseTimer);
}

QTEST_MAIN(ClockTest)
#include "tst_clock.moc"
