/*
 * Drives a movie player through its public calls and simulated clicks, in two layouts: alone as an
 * overlay, and embedded beside other content under an owner's item. Each player test builds a
 * Harness, which sets the global stage size and content roots, places the player in a scene and
 * records what it reports back to its owner. Loading and playback finish asynchronously, so the
 * tests poll with waitFor before checking buttons, position or visibility. The last test leaves
 * the player out and paints a video surface straight into an image.
 */
#include "ContentFolder.h"
#include "TestSupport.h"
#include "assets/Asset.h"
#include "core/Stage.h"
#include "core/VideoOwner.h"
#include "media/MoviePlayBack.h"
#include "media/VideoSurface.h"
#include "util/Clock.h"
#include "util/TextField.h"

#include <QGraphicsScene>
#include <QGraphicsView>
#include <QImage>
#include <QPainter>
#include <QSignalSpy>
#include <QTest>

using namespace TestSupport;

namespace {

// Counts the player's callbacks, so a test can tell that one arrived and also how many times.
class Owner : public VideoOwner
{
public:
    virtual ~Owner() = default;
    void closeVideo() override { ++closes; }
    void enableButtons() override { ++enables; }
    int closes = 0;
    int enables = 0;
};

// A scene of the default stage size holding one player, as its owner lays it out.
struct Harness
{
    // The stage size and content roots must be in place before the player is built and laid out.
    // The alone flag and x offset come before resizeVideo, because the expected layout differs
    // between the two modes.
    explicit Harness(const QString& content, bool alone)
    {
        Stage::DStageWidth = 1024;
        Stage::DStageHeight = 768;
        Stage::setContentRoots(content + u'/', content + u'/');
        scene.setSceneRect(0, 0, 1024, 768);
        view.setScene(&scene);
        view.resize(1024, 768);
        if (!alone) {
            ownerView.setPos(0, 65);
            scene.addItem(&ownerView);
        }
        player = new MoviePlayBack(alone ? nullptr : &ownerView);
        if (alone)
            scene.addItem(player);
        else
            player->setX(268);
        player->setAlone(alone);
        player->setReturnObject(&owner);
        player->resizeVideo();
    }
    ~Harness()
    {
        // The player goes first, while the owner it reports to and its possible parent item still
        // exist. Deleting an item also detaches it from its parent and scene, so neither deletes
        // it again. The stage values are global and are reset so that nothing carries over to the
        // next test.
        delete player;
        Stage::DStageWidth = 0;
        Stage::DStageHeight = 0;
        Stage::setContentRoots({}, {});
    }

    // Paths are item names joined by slashes, starting below the player. The result is null when
    // the item found is not a T.
    template <typename T> T* part(const QString& path) const
    {
        return dynamic_cast<T*>(findView(player, path));
    }
    VideoSurface* surface() const
    {
        return dynamic_cast<VideoSurface*>(
            findView(player, QStringLiteral("AnimationPlayer/vplayer")));
    }
    bool shown(const QString& path) const { return isShown(findView(player, path)); }
    // Which of the overlay's buttons show, as "play pause replay" flags.
    QString buttons(const QString& controls = QStringLiteral("AnimationPlayerControls")) const
    {
        QString out;
        for (const char* name : {"playButton", "pauseButton", "replayButton"})
            out += shown(controls + u'/' + QLatin1String(name)) ? u'1' : u'0';
        return out;
    }
    // Renders the scene area under the surface at one image pixel per scene unit. The magenta fill
    // stays wherever nothing paints, so an undrawn area comes out as one flat colour. The cast is
    // needed because QGraphicsScene::render is not const.
    QImage renderPlayer() const
    {
        const QRectF area = surface()->sceneBoundingRect();
        QImage image(area.size().toSize(), QImage::Format_RGB32);
        image.fill(Qt::magenta);
        QPainter painter(&image);
        const_cast<QGraphicsScene&>(scene).render(&painter, QRectF(QPointF(), area.size()), area);
        return image;
    }

    // Members are destroyed in reverse order, so ownerView leaves the scene before the scene is
    // destroyed. Declared ahead of the scene, it would be deleted by the scene although it is not
    // on the heap.
    QGraphicsScene scene;
    QGraphicsView view;
    QGraphicsRectItem ownerView;
    Owner owner;
    MoviePlayBack* player = nullptr;
};

// Samples every fourth pixel in both directions against the top left one, so differences that fall
// only between samples go unnoticed. The image must not be empty.
bool uniform(const QImage& image)
{
    const QRgb first = image.pixel(0, 0);
    for (int y = 0; y < image.height(); y += 4)
        for (int x = 0; x < image.width(); x += 4)
            if (image.pixel(x, y) != first)
                return false;
    return true;
}

} // namespace

