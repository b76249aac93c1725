/*
 * Lays the modules, systems and regions of the catalogue out in columns and turns the entries that
 * open something into links. setXMLData() stores the document; build() does the layout once the
 * page shows or moduleFields() or items() is called. One Cursor passes through placeModule(),
 * placeSystem() and placeRegion() in document order. It holds the next free spot and the widest
 * item of the current column, so each placement depends on those before it. A press on a link
 * sends its LinkRecord through the Router.
 */
#include "Index.h"

#include "core/Router.h"
#include "core/Stage.h"
#include "util/TextField.h"
#include "util/Xml.h"
#include "widgets/Group.h"
#include "widgets/LinkItem.h"

#include <cmath>

namespace {

const QString TITLE_SHEET = QStringLiteral("idxTitle");
const QString MODULE_SHEET = QStringLiteral("idxModLink");
const QString LINK_SHEET = QStringLiteral("idxLink");

QString titleOf(const QDomElement& element)
{
    return Xml::firstText(element);
}

} // namespace

// m_maxHeight is compared with the y at which an entry would start, not with its lower edge, so
// the last entry of a column may reach past it.
Index::Index(QGraphicsItem* parent)
    : Common(parent)
    , m_maxHeight(Stage::DStageHeight - SHELL_HEADERBAR_HEIGHT - 30)
{
    defineSheets();
    m_titleView = new widgets::Group(QStringLiteral("title_mc"), this);
    m_title = TM().newSingleLineTF(m_titleView, QStringLiteral("title_tf"), 0, 0, 0, TITLE_SHEET);
    // The sheet has no "head" style: the title shows in its paragraph style.
    m_title->setMarkup(QStringLiteral("<p><head>Osmira Index</head></p>"));
    m_entries = new widgets::Group(QStringLiteral("entries_mc"), this);
}

void Index::defineSheets()
{
    const QString verdana = QStringLiteral("Verdana");
    TM().newStyle(TITLE_SHEET, QStringLiteral("p"),
                  {.fontFamily = verdana, .fontSize = 24, .color = QColor(color4)});
    TM().newStyle(MODULE_SHEET, QStringLiteral("p"),
                  {.fontFamily = verdana, .fontSize = 15, .color = QColor(color7), .bold = true});
    TM().newStyle(LINK_SHEET, QStringLiteral("p"),
                  {.fontFamily = verdana, .fontSize = 14, .color = QColor(color1)});
    TM().newStyle(LINK_SHEET, QStringLiteral("none"),
                  {.fontFamily = verdana, .fontSize = 14, .color = QColor(HEADING_COLOR)});
    // Sets just a colour: makeLink() nests this tag in a paragraph, whose style brings the font
    // and size.
    TM().newStyle(LINK_SHEET, QStringLiteral("over"), {.color = QColor(color5)});
}

qreal Index::columnTop() const
{
    return m_title->height() + 15;
}

// Steps right past the widest item of the column being left. At the first call widest is 0, so the
// first column starts at x = 35; if its widest item is 200, the next one starts at 35 + 200 + 35 =
// 270.
void Index::startColumn(Cursor& at) const
{
    at.x += at.widest + COLUMN_GAP;
    at.widest = 0;
    at.y = columnTop();
}

void Index::setXMLData(const QDomDocument& catalogue)
{
    m_catalogue = catalogue;
    m_built = false;
    // A page already on show gets no further visibility change that could start the layout, so it
    // is built here.
    if (isVisibleTo(parentItem()))
        build();
}

// Builds first, so the list is filled even if the page has not been shown yet; that is why this
// getter is not const.
const QList<TextField*>& Index::moduleFields()
{
    build();
    return m_moduleFields;
}

const QList<widgets::LinkItem*>& Index::items()
{
    build();
    return m_items;
}

QVariant Index::itemChange(GraphicsItemChange change, const QVariant& value)
{
    if (change == ItemVisibleHasChanged && value.toBool())
        build();
    return Common::itemChange(change, value);
}

void Index::build()
{
    if (m_built)
        return;
    // Set before the work, so that a call arriving during the layout returns at once.
    m_built = true;
    Cursor at;
    const QList<QDomElement> modules =
        Xml::childElements(m_catalogue.documentElement(), QStringLiteral("mod"));
    for (qsizetype m = 0; m < modules.size(); ++m) {
        const QDomElement& mod = modules.at(m);
        TextField* title = placeModule(mod, m == 0, at);
        const QList<QDomElement> systems = Xml::childElements(mod, QStringLiteral("sys"));
        for (const QDomElement& sys : systems) {
            placeSystem(sys, mod, title, at);
            // Later systems of the module get no title, so they can start a new column without
            // pulling it along.
            title = nullptr;
        }
    }
    resizeIdx();
}

