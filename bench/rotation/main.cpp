// Rotations, in the shown window over an open Self Review page (offscreen without a display):
// (a) from loadVR of the 162-frame rotation to its completion event, against reading and decoding
//     the same 162 JPEGs one after another with QImageReader on one thread, alternately;
// (b) one drag step, from the pointer's move to the new frame drawn in the window and handed to
//     the window system, against one QPainter::drawImage of the same decoded frames: drawn into
//     a window of its own and timed to the same point, and drawn into memory; the two windows in
//     turn, in rounds;
// (c) the memory with the rotation open, and after closing and opening it 10 times.
// Medians are printed, then "ratio (b): X" and the final "ratio: X" of (a).
// Usage: bench_rotation [--content DIR] [--entry ID] [--image ID] [--runs N] [--steps N]
#include "../BenchSupport.h"
#include "app/DeepLink.h"
#include "app/Osmira3.h"
#include "core/Platform.h"
#include "core/Settings.h"
#include "core/Stage.h"
#include "image/Image.h"
#include "media/OsmiraRotationsPlayer.h"
#include "media/rotation/RotationDescription.h"
#include "media/rotation/RotationFrame.h"
#include "media/rotation/RotationFramePool.h"
#include "media/rotation/gyrotel.h"
#include "nav/Display.h"
#include "nav/Shell.h"
#include "review/SelfReview.h"
#include "util/Allocator.h"
#include "util/Fonts.h"

#include <QApplication>
#include <QCommandLineParser>
#include <QDeadlineTimer>
#include <QElapsedTimer>
#include <QFile>
#include <QGraphicsScene>
#include <QGraphicsView>
#include <QImageReader>
#include <QMouseEvent>
#include <QPaintEvent>
#include <QPainter>
#include <QPointer>
#include <QThread>
#include <QTimer>
#include <cstdio>
#include <functional>
#include <map>
#include <vector>

namespace {

constexpr int TIMEOUT_MS = 30000;
constexpr int REOPENS = 10;
constexpr int ROUNDS = 4;

// Sleeps between events, so that no core is taken from the work measured.
bool waitFor(const std::function<bool()>& done)
{
    const QDeadlineTimer deadline(TIMEOUT_MS);
    QTimer wake;
    wake.start(TIMEOUT_MS);
    while (!done() && !deadline.hasExpired())
        QCoreApplication::processEvents(QEventLoop::WaitForMoreEvents);
    return done();
}

QStringList framePaths(const QString& content, const QString& description)
{
    QFile file(content + u'/' + description);
    if (!file.open(QIODevice::ReadOnly))
        return {};
    const auto d = RotationDescription::parse(file.readAll());
    QStringList paths;
    if (d) {
        for (const QString& frame : d->frames)
            paths << content + u'/' + frame;
    }
    return paths;
}

// The reference: every frame read and decoded in turn on this thread.
double decodeInTurn(const QStringList& paths, QImage* last)
{
    QElapsedTimer clock;
    clock.start();
    for (const QString& path : paths) {
        QImageReader reader(path);
        *last = reader.read();
    }
    return double(clock.nsecsElapsed()) / 1e6;
}

// Counts the window's paints and the area they cover; a paint is complete, on screen, once the
// event that caused it returns.
class PaintCounter : public QObject
{
public:
    int paints = 0;
    qint64 pixels = 0;

protected:
    bool eventFilter(QObject*, QEvent* event) override
    {
        if (event->type() == QEvent::Paint) {
            ++paints;
            for (const QRect& r : static_cast<QPaintEvent*>(event)->region())
                pixels += qint64(r.width()) * r.height();
        }
        return false;
    }
};

// A view that tells when it has drawn a frame into the window's backing store, before the
// window system is handed it.
class DrawingView : public QGraphicsView
{
public:
    using QGraphicsView::QGraphicsView;
    std::function<void()> drawn;

protected:
    void paintEvent(QPaintEvent* event) override
    {
        QGraphicsView::paintEvent(event);
        if (drawn)
            drawn();
    }
};

struct Steps
{
    // From the pointer's move to the frame on screen, and to the frame drawn in the window.
    std::vector<double> shown;
    std::vector<double> drawn;
    // The frame each step showed, counted from 0.
    std::vector<int> frames;
    double pixelsPerStep = 0;

