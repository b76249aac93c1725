/*
 * Lays out one label from a text field and an optional icon, and reports pointer events with the
 * label's id. prepare() makes a single-line field early, build() adds what the anchor asks for,
 * tidy() keeps one field and places the icon, and updateRect() then takes the final bounds.
 */
#include "HotspotLabel.h"

#include "assets/Asset.h"
#include "assets/AssetFactory.h"
#include "util/TextField.h"
#include "util/TextManager.h"

#include <QCursor>
#include <QGraphicsSceneMouseEvent>
#include <QTextDocument>

namespace {

const QString FIELD_NAME = QStringLiteral("label_tf");

} // namespace

HotspotLabel::HotspotLabel(const QString& id, const QString& an, QGraphicsItem* parent)
    : HotspotPart(parent)
    , m_id(id)
    , m_an(an)
{
    setObjectName(QStringLiteral("hs_%1_label_mc").arg(id));
    // Until setInteractive(true), clicks pass through to whatever lies beneath.
    setAcceptedMouseButtons(Qt::NoButton);
}

void HotspotLabel::prepare(TextManager& tm, const QString& sheet, const QString& name)
{
    m_singleLine = tm.newSingleLineTF(this, FIELD_NAME, 0, 0, 0, sheet);
    m_singleLine->setMarkup(QStringLiteral("<p>%1</p>").arg(name));
    m_field = m_singleLine;
}

void HotspotLabel::build(TextManager& tm, const QString& sheet, const QString& name,
                         const Artwork::LabelAnchor& anchor, bool withIcon)
{
    if (!m_field)
        prepare(tm, sheet, name);
    if (anchor.multiline) {
        // Both fields exist under the same name until tidy() deletes one of them.
        m_singleLine->hide();
        m_field =
            tm.newMultiLineTF(this, FIELD_NAME, 0, 0, 0, anchor.width + MULTILINE_EXTRA, 0, sheet);
        m_field->setMarkup(QStringLiteral("<p>%1</p>").arg(name));
    }
    if (withIcon) {
        m_icon = AssetFactory::create(QStringLiteral("AnimationIcon"), this);
        if (m_icon) {
            m_icon->setObjectName(QStringLiteral("icon_mc"));
            m_icon->setPos(m_field->width(), ICON_Y);
        }
    }
    tidy();
    updateRect();
}

// The single-line field made ahead is the one a multi-line label becomes.
void HotspotLabel::tidy()
{
    // A multi-line field under 25 high holds one line, so the hidden single-line field takes its
    // place. Otherwise the single-line field goes and its pointer becomes null, so build() cannot
    // make a multi-line label of it again.
    if (m_field != m_singleLine && m_field->height() < ONE_LINE_HEIGHT) {
        delete m_field;
        m_field = m_singleLine;
        m_field->show();
    }
    if (m_field != m_singleLine) {
        delete m_singleLine;
        m_singleLine = nullptr;
    }
    if (!m_icon)
        return;
    const bool multiLine = m_field->kind() == TextField::Kind::MultiLine;
    // A multi-line field is made for the anchor's width, which its text may not fill; idealWidth()
    // tells where the text ends. Text 80 wide puts the icon at x = 85.
    const qreal textRight = multiLine ? m_field->document()->idealWidth() : m_field->width();
    m_icon->setPos(textRight + ICON_GAP, ICON_Y);
    m_icon->show();
}

void HotspotLabel::updateRect()
{
    // Qt must be told before boundingRect() changes, or its scene index goes stale. The icon must
    // already be in its final place: a field 60 wide and an icon 16 wide at x = 65 give a width of
    // 81.
    prepareGeometryChange();
    QRectF rect(QPointF(0, 0), QSizeF(m_field->width(), m_field->height()));
    if (m_icon)
        rect |= QRectF(m_icon->pos(), m_icon->size());
    m_rect = rect;
}

void HotspotLabel::setInteractive(bool interactive)
{
    setAcceptHoverEvents(interactive);
    setAcceptedMouseButtons(interactive ? Qt::LeftButton : Qt::NoButton);
    if (interactive)
        setCursor(Qt::PointingHandCursor);
    else
        unsetCursor();
}

void HotspotLabel::hoverEnterEvent(QGraphicsSceneHoverEvent*)
{
    Q_EMIT rollOver(m_id);
}

void HotspotLabel::hoverLeaveEvent(QGraphicsSceneHoverEvent*)
{
    Q_EMIT rollOut(m_id);
}

void HotspotLabel::mousePressEvent(QGraphicsSceneMouseEvent* event)
{
    event->accept();
    Q_EMIT pressed(m_id);
}

void HotspotLabel::mouseDoubleClickEvent(QGraphicsSceneMouseEvent* event)
{
    // The second press of a double-click arrives only as this event: it presses again first.
    event->accept();
    Q_EMIT pressed(m_id);
    Q_EMIT doubleClicked(m_id);
}
