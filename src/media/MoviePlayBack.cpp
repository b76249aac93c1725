/*
 * Plays one animation at a time, as a dimmed overlay or embedded in an owner's screen, through a
 * playback object that is made on demand and then kept. loadURL() resets the view and opens or
 * rewinds the file; the playback's listener then leads to onReady(), onEnded() or onFailed(),
 * which switch the icon, picture, error and buttons. m_failed holds back late readiness and
 * further failures until the next load, while m_source tells whether a file is open already.
 * setAlone() belongs before loadURL() and resizeVideo(), as both choose their behaviour by it.
 */
#include "MoviePlayBack.h"

#include "assets/Asset.h"
#include "assets/AssetFactory.h"
#include "core/AudioBackend.h"
#include "core/ContentPath.h"
#include "core/Stage.h"
#include "core/VideoOwner.h"
#include "media/VideoBackend.h"
#include "media/VideoSurface.h"
#include "util/FileLoader.h"
#include "util/TextField.h"
#include "widgets/DimLayer.h"
#include "widgets/Group.h"

#include <QBrush>
#include <QFileInfo>
#include <QTimer>
#include <QUrl>
#include <cstdio>

namespace {

const QString ALERT_SHEET = QStringLiteral("alert");
constexpr qreal BUTTON_GAP = 5;
constexpr qreal OVERLAY_RAISE = 20;
constexpr qreal OWN_CONTROL_MARGIN = 8;

// A name that stays inside the animations folder: no separator, no parent, no hidden file.
void reportModuleMissing()
{
    static bool said = false;
    // The exchange returns the old value, so the first call prints and later ones return.
    if (std::exchange(said, true))
        return;
    std::fprintf(stderr, "osmira: the video module (osmira_video) cannot be loaded; animations "
                         "need the Debian package libqt6multimedia6 and the GStreamer plugins "
                         "gstreamer1.0-plugins-good and gstreamer1.0-libav\n");
}

// The three buttons share one place in turn: exactly one is visible for each state.
void showState(Asset* controls, MoviePlayBack::Controls state)
{
    controls->part(QStringLiteral("playButton"))
        ->setVisible(state == MoviePlayBack::Controls::Paused);
    controls->part(QStringLiteral("pauseButton"))
        ->setVisible(state == MoviePlayBack::Controls::Playing);
    controls->part(QStringLiteral("replayButton"))
        ->setVisible(state == MoviePlayBack::Controls::Finished);
}

} // namespace

MoviePlayBack::MoviePlayBack(QGraphicsItem* parent)
    : Common(parent)
{
    // The styles are registered before build(), which makes the error line from this sheet.
    TM().newStyle(
        ALERT_SHEET, QStringLiteral("p"),
        {.fontFamily = QStringLiteral("Verdana"), .fontSize = 16, .color = QColor(0xCCCCCC)});
    TM().newStyle(ALERT_SHEET, QStringLiteral("b"), {.bold = true});
    TM().newStyle(ALERT_SHEET, QStringLiteral("i"), {.italic = true});
    build();
}

MoviePlayBack::~MoviePlayBack() = default;

void MoviePlayBack::build()
{
    m_dim = new widgets::DimLayer(Qt::black, this);
    m_dim->setData(0, QStringLiteral("dim_mc"));

    m_player = new widgets::Group(QStringLiteral("AnimationPlayer"), this);
    m_video = new VideoSurface(m_player);
    m_video->hide();
    m_icon = AssetFactory::create(QStringLiteral("AnimationPlayerIcon"), m_player);
    m_icon->setObjectName(QStringLiteral("icon"));
    m_error = AssetFactory::create(QStringLiteral("AnimationPlayerError"), m_player);
    m_error->setObjectName(QStringLiteral("error"));
    m_error->hide();
    m_ownControls = AssetFactory::create(QStringLiteral("AnimationPlayerControls"), m_player);
    m_ownControls->setObjectName(QStringLiteral("vcontrols"));
    m_ownControls->hide();

    m_errorLine = TM().newSingleLineTF(this, QStringLiteral("error_tf"), 0, 0, 0, ALERT_SHEET);
    m_errorLine->setMarkup(MISSING_TEXT);
    m_errorLine->hide();

    m_close = AssetFactory::create(QStringLiteral("CloseBtn"), this);
    m_close->setInteractive(true);
    m_close->hide();
    connect(m_close, &Asset::pressed, this, &MoviePlayBack::close);

    m_controls = AssetFactory::create(QStringLiteral("AnimationPlayerControls"), this);
    m_controls->hide();
    // The overlay's buttons and the ones inside the picture drive the same slots, so both sets act
    // on the one playback.
    for (Asset* controls : {m_controls, m_ownControls}) {
        Asset* playButton = controls->part(QStringLiteral("playButton"));
        Asset* pauseButton = controls->part(QStringLiteral("pauseButton"));
        Asset* replayButton = controls->part(QStringLiteral("replayButton"));
        for (Asset* button : {playButton, pauseButton, replayButton})
            button->setInteractive(true);
        connect(playButton, &Asset::pressed, this, &MoviePlayBack::play);
        connect(pauseButton, &Asset::pressed, this, &MoviePlayBack::pause);
        connect(replayButton, &Asset::pressed, this, &MoviePlayBack::replay);
    }
    setControls(Controls::Paused);

    m_openTimer = new QTimer(this);
    m_openTimer->setSingleShot(true);
    m_openTimer->setInterval(OPEN_TIMEOUT_MS);
    connect(m_openTimer, &QTimer::timeout, this,
            [this] { onFailed(QStringLiteral("the video did not open in time")); });
}

