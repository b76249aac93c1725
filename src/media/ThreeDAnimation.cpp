/*
 * Builds a page of headings, prompts and region entries from an XML index that arrives after
 * construction. A region entry keeps its XML element, and rolling over it makes slideOut build a
 * menu from that element's children. One SlideMenu serves all regions: its items are replaced for
 * each region, and it closes when the pointer leaves it. Pressing a menu item moves the single
 * video player up to the page's parent and loads the video there, and closeVideo takes the player
 * back.
 */
#include "ThreeDAnimation.h"

#include "core/Stage.h"
#include "media/MoviePlayBack.h"
#include "media/SlideMenu.h"
#include "util/Clock.h"
#include "util/FileLoader.h"
#include "util/TextField.h"
#include "util/Xml.h"
#include "widgets/Group.h"
#include "widgets/LinkItem.h"
#include "widgets/ShapeView.h"

#include <QGraphicsDropShadowEffect>
#include <QGraphicsScene>
#include <QPropertyAnimation>
#include <QTextDocument>
#include <QVariantAnimation>
#include <QtMath>
#include <algorithm>

namespace {

const QString HEADING_SHEET = QStringLiteral("shellAuxlink");
const QString PROMPT_SHEET = QStringLiteral("Auxlink");
const QString ENTRY_SHEET = QStringLiteral("crumbLink");
const QString ARROW = QStringLiteral(" \u25BA");
constexpr qreal MENU_TEXT_X = 5;
constexpr qreal MENU_TOP = 5;
constexpr qreal MENU_GAP = 5;

// The tag picks the style that defineSheets registered: "p" at rest, "over" under the pointer.
QString tagged(const QString& tag, const QString& text)
{
    return QStringLiteral("<p><%1>%2</%1></p>").arg(tag, text);
}

QString arrowMarkup(const QString& tag)
{
    return QStringLiteral("<p><%1><font face=\"Arial\">%2</font></%1></p>").arg(tag, ARROW);
}

// An index asking for more entries, muscles or text than the limits allow is read as one that
// cannot be read: the page stays empty.
bool withinLimits(const QDomElement& index)
{
    // The entry limit counts child nodes of every kind, heading texts included, while the muscle
    // limit applies to each region on its own.
    if (!Xml::textsWithin(index, ContentLimits::MAX_TEXT_LENGTH) ||
        index.childNodes().size() > ContentLimits::MAX_INDEX_ENTRIES)
        return false;
    const QList<QDomElement> regions = Xml::childElements(index, QStringLiteral("reg"));
    // An index without regions passes, since all_of is true for an empty list.
    return std::all_of(regions.begin(), regions.end(), [](const QDomElement& reg) {
        return Xml::childElements(reg, QStringLiteral("ani")).size() <=
               ContentLimits::MAX_REGION_MUSCLES;
    });
}

// The text a field shows, without the field's own margins.
qreal textWidth(const TextField* field)
{
    // The margin lies on both sides: with a margin of 4, a field 108 wide holds 100 of text.
    return field->width() - 2 * field->document()->documentMargin();
}

} // namespace

ThreeDAnimation::ThreeDAnimation(QGraphicsItem* parent)
    : Common(parent)
{
    // The sheets are registered before any field that names them is made.
    defineSheets();
    m_slideMenu = new SlideMenu(this);
    m_slideMenu->setOpacity(0);
    m_menuBackground = new widgets::ShapeView(QStringLiteral("menuBackground"), m_slideMenu);
    auto* shadow = new QGraphicsDropShadowEffect;
    const qreal angle = qDegreesToRadians(70.0);
    // A distance of 3 at 70 degrees puts the shadow about 1.03 to the right and 2.82 down.
    shadow->setOffset(3 * std::cos(angle), 3 * std::sin(angle));
    shadow->setBlurRadius(5);
    shadow->setColor(QColor(0, 0, 0, qRound(0.35 * 255)));
    m_menuBackground->setGraphicsEffect(shadow);
    connect(m_slideMenu, &SlideMenu::left, this, &ThreeDAnimation::closeMenu);

    m_videoPlay = new MoviePlayBack(this);
    m_videoPlay->setObjectName(QStringLiteral("videoPlay"));
    m_videoPlay->setAlone(true);
    m_videoPlay->setReturnObject(this);
    m_videoPlay->hide();

    m_loader = new FileLoader(this);
    // Connected before the load starts, so that the result cannot be missed.
    connect(m_loader, &FileLoader::loaded, this, &ThreeDAnimation::onIndexLoaded);
    m_loader->load(Stage::path() + INDEX_FILE, ContentLimits::MAX_XML_BYTES);
}

