// Opening an animation: the time from the press on a muscle in the 3D Animations page to the
// first frame of its video painted on the stage, against a minimal Qt Multimedia program
// (QMediaPlayer and QVideoSink on the same file, painting into a widget) from play() to its
// first frame painted, in turn in one
// run, different muscles in turn; medians are printed, then "ratio: X". Then the process CPU time
// over 5 seconds of playback in the overlay player against the same minimal program. The minimal
// program converts and paints every frame into a plain widget of the overlay player's size.
// Run with a display (it starts itself under xvfb-run when there is none).
#include "../BenchSupport.h"
#include "app/App.h"
#include "app/Osmira3.h"
#include "core/Platform.h"
#include "core/Router.h"
#include "core/Settings.h"
#include "media/MoviePlayBack.h"
#include "media/SlideMenu.h"
#include "media/ThreeDAnimation.h"
#include "nav/Shell.h"
#include "util/Allocator.h"

#include <QApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QEventLoop>
#include <QGraphicsSceneHoverEvent>
#include <QMediaPlayer>
#include <QMouseEvent>
#include <QPainter>
#include <QProcess>
#include <QTemporaryDir>
#include <QTimer>
#include <QVideoFrame>
#include <QVideoSink>
#include <QWidget>
#include <cstdio>
#include <sys/resource.h>

namespace {

constexpr int RUNS = 15;
constexpr int PLAYBACK_MS = 5000;
const QStringList MUSCLES = {QStringLiteral("deltoid"), QStringLiteral("masseter"),
                             QStringLiteral("biceps_brachii"), QStringLiteral("sartorius"),
                             QStringLiteral("trapezius")};
const QString LONG_VIDEO = QStringLiteral("bench_long");

double cpuSeconds()
{
    rusage usage{};
    getrusage(RUSAGE_SELF, &usage);
    return double(usage.ru_utime.tv_sec + usage.ru_stime.tv_sec) +
           double(usage.ru_utime.tv_usec + usage.ru_stime.tv_usec) / 1e6;
}

bool waitUntil(const std::function<bool()>& done, int timeoutMs = 20000)
{
    QElapsedTimer t;
    t.start();
    while (!done() && t.elapsed() < timeoutMs)
        QCoreApplication::processEvents(QEventLoop::WaitForMoreEvents, 5);
    return done();
}

void runFor(int ms)
{
    QEventLoop loop;
    QTimer::singleShot(ms, &loop, &QEventLoop::quit);
    loop.exec();
}

// A copy of the pack with an index of the muscles timed, and one video long enough for the CPU
// measurement.
bool prepareContent(const QString& from, const QString& to)
{
    if (QProcess::execute(QStringLiteral("cp"), {QStringLiteral("-r"), from + u'/', to}) != 0)
        return false;
    QString index = QStringLiteral("<sdb mod=\"AX\"><anidx id=\"AX\"><![CDATA[Muscles]]>"
                                   "<reg id=\"AX_1\"><![CDATA[Bench]]>");
    for (const QString& muscle : MUSCLES + QStringList{LONG_VIDEO})
        index += QStringLiteral("<ani id=\"%1\"><![CDATA[%1]]></ani>").arg(muscle);
    index += QStringLiteral("</reg></anidx></sdb>");
    QFile file(to + QStringLiteral("/sdb/AX.xml"));
    if (!file.open(QIODevice::WriteOnly | QIODevice::Truncate))
        return false;
    file.write(index.toUtf8());
    file.close();
    return QProcess::execute(
               QStringLiteral("ffmpeg"),
               {QStringLiteral("-v"), QStringLiteral("error"), QStringLiteral("-y"),
                QStringLiteral("-f"), QStringLiteral("lavfi"), QStringLiteral("-i"),
                QStringLiteral("testsrc=size=320x240:rate=15"), QStringLiteral("-t"),
                QStringLiteral("8"), QStringLiteral("-c:v"), QStringLiteral("libx264"),
                QStringLiteral("-pix_fmt"), QStringLiteral("yuv420p"),
                to + QStringLiteral("/animations/") + LONG_VIDEO + QStringLiteral(".mp4")}) == 0;
}

class Ours
{
public:
    explicit Ours(Osmira3& main)
        : m_main(main)
    {
        QObject::connect(&main, &Osmira3::framePainted, &main, [this] {
            if (m_frameHanded)
                m_painted = true;
        });
    }