void MoviePlayBack::setAlone(bool alone)
{
    m_alone = alone;
    // The control inside the picture appears only once there is a picture; before that, onReady()
    // will show it.
    m_ownControls->setVisible(!alone && m_video->isVisible());
}

void MoviePlayBack::ensurePlayback()
{
    if (m_playback)
        return;
    VideoBackend* backend = VideoModule::backend();
    // Without a backend m_playback stays null and loadURL() takes its failure path. The next load
    // asks for the backend again.
    if (!backend) {
        reportModuleMissing();
        return;
    }
    m_playback = backend->createPlayback();
    VideoPlayback::Listener listener;
    listener.ready = [this] { onReady(); };
    listener.playing = [this] {
        // A playing report that arrives after the end must not replace the replay button, unless
        // the playback really is running again.
        if (m_controlState != Controls::Finished || isPlaying())
            setControls(Controls::Playing);
        onReady();
    };
    listener.ended = [this] { onEnded(); };
    listener.failed = [this](const QString& why) { onFailed(why); };
    // Trouble with the sound is only reported; the picture goes on and the video does not count as
    // failed.
    listener.soundFailed = [](const QString& why) { AudioModule::reportProblem(why); };
    listener.frame = [this](const QImage& frame) {
        m_video->setFrame(frame);
        Q_EMIT frameShown();
    };
    m_playback->setListener(std::move(listener));
}

QString MoviePlayBack::sourceFor(const QString& aniURL) const
{
    const QString path = FileLoader::localPath(ContentPath::file(ContentPath::Kind::Video, aniURL));
    return QFileInfo(path).isFile() ? path : QString();
}

void MoviePlayBack::loadURL(const QString& aniURL)
{
    m_url = aniURL;
    m_failed = false;
    m_icon->show();
    m_error->hide();
    m_errorLine->hide();
    m_video->hide();
    m_ownControls->hide();
    ensurePlayback();
    const QString source = sourceFor(aniURL);
    if (!m_playback || source.isEmpty()) {
        // Failures arrive on the event loop, as a decoder's would.
        QTimer::singleShot(0, this, [this, aniURL] {
            // Another video may have been asked for before this runs; its address then differs,
            // and the old failure must not hit it.
            if (m_url == aniURL && !m_failed)
                onFailed(QStringLiteral("no such video"));
        });
        return;
    }
    // The same video again only rewinds: opening it anew would cost a new pipeline.
    if (source == m_source) {
        m_playback->seek(0);
        // A video that was ready is ready again: no new decode will say so.
        if (m_sourceReady) {
            QTimer::singleShot(0, this, [this, aniURL] {
                if (m_url == aniURL && !m_failed)
                    onReady();
            });
        }
    } else {
        // The last picture of the previous video goes first, so it cannot show up under the new
        // one.
        m_video->clearFrame();
        m_source = source;
        m_sourceReady = false;
        m_playback->setSource(QUrl::fromLocalFile(source));
    }
    // The overlay starts by itself, while the embedded player waits for its play button.
    setControls(m_alone ? Controls::Playing : Controls::Paused);
    // The wait starts afresh with this load and is ended by onReady() or onFailed(), whichever
    // comes first.
    m_openTimer->start();
    if (m_alone)
        m_playback->play();
}

void MoviePlayBack::onReady()
{
    // After a timeout the decoder may still report readiness; the error stays up rather than being
    // covered by a late picture. Playing reports lead here as well, so this can run several times
    // for one video.
    if (m_failed)
        return;
    m_openTimer->stop();
    m_sourceReady = true;
    m_video->show();
    m_icon->hide();
    m_ownControls->setVisible(!m_alone);
    if (!m_alone && m_returnObject)
        m_returnObject->enableButtons();
}

void MoviePlayBack::onEnded()
{
    setControls(Controls::Finished);
}

void MoviePlayBack::onFailed(const QString& why)
{
    // Only the first failure of a load is printed and shown; the timer and the decoder may both
    // report one.
    if (m_failed)
        return;
    m_failed = true;
    m_openTimer->stop();
    // Asked for again, it is opened anew.
    m_source.clear();
    m_sourceReady = false;
    std::fprintf(stderr, "osmira: cannot play animation \"%s\": %s\n", qPrintable(m_url),
                 qPrintable(why));
    m_icon->hide();
    m_video->hide();
    m_ownControls->hide();
    m_error->show();
    m_errorLine->show();
    placeIndicators();
    // The embedded owner gets its buttons back after a failure just as it does when a video is
    // ready.
    if (!m_alone && m_returnObject)
        m_returnObject->enableButtons();
}

