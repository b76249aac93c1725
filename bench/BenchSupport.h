#pragma once

// Small helpers the benchmark programs share.
#include <QCoreApplication>
#include <QEvent>
#include <QFile>
#include <QGraphicsScene>
#include <algorithm>
#include <unistd.h>

namespace BenchSupport {

// The middle value of a run of timings; 0 for none.
template <typename Values> double median(Values values)
{
    if (values.empty())
        return 0;
    std::sort(values.begin(), values.end());
    return values[values.size() / 2];
}

// Lets deleted views go and pending events run, so one measurement does not pay for another.
inline void settle()
{
    for (int i = 0; i < 3; ++i) {
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        QCoreApplication::processEvents();
    }
}

// settle(), and the scene drops the items deleted meanwhile from its index now: it would do so at
// its next query, inside the next measurement.
inline void settle(QGraphicsScene& scene)
{
    settle();
    scene.items(QPointF());
}

// Resident set size in MiB; negative when it cannot be read.
inline double rssMiB()
{
    QFile statm(QStringLiteral("/proc/self/statm"));
    if (!statm.open(QIODevice::ReadOnly))
        return -1;
    const QList<QByteArray> fields = statm.readAll().split(' ');
    if (fields.size() < 2)
        return -1;
    return fields[1].toDouble() * double(sysconf(_SC_PAGESIZE)) / (1024.0 * 1024.0);
}

} // namespace BenchSupport
