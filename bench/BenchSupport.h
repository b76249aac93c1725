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
#include <functional>
#include <optional>
#include <sys/resource.h>
#include <unistd.h>
#include <utility>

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

// Calls back once a frame in which `widget` painted, with wanted() true at its paint, has been
// handed to the window system: the top-level window's update request that painted it has
// returned. What the event loop runs after that request, such as a deferred deletion, is not part
// of the frame the student sees.
class FrameWatch : public QObject
{
public:
    FrameWatch(QWidget* widget, std::function<bool()> wanted, std::function<void()> done)
        : m_widget(widget)
        , m_window(widget->window())
        , m_wanted(std::move(wanted))
        , m_done(std::move(done))
    {
        m_widget->installEventFilter(this);
        m_window->installEventFilter(this);
    }

    ~FrameWatch() override
    {
        m_widget->removeEventFilter(this);
        m_window->removeEventFilter(this);
    }

protected:
    bool eventFilter(QObject* target, QEvent* event) override
    {
        if (m_finished)
            return false;
        if (target == m_widget && event->type() == QEvent::Paint && (!m_wanted || m_wanted())) {
            m_painted = true;
            // A paint outside an update request (an expose) ends once the loop runs again.
            if (!m_inRequest)
                QMetaObject::invokeMethod(this, &FrameWatch::finish, Qt::QueuedConnection);
            return false;
        }
        if (target != m_window || event->type() != QEvent::UpdateRequest || m_inRequest)
            return false;
        // Delivered here, with every other filter, so that its end can be seen.
        m_inRequest = true;
        QCoreApplication::sendEvent(m_window, event);
        m_inRequest = false;
        if (m_painted)
            finish();
        return true;
    }

private:
    void finish()
    {
        if (!std::exchange(m_finished, true))
            m_done();
    }

    QWidget* m_widget;
    QWidget* m_window;
    std::function<bool()> m_wanted;
    std::function<void()> m_done;
    bool m_inRequest = false;
    bool m_painted = false;
    bool m_finished = false;
};

// Milliseconds on clock when the next frame in which widget paints is handed to the window
// system; nothing after timeoutMs.
inline std::optional<double> frameDoneAt(QWidget* widget, const QElapsedTimer& clock,
                                         int timeoutMs = 10000)
{
    QEventLoop loop;
    std::optional<double> at;
    FrameWatch watch(widget, {}, [&] {
        at = double(clock.nsecsElapsed()) / 1e6;
        loop.quit();
    });
    QTimer::singleShot(timeoutMs, &loop, &QEventLoop::quit);
    loop.exec();
    return at;
}

// Spins the event loop until widget has painted once more and the frame was handed on, or
// timeoutMs passed; false on time-out.
inline bool waitForPaint(QWidget* widget, int timeoutMs = 10000)
{
    QElapsedTimer clock;
    clock.start();
    return frameDoneAt(widget, clock, timeoutMs).has_value();
}

} // namespace BenchSupport