    ThreeDAnimation* page() const { return Osmira3::shellObject->axPage(); }

    // Milliseconds from the press on the muscle's menu entry to its first frame on screen.
    double open(int muscle)
    {
        QGraphicsItem* region = nullptr;
        waitUntil([&] {
            region = Osmira3::shellObject ? findChild(page(), QStringLiteral("reg_mc0")) : nullptr;
            return region != nullptr;
        });
        hover(region);
        // The menu grows in over 5 display frames, as the student sees it.
        runFor(400);
        QGraphicsItem* entry = findChild(
            findChild(page()->slideMenu(), QStringLiteral("sub_menu_tr")), QString::number(muscle));
        if (!entry) {
            std::fprintf(stderr, "no menu entry %d (region %p)\n", muscle,
                         static_cast<void*>(region));
            return -1;
        }
        m_frameHanded = false;
        m_painted = false;
        QMetaObject::Connection handed = QObject::connect(
            page()->videoPlay(), &MoviePlayBack::frameShown, [this] { m_frameHanded = true; });
        QElapsedTimer t;
        t.start();
        pressAt(entry->sceneBoundingRect().center());
        const bool ok = waitUntil([this] { return m_painted; });
        const double ms = t.nsecsElapsed() / 1e6;
        QObject::disconnect(handed);
        return ok ? ms : -1;
    }

    void close()
    {
        page()->videoPlay()->resizeVideo();
        QGraphicsItem* button = findChild(page()->videoPlay(), QStringLiteral("CloseBtn"));
        pressAt(button->sceneBoundingRect().center());
        BenchSupport::settle(*m_main.scene());
    }

private:
    static QGraphicsItem* findChild(const QGraphicsItem* parent, const QString& name)
    {
        if (!parent)
            return nullptr;
        const QList<QGraphicsItem*> children = parent->childItems();
        for (QGraphicsItem* child : children) {
            if (QGraphicsObject* object = child->toGraphicsObject();
                object && object->objectName() == name)
                return child;
        }
        return nullptr;
    }

    void hover(const QGraphicsItem* item)
    {
        const QPoint at = m_main.mapFromScene(item->sceneBoundingRect().center());
        QMouseEvent move(QEvent::MouseMove, at, m_main.viewport()->mapToGlobal(at), Qt::NoButton,
                         Qt::NoButton, Qt::NoModifier);
        QCoreApplication::sendEvent(m_main.viewport(), &move);
    }

    void pressAt(QPointF scenePoint)
    {
        const QPoint at = m_main.mapFromScene(scenePoint);
        const QPoint global = m_main.viewport()->mapToGlobal(at);
        QMouseEvent press(QEvent::MouseButtonPress, at, global, Qt::LeftButton, Qt::LeftButton,
                          Qt::NoModifier);
        QCoreApplication::sendEvent(m_main.viewport(), &press);
        QMouseEvent release(QEvent::MouseButtonRelease, at, global, Qt::LeftButton, Qt::NoButton,
                            Qt::NoModifier);
        QCoreApplication::sendEvent(m_main.viewport(), &release);
    }

    Osmira3& m_main;
    bool m_frameHanded = false;
    bool m_painted = false;
};

// The minimal program: QMediaPlayer and QVideoSink, each frame converted and painted stretched
// into a plain 640 x 525 widget, as any program that shows a video must.
class Reference : public QWidget
{
public:
    Reference()
    {
        m_player.setVideoSink(&m_sink);
        resize(640, 525);
        QObject::connect(&m_sink, &QVideoSink::videoFrameChanged, this,
                         [this](const QVideoFrame& frame) {
                             if (!frame.isValid())
                                 return;
                             m_frame = frame.toImage();
                             update();
                         });
    }