void MoviePlayBack::setControls(Controls state)
{
    // Both button sets follow the state, even the hidden one, so neither is out of date when the
    // mode changes.
    m_controlState = state;
    showState(m_controls, state);
    showState(m_ownControls, state);
}

void MoviePlayBack::play()
{
    if (!m_playback || m_failed)
        return;
    setControls(Controls::Playing);
    m_playback->play();
}

void MoviePlayBack::pause()
{
    if (!m_playback)
        return;
    setControls(Controls::Paused);
    m_playback->pause();
}

void MoviePlayBack::replay()
{
    if (!m_playback || m_failed)
        return;
    setControls(Controls::Playing);
    // The rewind comes before play(), because the position is still at the end once a video has
    // finished.
    m_playback->seek(0);
    m_playback->play();
}

void MoviePlayBack::close()
{
    if (m_playback) {
        m_playback->pause();
        m_playback->seek(0);
        // The decoder is let go now, while nobody waits, rather than when the next video opens.
        QTimer::singleShot(0, this, [this] {
            // If resizeVideo() has shown the player again in the meantime, its file stays open.
            // Otherwise m_source is emptied along with the playback's source, so that loadURL()
            // opens the same file anew instead of rewinding one that is gone.
            if (!m_player->isVisible() && m_playback) {
                m_playback->setSource({});
                m_source.clear();
                m_sourceReady = false;
            }
        });
    }
    m_player->hide();
    if (m_returnObject)
        m_returnObject->closeVideo();
}

qint64 MoviePlayBack::position() const
{
    return m_playback ? m_playback->position() : 0;
}

bool MoviePlayBack::isPlaying() const
{
    return m_playback && m_playback->isPlaying();
}

QRectF MoviePlayBack::playerArea() const
{
    return {m_player->pos(), m_video->size()};
}

void MoviePlayBack::resizeVideo()
{
    const qreal w = Stage::DStageWidth;
    const qreal h = Stage::DStageHeight;
    m_player->show();
    if (m_alone) {
        const qreal height = movieHeight + OVERLAY_EXTRA_HEIGHT;
        // The dim layer and player are placed in this item's coordinates, so the scene's origin is
        // mapped back first; the overlay then covers the stage wherever this item lies.
        const QPointF stageOrigin = mapFromScene(QPointF(0, 0));
        m_dim->setBrush(QColor(0, 0, 0, 153));
        m_dim->setRect(QRectF(stageOrigin, QSizeF(w, h)));
        // On a stage of 1000 by 800 the player is 640 by 525 and lands at 180, 117.5 from the
        // stage's corner: centred, then raised by 20. The buttons below it start at 647.5.
        m_player->setPos(stageOrigin +
                         QPointF((w - movieWidth) / 2, (h - height) / 2 - OVERLAY_RAISE));
        m_video->setSize({movieWidth, height});
        const qreal below = m_player->y() + height + BUTTON_GAP;
        m_close->setPos(m_player->x() + movieWidth - m_close->width(), below);
        m_close->show();
        m_controls->setPos(m_player->x() + BUTTON_GAP, below);
        m_controls->show();
        setControls(Controls::Playing);
    } else {
        const qreal ownerY = parentItem() ? parentItem()->y() : 0;
        // The embedded player is centred in the width left of the stage beyond this item's x. For
        // the height, the owner's y and the overlay's extra 100 are taken off first: with a stage
        // height of 800 and an owner at 40, y is 117.5.
        m_player->setPos((w - x() - movieWidth) / 2,
                         (h - ownerY - OVERLAY_EXTRA_HEIGHT - movieHeight) / 2);
        m_video->setSize({movieWidth, movieHeight});
        m_dim->setBrush(Qt::black);
        m_dim->setRect(playerArea());
        m_close->hide();
        m_controls->hide();
    }
    // The clip is rebuilt on each layout, since the two modes give the picture different heights.
    m_player->setClipPath([this] {
        QPainterPath clip;
        clip.addRect(QRectF({0, 0}, m_video->size()));
        return clip;
    }());
    placeIndicators();
}

void MoviePlayBack::placeIndicators()
{
    const QSizeF area = m_video->size();
    m_icon->setPos((area.width() - m_icon->width()) / 2, (area.height() - m_icon->height()) / 2);
    m_error->setPos((area.width() - m_error->width()) / 2,
                    (area.height() - m_error->height()) / 2 - m_errorLine->height());
    // The line is a child of this item and not of the player, so the player's position has to be
    // added; the other indicators use the player's own coordinates.
    const QPointF line = m_player->pos() + QPointF((area.width() - m_errorLine->width()) / 2,
                                                   m_error->y() + m_error->height() + 10);
    m_errorLine->setPos(line);
    m_ownControls->setPos(OWN_CONTROL_MARGIN,
                          area.height() - m_ownControls->height() - OWN_CONTROL_MARGIN);
}
