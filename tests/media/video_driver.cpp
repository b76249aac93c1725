#include "TestSupport.h"
#include "core/Stage.h"
#include "core/VideoOwner.h"
#include "media/MoviePlayBack.h"
#include "media/VideoBackend.h"
#include "media/VideoSurface.h"
#include "util/Fonts.h"

#include <QApplication>
#include <QAudioSource>
#include <QElapsedTimer>
#include <QGraphicsScene>
#include <QGraphicsView>
#include <QImage>
#include <QMediaDevices>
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
//   "m:NAME"  plays NAME to its end while listening to the default input; prints
//   "offset MS" for every flash of the picture: when its beep was heard, less when it was shown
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

// When sound begins, after quiet, in what the default input hears: the test makes it a copy of
// what the default output plays (Qt lists no monitor sources).
class SoundOnsets
{
public:
    static constexpr int RATE = 44100;
    static constexpr int LOUD = 300;
    static constexpr int QUIET_MS = 150;

    explicit SoundOnsets(const QElapsedTimer& clock)
        : m_clock(clock)
    {}

    bool start()
    {
        const QAudioDevice input = QMediaDevices::defaultAudioInput();
        if (input.isNull())
            return false;
        QAudioFormat format;
        format.setSampleRate(RATE);
        format.setChannelCount(1);
        format.setSampleFormat(QAudioFormat::Int16);
        m_source = std::make_unique<QAudioSource>(input, format);
        QIODevice* device = m_source->start();
        if (!device)
            return false;
        QObject::connect(device, &QIODevice::readyRead, device, [this, device] { read(device); });
        return true;
    }

    const QList<qint64>& onsets() const { return m_onsets; }

private:
    void read(QIODevice* input)
    {
        const qint64 now = m_clock.elapsed();
        const QByteArray bytes = input->readAll();
        const auto* samples = reinterpret_cast<const qint16*>(bytes.constData());
        const qsizetype count = bytes.size() / 2;
        for (qsizetype i = 0; i < count; ++i) {
            if (std::abs(int(samples[i])) <= LOUD) {
                ++m_quiet;
                continue;
            }
            if (m_quiet >= RATE * QUIET_MS / 1000)
                m_onsets << now - (count - i) * 1000 / RATE;
            m_quiet = 0;
        }
    }

    const QElapsedTimer& m_clock;
    std::unique_ptr<QAudioSource> m_source;
    qint64 m_quiet = RATE;
    QList<qint64> m_onsets;
};

// Plays the video and compares when each flash of its picture reached the scene with when the
// beep that goes with it was heard.
bool measureSync(MoviePlayBack* player, const QString& name)
{
    QElapsedTimer clock;
    clock.start();
    SoundOnsets sound(clock);
    if (!sound.start())
        return false;
    // The listening stream, too, takes a while before it hears anything.
    QTest::qWait(2000);
    auto* surface =
        TestSupport::findView<VideoSurface>(player, QStringLiteral("AnimationPlayer/vplayer"));
    QList<qint64> flashes;
    bool lit = false;
    const auto connection = QObject::connect(player, &MoviePlayBack::frameShown, player, [&] {
        const QImage& frame = surface->frame();
        const bool bright = qGray(frame.pixel(frame.width() / 2, frame.height() / 2)) > 128;
        if (bright && !lit)
            flashes << clock.elapsed();
        lit = bright;
    });
    player->loadURL(name);
    const bool ended = TestSupport::waitFor(
        [&] { return player->controls() == MoviePlayBack::Controls::Finished; }, END_TIMEOUT_MS);
    QTest::qWait(1000);
    QObject::disconnect(connection);
    for (qsizetype i = 0; i < std::min(flashes.size(), sound.onsets().size()); ++i)
        std::printf("offset %lld\n", static_cast<long long>(sound.onsets().at(i) - flashes.at(i)));
    std::printf("flashes %lld beeps %lld\n", static_cast<long long>(flashes.size()),
                static_cast<long long>(sound.onsets().size()));
    return ended;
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
        } else if (what == u"m:") {
            done = measureSync(player, value);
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
