// The splash's fade over the home page: the process CPU time during the fade, per second of
// fade, with the window shown and every frame painted. The final "ratio:" is that figure (CPU
// seconds per second). Usage: bench_splash_fade [runs]; it starts itself under xvfb-run without
// a display.
#include "../BenchSupport.h"
#include "app/Osmira3.h"
#include "core/Platform.h"
#include "core/Settings.h"
#include "nav/Home.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QGraphicsItem>
#include <QGraphicsScene>
#include <QPointer>
#include <QTest>
#include <cstdio>
#include <functional>

namespace {

constexpr QSize WINDOW{1024, 768};

QGraphicsObject* splash(QGraphicsScene& scene)
{
    for (QGraphicsItem* item : scene.items()) {
        if (QGraphicsObject* object = item->toGraphicsObject();
            object && object->objectName() == QStringLiteral("splash_mc"))
            return object;
    }
    return nullptr;
}

// CPU seconds per second of fade, and the frames painted meanwhile; negative on a failure.
std::pair<double, int> oneFade(const QString& content)
{
    Platform platform;
    Settings settings;
    Osmira3 main(platform, settings, content);
    main.resize(WINDOW);
    main.show();
    (void)QTest::qWaitForWindowExposed(&main);
    QPointer<QGraphicsObject> shown = splash(*main.scene());
    // Polled from the event loop, which then sleeps between events as the application does.
    const auto waitUntil = [](const std::function<bool()>& done) {
        QEventLoop loop;
        QTimer poll;
        QObject::connect(&poll, &QTimer::timeout, &loop, [&] {
            if (done())
                loop.quit();
        });
        poll.start(5);
        QTimer::singleShot(20000, &loop, &QEventLoop::quit);
        loop.exec();
    };
    waitUntil([&] { return !shown || shown->opacity() < 1.0; });
    if (!shown)
        return {-1, 0};
    int frames = 0;
    QObject::connect(&main, &Osmira3::framePainted, &main, [&] { ++frames; });
    const double start = BenchSupport::cpuSeconds();
    QElapsedTimer fade;
    fade.start();
    waitUntil([&] { return !shown; });
    const double seconds = double(fade.nsecsElapsed()) / 1e9;
    return {(BenchSupport::cpuSeconds() - start) / seconds, frames};
}

} // namespace

int main(int argc, char* argv[])
{
    if (const std::optional<int> code = BenchSupport::rerunUnderXvfb(argc, argv))
        return *code;
    QApplication application(argc, argv);
    const int runs = argc > 1 ? std::max(1, atoi(argv[1])) : 5;
    const QString content = QStringLiteral(OSMIRA_CONTENT);
    std::printf("content: %s, window %dx%d, fade %d ms, %d runs\n", qPrintable(content),
                WINDOW.width(), WINDOW.height(), Home::SPLASH_FADE_MS, runs);
    QList<double> cpu;
    for (int run = 0; run < runs; ++run) {
        const auto [perSecond, frames] = oneFade(content);
        if (perSecond < 0) {
            std::fprintf(stderr, "no splash fade seen\n");
            return 1;
        }
        std::printf("run %d: %.3f s CPU per second of fade, %d frames\n", run + 1, perSecond,
                    frames);
        cpu.append(perSecond);
        BenchSupport::settle();
    }
    const double median = BenchSupport::median(cpu);
    std::printf("CPU per second of fade, median: %.3f s\n", median);
    std::printf("ratio: %.3f\n", median);
    return 0;
}
