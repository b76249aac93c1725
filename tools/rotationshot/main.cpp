// Opens an entry of a content pack in Self Review, presses the rotate button of its image, waits
// for the rotation, optionally drags it sideways and down, and saves the window:
//   osmira-rotationshot [--content DIR] --open ID [--image N] [--drag DX,DY] --grab FILE
#include "app/DeepLink.h"
#include "app/Osmira3.h"
#include "assets/Asset.h"
#include "core/Common.h"
#include "core/Platform.h"
#include "core/Settings.h"
#include "image/Image.h"
#include "media/OsmiraRotationsPlayer.h"
#include "media/rotation/gyrotel.h"
#include "nav/Shell.h"
#include "review/SelfReview.h"
#include "util/Fonts.h"

#include <QApplication>
#include <QCommandLineParser>
#include <QGraphicsScene>
#include <QMouseEvent>
#include <QTimer>
#include <cstdio>

namespace {

// Returns the topmost scene item that is a T, as the scene lists its items from the top of the
// stack down, or null when there is none. Items that are not graphics objects give a null pointer,
// which the cast passes through.
template <typename T> T* find(const Osmira3& main)
{
    const QList<QGraphicsItem*> items = main.scene()->items();
    for (QGraphicsItem* item : items) {
        if (auto* found = dynamic_cast<T*>(item->toGraphicsObject()))
            return found;
    }
    return nullptr;
}

// Takes a scene point and delivers the event straight to the viewport, so its handlers have run by
// the time this returns. The buttons are those held once the event has happened, which is why a
// release passes none.
void mouse(Osmira3& main, QEvent::Type type, QPointF scenePoint, Qt::MouseButtons buttons)
{
    const QPoint at = main.mapFromScene(scenePoint);
    QMouseEvent event(type, at, main.viewport()->mapToGlobal(at), Qt::LeftButton, buttons, {});
    QCoreApplication::sendEvent(main.viewport(), &event);
}

// The item must not be null; the click lands at the middle of its bounding rectangle.
void pressOn(Osmira3& main, const QGraphicsItem* item)
{
    const QPointF at = item->mapToScene(item->boundingRect().center());
    mouse(main, QEvent::MouseButtonPress, at, Qt::LeftButton);
    mouse(main, QEvent::MouseButtonRelease, at, Qt::NoButton);
}

// Drags from the rotation's centre by the offset, in small steps as a hand would.
void drag(Osmira3& main, const gyrotel* vr, QPointF offset)
{
    // Worked out once in scene coordinates, so the whole drag follows one straight line from a
    // fixed start.
    const QPointF from = vr->mapToScene(vr->boundingRect().center());
    mouse(main, QEvent::MouseMove, from, Qt::NoButton);
    mouse(main, QEvent::MouseButtonPress, from, Qt::LeftButton);
    constexpr int steps = 20;
    // An offset of 100,40 moves by 5,2 at each of the 20 steps, and the last step lands on the
    // full offset.
    for (int i = 1; i <= steps; ++i)
        mouse(main, QEvent::MouseMove, from + offset * i / steps, Qt::LeftButton);
    mouse(main, QEvent::MouseButtonRelease, from + offset, Qt::NoButton);
}

} // namespace

// Sets up the window, asks for the entry to be opened, then leaves the rest to a timer that checks
// the state every 200 ms. Until pressed is set, a tick looks for a rotate button that can be used;
// after that, ticks wait for the player, and the first to find it shown drags, prints the frame
// and schedules the end.
int main(int argc, char* argv[])
{
    QApplication application(argc, argv);
    QCommandLineParser parser;
    parser.addOptions(
        {{QStringLiteral("content"), QStringLiteral("Content folder."), QStringLiteral("dir"),
          QStringLiteral(OSMIRA_CONTENT)},
         {QStringLiteral("open"), QStringLiteral("Entry id."), QStringLiteral("id"),
          QStringLiteral("A_1_3")},
         {QStringLiteral("image"), QStringLiteral("Row."), QStringLiteral("n")},
         {QStringLiteral("drag"), QStringLiteral("Drag by DX,DY."), QStringLiteral("offset")},
         {QStringLiteral("grab"), QStringLiteral("Save and quit."), QStringLiteral("file")}});
    parser.process(application);
    Fonts::startRegistering();

    Platform platform(Platform::Kind::Desktop);
    Settings settings;
    Osmira3 main(platform, settings, parser.value(QStringLiteral("content")));
    main.resize(1024, 768);
    std::optional<int> image;
    if (parser.isSet(QStringLiteral("image")))
        image = parser.value(QStringLiteral("image")).toInt();
    DeepLink::openWhenReady(main, parser.value(QStringLiteral("open")), image);
    QPointF offset;
    if (parser.isSet(QStringLiteral("drag"))) {
        // Missing or unreadable parts count as 0, so "30" drags by 30,0.
        const QStringList parts = parser.value(QStringLiteral("drag")).split(u',');
        offset = {parts.value(0).toDouble(), parts.value(1).toDouble()};
    }
    const QString file = parser.value(QStringLiteral("grab"));

    bool pressed = false;
    auto* timer = new QTimer(&main);
    timer->setInterval(200);
    // Capturing the locals by reference works because main stays inside exec, keeping them alive,
    // for as long as the timer can fire.
    QObject::connect(timer, &QTimer::timeout, &main, [&] {
        SelfReview* review = find<SelfReview>(main);
        if (!pressed) {
            Image* view = review ? review->currentView() : nullptr;
            const QGraphicsItem* button =
                view ? Common::childNamed(view, QStringLiteral("rotate_btn")) : nullptr;
            // A button that was found implies a view and a review, so testing it first guards the
            // calls after it.
            if (!button || !view->loaded() || !button->isVisible() || review->buttonsStopped())
                return;
            pressOn(main, button);
            // Keeps later ticks from pressing again; the player is looked for from the next tick
            // on, once the event loop has run.
            pressed = true;
            return;
        }
        auto* player = find<OsmiraRotationsPlayer>(main);
        if (!player || !player->isShown())
            return;
        // Stopped before the drag, so that no further tick can drag or schedule the ending a
        // second time.
        timer->stop();
        if (!offset.isNull())
            drag(main, player->cVR(), offset);
        // Read after the drag, so the number is that of the frame the drag led to.
        std::printf("frame %d of %d\n", player->cVR()->getActiveImage(),
                    player->cVR()->imageCount());
        // Gives the window half a second of event loop to repaint before it is saved. Without
        // --grab nothing is saved, but the program still quits.
        QTimer::singleShot(500, &main, [&main, file] {
            if (!file.isEmpty())
                main.grab().save(file);
            QApplication::quit();
        });
    });
    timer->start();
    main.show();
    return QApplication::exec();
}
