#include "TestSupport.h"
#include "app/ImageViewerWindow.h"
#include "core/Platform.h"
#include "core/Settings.h"
#include "image/HotspotItem.h"
#include "image/HotspotLabel.h"
#include "image/HotspotShape.h"
#include "image/Image.h"
#include "image/LeaderLine.h"
#include "util/Fonts.h"

#include <QApplication>
#include <QGraphicsView>
#include <QTest>
#include <algorithm>
#include <cstdio>
#include <poll.h>
#include <unistd.h>

// pronunciation_driver CONTENT IMAGE STEP...: shows IMAGE in the image viewer as a user starts
// it, then presses as a user's mouse would. Steps: "s:NAME" presses the structure named NAME,
// "l:NAME" its label, "w:MS" waits MS milliseconds, "g" waits for a line on standard input.
// Prints "ready" once the image is shown, "press STEP" for every press and "done" at the end.

namespace {

HotspotItem* find(const Image& image, const QString& name)
{
    for (const auto& item : image.hotspotItems())
        if (item && item->text() == name)
            return item;
    return nullptr;
}

// A point of the item's own coordinates where a press reaches the item itself.
std::optional<QPointF> reachablePoint(QGraphicsView& view, const QGraphicsItem* item)
{
    const QRectF box = item->boundingRect();
    constexpr int STEPS = 24;
    for (int i = 1; i < STEPS; ++i) {
        for (int j = 1; j < STEPS; ++j) {
            const QPointF point(box.left() + box.width() * i / STEPS,
                                box.top() + box.height() * j / STEPS);
            const QPoint at = view.mapFromScene(item->mapToScene(point));
            // Leader lines and backgrounds let presses through; shapes and labels take them.
            const QList<QGraphicsItem*> under = view.items(at);
            const auto taker = std::find_if(under.begin(), under.end(), [](QGraphicsItem* u) {
                for (QGraphicsItem* up = u; up; up = up->parentItem())
                    if (dynamic_cast<HotspotShape*>(up) || dynamic_cast<HotspotLabel*>(up))
                        return true;
                return false;
            });
            if (taker != under.end() && (*taker == item || item->isAncestorOf(*taker)) &&
                item->contains(point))
                return point;
        }
    }
    return std::nullopt;
}

} // namespace

int main(int argc, char* argv[])
{
    QApplication application(argc, argv);
    const QStringList arguments = QApplication::arguments();
    if (arguments.size() < 3) {
        std::fputs("usage: pronunciation_driver CONTENT IMAGE STEP...\n", stderr);
        return 2;
    }
    Fonts::startRegistering();
    Platform platform(Platform::Kind::Desktop);
    Settings settings;
    ImageViewerWindow window(platform, settings, arguments.at(1), arguments.at(2), {});
    window.resize(1024, 768);
    window.show();
    Image* image = window.image();
    bool shown = false;
    QObject::connect(image, &Image::enableButtons, image, [&shown] { shown = true; });
    if (!TestSupport::waitFor([&shown] { return shown; }, 20000)) {
        std::fputs("pronunciation_driver: the image was not shown\n", stderr);
        return 1;
    }
    std::puts("ready");
    std::fflush(stdout);
    for (const QString& step : arguments.mid(3)) {
        const QString what = step.left(2);
        const QString value = step.mid(2);
        if (what == u"w:") {
            QTest::qWait(value.toInt());
            continue;
        }
        if (step == u"g") {
            // The event loop runs meanwhile, as it does while a user thinks.
            pollfd input{.fd = STDIN_FILENO, .events = POLLIN, .revents = 0};
            while (poll(&input, 1, 0) == 0)
                QTest::qWait(10);
            char line[16];
            if (!std::fgets(line, sizeof line, stdin))
                return 1;
            continue;
        }
        HotspotItem* item = find(*image, value);
        const QGraphicsItem* target = !item ? nullptr
                                      : what == u"s:"
                                          ? static_cast<QGraphicsItem*>(item->shapeItem())
                                      : what == u"l:" ? item->label()
                                                      : nullptr;
        const auto point = target ? reachablePoint(window, target) : std::nullopt;
        if (!point) {
            std::fprintf(stderr, "pronunciation_driver: cannot press %s\n", qPrintable(step));
            return 1;
        }
        TestSupport::press(window, target, point);
        std::printf("press %s\n", qPrintable(step));
        std::fflush(stdout);
        TestSupport::release(window, target, point);
    }
    std::puts("done");
    std::fflush(stdout);
    return 0;
}