ThreeDAnimation::~ThreeDAnimation() = default;

void ThreeDAnimation::defineSheets()
{
    const QString verdana = QStringLiteral("Verdana");
    const QString p = QStringLiteral("p");
    TM().newStyle(HEADING_SHEET, p,
                  {.fontFamily = verdana, .fontSize = 18, .color = QColor(color4)});
    TM().newStyle(HEADING_SHEET, QStringLiteral("b"), {.bold = true});
    TM().newStyle(PROMPT_SHEET, p,
                  {.fontFamily = verdana, .fontSize = 16, .color = QColor(color4)});
    TM().newStyle(PROMPT_SHEET, QStringLiteral("over"), {.color = QColor(color5)});
    TM().newStyle(ENTRY_SHEET, p, {.fontFamily = verdana, .fontSize = 16, .color = QColor(color1)});
    TM().newStyle(ENTRY_SHEET, QStringLiteral("b"), {.bold = true});
    TM().newStyle(ENTRY_SHEET, QStringLiteral("over"), {.color = QColor(color5)});
}

void ThreeDAnimation::onIndexLoaded(const QByteArray& bytes)
{
    const std::optional<QDomDocument> doc = Xml::parse(bytes);
    if (!doc)
        return;
    // Without an "anidx" child, value(0) gives a null element, which the test below turns away.
    const QDomElement index =
        Xml::childElements(doc->documentElement(), QStringLiteral("anidx")).value(0);
    if (!index.isNull() && withinLimits(index))
        build(index);
}

void ThreeDAnimation::build(const QDomElement& index)
{
    qreal x = FIRST_COLUMN_X;
    qreal y = TOP;
    int column = 0;
    // The heading that the column's prompts and regions are indented from.
    auto headingX = [this, &column, &x] {
        // Column 0 indents from the first heading and column 1 from the second. Until that heading
        // exists the column's own x stands in, so a prompt in the first column then starts at 50 +
        // 10 = 60.
        const qsizetype which = column == 0 ? 0 : 1;
        return which < m_hdrArray.size() ? m_hdrArray.at(which)->x() : x;
    };
    for (QDomNode child = index.firstChild(); !child.isNull(); child = child.nextSibling()) {
        // Headings are bare text between the elements, and the same kind of node carries the
        // marker that starts the second column.
        if (child.isText() || child.isCDATASection()) {
            const QString text = child.nodeValue();
            if (text.trimmed() == NEW_COLUMN) {
                y = TOP;
                x = SECOND_COLUMN_X;
                column = 1;
                continue;
            }
            TextField* heading =
                TM().newMultiLineTF(this, QStringLiteral("hdr_tf%1").arg(m_hdrArray.size()), 0, x,
                                    y, HEADING_WIDTH, HEADING_MIN_HEIGHT, HEADING_SHEET);
            heading->setMarkup(QStringLiteral("<p>%1</p>").arg(text));
            m_hdrArray.append(heading);
            // A heading 24 high still takes the minimum of 30, so the next item starts 50 further
            // down.
            y += std::max(HEADING_MIN_HEIGHT, heading->height()) + 20;
            continue;
        }
        const QDomElement element = child.toElement();
        // Elements with any other tag are passed over and take no space.
        if (element.tagName() == u"txt") {
            TextField* prompt =
                TM().newSingleLineTF(this, QStringLiteral("txt_tf%1").arg(m_subArray.size()), 0,
                                     headingX() + 10, y, PROMPT_SHEET);
            prompt->setMarkup(QStringLiteral("<p>%1</p>").arg(Xml::firstText(element)));
            m_subArray.append(prompt);
            y += prompt->height() + 10;
        } else if (element.tagName() == u"reg") {
            widgets::LinkItem* entry = addRegion(element, {headingX() + 10, y});
            m_subArray.append(entry);
            y += entry->height() + 10;
        }
    }
    // The menu comes in front of every entry.
    m_slideMenu->setZValue(1);
}

