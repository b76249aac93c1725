/*
 * Turns one system element of a module into a label with an optional hidden list of region labels,
 * or draws a separator rule. A press on a region, or on a system without regions, leaves as a
 * filled LinkRecord; a press on a system with regions asks the owner to unfold it. The entry does
 * not unfold itself: the owner answers through setSubList.
 */
#include "PanelEntry.h"

#include "core/Common.h"
#include "util/TextField.h"
#include "util/Xml.h"
#include "widgets/Group.h"
#include "widgets/LinkItem.h"
#include "widgets/ShapeView.h"

namespace nav {
namespace {

const QString LINK_SHEET = QStringLiteral("panelLink");

QString plain(const QString& text)
{
    return QStringLiteral("<p>%1</p>").arg(text);
}

QString over(const QString& text)
{
    return QStringLiteral("<p><over>%1</over></p>").arg(text);
}

void makeHoverLink(widgets::LinkItem* item, const QString& text)
{
    item->setMarkup(plain(text));
    item->fitHitArea();
    item->setLinked(true);
    item->setHoverMarkup(over(text), plain(text));
}

} // namespace

// A missing value gives an empty label. When m_reacts is false the button keeps its plain label
// and its press is not connected, though its regions are still built.
PanelEntry::PanelEntry(TextManager& tm, const QDomElement& sys, const QString& moduleTitle,
                       const QString& moduleId, QGraphicsItem* parent)
    : QGraphicsObject(parent)
    , m_id(sys.attribute(QStringLiteral("id")))
    , m_value(Common::getValue(sys).value_or(QString()))
    , m_node(sys)
    , m_prnVal(moduleTitle)
    , m_prnId(moduleId)
    , m_reacts(Common::hasChildren(sys, true))
{
    setObjectName(QStringLiteral("link_%1_mc").arg(m_id));
    setAcceptedMouseButtons(Qt::NoButton);
    m_button = new widgets::LinkItem(tm, QStringLiteral("button_mc"), QStringLiteral("link_tf"),
                                     {0, 0}, LINK_SHEET, this);
    m_button->setMarkup(plain(m_value));
    m_button->fitHitArea();
    if (m_reacts) {
        makeHoverLink(m_button, m_value);
        connect(m_button, &widgets::LinkItem::pressed, this, &PanelEntry::onButtonPress);
    }
    buildRegions(tm);
}

PanelEntry::PanelEntry(QGraphicsItem* parent)
    : QGraphicsObject(parent)
    , m_id(SEPARATOR_ID)
{
    // A separator has no button, regions or group, so methods that use m_button have to rule this
    // case out first.
    setObjectName(QStringLiteral("link_%1_mc").arg(SEPARATOR_ID));
    setAcceptedMouseButtons(Qt::NoButton);
    m_rule = new widgets::ShapeView(QStringLiteral("rule_mc"), this);
    QPainterPath line;
    line.moveTo(3, 10);
    line.lineTo(200, 10);
    m_rule->setDrawing(line, widgets::ShapeView::outline(1, RULE_COLOR), Qt::NoBrush);
}

void PanelEntry::buildRegions(TextManager& tm)
{
    const QList<QDomElement> regions = Xml::childElements(m_node, QStringLiteral("reg"));
    if (regions.isEmpty())
        return;
    m_sub = new widgets::Group(QStringLiteral("sub_mc"), this);
    m_sub->hide();
    // Regions are stacked below the button: with a button 20 high the first stands at 25, and if
    // its label is 18 high the next stands at 48.
    qreal y = m_button->height() + REGION_GAP;
    for (const QDomElement& reg : regions) {
        auto* item =
            new widgets::LinkItem(tm, reg.attribute(QStringLiteral("id")),
                                  QStringLiteral("link_tf"), {REGION_X, y}, LINK_SHEET, m_sub);
        const QString title = Common::getValue(reg).value_or(QString());
        makeHoverLink(item, title);
        LinkRecord record;
        record.id = reg.attribute(QStringLiteral("id"));
        record.node = reg;
        record.value = title;
        // A region's record reaches up two levels: the parent is this system and the grandparent
        // is the module. The record of a system names just the module, as its parent.
        record.prnVal = m_value;
        record.prnId = m_id;
        record.pprnVal = m_prnVal;
        record.pprnId = m_prnId;
        item->setRecord(record);
        // The record is read from the item at the moment of the press, and the connection ends
        // with this entry.
        connect(item, &widgets::LinkItem::pressed, this,
                [this, item] { Q_EMIT opened(item->record()); });
        y += item->label()->height() + REGION_GAP;
        m_regions.append(item);
    }
}

qreal PanelEntry::height() const
{
    if (isSeparator())
        return SEPARATOR_SIZE.height();
    qreal h = m_button->height();
    if (m_subList && !m_regions.isEmpty())
        h = std::max(h, m_regions.last()->height());
    return h;
}

void PanelEntry::fitWidth(qreal width)
{
    if (!m_button)
        return;
    m_button->fitWidth(width);
    for (widgets::LinkItem* region : std::as_const(m_regions))
        region->fitWidth(width);
}

LinkRecord PanelEntry::record() const
{
    // The grandparent fields stay unset, which is how Shell::show tells a system from a region.
    LinkRecord record;
    record.value = m_value;
    record.node = m_node;
    record.id = m_id;
    record.prnVal = m_prnVal;
    record.prnId = m_prnId;
    return record;
}

void PanelEntry::setSubList(bool shown)
{
    // Without regions there is no group to show, so subList stays false whatever is asked.
    if (!m_sub)
        return;
    m_subList = shown;
    m_sub->setVisible(shown);
}

void PanelEntry::onButtonPress()
{
    if (hasRegions())
        Q_EMIT unfoldRequested(this);
    else
        Q_EMIT opened(record());
}

} // namespace nav
