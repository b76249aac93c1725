#include "TestSupport.h"
#include "core/Stage.h"
#include "core/VideoOwner.h"
#include "media/MoviePlayBack.h"
#include "media/VideoBackend.h"
#include "util/Fonts.h"

#include <QApplication>
#include <QGraphicsScene>
#include <QGraphicsView>
#include <QImage>
#include <QTest>
#include <QUrl>
#include <cstdio>
#include <poll.h>
#include <unistd.h>

// video_driver CONTENT STEP...: an animation player in overlay mode on CONTENT, in a window as a
// user has it, worked as a user's mouse would. Steps:
//   "o:NAME"  opens the video NAME of the animations folder (an overlay plays at once)
//   "p", "P", "R", "c"  press pause, play, replay, close
//   "e"  waits for the end of the video, "a:MS" until it has played MS milliseconds of it,
//   "w:MS" waits MS milliseconds, "g" prints "waiting"
//   and waits for a line on standard input
//   "v:VOLUME:NAME"  plays NAME to its end through the video module alone, at that volume
// Prints "ready" once the window is shown, "step STEP" after every step and "done" at the end.

namespace {

constexpr int END_TIMEOUT_MS = 30000;

class Owner final : public VideoOwner
{};

bool playAtVolume(float volume, const QString& file)
{
    VideoBackend* backend = VideoModule::backend();
    if (!backend)
        return false;
    std::unique_ptr<VideoPlayback> playback = backend->createPlayback();
    bool ended = false;
    bool failed = false;
    VideoPlayback::Listener listener;
    listener.ended = [&ended] { ended = true; };
    listener.failed = [&failed](const QString&) { failed = true; };
    playback->setListener(std::move(listener));
    playback->setVolume(volume);
    playback->setSource(QUrl::fromLocalFile(file));
    playback->play();
    return TestSupport::waitFor([&] { return ended || failed; }, END_TIMEOUT_MS) && ended;
}

void waitForLine()
{
    std::puts("waiting");
    std::fflush(stdout);
    // The event loop runs meanwhile, as it does while a user thinks.
    pollfd input{.fd = STDIN_FILENO, .events = POLLIN, .revents = 0};
    while (poll(&input, 1, 0) == 0)
        QTest::qWait(10);
    char line[16];
    if (!std::fgets(line, sizeof line, stdin))
        std::exit(1);
}

} // namespace

int main(int argc, char* argv[])
{
    QApplication application(argc, argv);
    const QStringList arguments = QApplication::arguments();
    if (arguments.size() < 2) {
        std::fputs("usage: video_driver CONTENT STEP...\n", stderr);
        return 2;
    }
    Fonts::startRegistering();
    const QString content = arguments.at(1) + u'/';
    Stage::DStageWidth = 1024;
    Stage::DStageHeight = 768;
    Stage::setContentRoots(content, content);
    QGraphicsScene scene(0, 0, 1024, 768);
    QGraphicsView view(&scene);
    view.resize(1024, 768);
    view.show();
    Owner owner;
    auto* player = new MoviePlayBack;
    scene.addItem(player);
    player->setAlone(true);
    player->setReturnObject(&owner);
    player->resizeVideo();
    std::puts("ready");
    std::fflush(stdout);

    const auto press = [&](const char* path) {
        TestSupport::click(view, TestSupport::findView(player, QString::fromLatin1(path)));
    };
    for (const QString& step : arguments.mid(2)) {
        const QString what = step.left(2);
        const QString value = step.mid(2);
        bool done = true;
        if (what == u"o:") {
            player->loadURL(value);
        } else if (what == u"a:") {
            done = TestSupport::waitFor(
                [&] { return player->isPlaying() && player->position() >= value.toInt(); },
                END_TIMEOUT_MS);
        } else if (what == u"w:") {
            QTest::qWait(value.toInt());
        } else if (what == u"v:") {
            const QString name = value.section(u':', 1);
            done = playAtVolume(value.section(u':', 0, 0).toFloat(),
                                content + MoviePlayBack::__animationsPath + name);
        } else if (step == u"g") {
            waitForLine();
        } else if (step == u"e") {
            done = TestSupport::waitFor(
                [&] { return player->controls() == MoviePlayBack::Controls::Finished; },
                END_TIMEOUT_MS);
        } else if (step == u"p") {
            press("AnimationPlayerControls/pauseButton");
        } else if (step == u"P") {
            press("AnimationPlayerControls/playButton");
        } else if (step == u"R") {
            press("AnimationPlayerControls/replayButton");
        } else if (step == u"c") {
            press("CloseBtn");
        } else {
            done = false;
        }
        if (!done || player->failed()) {
            std::fprintf(stderr, "video_driver: step %s failed\n", qPrintable(step));
            return 1;
        }
        std::printf("step %s\n", qPrintable(step));
        std::fflush(stdout);
    }
    delete player;
    std::puts("done");
    std::fflush(stdout);
    return 0;
}