    // Milliseconds from play() to the first frame painted.
    double open(const QString& file)
    {
        show();
        m_player.stop();
        m_player.setSource(QUrl::fromLocalFile(file));
        m_frame = {};
        m_painted = false;
        QElapsedTimer t;
        t.start();
        m_player.play();
        const bool ok = waitUntil([this] { return m_painted; });
        const double ms = t.nsecsElapsed() / 1e6;
        return ok ? ms : -1;
    }

    void stop()
    {
        m_player.stop();
        hide();
    }

protected:
    void paintEvent(QPaintEvent*) override
    {
        QPainter painter(this);
        if (m_frame.isNull()) {
            painter.fillRect(rect(), Qt::black);
            return;
        }
        painter.setRenderHint(QPainter::SmoothPixmapTransform);
        painter.drawImage(rect(), m_frame);
        m_painted = true;
    }

private:
    QMediaPlayer m_player;
    QVideoSink m_sink;
    QImage m_frame;
    bool m_painted = false;
};

} // namespace

int main(int argc, char** argv)
{
    // The heap set up as the application sets it up, first thing.
    Allocator::configure();
    if (const std::optional<int> code = BenchSupport::rerunUnderXvfb(argc, argv))
        return *code;
    QApplication app(argc, argv);
    // The modules are built beside the application binary, not beside this one.
    QCoreApplication::addLibraryPath(QStringLiteral(OSMIRA_MODULE_DIR));
    QTemporaryDir dir;
    const QString content = dir.filePath(QStringLiteral("content"));
    if (!prepareContent(QStringLiteral(OSMIRA_CONTENT), content)) {
        std::fprintf(stderr, "cannot prepare the content folder (cp, ffmpeg)\n");
        return 1;
    }
    std::printf("content: %s (videos 320x240 H.264), %d runs each, muscles in turn\n",
                qPrintable(QStringLiteral(OSMIRA_CONTENT)), RUNS);

    Platform platform;
    Settings settings;
    Osmira3 main(platform, settings, content);
    main.resize(1280, 900);
    main.show();
    if (!waitUntil([&] { return main.isReady(); }))
        return 1;
    main.app()->homeHandler(Router::ON_LAUNCH_ANIMATION, QStringLiteral("AX"));
    runFor(2500);

    Ours ours(main);
    Reference reference;
    std::vector<double> oursMs;
    std::vector<double> refMs;
    for (int run = 0; run < RUNS; ++run) {
        const int muscle = run % int(MUSCLES.size());
        const double a = ours.open(muscle);
        ours.close();
        const double b = reference.open(content + QStringLiteral("/animations/") +
                                        MUSCLES.at(muscle) + QStringLiteral(".mp4"));
        reference.stop();
        BenchSupport::settle();
        if (a < 0 || b < 0) {
            std::fprintf(stderr, "run %d: no frame in time (%.0f, %.0f)\n", run, a, b);
            return 1;
        }
        oursMs.push_back(a);
        refMs.push_back(b);
    }
    const double oursOpen = BenchSupport::median(oursMs);
    const double refOpen = BenchSupport::median(refMs);
    std::printf("press to first frame painted: %.1f ms (median of %d)\n", oursOpen, RUNS);
    std::printf("reference play() to first frame: %.1f ms (median of %d)\n", refOpen, RUNS);
    std::printf("open ratio: %.2f\n", oursOpen / refOpen);

    // CPU over 5 s of playback of the long video.
    const QString longFile =
        content + QStringLiteral("/animations/") + LONG_VIDEO + QStringLiteral(".mp4");
    ours.open(int(MUSCLES.size()));
    double start = cpuSeconds();
    runFor(PLAYBACK_MS);
    const double oursCpu = cpuSeconds() - start;
    ours.close();
    reference.open(longFile);
    start = cpuSeconds();
    runFor(PLAYBACK_MS);
    const double refCpu = cpuSeconds() - start;
    reference.stop();
    std::printf("CPU over %d ms of playback: %.3f s, reference %.3f s, ratio %.2f\n", PLAYBACK_MS,
                oursCpu, refCpu, oursCpu / refCpu);
    std::printf("ratio: %.2f\n", std::max(oursOpen / refOpen, oursCpu / refCpu));
    return 0;
}