    void append(const Steps& more)
    {
        const double painted =
            pixelsPerStep * double(shown.size()) + more.pixelsPerStep * double(more.shown.size());
        shown.insert(shown.end(), more.shown.begin(), more.shown.end());
        drawn.insert(drawn.end(), more.drawn.begin(), more.drawn.end());
        frames.insert(frames.end(), more.frames.begin(), more.frames.end());
        pixelsPerStep = shown.empty() ? 0 : painted / double(shown.size());
    }
};

// Runs the event loop until a paint counted by counter has ended, and the window system has been
// handed what it drew.
void waitForPaint(const PaintCounter& counter, int paintsBefore)
{
    const QDeadlineTimer deadline(TIMEOUT_MS);
    while (counter.paints == paintsBefore && !deadline.hasExpired())
        QCoreApplication::processEvents();
}

// The reference window: each of its paints is one QPainter::drawImage of a frame, at the place
// where the rotation shows its frames, so that it goes through the same window system as a drag
// step does.
class DrawImageWindow : public QWidget
{
public:
    explicit DrawImageWindow(const QRect& frameRect)
        : m_frameRect(frameRect)
    {
        setAttribute(Qt::WA_OpaquePaintEvent);
    }

    const QImage* image = nullptr;
    std::function<void()> drawn;
    QRect frameRect() const { return m_frameRect; }

protected:
    void paintEvent(QPaintEvent* event) override
    {
        QPainter painter(this);
        // Only the first paint after showing covers more than the frame.
        if (!m_frameRect.contains(event->rect()))
            painter.fillRect(rect(), Qt::white);
        if (image)
            painter.drawImage(m_frameRect.topLeft(), *image);
        if (drawn)
            drawn();
    }

private:
    QRect m_frameRect;
};

// Each frame drawn in turn into the reference window: from the request to the paint handed to the
// window system, and to the frame drawn.
Steps drawInWindow(DrawImageWindow& window, const std::vector<const QImage*>& sequence)
{
    PaintCounter counter;
    QElapsedTimer clock;
    double drawnMs = -1;
    window.drawn = [&clock, &drawnMs] { drawnMs = double(clock.nsecsElapsed()) / 1e6; };
    window.installEventFilter(&counter);
    Steps steps;
    for (const QImage* image : sequence) {
        window.image = image;
        const int paints = counter.paints;
        drawnMs = -1;
        clock.start();
        window.update(window.frameRect());
        waitForPaint(counter, paints);
        steps.shown.push_back(double(clock.nsecsElapsed()) / 1e6);
        steps.drawn.push_back(drawnMs);
    }
    window.removeEventFilter(&counter);
    window.drawn = {};
    return steps;
}

void mouse(QGraphicsView& view, QEvent::Type type, QPointF scenePoint, Qt::MouseButtons buttons)
{
    const QPoint at = view.mapFromScene(scenePoint);
    QMouseEvent event(type, at, view.viewport()->mapToGlobal(at), Qt::LeftButton, buttons, {});
    QCoreApplication::sendEvent(view.viewport(), &event);
}

// Drags sideways one view a step, back and forth: the time of each step from the pointer's move
// to the window's paint; every step shows another frame. onDrawn: hands over what to call once
// the view has drawn.
Steps dragSteps(QGraphicsView& view, gyrotel* vr, int count,
                const std::function<void(std::function<void()>)>& onDrawn)
{
    PaintCounter counter;
    QElapsedTimer clock;
    double drawnMs = -1;
    onDrawn([&clock, &drawnMs] { drawnMs = double(clock.nsecsElapsed()) / 1e6; });
    view.viewport()->installEventFilter(&counter);
    const QPointF centre = vr->mapToScene(vr->boundingRect().center());
    const double node = vr->width() / vr->imageXCount();
    mouse(view, QEvent::MouseMove, centre, Qt::NoButton);
    mouse(view, QEvent::MouseButtonPress, centre, Qt::LeftButton);
    BenchSupport::settle();
    Steps steps;
    double x = centre.x();
    const qint64 pixelsBefore = counter.pixels;
    for (int i = 0; i < count; ++i) {
        x += (i / 8) % 2 == 0 ? -node : node;
        const int before = vr->getActiveImage();
        const int paints = counter.paints;
        drawnMs = -1;
        clock.start();
        mouse(view, QEvent::MouseMove, {x, centre.y()}, Qt::LeftButton);
        waitForPaint(counter, paints);
        steps.shown.push_back(double(clock.nsecsElapsed()) / 1e6);
        steps.drawn.push_back(drawnMs);
        steps.frames.push_back(vr->getActiveImage() - 1);
        if (vr->getActiveImage() == before)
            std::fprintf(stderr, "rotation: a drag step kept its frame\n");
    }
    mouse(view, QEvent::MouseButtonRelease, {x, centre.y()}, Qt::NoButton);
    view.viewport()->removeEventFilter(&counter);
    onDrawn({});
    steps.pixelsPerStep = double(counter.pixels - pixelsBefore) / count;
    return steps;
}

OsmiraRotationsPlayer* open(const QString& image, double* ms)
{
    Shell* shell = Osmira3::shellObject;
    QElapsedTimer clock;
    clock.start();
    shell->openRotation(image);
    OsmiraRotationsPlayer* player = nullptr;
    for (QGraphicsItem* child : shell->childItems()) {
        if (auto* p = qobject_cast<OsmiraRotationsPlayer*>(child->toGraphicsObject()))
            player = p;
    }
    if (!player || !waitFor([player] { return player->isShown(); }))
        return nullptr;
    if (ms)
        *ms = double(clock.nsecsElapsed()) / 1e6;
    return player;
}

// The component alone, hidden on the shell as the player keeps it while it loads.
double loadComponent(const QString& description)
{
    gyrotel vr(Osmira3::shellObject);
    vr.hide();
    vr.setContentFolder(Stage::path());
    // As the shell's rotations do.
    vr.setFramePool(Osmira3::shellObject->framePool());
    bool done = false;
    QObject::connect(&vr, &gyrotel::complete, &vr, [&done] { done = true; });
    QElapsedTimer clock;
    clock.start();
    vr.loadVR(description);
    if (!waitFor([&done] { return done; }))
        return -1;
    return double(clock.nsecsElapsed()) / 1e6;
}

void close(OsmiraRotationsPlayer* player)
{
    QPointer<OsmiraRotationsPlayer> gone(player);
    player->close();
    // The player is deleted later, which outside a running event loop only a send does.
    BenchSupport::settle(*Osmira3::shellObject->scene());
    if (!gone.isNull())
        std::fprintf(stderr, "rotation: the player was not removed\n");
}

} // namespace

