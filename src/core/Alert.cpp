/*
 * Shows a question in a box centred on the stage and passes the answer to the owner. setData()
 * fills in the texts and picks the buttons, showOn() hangs the dialog on a host, and a button
 * press or dismiss() ends in answer(). Answering does not hide anything: the owner calls
 * takeDown() for that.
 */
#include "Alert.h"

#include "assets/Asset.h"
#include "assets/AssetFactory.h"
#include "core/AlertOwner.h"
#include "core/Stage.h"
#include "util/TextField.h"
#include "widgets/DimLayer.h"

#include <QGraphicsScene>
#include <QPen>

Alert::Alert(QGraphicsItem* parent)
    : Common(parent)
{
    TM().newStyle(
        QStringLiteral("alertStyle"), QStringLiteral("p"),
        {.fontFamily = QStringLiteral("Verdana"), .fontSize = 16, .color = QColor(0x333333)});
    m_dim = new widgets::DimLayer(QColor(0, 0, 0, 153), this);
    m_box = new QGraphicsPathItem(this);
    m_title = new TextField(TextField::Kind::SingleLine, this);
    m_title->setObjectName(QStringLiteral("title_tf"));
    m_message = TM().newMultiLineTF(this, QStringLiteral("message_tf"), 0, 0, 0, MESSAGE_WIDTH, 0,
                                    QStringLiteral("alertStyle"));
    m_submit =
        AssetFactory::createButton(QStringLiteral("SubmitBtn"), QStringLiteral("submit"), this);
    m_exit = AssetFactory::createButton(QStringLiteral("WarningBtn"), QStringLiteral("exit"), this);
    m_cancel =
        AssetFactory::createButton(QStringLiteral("CancelBtn"), QStringLiteral("cancel"), this);
    m_submit->hide();
    m_exit->hide();
    // Submit and exit both answer true, so the owner cannot tell them apart by the answer.
    connect(m_submit, &Asset::pressed, this, [this] { answer(true); });
    connect(m_exit, &Asset::pressed, this, [this] { answer(true); });
    connect(m_cancel, &Asset::pressed, this, [this] { answer(false); });
    resizeArt();
}

QGraphicsRectItem* Alert::dimLayer() const
{
    return m_dim;
}

void Alert::setData(const QString& title, const QString& message, bool warning, bool okPopup)
{
    m_title->setMarkup(
        QStringLiteral(
            "<P><FONT FACE=\"Verdana\" SIZE=\"13\" COLOR=\"#993333\"><b>%1</b></FONT></P>")
            .arg(title));
    m_message->setMarkup(QStringLiteral("<p>%1</p>").arg(message));
    // At most one confirming button shows, exit for a warning and submit otherwise; an okPopup has
    // the cancel button alone. This must come before resizeArt(), which places the cancel button
    // by their visibility.
    m_submit->setVisible(!okPopup && !warning);
    m_exit->setVisible(!okPopup && warning);
    m_cancel->show();
    resizeArt();
}

void Alert::showOn(QGraphicsItem* host)
{
    setParentItem(host);
}

void Alert::takeDown()
{
    if (!parentItem())
        return;
    // Dropping the parent alone would leave the dialog in the scene as a top-level item, so it is
    // removed from the scene as well.
    setParentItem(nullptr);
    if (QGraphicsScene* s = scene())
        s->removeItem(this);
}

void Alert::resizeArt()
{
    const qreal w = Stage::DStageWidth;
    const qreal h = Stage::DStageHeight;
    m_boxPos = {(w - BOX_WIDTH) / 2, (h - BOX_HEIGHT) / 2};
    const qreal bx = m_boxPos.x();
    const qreal by = m_boxPos.y();

    m_title->setPos(bx + (BOX_WIDTH - m_title->width()) / 2, by + 5);
    m_message->setPos(bx + 10, m_title->y() + m_title->height() + 5);
    // The confirming button ends 20 left of the box's middle and the cancel button starts at the
    // middle. With the box at x 250 and a submit button 80 wide, submit lies at 400 to 480 and
    // cancel starts at 500.
    m_submit->setPos(bx + 250 - m_submit->width() - 20, by + BOX_HEIGHT - m_submit->height() - 20);
    m_exit->setPos(bx + 250 - m_exit->width() - 20, by + BOX_HEIGHT - m_exit->height() - 20);
    // The cancel button keeps its place beside the submit button even while that one is hidden.
    const qreal cancelX = (m_submit->isVisible() || m_exit->isVisible())
                              ? m_submit->x() + m_submit->width() + 20
                              : bx + (BOX_WIDTH - m_cancel->width()) / 2;
    // The height comes from the submit button, which is therefore placed even while hidden.
    m_cancel->setPos(cancelX, m_submit->y());

    m_dim->setRect(0, 0, w, h);
    QPainterPath box;
    box.addRoundedRect(QRectF(bx, by, BOX_WIDTH, BOX_HEIGHT), 5, 5);
    m_box->setPath(box);
    m_box->setBrush(Qt::white);
    QPen outline{QColor(OUTLINE_COLOR)};
    outline.setWidthF(3);
    outline.setCapStyle(Qt::SquareCap);
    outline.setJoinStyle(Qt::MiterJoin);
    m_box->setPen(outline);
}

void Alert::answer(bool confirmed)
{
    if (m_retCallObj)
        m_retCallObj->closeAlertBox(confirmed);
}
