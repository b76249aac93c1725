/*
 * Shows a rotation over the whole stage, from the loading animation to the finished layout or a
 * failure text, until it is closed. open() builds the player above its host's children, may swap
 * the live pages for a dimmed still picture, and starts the load. The view's signals then lead to
 * updateLayout() or fail(); m_shown and m_failure make whichever comes first final. close() emits
 * exitRotation() once, and the handler connected in open() undoes the changes to pages and views
 * and disposes of the player.
 */
#include "OsmiraRotationsPlayer.h"

#include "assets/Asset.h"
#include "assets/AssetFactory.h"
#include "assets/LoadingAnimation.h"
#include "core/PageCover.h"
#include "core/Stage.h"
#include "media/RotationBackground.h"
#include "media/StagePicture.h"
#include "media/rotation/gyrotel.h"
#include "util/TextField.h"
#include "widgets/Group.h"
#include "widgets/LayerCache.h"

#include <QBrush>
#include <QGestureEvent>
#include <QGraphicsPathItem>
#include <QGraphicsRectItem>
#include <QGraphicsScene>
#include <QGraphicsSceneEvent>
#include <QGraphicsView>
#include <QKeyEvent>
#include <QPainterPath>
#include <QPen>
#include <QPointer>

namespace {

// The dimming layer: it takes every press, wheel turn and hover, so nothing beneath it acts.
class DimLayer : public QGraphicsPathItem
{
public:
    DimLayer(const QRectF& stage, QGraphicsItem* parent)
        : QGraphicsPathItem(parent)
        , m_stage(stage)
    {
        setBrush(Qt::black);
        setPen(Qt::NoPen);
        setOpacity(OsmiraRotationsPlayer::DIM_OPACITY);
        setAcceptHoverEvents(true);
        leaveOpen({});
    }

    // Leaves out a rectangle that an opaque layer above covers, so that it is never blended
    // for nothing while the rotation turns.
    void leaveOpen(const QRectF& covered)
    {
        QPainterPath path;
        path.addRect(m_stage);
        if (!covered.isEmpty())
            path.addRect(covered);
        // With the odd-even rule a point inside both rectangles is enclosed twice and stays
        // unfilled. An empty rectangle leaves the whole stage filled.
        path.setFillRule(Qt::OddEvenFill);
        setPath(path);
    }

    QRectF stage() const { return m_stage; }

protected:
    void mousePressEvent(QGraphicsSceneMouseEvent* event) override { event->accept(); }
    void mouseDoubleClickEvent(QGraphicsSceneMouseEvent* event) override { event->accept(); }
    void wheelEvent(QGraphicsSceneWheelEvent* event) override { event->accept(); }

private:
    QRectF m_stage;
};

// While the pages are covered, only the player's items draw, and each sets the painter state it
// draws with: the views need not save and restore it around every item of every turn. Returns
// the views changed.
QList<QPointer<QGraphicsView>> stopSavingPainterState(const QGraphicsScene& scene)
{
    QList<QPointer<QGraphicsView>> changed;
    for (QGraphicsView* view : scene.views()) {
        // Only views whose flag was off are listed, so closing the player does not clear a flag
        // that was set before it opened. The guarded pointers allow for a view that is destroyed
        // in the meantime.
        if (!(view->optimizationFlags() & QGraphicsView::DontSavePainterState)) {
            view->setOptimizationFlag(QGraphicsView::DontSavePainterState);
            changed << view;
        }
    }
    return changed;
}

} // namespace

OsmiraRotationsPlayer::OsmiraRotationsPlayer(QGraphicsItem* parent)
    : Common(parent)
    , m_stageWidth(Stage::DStageWidth)
    , m_stageHeight(Stage::DStageHeight)
{
    setObjectName(QStringLiteral("rotationsPlayer_mc"));
    setFlag(ItemIsFocusable);
    TM().newStyle(
        SHEET, QStringLiteral("p"),
        {.fontFamily = QStringLiteral("Verdana"), .fontSize = 16, .color = QColor(0xFFFFFF)});

    m_dim = new DimLayer({0, 0, m_stageWidth, m_stageHeight}, this);
    m_loading = new LoadingAnimation(this);
    m_loading->setPos((m_stageWidth - m_loading->width()) / 2,
                      (m_stageHeight - m_loading->height()) / 2);
    m_loading->restart();
    m_white = new RotationBackground(this);

    // The way out is there from the start: a rotation that never loads must not trap anyone.
    m_exit = AssetFactory::create(QStringLiteral("CloseBtn"), this);
    m_exit->setObjectName(QStringLiteral("CloseBtn"));
    m_exit->setInteractive(true);
    m_exit->setCacheMode(DeviceCoordinateCache);
    // Children of equal z stack in the order they were made, so the button needs a higher value to
    // stay above those added later at 0.
    m_exit->setZValue(1);
    m_exit->setPos(m_stageWidth - m_exit->width() - LOADING_CLOSE_MARGIN, LOADING_CLOSE_MARGIN);
    connect(m_exit, &Asset::pressed, this, &OsmiraRotationsPlayer::close);
}

