/*
 * Scales nominal durations by one process-wide speed. Timers get their interval when made, so
 * setSpeed does not change those already running.
 */
#include "Clock.h"

#include <QTimer>
#include <cmath>

double Clock::s_speed = 1.0;

int Clock::ms(int nominalMs)
{
    // Also keeps a speed of 0 out of the division below.
    if (s_speed <= 0.0 || nominalMs <= 0)
        return 0;
    return static_cast<int>(std::lround(nominalMs / s_speed));
}

int Clock::frames(int count)
{
    // Rounded twice: one frame is 33 ms, and at speed 2 its 16.5 becomes 17.
    return ms(static_cast<int>(std::lround(count * 1000.0 / FRAMES_PER_SECOND)));
}

int Clock::frameInterval()
{
    // At speed 0 a frame would last 0 ms, and a repeating timer would fire without pause.
    return std::max(1, frames(1));
}

void Clock::setSpeed(double factor)
{
    s_speed = factor;
}

double Clock::speed()
{
    return s_speed;
}

void Clock::singleShot(int nominalMs, const QObject* context, std::function<void()> fn)
{
    QTimer::singleShot(ms(nominalMs), context, std::move(fn));
}

QTimer* Clock::timer(int nominalMs, QObject* parent)
{
    auto* t = new QTimer(parent);
    t->setInterval(ms(nominalMs));
    return t;
}

QTimer* Clock::frameTimer(QObject* parent)
{
    auto* t = new QTimer(parent);
    t->setTimerType(Qt::PreciseTimer);
    t->setInterval(frameInterval());
    return t;
}
