// Start-up time: process start to the first frame painted once the pages are built (the home
// page usable), against a minimal Qt program that shows one empty QGraphicsView window; the
// splash's first frame is printed before it, and the ready frame with the large pack against the
// default one. All run as child processes, in turn, several times, each round in another order
// and each start after a pause in which the display server is done with the one before;
// medians are printed, then "ratio: X" for the ready frame. Usage: bench_startup [--runs N]
// [--content DIR] [--large DIR] [--osmira PATH]; it starts itself under xvfb-run without a
// display.
#include "../BenchSupport.h"

#include <QApplication>
#include <QCommandLineParser>
#include <QElapsedTimer>
#include <QEvent>
#include <QGraphicsScene>
#include <QGraphicsView>
#include <QProcess>
#include <QThread>
#include <QTimer>
#include <algorithm>
#include <cstdio>
#include <vector>

namespace {

constexpr unsigned long SETTLE_MS = 100;

class FirstPaint : public QObject
{
public:
    using QObject::QObject;

protected:
    bool eventFilter(QObject*, QEvent* event) override
    {
        if (event->type() == QEvent::Paint && !m_done) {
            m_done = true;
            QTimer::singleShot(0, [] {
                std::fputs("first-frame\n", stdout);
                std::fflush(stdout);
                QCoreApplication::quit();
            });
        }
        return false;
    }

private:
    bool m_done = false;
};

int runReference(int argc, char** argv)
{
    QApplication app(argc, argv);
    QGraphicsScene scene;
    QGraphicsView view(&scene);
    FirstPaint probe;
    view.viewport()->installEventFilter(&probe);
    view.resize(1024, 768);
    view.show();
    return QApplication::exec();
}

// Milliseconds from starting the program to each marker line, in order; empty on failure.
std::vector<double> timeToMarkers(const QString& program, const QStringList& arguments,
                                  const QList<QByteArray>& markers)
{
    QProcess child;
    child.setProcessChannelMode(QProcess::ForwardedErrorChannel);
    QElapsedTimer clock;
    clock.start();
    child.start(program, arguments);
    std::vector<double> times;
    QByteArray seen;
    while (times.size() < size_t(markers.size()) && child.waitForReadyRead(30000)) {
        seen += child.readAll();
        while (times.size() < size_t(markers.size()) &&
               seen.contains(markers[qsizetype(times.size())]))
            times.push_back(double(clock.nsecsElapsed()) / 1e6);
    }
    if (times.size() < size_t(markers.size())) {
        child.kill();
        times.clear();
    }
    child.waitForFinished(10000);
    return times;
}

double median(std::vector<double> values)
{
    std::sort(values.begin(), values.end());
    return values[values.size() / 2];
}

} // namespace

int main(int argc, char** argv)
{
    if (argc > 1 && QByteArray(argv[1]) == "--reference")
        return runReference(argc, argv);
    if (const std::optional<int> code = BenchSupport::rerunUnderXvfb(argc, argv))
        return *code;

    QCoreApplication app(argc, argv);
    QCommandLineParser parser;
    parser.addOption({QStringLiteral("osmira"), QStringLiteral("The application."),
                      QStringLiteral("path"), QStringLiteral(OSMIRA_BINARY)});
    parser.addOption({QStringLiteral("content"), QStringLiteral("Content folder."),
                      QStringLiteral("dir"), QStringLiteral(OSMIRA_CONTENT)});
    parser.addOption({QStringLiteral("large"),
                      QStringLiteral("The large pack (build target content-large)."),
                      QStringLiteral("dir"), QStringLiteral(OSMIRA_CONTENT_LARGE)});
    parser.addOption({QStringLiteral("runs"), QStringLiteral("Runs of each."), QStringLiteral("n"),
                      QStringLiteral("7")});
    parser.addHelpOption();
    parser.process(app);
    const int runs = std::max(1, parser.value(QStringLiteral("runs")).toInt());
    const QString osmira = parser.value(QStringLiteral("osmira"));
    const auto runOsmira = [&](const QString& content) {
        return timeToMarkers(
            osmira,
            {QStringLiteral("--content"), content, QStringLiteral("--exit-after-ready-frame")},
            {"first-frame", "ready-frame"});
    };
    std::printf("content: %s, large: %s, %d runs each, window 1024x768\n",
                qPrintable(parser.value(QStringLiteral("content"))),
                qPrintable(parser.value(QStringLiteral("large"))), runs);

    std::vector<double> splash;
    std::vector<double> ready;
    std::vector<double> large;
    std::vector<double> reference;
    for (int i = 0; i < runs; ++i) {
        std::vector<double> ref;
        std::vector<double> ours;
        std::vector<double> big;
        // A start right after another one finds the display server still freeing what the
        // last program left, and would be slower for coming later; so each of the three comes
        // first, second and third in turn, after a pause.
        for (int k = 0; k < 3; ++k) {
            QThread::msleep(SETTLE_MS);
            switch ((i + k) % 3) {
            case 0:
                ref = timeToMarkers(QCoreApplication::applicationFilePath(),
                                    {QStringLiteral("--reference")}, {"first-frame"});
                break;
            case 1:
                ours = runOsmira(parser.value(QStringLiteral("content")));
                break;
            default:
                big = runOsmira(parser.value(QStringLiteral("large")));
            }
        }
        if (ref.empty() || ours.empty() || big.empty()) {
            std::fputs("startup: a run did not reach its frames\n", stderr);
            return 1;
        }
        reference.push_back(ref[0]);
        splash.push_back(ours[0]);
        ready.push_back(ours[1]);
        large.push_back(big[1]);
    }
    const double r = median(reference);
    const double s = median(splash);
    const double o = median(ready);
    const double l = median(large);
    std::printf("empty QGraphicsView first frame (median of %d): %.1f ms\n", runs, r);
    std::printf("osmira splash frame (median of %d): %.1f ms (ratio %.2f)\n", runs, s, s / r);
    std::printf("osmira ready frame, large pack (median of %d): %.1f ms (%.2f of the default "
                "pack)\n",
                runs, l, l / o);
    std::printf("osmira ready frame (median of %d): %.1f ms\n", runs, o);
    std::printf("ratio: %.2f\n", o / r);
    return 0;
}
