// Start-up time: process start to the home page's first painted frame, against a minimal Qt
// program that shows one empty QGraphicsView window. Both run as child processes, alternately,
// several times; medians are printed, then "ratio: X".
#include <QApplication>
#include <QCommandLineParser>
#include <QElapsedTimer>
#include <QEvent>
#include <QGraphicsScene>
#include <QGraphicsView>
#include <QProcess>
#include <QTimer>
#include <algorithm>
#include <cstdio>
#include <vector>

namespace {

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

// Milliseconds from starting the program to its "first-frame" line; negative on failure.
double timeToFirstFrame(const QString& program, const QStringList& arguments)
{
    QProcess child;
    child.setProcessChannelMode(QProcess::ForwardedErrorChannel);
    QElapsedTimer clock;
    clock.start();
    child.start(program, arguments);
    while (child.waitForReadyRead(30000)) {
        if (child.readAll().contains("first-frame")) {
            const double ms = clock.nsecsElapsed() / 1e6;
            child.waitForFinished(10000);
            return ms;
        }
    }
    child.kill();
    child.waitForFinished();
    return -1;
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

    QCoreApplication app(argc, argv);
    QCommandLineParser parser;
    parser.addOption({QStringLiteral("osmira"), QStringLiteral("The application."),
                      QStringLiteral("path"), QStringLiteral(OSMIRA_BINARY)});
    parser.addOption({QStringLiteral("content"), QStringLiteral("Content folder."),
                      QStringLiteral("dir"), QStringLiteral(OSMIRA_CONTENT)});
    parser.addOption({QStringLiteral("runs"), QStringLiteral("Runs of each."), QStringLiteral("n"),
                      QStringLiteral("7")});
    parser.process(app);
    const int runs = std::max(1, parser.value(QStringLiteral("runs")).toInt());

    std::vector<double> ours;
    std::vector<double> reference;
    for (int i = 0; i < runs; ++i) {
        reference.push_back(timeToFirstFrame(QCoreApplication::applicationFilePath(),
                                             {QStringLiteral("--reference")}));
        ours.push_back(
            timeToFirstFrame(parser.value(QStringLiteral("osmira")),
                             {QStringLiteral("--content"), parser.value(QStringLiteral("content")),
                              QStringLiteral("--exit-after-first-frame")}));
    }
    if (std::any_of(ours.begin(), ours.end(), [](double v) { return v < 0; }) ||
        std::any_of(reference.begin(), reference.end(), [](double v) { return v < 0; })) {
        std::fputs("startup: a run did not reach its first frame\n", stderr);
        return 1;
    }
    const double o = median(ours);
    const double r = median(reference);
    std::printf("osmira first frame (median of %d): %.1f ms\n", runs, o);
    std::printf("empty QGraphicsView first frame (median of %d): %.1f ms\n", runs, r);
    std::printf("ratio: %.2f\n", o / r);
    return 0;
}
