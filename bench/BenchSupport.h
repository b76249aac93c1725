#pragma once

// Small helpers the benchmark programs share.
#include <QCoreApplication>
#include <QElapsedTimer>
#include <QEvent>
#include <QEventLoop>
#include <QFile>
#include <QGraphicsScene>
#include <QProcess>
#include <QTimer>
#include <QWidget>
#include <algorithm>
#include <optional>
#include <sys/resource.h>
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

// Without a display, runs this program again under xvfb-run and gives its exit code; nothing
// when the program may go on here. Call before the application object is made.
inline std::optional<int> rerunUnderXvfb(int argc, char** argv)
{
    if (!qEnvironmentVariableIsEmpty("DISPLAY") ||
        !qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM") ||
        !qEnvironmentVariableIsEmpty("OSMIRA_BENCH_UNDER_XVFB"))
        return std::nullopt;
    QStringList args{QStringLiteral("-a"), QStringLiteral("-s"),
                     QStringLiteral("-screen 0 1280x900x24")};
    for (int i = 0; i < argc; ++i)
        args << QString::fromLocal8Bit(argv[i]);
    qputenv("OSMIRA_BENCH_UNDER_XVFB", "1");
    QCoreApplication probe(argc, argv);
    return QProcess::execute(QStringLiteral("xvfb-run"), args);
}

// User and system CPU time of the whole process, every thread, in seconds.
inline double cpuSeconds()
{
    rusage usage{};
    getrusage(RUSAGE_SELF, &usage);
    return double(usage.ru_utime.tv_sec + usage.ru_stime.tv_sec) +
           double(usage.ru_utime.tv_usec + usage.ru_stime.tv_usec) / 1e6;
}

// Runs the event loop for ms milliseconds.
inline void runFor(int ms)
{
    QEventLoop loop;
    QTimer::singleShot(ms, &loop, &QEventLoop::quit);
    loop.exec();
}

// Spins the event loop until widget has painted once more (the paint finished), or timeoutMs
// passed; false on time-out.
inline bool waitForPaint(QWidget* widget, int timeoutMs = 10000)
{
    class Watch : public QObject
    {
    public:
        explicit Watch(QEventLoop* loop)
            : m_loop(loop)
        {}
        bool painted = false;

    protected:
        bool eventFilter(QObject*, QEvent* event) override
        {
            if (event->type() == QEvent::Paint && !painted) {
                painted = true;
                // Queued: the loop ends once this paint is done.
                QMetaObject::invokeMethod(m_loop, &QEventLoop::quit, Qt::QueuedConnection);
            }
            return false;
        }

    private:
        QEventLoop* m_loop;
    };
    QEventLoop loop;
    Watch watch(&loop);
    widget->installEventFilter(&watch);
    QTimer::singleShot(timeoutMs, &loop, &QEventLoop::quit);
    loop.exec();
    widget->removeEventFilter(&watch);
    return watch.painted;
}

} // namespace BenchSupport