// Qt Test runs each private slot as a test, and a slot ending in _data supplies the rows for the
// test of the same name.
class TestMoviePlayBack : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void overlayLayout();
    void overlayPlaysToItsEndThenReplays();
    void closeRewindsAndCallsTheOwner();
    void missingVideoShowsTheError_data();
    void missingVideoShowsTheError();
    void embeddedWaitsAndReportsEachVideo();
    void surfaceStretchesAnyProportions_data();
    void surfaceStretchesAnyProportions();
};

void TestMoviePlayBack::overlayLayout()
{
    Harness h(sampleContent(), true);
    // ((1024 - 640) / 2, (768 - 525) / 2 - 20)
    QCOMPARE(h.part<QGraphicsItem>(QStringLiteral("AnimationPlayer"))->pos(), QPointF(192, 101.5));
    QCOMPARE(h.surface()->size(), QSizeF(640, 525));
    auto* close = h.part<Asset>(QStringLiteral("CloseBtn"));
    QVERIFY(close->isVisible());
    // The button's right edge lines up with the picture's, at 832, and its top is 5 below the
    // picture, at 631.5.
    QCOMPARE(close->x() + close->width(), 192.0 + 640);
    QCOMPARE(close->y(), 101.5 + 525 + 5);
    QCOMPARE(h.part<Asset>(QStringLiteral("AnimationPlayerControls"))->pos(),
             QPointF(197, 101.5 + 525 + 5));
    QCOMPARE(h.buttons(), QStringLiteral("010"));
    QVERIFY(h.shown(QStringLiteral("AnimationPlayer/icon")));
}

void TestMoviePlayBack::overlayPlaysToItsEndThenReplays()
{
    Harness h(sampleContent(), true);
    QSignalSpy frames(h.player, &MoviePlayBack::frameShown);
    h.player->loadURL(QStringLiteral("deltoid.mp4"));
    QVERIFY(!h.surface()->isVisible());
    QVERIFY(waitFor([&] { return h.surface()->isVisible(); }, 10000));
    QVERIFY(!h.shown(QStringLiteral("AnimationPlayer/icon")));
    // Waiting for the position to move on gives the decoder time to deliver a real picture before
    // the scene is rendered.
    QVERIFY(waitFor([&] { return h.player->position() > 500; }, 10000));
    QVERIFY(!frames.isEmpty());
    QVERIFY2(!uniform(h.renderPlayer()), "a drawn frame reaches the scene");
    QCOMPARE(h.buttons(), QStringLiteral("010"));

    QVERIFY(
        waitFor([&] { return h.player->controls() == MoviePlayBack::Controls::Finished; }, 15000));
    QCOMPARE(h.buttons(), QStringLiteral("001"));

    click(h.view, h.part<QGraphicsItem>(QStringLiteral("AnimationPlayerControls/replayButton")));
    QCOMPARE(h.buttons(), QStringLiteral("010"));
    QVERIFY(waitFor([&] { return h.player->isPlaying(); }, 10000));
    // A position below 2000 shows that replay began again from the start, provided the clip itself
    // runs longer than that.
    QVERIFY(waitFor([&] { return h.player->position() > 0 && h.player->position() < 2000; }));

    click(h.view, h.part<QGraphicsItem>(QStringLiteral("AnimationPlayerControls/pauseButton")));
    QCOMPARE(h.buttons(), QStringLiteral("100"));
    QVERIFY(waitFor([&] { return !h.player->isPlaying(); }));
    click(h.view, h.part<QGraphicsItem>(QStringLiteral("AnimationPlayerControls/playButton")));
    QCOMPARE(h.buttons(), QStringLiteral("010"));
    QVERIFY(waitFor([&] { return h.player->isPlaying(); }));
}

void TestMoviePlayBack::closeRewindsAndCallsTheOwner()
{
    Harness h(sampleContent(), true);
    h.player->loadURL(QStringLiteral("biceps_brachii.mp4"));
    // Playback must have moved off zero first, or the rewind checked below would prove nothing.
    QVERIFY(waitFor([&] { return h.player->position() > 300; }, 10000));
    click(h.view, h.part<QGraphicsItem>(QStringLiteral("CloseBtn")));
    QCOMPARE(h.owner.closes, 1);
    QVERIFY(!h.shown(QStringLiteral("AnimationPlayer")));
    // The owner is told during the click itself, while stopping and rewinding may take effect
    // later and are waited for.
    QVERIFY(waitFor([&] { return !h.player->isPlaying() && h.player->position() == 0; }));
}

void TestMoviePlayBack::missingVideoShowsTheError_data()
{
    QTest::addColumn<QString>("url");
    QTest::newRow("missing file") << QStringLiteral("no_such_muscle.mp4");
    QTest::newRow("outside the folder") << QStringLiteral("../config.xml");
    QTest::newRow("not a video") << QStringLiteral("broken.mp4");
}