// Makes one hoverable line of a title and an arrow. Its name is numbered by m_regionCount, and its
// height moves build on to the next item.
widgets::LinkItem* ThreeDAnimation::addRegion(const QDomElement& reg, QPointF at)
{
    const QString title = Xml::firstText(reg);
    auto* entry = new widgets::LinkItem(TM(), QStringLiteral("reg_mc%1").arg(m_regionCount++),
                                        QStringLiteral("tname"), {0, 0}, ENTRY_SHEET, this);
    entry->setPos(at);
    entry->setValue(title);
    entry->setMarkup(tagged(QStringLiteral("p"), title));
    TextField* arrow =
        TM().newSingleLineTF(entry, QStringLiteral("aname"), 0, ARROW_X, 0, ENTRY_SHEET);
    arrow->setMarkup(arrowMarkup(QStringLiteral("p")));
    // The arrow and the label give up hover events so that the entry alone tracks the pointer;
    // otherwise moving between them could count as leaving it.
    arrow->setAcceptedMouseButtons(Qt::NoButton);
    arrow->setAcceptHoverEvents(false);
    entry->label()->setAcceptHoverEvents(false);
    // A fixed area makes short titles as easy to hit as long ones, and at 215 wide it takes in the
    // arrow's start at 200.
    entry->setHitArea(QRectF({0, 0}, ENTRY_SIZE));
    entry->setLinked(true);
    // slideOut reads the region's muscles back from this slot.
    entry->setData(0, QVariant::fromValue(reg));
    connect(entry, &widgets::LinkItem::rollOver, this, [this, entry, arrow, title] {
        entry->setMarkup(tagged(QStringLiteral("over"), title));
        arrow->setMarkup(arrowMarkup(QStringLiteral("over")));
        slideOut(entry);
    });
    connect(entry, &widgets::LinkItem::rollOut, this, [entry, arrow, title] {
        entry->setMarkup(tagged(QStringLiteral("p"), title));
        arrow->setMarkup(arrowMarkup(QStringLiteral("p")));
    });
    return entry;
}