TextField* Index::placeModule(const QDomElement& mod, bool first, Cursor& at)
{
    TextField* field = TM().newMultiLineTF(m_entries, mod.attribute(QStringLiteral("id")), 0, 0, 0,
                                           MODULE_WIDTH, 0, MODULE_SHEET);
    field->setMarkup(QStringLiteral("<p>%1</p>").arg(titleOf(mod)));
    field->setAcceptedMouseButtons(Qt::NoButton);
    // A title left alone at the foot of a column is carried over by its first system.
    if (first || at.y >= m_maxHeight)
        startColumn(at);
    field->setX(at.x);
    // A title at the top of a column gets no gap above it. Elsewhere it is set 10 lower and y
    // moves on by height + 10 + 5: from y = 100, a title 20 high sits at 110 and the next entry at
    // 135.
    if (first || at.y == columnTop()) {
        field->setY(at.y);
        at.y += field->height() + 5;
    } else {
        field->setY(at.y + 10);
        at.y += field->height() + 15;
    }
    at.widest = std::max(at.widest, field->width());
    m_moduleFields.append(field);
    return field;
}

// The module's title follows its first system into the next column, at the column's top.
void Index::carryOver(TextField* moduleTitle, Cursor& at) const
{
    moduleTitle->setPos(at.x, at.y);
    at.y += moduleTitle->height() + 5;
    at.widest = std::max(at.widest, moduleTitle->width());
}

widgets::LinkItem* Index::addItem(const QString& name, QPointF pos)
{
    auto* item =
        new widgets::LinkItem(TM(), name, QStringLiteral("link_tf"), {0, 0}, LINK_SHEET, m_entries);
    item->setPos(pos);
    m_items.append(item);
    return item;
}

void Index::placeSystem(const QDomElement& sys, const QDomElement& mod, TextField* moduleTitle,
                        Cursor& at)
{
    const QString title = titleOf(sys);
    const QList<QDomElement> regions = Xml::childElements(sys, QStringLiteral("reg"));
    // Made at the origin, because its height must be known before the column can be chosen.
    widgets::LinkItem* item = addItem(sys.attribute(QStringLiteral("id")), {});
    item->setMarkup(QStringLiteral("<none>%1</none>").arg(title));
    const qreal height = item->label()->height() + 5;
    // A divided system's heading, like a module title, never stands alone at a column's foot.
    const bool alone = !regions.isEmpty() && at.y + height >= m_maxHeight;
    // With a limit of 500, y = 480 and a height of 25, the first region would start at 505 and go
    // to the next column, so its heading goes there too. A system without regions stays at 480.
    if (at.y >= m_maxHeight || alone) {
        startColumn(at);
        if (moduleTitle)
            carryOver(moduleTitle, at);
    }
    item->setPos(at.x, at.y);
    at.y += height;
    at.widest = std::max(at.widest, item->label()->width());
    // Without regions the system itself is the link, with the module as its parent. Otherwise it
    // stays a plain heading and its regions become the links.
    if (regions.isEmpty()) {
        LinkRecord record;
        record.id = sys.attribute(QStringLiteral("id"));
        record.value = title;
        record.node = sys;
        record.prnVal = titleOf(mod);
        record.prnId = mod.attribute(QStringLiteral("id"));
        makeLink(item, record);
    }
    for (const QDomElement& reg : regions)
        placeRegion(reg, sys, mod, at);
}

// The column is chosen before the item is made, since its position is taken from the cursor. The
// record goes one level deeper than a system's: the parent is the system, the grandparent the
// module.
void Index::placeRegion(const QDomElement& reg, const QDomElement& sys, const QDomElement& mod,
                        Cursor& at)
{
    if (at.y >= m_maxHeight)
        startColumn(at);
    widgets::LinkItem* item =
        addItem(reg.attribute(QStringLiteral("id")), {at.x + REGION_INDENT, at.y});
    LinkRecord record;
    record.id = reg.attribute(QStringLiteral("id"));
    record.value = titleOf(reg);
    record.node = reg;
    record.prnId = sys.attribute(QStringLiteral("id"));
    record.prnVal = titleOf(sys);
    record.pprnId = mod.attribute(QStringLiteral("id"));
    record.pprnVal = titleOf(mod);
    makeLink(item, record);
    at.y += item->label()->height() + 5;
    at.widest = std::max(at.widest, item->label()->width());
}

void Index::makeLink(widgets::LinkItem* item, const LinkRecord& record)
{
    item->setRecord(record);
    item->setValue(record.value);
    item->setMarkup(QStringLiteral("<p>%1</p>").arg(record.value));
    item->fitHitArea();
    item->setLinked(true);
    item->setHoverMarkup(QStringLiteral("<p><over>%1</over></p>").arg(record.value),
                         QStringLiteral("<p>%1</p>").arg(record.value));
    // The record is read from the item at the moment of the press, so setRecord() must have been
    // called by then.
    connect(item, &widgets::LinkItem::pressed, this, [item] {
        Router::route(Router::ON_MODULE_LINK_CLICK, QVariant::fromValue(item->record()));
    });
}

// Centres the title on a whole pixel: a stage of 1000 and a title of 201 give 399.5, which becomes
// 400. The entries do not move.
void Index::resizeIdx()
{
    m_titleView->setX(std::floor((Stage::DStageWidth - m_title->width()) / 2 + 0.5));
}