OsmiraRotationsPlayer::~OsmiraRotationsPlayer() = default;

QRectF OsmiraRotationsPlayer::boundingRect() const
{
    return {0, 0, m_stageWidth, m_stageHeight};
}

RotationBackground* OsmiraRotationsPlayer::whiteBackground() const
{
    return m_white;
}

OsmiraRotationsPlayer* OsmiraRotationsPlayer::open(QGraphicsItem* host, const QString& address,
                                                   PageCover* cover,
                                                   std::shared_ptr<RotationFramePool> pool)
{
    // The stage as it is before the player dims it.
    const QRectF stage =
        host->mapRectToScene(QRectF(0, 0, Stage::DStageWidth, Stage::DStageHeight));
    // Without a cover or a scene there is no picture, and the player dims the live stage instead.
    const QImage beneath =
        cover && host->scene() ? StagePicture::take(*host->scene(), stage, DIM_OPACITY) : QImage();
    auto* player = new OsmiraRotationsPlayer(host);
    qreal front = 0;
    const auto siblings = host->childItems();
    for (const QGraphicsItem* sibling : siblings)
        front = std::max(front, sibling->zValue());
    // The search starts from 0, so the player gets at least 1; with siblings at 0 and 3 it gets 4.
    player->setZValue(front + 1);
    player->setFocus();
    if (!beneath.isNull()) {
        player->showStagePicture(beneath);
        cover->coverPages(player);
    } else {
        // From here on cover also means that the pages really are covered: if no picture could be
        // taken, neither the views' flags nor the exit handler may act on it.
        cover = nullptr;
    }
    const QList<QPointer<QGraphicsView>> unguarded =
        cover ? stopSavingPainterState(*host->scene()) : QList<QPointer<QGraphicsView>>();
    // The pool has to be set before the load, as loadRotation() hands it to the view it creates.
    player->setFramePool(std::move(pool));
    player->loadRotation(address);
    // The handler keeps the plain cover pointer, so a cover has to outlive the player.
    connect(player, &OsmiraRotationsPlayer::exitRotation, player, [player, cover, unguarded] {
        if (cover)
            cover->uncoverPages();
        for (const QPointer<QGraphicsView>& view : unguarded) {
            if (view)
                view->setOptimizationFlag(QGraphicsView::DontSavePainterState, false);
        }
        player->hide();
        player->setParentItem(nullptr);
        if (player->scene())
            player->scene()->removeItem(player);
        // The signal comes from the player itself, often from within its button's press, so it may
        // only be deleted after control is back in the event loop.
        player->deleteLater();
    });
    return player;
}

QString OsmiraRotationsPlayer::descriptionPath(const QString& address)
{
    // The last part of the address is replaced by the description's name: "a/b/c" gives "a/b/" and
    // that name. An address without a slash gives the name alone.
    QStringList parts = address.split(u'/');
    parts.removeLast();
    parts.append(DESCRIPTION);
    return parts.join(u'/');
}

void OsmiraRotationsPlayer::showStagePicture(const QImage& picture)
{
    m_picture = new StagePicture(picture, {0, 0, m_stageWidth, m_stageHeight}, this);
    // The picture is made after the other children but has to lie beneath them, the dim layer
    // included.
    m_picture->setZValue(-1);
    // The picture is dimmed already; the layer only takes the input now.
    m_dim->setFlag(ItemHasNoContents);
}

void OsmiraRotationsPlayer::loadRotation(const QString& path)
{
    delete m_vr;
    m_vr = new gyrotel(this);
    m_vr->setObjectName(QStringLiteral("cVR"));
    m_vr->setContentFolder(Stage::path());
    m_vr->setFramePool(m_pool);
    m_vr->hide();
    m_white->setView(m_vr);
    // The signals are connected before loadVR(), so that even a result reported during that call
    // is received.
    connect(m_vr, &gyrotel::complete, this, &OsmiraRotationsPlayer::updateLayout);
    connect(m_vr, &gyrotel::loadError, this, &OsmiraRotationsPlayer::fail);
    connect(m_vr, &gyrotel::descriptionRead, this, &OsmiraRotationsPlayer::onDescriptionRead);
    // A refused address names nothing that could load.
    if (path.isEmpty()) {
        fail();
        return;
    }
    m_vr->loadVR(descriptionPath(path));
}

void OsmiraRotationsPlayer::onDescriptionRead()
{
    // Nothing will ever complete: a description that is broken, or that names no frame.
    if (m_vr->xmlStatus() != gyrotel::OK || m_vr->imageCount() == 0)
        fail();
}

