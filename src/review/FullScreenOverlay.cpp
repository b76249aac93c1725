/*
 * Covers the stage in black and lays a row of controls along its top, with an adopted image view
 * filling the rest. The constructor builds the controls first, since later positions follow from
 * the widths of earlier ones, and turns their presses into signals, so what a press does is left
 * to whoever connects. The view comes in afterwards through adopt, while setCounter and
 * setLabelsShown update the controls in place.
 */
#include "FullScreenOverlay.h"

#include "assets/Asset.h"
#include "assets/AssetFactory.h"
#include "assets/ZoomTool.h"
#include "core/Common.h"
#include "core/Stage.h"
#include "image/Image.h"
#include "util/Clock.h"
#include "util/TextField.h"
#include "util/TextManager.h"

#include <QGraphicsSceneMouseEvent>
#include <QPainter>
#include <QPropertyAnimation>

FullScreenOverlay::FullScreenOverlay(TextManager& tm, const QString& counterSheet,
                                     const QString& counter, qreal toolX, QGraphicsItem* parent)
    : QGraphicsObject(parent)
{
    setObjectName(QStringLiteral("fullscreen_mc"));
    // Made first, so that the controls, as later siblings, are painted over it.
    m_toolbar = AssetFactory::create(QStringLiteral("imageToolbarBackground"), this);
    m_toolbar->setSize({Stage::DStageWidth, Common::IMAGETOOLBAR_HEIGHT});

    m_back = button(QStringLiteral("backBtn"), QStringLiteral("fullBack"), 10, BUTTON_Y);
    m_counter = tm.newSingleLineTF(this, QStringLiteral("fullCount"), 0,
                                   m_back->x() + m_back->width() + GAP, COUNTER_Y, counterSheet);
    m_counter->setMarkup(counter);
    m_next = button(QStringLiteral("nextBtn"), QStringLiteral("fullNext"), 0, BUTTON_Y);
    m_zoomIn =
        button(QStringLiteral("ZoomInButton"), QStringLiteral("full_zoomin_btn"), 0, BUTTON_Y);
    m_zoomOut =
        button(QStringLiteral("ZoomOutButton"), QStringLiteral("full_zoomout_btn"), 0, BUTTON_Y);
    // Runs only once all three buttons exist, and replaces the x of 0 they were created with.
    placeNext();
    m_zoomTool = new ZoomTool(QStringLiteral("fullZoom"), this);
    m_zoomTool->setPos(toolX, BUTTON_Y);
    m_zoomTool->hide();

    m_hideLabel = button(QStringLiteral("hideLabel"), QStringLiteral("hide_btn"), 0, TOGGLE_Y);
    m_showLabel = button(QStringLiteral("showLabel"), QStringLiteral("show_btn"), 0, TOGGLE_Y);
    // Each toggle is centred by its own width at the same height, so the two share one spot and
    // setLabelsShown leaves just one visible.
    for (Asset* toggle : {m_hideLabel, m_showLabel})
        toggle->setX((Stage::DStageWidth - toggle->width()) * 0.5);
    m_exit = button(QStringLiteral("exitFullScreenButton"), QStringLiteral("full_exit_btn"), 0, 10);
    m_exit->setX(Stage::DStageWidth - m_exit->width() - 10);

    connect(m_back, &Asset::pressed, this, &FullScreenOverlay::backPressed);
    connect(m_next, &Asset::pressed, this, &FullScreenOverlay::nextPressed);
    connect(m_zoomIn, &Asset::pressed, this, [this] { Q_EMIT zoomPressed(false); });
    connect(m_zoomOut, &Asset::pressed, this, [this] { Q_EMIT zoomPressed(true); });
    connect(m_hideLabel, &Asset::pressed, this, &FullScreenOverlay::hideLabelPressed);
    connect(m_showLabel, &Asset::pressed, this, &FullScreenOverlay::showLabelPressed);
    connect(m_exit, &Asset::pressed, this, &FullScreenOverlay::exitPressed);
}

Asset* FullScreenOverlay::button(const QString& artwork, const QString& name, qreal x, qreal y)
{
    Asset* asset = AssetFactory::create(artwork, this);
    asset->setObjectName(name);
    asset->setPos(x, y);
    asset->setInteractive(true);
    return asset;
}

// Makes the view a child and scales its frame to the free area. Width and height are scaled
// separately, so the proportions may change. An empty frame keeps its old transform and position,
// which avoids a division by zero.
void FullScreenOverlay::adopt(Image* view)
{
    view->setParentItem(this);
    // Stacking works only between siblings, so the parent has to be set before this.
    view->stackBefore(m_back);
    view->setInFullscreenMode(true);
    // The whole view, its border included, fills the stage below the toolbar.
    const QRectF frame = view->frameRect();
    const qreal height = Stage::DStageHeight - Common::IMAGETOOLBAR_HEIGHT;
    if (frame.width() > 0 && frame.height() > 0) {
        const qreal sx = Stage::DStageWidth / frame.width();
        const qreal sy = height / frame.height();
        view->setTransform(QTransform::fromScale(sx, sy));
        // Cancels the frame's scaled offset from the view's origin: with a left edge of -2 and sx
        // of 1.5, x becomes 3, and the edge lands on 0.
        view->setPos(-frame.left() * sx, Common::IMAGETOOLBAR_HEIGHT - frame.top() * sy);
    }
    view->resizeImageClip();
}

void FullScreenOverlay::setCounter(const QString& markup)
{
    m_counter->setMarkup(markup);
    placeNext();
}

// Chains the three buttons from the counter's right edge, so the order matters and a new counter
// text needs a new call. With the counter at 60, 50 wide, and a gap of 10, the next button goes to
// 120; if that is 30 wide, zoom-in goes to 160.
void FullScreenOverlay::placeNext()
{
    m_next->setX(m_counter->x() + m_counter->width() + GAP);
    m_zoomIn->setX(m_next->x() + m_next->width() + GAP);
    m_zoomOut->setX(m_zoomIn->x() + m_zoomIn->width() + GAP);
}

void FullScreenOverlay::setLabelsShown(bool shown)
{
    m_showLabel->setVisible(shown);
    m_hideLabel->setVisible(!shown);
}

void FullScreenOverlay::fadeIn()
{
    setOpacity(0);
    auto* fade = new QPropertyAnimation(this, "opacity", this);
    fade->setStartValue(0.0);
    fade->setEndValue(1.0);
    fade->setDuration(Clock::ms(FADE_MS));
    // This curve starts very slowly: halfway through, the overlay is only about 3 percent opaque.
    fade->setEasingCurve(QEasingCurve::InExpo);
    fade->start(QAbstractAnimation::DeleteWhenStopped);
}

QRectF FullScreenOverlay::boundingRect() const
{
    return {0, 0, Stage::DStageWidth, Stage::DStageHeight};
}

void FullScreenOverlay::paint(QPainter* painter, const QStyleOptionGraphicsItem*, QWidget*)
{
    painter->fillRect(boundingRect(), Qt::black);
}

// The cover takes every press, so that nothing under it reacts.
void FullScreenOverlay::mousePressEvent(QGraphicsSceneMouseEvent* event)
{
    event->accept();
}
