/*
 * Shows one question's result as a block whose height depends on its text and on an optional
 * capture. The constructor builds the fields, layout gives them their place and the block its
 * width, and toggle switches between collapsed and expanded. boundingRect and paint follow
 * height(), so layout and toggle announce a geometry change before they alter anything. Hover
 * events on the toggle become tooltip signals.
 */
#include "ReportBlock.h"

#include "assets/Asset.h"
#include "assets/AssetFactory.h"
#include "core/Common.h"
#include "util/TextField.h"
#include "util/TextManager.h"

#include <QGraphicsSceneHoverEvent>
#include <QPainter>
#include <cmath>

namespace {

const QString TITLE_SHEET = QStringLiteral("reportTitle");
const QString RESULT_SHEET = QStringLiteral("reportResult");

// Draws the capture as it is held, without a copy into a pixmap.
class CaptureItem : public QGraphicsItem
{
public:
    CaptureItem(const QImage& image, QGraphicsItem* parent)
        : QGraphicsItem(parent)
        , m_image(image)
    {}

    QRectF boundingRect() const override { return QRectF(QPointF(), m_image.size()); }
    void paint(QPainter* painter, const QStyleOptionGraphicsItem*, QWidget*) override
    {
        painter->drawImage(QPointF(), m_image);
    }

private:
    // QImage shares its pixels between copies, so this refers to the same data as the block's
    // m_capture.
    QImage m_image;
};

} // namespace

ReportBlock::ReportBlock(TextManager& tm, int pos, const QString& resultMarkup,
                         const QImage& capture, QGraphicsItem* parent)
    : QGraphicsObject(parent)
    , m_capture(capture)
{
    setObjectName(QStringLiteral("report%1").arg(pos));
    m_toggle = AssetFactory::create(QStringLiteral("SummaryToggle"), this);
    m_toggle->setObjectName(QStringLiteral("toggle_btn"));
    m_toggle->setPos(TOGGLE_X, TOGGLE_Y);
    m_toggle->setInteractive(true);
    const qreal textX = TOGGLE_X + m_toggle->width() + TITLE_GAP;
    m_title = tm.newSingleLineTF(this, QStringLiteral("title_tf"), 0, textX, TITLE_Y, TITLE_SHEET);
    m_title->setMarkup(QStringLiteral("<p>Question %1:</p><br>").arg(pos + 1));
    m_result =
        tm.newMultiLineTF(this, QStringLiteral("result_tf"), 0, textX, 0, 100, 20, RESULT_SHEET);
    m_result->setMarkup(resultMarkup);
    if (hasCapture()) {
        m_holder = new CaptureItem(m_capture, this);
        m_holder->hide();
        // Qt installs a scene event filter only on an item that is already in a scene, so the
        // parent passed in has to be in one for the tooltips to work.
        m_toggle->installSceneEventFilter(this);
        connect(m_toggle, &Asset::pressed, this, &ReportBlock::toggle);
        showLook();
    } else {
        m_toggle->hide();
    }
}

void ReportBlock::showLook()
{
    m_toggle->part(EXPAND)->setVisible(!m_expanded);
    m_toggle->part(CONTRACT)->setVisible(m_expanded);
}

void ReportBlock::layout(qreal stageWidth)
{
    prepareGeometryChange();
    m_width = stageWidth - BACKGROUND_MARGIN;
    m_result->setFieldWidth(std::round(stageWidth - TEXT_MARGIN));
    // The result goes under the title's first line; the title's break only adds room.
    m_result->setY(TITLE_Y + m_title->height() / 2);
    // Comes after the text is resized and moved, since collapsedHeight reads both. At a stage
    // width of 1000 a capture 600 wide starts at x = 185.
    if (m_holder) {
        m_holder->setPos((stageWidth - CAPTURE_MARGIN - m_capture.width()) / 2, collapsedHeight());
    }
    update();
}

// A result long enough to run past the collapsed height pushes the capture down with it.
qreal ReportBlock::collapsedHeight() const
{
    // A result at y 22 and 20 high needs 46, so the minimum of 50 holds; at 60 high it takes 86.
    return std::max(expCol, m_result->y() + m_result->height() + TEXT_BOTTOM_GAP);
}

qreal ReportBlock::height() const
{
    return collapsedHeight() + (m_expanded ? m_capture.height() : 0);
}

void ReportBlock::toggle()
{
    if (!hasCapture())
        return;
    // The scene has to hear of the change while boundingRect still gives the old height.
    prepareGeometryChange();
    m_expanded = !m_expanded;
    m_holder->setVisible(m_expanded);
    showLook();
    update();
    // The tooltip on show names the action just done, so it goes. toggled comes last, when
    // height() already gives the new value.
    Q_EMIT tooltipGone();
    Q_EMIT toggled();
}

QRectF ReportBlock::boundingRect() const
{
    return {0, 0, m_width, height()};
}

void ReportBlock::paint(QPainter* painter, const QStyleOptionGraphicsItem*, QWidget*)
{
    painter->fillRect(boundingRect(), QColor(Common::color6));
}

bool ReportBlock::sceneEventFilter(QGraphicsItem* watched, QEvent* event)
{
    if (watched != m_toggle)
        return false;
    switch (event->type()) {
    case QEvent::GraphicsSceneHoverEnter:
        Q_EMIT tooltipAt(static_cast<QGraphicsSceneHoverEvent*>(event)->scenePos(),
                         m_expanded ? HIDE_TIP : SHOW_TIP);
        break;
    case QEvent::GraphicsSceneHoverMove:
        Q_EMIT tooltipMoved(static_cast<QGraphicsSceneHoverEvent*>(event)->scenePos());
        break;
    case QEvent::GraphicsSceneHoverLeave:
        Q_EMIT tooltipGone();
        break;
    default:
        break;
    }
    // The event is passed on, so the toggle still gets its own hover and press handling.
    return false;
}