int main(int argc, char** argv)
{
    // The heap as the application sets it up.
    Allocator::configure();
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM") && qEnvironmentVariableIsEmpty("DISPLAY"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    std::setvbuf(stdout, nullptr, _IOLBF, 0);
    QCommandLineParser parser;
    parser.addOptions({{QStringLiteral("content"), QStringLiteral("Content folder."),
                        QStringLiteral("dir"), QStringLiteral(OSMIRA_CONTENT)},
                       {QStringLiteral("entry"), QStringLiteral("Entry whose page lies beneath."),
                        QStringLiteral("id"), QStringLiteral("A_1_3")},
                       {QStringLiteral("image"), QStringLiteral("Image with the rotation."),
                        QStringLiteral("id"), QStringLiteral("A3194")},
                       {QStringLiteral("runs"), QStringLiteral("Runs of (a)."), QStringLiteral("n"),
                        QStringLiteral("9")},
                       {QStringLiteral("steps"), QStringLiteral("Drag steps of (b)."),
                        QStringLiteral("n"), QStringLiteral("200")}});
    parser.process(app);
    const QString content = parser.value(QStringLiteral("content"));
    const QString imageId = parser.value(QStringLiteral("image"));
    const int runs = std::max(1, parser.value(QStringLiteral("runs")).toInt());
    const int stepCount = std::max(1, parser.value(QStringLiteral("steps")).toInt());
    Fonts::startRegistering();

    Platform platform(Platform::Kind::Desktop);
    Settings settings;
    Osmira3 main(platform, settings, content);
    main.resize(1024, 768);
    main.show();
    DeepLink::openWhenReady(main, parser.value(QStringLiteral("entry")), 0);
    if (!waitFor([] {
            if (!Osmira3::shellObject)
                return false;
            SelfReview* review = Osmira3::shellObject->display()->selfReview();
            const Image* view = review->currentView();
            return view && view->loaded() && !review->buttonsStopped() && review->isVisible();
        })) {
        std::fprintf(stderr, "rotation: the entry did not open\n");
        return 1;
    }
    const qsizetype listed = Osmira3::shellObject->rotateImgs().indexOf(imageId);
    if (listed < 0) {
        std::fprintf(stderr, "rotation: %s has no rotation\n", qPrintable(imageId));
        return 1;
    }
    const QString link = Osmira3::shellObject->roateImgsLink().at(listed);
    const QStringList paths = framePaths(content, OsmiraRotationsPlayer::descriptionPath(link));
    std::printf("platform %s, %d cores, rotation %s: %lld frames\n",
                qPrintable(QGuiApplication::platformName()), QThread::idealThreadCount(),
                qPrintable(link), static_cast<long long>(paths.size()));

    // (a) Both warmed up once: file cache, decoders, fonts.
    QImage frame;
    decodeInTurn(paths, &frame);
    OsmiraRotationsPlayer* player = open(imageId, nullptr);
    if (!player || frame.isNull()) {
        std::fprintf(stderr, "rotation: the rotation did not load\n");
        return 1;
    }
    close(player);
    const QString description = Stage::path() + OsmiraRotationsPlayer::descriptionPath(link);
    std::vector<double> ours;
    std::vector<double> reference;
    std::vector<double> players;
    for (int i = 0; i < runs; ++i) {
        reference.push_back(decodeInTurn(paths, &frame));
        const double ms = loadComponent(description);
        BenchSupport::settle();
        if (ms < 0) {
            std::fprintf(stderr, "rotation: a load did not complete\n");
            return 1;
        }
        ours.push_back(ms);
        double shownMs = 0;
        player = open(imageId, &shownMs);
        if (!player) {
            std::fprintf(stderr, "rotation: the player did not show its rotation\n");
            return 1;
        }
        players.push_back(shownMs);
        close(player);
    }
    const double loadOurs = BenchSupport::median(ours);
    const double loadRef = BenchSupport::median(reference);
    std::printf("(a) loadVR to completion (median of %d): %.1f ms\n", runs, loadOurs);
    std::printf("(a) QImageReader of the %lld frames in turn (median of %d): %.1f ms\n",
                static_cast<long long>(paths.size()), runs, loadRef);
    std::printf("(a) the player, from the rotate button's call to the rotation shown "
                "(median of %d): %.1f ms\n",
                runs, BenchSupport::median(players));
    std::printf("ratio (a): %.3f\n", loadOurs / loadRef);

    // (b) Dragging sideways one view a step, back and forth.
    player = open(imageId, nullptr);
    if (!player)
        return 1;
    gyrotel* vr = player->cVR();
    QMetaObject::Connection drawnConnection;
    const auto onMainDrawn = [&](std::function<void()> drawn) {
        QObject::disconnect(drawnConnection);
        if (drawn)
            drawnConnection = QObject::connect(&main, &Osmira3::framePainted, &main, drawn);
    };
    const QRect frameRect = main.mapFromScene(vr->sceneBoundingRect()).boundingRect();
    Steps steps;
    Steps inWindow;
    std::vector<double> inMemory;
    QImage memoryTarget(main.viewport()->size(), QImage::Format_RGB32);
    QSize frameSize;
    {
        DrawImageWindow window(frameRect);
        window.setGeometry(main.geometry());
        // Copies in memory of their own: the frames would keep their rotation's memory up.
        std::map<int, QImage> copies;
        for (int round = 0; round < ROUNDS; ++round) {
            const Steps dragged = dragSteps(main, vr, stepCount / ROUNDS, onMainDrawn);
            steps.append(dragged);
            std::vector<const QImage*> sequence;
            for (const int index : dragged.frames) {
                auto [at, added] = copies.try_emplace(index);
                if (added)
                    at->second = vr->frame(index)->image().copy();
                sequence.push_back(&at->second);
            }
            frameSize = sequence.front()->size();
            window.show();
            window.raise();
            if (!BenchSupport::waitForPaint(&window))
                return 1;
            BenchSupport::settle();
            inWindow.append(drawInWindow(window, sequence));
            window.hide();
            BenchSupport::settle();
            QPainter painter(&memoryTarget);
            for (const QImage* image : sequence) {
                QElapsedTimer clock;
                clock.start();
                painter.drawImage(frameRect.topLeft(), *image);
                inMemory.push_back(double(clock.nsecsElapsed()) / 1e6);
            }
        }
    }
    BenchSupport::settle();
    // The same component alone in a window of its own: what the steps cost without the shell
    // that the dimming lets show through.
    Steps alone;
    {
        QGraphicsScene scene(0, 0, 1024, 768);
        DrawingView view(&scene);
        view.setFrameShape(QFrame::NoFrame);
        view.setAlignment(Qt::AlignLeft | Qt::AlignTop);
        view.setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
        view.setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
        view.resize(1024, 768);
        auto* single = new gyrotel;
        single->setContentFolder(Stage::path());
        scene.addItem(single);
        single->setPos(vr->pos());
        view.show();
        bool done = false;
        QObject::connect(single, &gyrotel::complete, single, [&done] { done = true; });
        single->loadVR(description);
        if (!waitFor([&done] { return done; }))
            return 1;
        alone = dragSteps(view, single, stepCount,
                          [&view](std::function<void()> drawn) { view.drawn = std::move(drawn); });
    }
    const int count = int(steps.shown.size());
    const double stepOurs = BenchSupport::median(steps.shown);
    const double drawnOurs = BenchSupport::median(steps.drawn);
    const double refShown = BenchSupport::median(inWindow.shown);
    const double refDrawn = BenchSupport::median(inWindow.drawn);
    const double refMemory = BenchSupport::median(inMemory);
    std::printf("(b) drag step to the new frame on screen (median of %d): %.3f ms; "
                "%.0f pixels painted a step\n",
                count, stepOurs, steps.pixelsPerStep);
    std::printf("(b) drag step to the new frame drawn in the window, before it is handed to the "
                "window system (median of %d): %.3f ms\n",
                count, drawnOurs);
    std::printf("(b) one QPainter::drawImage of the same %dx%d frames into a window of its own "
                "(median of %d): on screen %.3f ms, drawn %.3f ms\n",
                frameSize.width(), frameSize.height(), count, refShown, refDrawn);
    std::printf("(b) one QPainter::drawImage of the same frames into memory (median of %d): "
                "%.3f ms\n",
                count, refMemory);
    std::printf("(b) the same drag step with the rotation alone in a window (median of %d): "
                "on screen %.3f ms, drawn %.3f ms\n",
                int(alone.shown.size()), BenchSupport::median(alone.shown),
                BenchSupport::median(alone.drawn));
    std::printf("ratio (b), drawn: %.3f\n", drawnOurs / refDrawn);
    std::printf("ratio (b) against the drawImage into memory: %.3f\n", stepOurs / refMemory);
    std::printf("ratio (b): %.3f\n", stepOurs / refShown);

    // (c) Memory with the rotation open, then after closing and opening it again 10 times.
    BenchSupport::settle();
    const double first = BenchSupport::rssMiB();
    for (int i = 0; i < REOPENS; ++i) {
        close(player);
        player = open(imageId, nullptr);
        if (!player)
            return 1;
    }
    BenchSupport::settle();
    const double again = BenchSupport::rssMiB();
    std::printf("(c) RSS with the rotation open: %.1f MiB; after %d more closes and opens: "
                "%.1f MiB (%+.1f %%)\n",
                first, REOPENS, again, 100 * (again - first) / first);
    close(player);
    BenchSupport::settle();
    std::printf("(c) RSS after closing it: %.1f MiB, %.1f MiB of it kept for the next rotation\n",
                BenchSupport::rssMiB(),
                double(Osmira3::shellObject->framePool()->keptBytes()) / (1024.0 * 1024.0));
    std::printf("ratio: %.3f\n", loadOurs / loadRef);
    return 0;
}