void ThreeDAnimation::slideOut(widgets::LinkItem* entry)
{
    // m_menuItems can hold one group only, so the previous one has to go before the pointer is
    // overwritten.
    closeMenu();
    m_menuItems = new widgets::Group(QStringLiteral("sub_menu_tr"), m_slideMenu);
    const QList<QDomElement> muscles =
        Xml::childElements(entry->data(0).value<QDomElement>(), QStringLiteral("ani"));
    qreal y = MENU_TOP;
    qreal widest = 0;
    qreal heights = 0;
    for (qsizetype i = 0; i < muscles.size(); ++i) {
        // The id is stored with the item and captured by value for the press, so playVideo does
        // not depend on the XML.
        const QString id = muscles.at(i).attribute(QStringLiteral("id"));
        const QString name = Xml::firstText(muscles.at(i));
        auto* item = new widgets::LinkItem(TM(), QString::number(i), QStringLiteral("label_tf"),
                                           {0, 0}, PROMPT_SHEET, m_menuItems);
        item->setPos(MENU_TEXT_X, y);
        item->setValue(name);
        item->setMarkup(tagged(QStringLiteral("p"), name));
        item->fitHitArea();
        item->setHoverMarkup(tagged(QStringLiteral("over"), name),
                             tagged(QStringLiteral("p"), name));
        item->setLinked(true);
        item->setData(0, id);
        connect(item, &widgets::LinkItem::pressed, this, [this, id] { playVideo(id); });
        y += item->label()->height();
        heights += item->label()->height();
        widest = std::max(widest, textWidth(item->label()));
    }
    // The text starts 5 in from the left and top, and the rest of the extra is room on the far
    // sides. Three labels 24 high with a widest text of 120 give an area of 135 by 82.
    const QRectF area(0, 0, widest + 15, heights + 10);
    QPainterPath path;
    path.addRect(area);
    m_menuBackground->setDrawing(path, widgets::ShapeView::outline(1, 0x008B8B), QColor(color6));
    m_slideMenu->setArea(area);

    const qreal bottom = Stage::DStageHeight - MENU_BOTTOM_MARGIN;
    qreal menuY = entry->y();
    // A menu that would run past the limit is moved up just enough: with bottom at 500, one 82
    // high beside an entry at 450 goes to 418.
    if (entry->y() + area.height() > bottom)
        menuY = bottom - area.height();
    // The menu starts past the entry's hit area plus the gap, so an entry at x 60 puts it at 280.
    m_slideMenu->setPos(entry->x() + ENTRY_SIZE.width() + MENU_GAP, menuY);

    m_fade = new QPropertyAnimation(m_slideMenu, "opacity", this);
    m_fade->setStartValue(0.0);
    m_fade->setEndValue(1.0);
    m_fade->setDuration(Clock::frames(MENU_FADE_TICKS));
    m_fade->setEasingCurve(QEasingCurve::InOutQuad);
    m_grow = new QVariantAnimation(this);
    m_grow->setStartValue(0.0);
    m_grow->setEndValue(1.0);
    m_grow->setDuration(Clock::frames(MENU_GROW_TICKS));
    m_grow->setEasingCurve(QEasingCurve::OutQuad);
    // The callbacks use this copy because closeMenu clears the member. The group is also their
    // context object, so its deletion disconnects them.
    widgets::Group* items = m_menuItems;
    connect(m_grow, &QVariantAnimation::valueChanged, items, [items](const QVariant& value) {
        const qreal scale = value.toReal();
        items->setTransform(QTransform::fromScale(scale, scale));
    });
    // A zero-length run ends without reporting a value.
    connect(m_grow, &QAbstractAnimation::finished, items, [items] { items->setTransform({}); });
    // Starts at nothing, so that the items are not seen at full size before the first value
    // arrives.
    items->setTransform(QTransform::fromScale(0, 0));
    addTween(m_fade);
    addTween(m_grow);
    // Both animations delete themselves once stopped. The QPointer members then turn null, which
    // is why closeMenu tests them before calling stop.
    m_fade->start(QAbstractAnimation::DeleteWhenStopped);
    m_grow->start(QAbstractAnimation::DeleteWhenStopped);
}

void ThreeDAnimation::closeMenu()
{
    // Makes a second call harmless: slideOut calls this even when no menu is open.
    if (!m_menuItems)
        return;
    // The tweens stop before the group goes, so neither changes the menu after it is closed.
    if (m_fade)
        m_fade->stop();
    if (m_grow)
        m_grow->stop();
    // Out of the scene at once, deleted once the event that closed it is over.
    m_menuItems->hide();
    // removeItem hands ownership to the caller, so the group must also be deleted here.
    if (QGraphicsScene* scene = m_menuItems->scene())
        scene->removeItem(m_menuItems);
    m_menuItems->deleteLater();
    m_menuItems = nullptr;
    // The background is not part of the deleted group and stays under the menu, so zero opacity is
    // what hides it.
    m_slideMenu->setOpacity(0);
}

void ThreeDAnimation::playVideo(const QString& id)
{
    // In front of everything of the shell, so that it dims the header too.
    QGraphicsItem* host = parentItem() ? parentItem() : this;
    // Detaching first puts the player last among the host's children even if it already was one,
    // and so in front of siblings with the same z value.
    m_videoPlay->setParentItem(nullptr);
    m_videoPlay->setParentItem(host);
    m_videoPlay->setPos(0, 0);
    m_videoPlay->show();
    m_videoPlay->resizeVideo();
    m_videoPlay->loadURL(id + VIDEO_EXTENSION);
    // From here until closeVideo, resize3D passes size changes on to the player.
    m_playingVideo = true;
}

void ThreeDAnimation::closeVideo()
{
    m_videoPlay->hide();
    // As a child of the page again, the player is destroyed with it.
    m_videoPlay->setParentItem(this);
    m_playingVideo = false;
}

void ThreeDAnimation::resize3D()
{
    // A closed player needs no resizing, since playVideo sizes it when it opens.
    if (m_playingVideo)
        m_videoPlay->resizeVideo();
}