void OsmiraRotationsPlayer::fail()
{
    // A second failure would add a second text, and an error after the rotation is shown must not
    // cover it. The second case also protects the loading animation, which updateLayout() has
    // deleted by then.
    if (m_failure || m_shown)
        return;
    m_loading->stop();
    m_loading->hide();
    m_failure = TM().newSingleLineTF(this, QStringLiteral("failure_tf"), 0, 0, 0, SHEET);
    m_failure->setMarkup(QStringLiteral("<p>%1</p>").arg(LOAD_FAILED));
    m_failure->setPos((m_stageWidth - m_failure->width()) / 2,
                      (m_stageHeight - m_failure->height()) / 2);
}

void OsmiraRotationsPlayer::updateLayout()
{
    if (m_failure)
        return;
    // This is set before the loading animation is deleted, because fail() uses that pointer
    // without a test and relies on this flag to return early.
    m_shown = true;
    m_vr->show();
    m_loading->stop();
    delete m_loading;
    m_loading = nullptr;
    const qreal w = m_vr->width();
    const qreal h = m_vr->height();
    m_vr->setPos((m_stageWidth - w) / 2, (m_stageHeight - h) / 2);
    m_white->setRect(m_vr->x(), m_vr->y(), w, h);
    // The background has to have its new rectangle first, since both layers beneath leave out just
    // that area.
    static_cast<DimLayer*>(m_dim)->leaveOpen(m_white->rect());
    if (m_picture)
        m_picture->leaveOpen(m_white->rect());

    // The footer and its line lie over each turn of the rotation: kept as one picture, so a
    // turn blends one strip over the frame instead of drawing both anew.
    auto* footerLayer = widgets::Group::container(QStringLiteral("footerLayer"), this);
    footerLayer->setGraphicsEffect(new widgets::LayerCache);
    m_footer = AssetFactory::create(QStringLiteral("RotationsFooter"), footerLayer);
    m_footer->setObjectName(QStringLiteral("RotationsFooter"));
    // Neither the footer nor its text takes mouse buttons, so a drag that begins on them is not
    // caught by them.
    m_footer->setAcceptedMouseButtons(Qt::NoButton);
    // The footer spans the rotation and keeps its proportions: a natural size of 500 by 40 becomes
    // 750 by 60 over a rotation 750 wide.
    m_footer->setSize({w, m_footer->naturalSize().height() * w / m_footer->naturalSize().width()});
    m_footer->setPos(m_vr->x(), m_vr->y() + h - m_footer->height());
    m_instruction =
        TM().newSingleLineTF(footerLayer, QStringLiteral("instruction_tf"), 0, 0, 0, SHEET);
    m_instruction->setAcceptedMouseButtons(Qt::NoButton);
    m_instruction->setMarkup(QStringLiteral("<p>%1</p>").arg(INSTRUCTION));
    m_instruction->setPos(m_footer->x() + (m_footer->width() - m_instruction->width()) / 2,
                          m_footer->y() + (m_footer->height() - m_instruction->height()) / 2);

    // The button leaves the stage's corner for the rotation's own right edge.
    m_exit->setPos(m_vr->x() + w - m_exit->width(), m_vr->y() + CLOSE_TOP);
    // Pinches are taken only now that there is a rotation to zoom; m_gestures also tells close()
    // whether there is a grab to release.
    grabGesture(Qt::PinchGesture);
    m_gestures = true;
}

void OsmiraRotationsPlayer::gestureZoom(qreal scaleX, qreal scaleY)
{
    if (!m_gestures)
        return;
    // Only the direction counts, not the amount: a mean factor of 1.05 or 1.5 is one zoomIn()
    // call, and 0.9 is one zoomOut().
    if ((scaleX + scaleY) / 2 > 1)
        m_vr->zoomIn();
    else
        m_vr->zoomOut();
}

void OsmiraRotationsPlayer::close()
{
    // The button and the Escape key both lead here; a second pass would run the exit handler again
    // on a player already taken out of the scene.
    if (m_closed)
        return;
    m_closed = true;
    if (m_gestures) {
        ungrabGesture(Qt::PinchGesture);
        m_gestures = false;
    }
    Q_EMIT exitRotation();
}

bool OsmiraRotationsPlayer::sceneEvent(QEvent* event)
{
    if (event->type() == QEvent::Gesture) {
        auto* gestures = static_cast<QGestureEvent*>(event);
        if (auto* pinch = static_cast<QPinchGesture*>(gestures->gesture(Qt::PinchGesture))) {
            gestures->accept(pinch);
            // The factor is the change since the last update rather than since the pinch began, so
            // each update is judged by itself. The start and end of a pinch are accepted without
            // zooming.
            if (pinch->state() == Qt::GestureUpdated)
                gestureZoom(pinch->scaleFactor(), pinch->scaleFactor());
            return true;
        }
    }
    return Common::sceneEvent(event);
}

void OsmiraRotationsPlayer::keyPressEvent(QKeyEvent* event)
{
    // Keys stop here: the shell beneath does not see them while the player is up.
    event->accept();
    if (event->key() == Qt::Key_Escape)
        close();
}
