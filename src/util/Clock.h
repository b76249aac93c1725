#pragma once

#include <QObject>
#include <functional>

class QAbstractAnimation;
class QTimer;

// The one source of time: every tween, delay and timer takes its duration from here, so that
// tests can speed time up, or make every timed step complete at the next turn of the event loop.
class Clock
{
public:
    static constexpr int FRAMES_PER_SECOND = 30;

    // Real milliseconds for a nominal duration in milliseconds.
    static int ms(int nominalMs);
    // Real milliseconds for a duration counted in display frames.
    static int frames(int count);
    // Real milliseconds between two display frames (at least 1).
    static int frameInterval();

    // Every duration is divided by factor; 0 makes every duration 0.
    static void setSpeed(double factor);
    static double speed();

    // Calls fn once after nominalMs, unless context is destroyed first.
    static void singleShot(int nominalMs, const QObject* context, std::function<void()> fn);
    // A timer whose interval is nominalMs of this clock; owned by parent.
    static QTimer* timer(int nominalMs, QObject* parent);
    // A timer that fires once every display frame; owned by parent.
    static QTimer* frameTimer(QObject* parent);

private:
    static double s_speed;
};