void TestMoviePlayBack::missingVideoShowsTheError()
{
    QFETCH(QString, url);
    ContentFolder content;
    // This gives the "../config.xml" row an existing target, so that row fails for a reason other
    // than an absent file.
    content.write(QStringLiteral("config.xml"), "<config/>");
    content.write(QStringLiteral("animations/broken.mp4"), "not an mp4 at all");
    for (const bool alone : {true, false}) {
        // A new harness for each mode starts the owner's counts at zero, so exactly one call is
        // expected. The content folder is declared outside the loop and outlives both.
        Harness h(content.path(), alone);
        h.player->loadURL(url);
        QVERIFY(waitFor([&] { return h.player->failed(); }, 20000));
        QVERIFY(h.shown(QStringLiteral("AnimationPlayer/error")));
        QVERIFY(!h.shown(QStringLiteral("AnimationPlayer/icon")));
        auto* line = h.part<TextField>(QStringLiteral("error_tf"));
        QVERIFY(isShown(line));
        QVERIFY(line->toPlainText().contains(
            QStringLiteral("Sorry, the animation you requested is missing.")));
        if (alone) {
            click(h.view, h.part<QGraphicsItem>(QStringLiteral("CloseBtn")));
            QCOMPARE(h.owner.closes, 1);
        } else {
            QCOMPARE(h.owner.enables, 1);
        }
    }
}

void TestMoviePlayBack::embeddedWaitsAndReportsEachVideo()
{
    Harness h(sampleContent(), false);
    // Centred in the space right of x 268, in a height of 768 - 65 - 100.
    QCOMPARE(h.part<QGraphicsItem>(QStringLiteral("AnimationPlayer"))->pos(),
             QPointF((1024 - 268 - 640) / 2.0, (768 - 65 - 100 - 425) / 2.0));
    QCOMPARE(h.surface()->size(), QSizeF(640, 425));
    QVERIFY(!h.shown(QStringLiteral("CloseBtn")));
    QVERIFY(!h.shown(QStringLiteral("AnimationPlayerControls")));

    h.player->loadURL(QStringLiteral("deltoid.mp4"));
    QVERIFY(waitFor([&] { return h.owner.enables == 1; }, 10000));
    QVERIFY(h.surface()->isVisible());
    QVERIFY2(!h.player->isPlaying(), "nothing starts an embedded video but the student");
    // The student's own control, inside the picture.
    QCOMPARE(h.buttons(QStringLiteral("AnimationPlayer/vcontrols")), QStringLiteral("100"));
    click(h.view, h.part<QGraphicsItem>(QStringLiteral("AnimationPlayer/vcontrols/playButton")));
    QVERIFY(waitFor([&] { return h.player->position() > 300; }, 10000));
    QVERIFY(h.owner.enables >= 2);

    // Playing may add further reports, so the count is saved here and the next load only has to
    // raise it.
    const int before = h.owner.enables;
    h.player->loadURL(QStringLiteral("masseter.mp4"));
    QVERIFY(!h.surface()->isVisible());
    QVERIFY(h.shown(QStringLiteral("AnimationPlayer/icon")));
    QVERIFY(waitFor([&] { return h.owner.enables > before; }, 10000));
    QVERIFY(h.surface()->isVisible());
    // The first video had passed 300, so a lower value shows that its position was not carried
    // over to the second.
    QVERIFY(h.player->position() < 300);
}

// Each row's proportions differ from its surface's. Fitting 400 by 100 into 640 by 525 with the
// ratio kept would give 640 by 160 and leave bands above and below.
void TestMoviePlayBack::surfaceStretchesAnyProportions_data()
{
    QTest::addColumn<QSize>("video");
    QTest::addColumn<QSizeF>("player");
    QTest::newRow("wide into the overlay") << QSize(400, 100) << QSizeF(640, 525);
    QTest::newRow("tall into the overlay") << QSize(90, 300) << QSizeF(640, 525);
    QTest::newRow("4:3 embedded") << QSize(320, 240) << QSizeF(640, 425);
    QTest::newRow("wide embedded") << QSize(1280, 300) << QSizeF(640, 425);
}

void TestMoviePlayBack::surfaceStretchesAnyProportions()
{
    QFETCH(QSize, video);
    QFETCH(QSizeF, player);
    QImage frame(video, QImage::Format_RGB32);
    frame.fill(QColor(200, 30, 30));
    VideoSurface surface;
    surface.setSize(player);
    surface.setFrame(frame);
    QImage out(player.toSize(), QImage::Format_RGB32);
    // Green marks whatever the surface leaves unpainted. If the frame were fitted rather than
    // stretched, bands would reach the corners and the comparison with red would fail.
    out.fill(Qt::green);
    QPainter painter(&out);
    surface.paint(&painter, nullptr, nullptr);
    painter.end();
    for (const QPoint corner :
         {QPoint(0, 0), QPoint(out.width() - 1, 0), QPoint(0, out.height() - 1),
          QPoint(out.width() - 1, out.height() - 1)})
        QCOMPARE(QColor(out.pixel(corner)), QColor(200, 30, 30));
}

// The test class is declared in a source file, so its generated meta-object code has to be
// included here, after the class.
QTEST_MAIN(TestMoviePlayBack)
#include "tst_movieplayback.moc"
