/*
 * Shows one module as a panel of the accordion: a picture with a border, a tab strip with the
 * title running down it, and a list of entries with a footnote. setData() keeps the module's
 * element, and buildEntries() makes the entries from it when the panel is active or they are asked
 * for. The picture is read on a thread pool, and mpanelResize() draws nothing until it has
 * arrived. The panel does not open itself on a press: it emits pressed(), and its look and place
 * change through setActive(), hide(), show() and placeAt().
 */
#include "MenuPanel.h"

#include "core/ContentPath.h"
#include "core/Router.h"
#include "core/Stage.h"
#include "nav/PanelEntry.h"
#include "util/Clock.h"
#include "util/FileLoader.h"
#include "util/TextField.h"
#include "widgets/Group.h"
#include "widgets/ShapeView.h"

#include <QCursor>
#include <QGraphicsDropShadowEffect>
#include <QGraphicsPixmapItem>
#include <QGraphicsSceneMouseEvent>
#include <QImage>
#include <QPropertyAnimation>
#include <QtConcurrent/QtConcurrentRun>
#include <cmath>

namespace {

const QString TITLE_SHEET = QStringLiteral("panelTitle");
const QString FOOTNOTE_SHEET = QStringLiteral("panelFootnote");
const QString LINK_SHEET = QStringLiteral("panelLink");

// Largest panel picture read.
constexpr qint64 MAX_PICTURE_BYTES = 16 * 1024 * 1024;

// Halves go up for negative values too: 12.5 gives 13 and -2.5 gives -2, where std::round would
// give -3.
qreal roundHalfUp(qreal v)
{
    return std::floor(v + 0.5);
}

// Panel texts are light; a soft dark glow keeps them readable on a light picture too.
QGraphicsDropShadowEffect* textGlow()
{
    // A graphics effect belongs to the one item it is set on, so each group needs an object of its
    // own.
    auto* glow = new QGraphicsDropShadowEffect;
    glow->setOffset(0, 0);
    glow->setBlurRadius(8);
    glow->setColor(QColor(0, 0, 0, 210));
    return glow;
}

void defineMarkupStyles(TextManager& tm, const QString& sheet)
{
    tm.newStyle(sheet, QStringLiteral("b"), {.bold = true});
    tm.newStyle(sheet, QStringLiteral("i"), {.italic = true});
    tm.newStyle(sheet, QStringLiteral("u"), {.underline = true});
}

} // namespace

MenuPanel::MenuPanel(QGraphicsItem* parent)
    : Common(parent)
{
    defineSheets();
    buildItems();
    // Animates the x property of the panel itself; as a child of the panel, the animation is
    // deleted with it.
    m_slide = new QPropertyAnimation(this, "x", this);
    m_slide->setEasingCurve(QEasingCurve::InOutQuad);
    setAcceptedMouseButtons(Qt::LeftButton);
}

MenuPanel::~MenuPanel() = default;

void MenuPanel::defineSheets()
{
    const QString arial = QStringLiteral("Arial");
    TM().newStyle(TITLE_SHEET, QStringLiteral("p"),
                  {.fontFamily = arial, .fontSize = 30, .color = QColor(0xC4C4C4)});
    defineMarkupStyles(TM(), TITLE_SHEET);
    TM().newStyle(TITLE_SHEET, QStringLiteral("over"), {.color = QColor(0xFFFFFF)});
    TM().newStyle(TITLE_SHEET, QStringLiteral("act"), {.color = QColor(0xF0F0F0)});
    TM().newStyle(TITLE_SHEET, QStringLiteral("smaller"), {.fontSize = 24});
    TM().newStyle(FOOTNOTE_SHEET, QStringLiteral("p"),
                  {.fontFamily = arial, .fontSize = 14, .color = QColor(0xDDDDDD)});
    defineMarkupStyles(TM(), FOOTNOTE_SHEET);
    TM().newStyle(LINK_SHEET, QStringLiteral("p"),
                  {.fontFamily = arial, .fontSize = 20, .color = QColor(0xFFFFFF)});
    defineMarkupStyles(TM(), LINK_SHEET);
    TM().newStyle(LINK_SHEET, QStringLiteral("over"), {.color = QColor(Common::color2)});
}

// The order of creation is the stacking order: siblings made later lie on top. The entries
// therefore lie over the picture and border, and the title over the tab.
void MenuPanel::buildItems()
{
    m_img = new widgets::Group(QStringLiteral("img_mc"), this);
    m_picture = new QGraphicsPixmapItem(m_img);
    m_picture->setTransformationMode(Qt::SmoothTransformation);
    m_picture->setAcceptedMouseButtons(Qt::NoButton);
    m_border = new widgets::ShapeView(QStringLiteral("border_mc"), this);
    m_linksGroup = new widgets::Group(QStringLiteral("links_mc"), this);
    m_linksGroup->setPos(10, 10);
    m_linksGroup->setGraphicsEffect(textGlow());
    m_linksGroup->hide();
    m_footnote = TM().newMultiLineTF(m_linksGroup, QStringLiteral("footnote_tf"), 0, 0, 0,
                                     FOOTNOTE_WIDTH, 0, FOOTNOTE_SHEET);
    m_footnote->setAcceptedMouseButtons(Qt::NoButton);
    m_tab = new widgets::ShapeView(QStringLiteral("title_bg_mc"), this);
    m_tab->setOpacity(INACTIVE_TAB_OPACITY);
    m_tab->setHoverable(true);
    m_tab->setCursor(Qt::PointingHandCursor);
    connect(m_tab, &widgets::ShapeView::rollOver, this, &MenuPanel::onTabOver);
    connect(m_tab, &widgets::ShapeView::rollOut, this, &MenuPanel::onTabOut);
    m_titleGroup = new widgets::Group(QStringLiteral("title_mc"), this);
    // Turned clockwise, the group's x axis runs down the panel and its y axis to the left. The
    // field's y of 20 thus moves the title 20 to the left of the group's position.
    m_titleGroup->setRotation(90);
    m_titleGroup->setGraphicsEffect(textGlow());
    m_titleField =
        TM().newSingleLineTF(m_titleGroup, QStringLiteral("title_tf"), 0, 20, 0, TITLE_SHEET);
    // Presses fall through the title to what lies beneath. The pointing hand is set here as well
    // because the title covers part of the tab and its cursor.
    m_titleField->setAcceptedMouseButtons(Qt::NoButton);
    m_titleField->setCursor(Qt::PointingHandCursor);
}

QRectF MenuPanel::boundingRect() const
{
    return {0, 0, m_initW, Stage::DStageHeight - 20};
}

void MenuPanel::setInitW(qreal width)
{
    // Must come before m_initW changes: boundingRect() depends on it, and the scene has to be told
    // while the old rectangle still holds.
    prepareGeometryChange();
    m_initW = width;
    fitEntries();
}

// The title runs down the tab's strip, over which no entry may reach.
void MenuPanel::fitEntries()
{
    // Measured in the coordinates of the links group, so the group's own offset comes off as well
    // as the strip and the margin.
    const qreal room = m_initW - _tLWidth - ENTRY_MARGIN - m_linksGroup->x();
    for (nav::PanelEntry* entry : std::as_const(m_links))
        entry->fitWidth(room);
}

// Text in round brackets is set smaller: "Heart (left)" becomes "Heart <smaller>(left)</smaller>".
// The brackets must come in pairs, or the tags will not match.
void MenuPanel::setTitle(const QString& title)
{
    QString marked = title;
    marked.replace(u'(', QStringLiteral("<smaller>("));
    marked.replace(u')', QStringLiteral(")</smaller>"));
    m_thisTitle = marked;
    showTitle(m_active ? QStringLiteral("act") : QString());
}

// An empty tag gives the resting look; "over" and "act" are nested in the paragraph to change its
// colour.
void MenuPanel::showTitle(const QString& tag)
{
    if (tag.isEmpty())
        m_titleField->setMarkup(QStringLiteral("<p>%1</p>").arg(m_thisTitle));
    else
        m_titleField->setMarkup(QStringLiteral("<p><%1>%2</%1></p>").arg(tag, m_thisTitle));
}

// The worker decodes to a QImage, since a QPixmap belongs on the GUI thread, where the finished
// handler converts it. The task holds just the address, not the panel. A new call replaces the
// watcher, so an earlier read still running no longer delivers its picture. A file that cannot be
// read gives a null image, which setPicture() handles.
void MenuPanel::setImage(const QString& module, QThreadPool* pool)
{
    m_pictureRead = std::make_unique<QFutureWatcher<QImage>>();
    connect(m_pictureRead.get(), &QFutureWatcherBase::finished, this,
            [this] { setPicture(QPixmap::fromImage(m_pictureRead->result())); });
    // Set after the connect, so that the finished signal of a quick read is not missed.
    m_pictureRead->setFuture(QtConcurrent::run(
        pool, [address = ContentPath::file(ContentPath::Kind::ModulePicture, module)] {
            QImage image;
            if (const std::optional<QByteArray> bytes =
                    FileLoader::readNow(address, MAX_PICTURE_BYTES))
                image.loadFromData(*bytes);
            return image;
        }));
}

// A null picture is replaced by a single coloured pixel, which mpanelResize() stretches over the
// whole panel. This also keeps the scaling there from dividing by zero.
void MenuPanel::setPicture(const QPixmap& picture)
{
    QPixmap shown = picture;
    if (shown.isNull()) {
        shown = QPixmap(1, 1);
        shown.fill(QColor(MISSING_PICTURE_COLOR));
    }
    m_picture->setPixmap(shown);
    m_pictureReady = true;
    mpanelResize();
}

void MenuPanel::setData(const QDomElement& mod)
{
    m_id = mod.attribute(QStringLiteral("id"));
    const QString moduleTitle = getValue(mod).value_or(QString());
    setTitle(moduleTitle);
    m_module = mod;
    m_entriesBuilt = false;
    // An inactive panel waits for setActive(), links() or showSystem() to make its entries.
    if (m_active)
        buildEntries();
}

// The entries are made on demand even through a const panel, hence the cast.
const QList<nav::PanelEntry*>& MenuPanel::links() const
{
    const_cast<MenuPanel*>(this)->buildEntries();
    return m_links;
}

void MenuPanel::buildEntries()
{
    // Without a module the flag stays unset, so a call after setData() can still build.
    if (m_entriesBuilt || m_module.isNull())
        return;
    m_entriesBuilt = true;
    const QString moduleTitle = getValue(m_module).value_or(QString());
    for (QDomElement child = m_module.firstChildElement(); !child.isNull();
         child = child.nextSiblingElement()) {
        const QString tag = child.tagName();
        if (tag == u"txt")
            continue;
        if (tag == u"fn") {
            // A footnote fills the one shared field rather than adding an entry, so the last of
            // several would show.
            m_footnote->setMarkup(
                QStringLiteral("<p>%1</p>").arg(chomp(getValue(child).value_or(QString()))));
        } else if (tag.compare(u"hr", Qt::CaseInsensitive) == 0) {
            addEntry(new nav::PanelEntry(m_linksGroup));
        } else {
            addEntry(new nav::PanelEntry(TM(), child, moduleTitle, m_id, m_linksGroup));
        }
    }
    // Widths are settled first, because placeEntries() adds up the heights.
    fitEntries();
    placeEntries();
}

void MenuPanel::addEntry(nav::PanelEntry* entry)
{
    connect(entry, &nav::PanelEntry::opened, this, &MenuPanel::openEntry);
    connect(entry, &nav::PanelEntry::unfoldRequested, this, &MenuPanel::unfold);
    m_links.append(entry);
}

// Stacks the entries from y = 10 with a gap of 3, rounded to whole pixels: after an entry at 10
// that is 24.4 high, the next goes to 37.4, hence 37. It must run again whenever an entry's height
// changes.
void MenuPanel::placeEntries()
{
    for (qsizetype i = 0; i < m_links.size(); ++i) {
        const nav::PanelEntry* before = i > 0 ? m_links.at(i - 1) : nullptr;
        m_links.at(i)->setY(before ? roundHalfUp(before->y() + before->height() + 3) : 10);
    }
    // The footnote follows the entries down when a region list unfolds, so as not to lie under
    // them.
    const nav::PanelEntry* last = m_links.isEmpty() ? nullptr : m_links.last();
    m_footnote->setY(last ? roundHalfUp(last->y() + last->height() + 6) : 10);
}

// Folds the other open region lists, except those whose value equals this entry's. The places are
// worked out after all the folding, and pressed() then lets the accordion open this panel.
void MenuPanel::unfold(nav::PanelEntry* entry)
{
    entry->setSubList(true);
    for (nav::PanelEntry* other : std::as_const(m_links)) {
        if (other != entry && other->subList() && other->value() != entry->value())
            other->setSubList(false);
    }
    placeEntries();
    Q_EMIT pressed(this);
}

// Can be called before the panel was ever opened, so the entries are built first. If no entry with
// regions has this id, nothing unfolds, but the panel is still reported as pressed.
void MenuPanel::showSystem(const QString& systemId)
{
    buildEntries();
    for (nav::PanelEntry* entry : std::as_const(m_links)) {
        if (entry->id() == systemId && entry->hasRegions()) {
            unfold(entry);
            return;
        }
    }
    Q_EMIT pressed(this);
}

void MenuPanel::openEntry(const LinkRecord& record)
{
    Router::route(Router::ON_MODULE_LINK_CLICK, QVariant::fromValue(record));
    Q_EMIT pressed(this);
}

void MenuPanel::mpanelResize()
{
    // setPicture() calls this again once there is a picture, so an earlier resize is not lost.
    if (!m_pictureReady)
        return;
    const qreal w = m_initW;
    const qreal h = Stage::DStageHeight;
    const QSizeF natural = m_picture->pixmap().size();
    // Width and height are scaled separately, so the picture fills the panel without keeping its
    // proportions. At a panel width of 600 and a stage height of 620, a picture of 300 by 200 is
    // stretched 2 times across and 3 times down.
    m_picture->setTransform(
        QTransform::fromScale(w / natural.width(), (h - 20) / natural.height()));
    const QRectF picture(0, 0, w, h - 20);
    m_img->setClipPath(widgets::Group::roundedRect(picture, ROUND_RECT_ELLIPSE));
    m_titleGroup->setPos(picture.right() - 10, 0);
    m_tab->setDrawing(
        widgets::Group::roundedRect(QRectF(picture.right() - _tLWidth, 0, _tLWidth, h - 22),
                                    ROUND_RECT_ELLIPSE),
        widgets::ShapeView::outline(2, 0xFFFFFF), QColor(TAB_COLOR));
    // Drawn without a fill, so the picture beneath shows through.
    m_border->setDrawing(widgets::Group::roundedRect(picture, ROUND_RECT_ELLIPSE),
                         widgets::ShapeView::outline(2, 0xFFFFFF), Qt::NoBrush);
}

void MenuPanel::setActive(bool active)
{
    if (active == m_active)
        return;
    // Changed before the tab is touched: while the panel opens, a late roll-over or roll-out is
    // then ignored by onTabOver() and onTabOut(), which would otherwise restyle the title.
    m_active = active;
    if (active) {
        buildEntries();
        showTitle(QStringLiteral("act"));
        m_tab->setOpacity(0);
        m_tab->setVisible(false);
        m_linksGroup->setVisible(true);
        m_tab->setHoverable(false);
    } else {
        m_tab->setVisible(true);
        m_tab->setOpacity(INACTIVE_TAB_OPACITY);
        showTitle({});
        m_linksGroup->setVisible(false);
        m_tab->setHoverable(true);
    }
}

void MenuPanel::onTabOver()
{
    if (m_active)
        return;
    m_tab->setOpacity(0);
    showTitle(QStringLiteral("over"));
}

void MenuPanel::onTabOut()
{
    if (m_active)
        return;
    m_tab->setOpacity(INACTIVE_TAB_OPACITY);
    showTitle({});
}

// During a slide this is where the panel will come to rest, not where it is now, so that moves
// asked for in mid-slide add up correctly.
qreal MenuPanel::restingX() const
{
    return isSliding() ? m_slide->endValue().toReal() : x();
}

bool MenuPanel::isSliding() const
{
    return m_slide->state() == QAbstractAnimation::Running;
}

// Slides the panel left until just its strip is left of the space it took; it does not change its
// visibility. With a width of 600 and a strip of 70 it moves by 530. A show() during that slide
// counts back from the slide's end and so returns to the old place.
void MenuPanel::hide()
{
    slideTo(restingX() - (m_initW - _tLWidth));
}

void MenuPanel::show()
{
    slideTo(restingX() + (m_initW - _tLWidth));
}

// Starts from the present x, so a slide that is interrupted turns round without a jump. The target
// must be worked out before the stop, because restingX() reads the running animation.
void MenuPanel::slideTo(qreal target)
{
    m_slide->stop();
    m_slide->setStartValue(x());
    m_slide->setEndValue(target);
    m_slide->setDuration(Clock::ms(SLIDE_MS));
    m_slide->start();
}

void MenuPanel::placeAt(qreal x)
{
    // A slide still running would overwrite the new position at its next step.
    m_slide->stop();
    setX(x);
}

// Also receives left presses on the picture, title and footnote, which accept no buttons
// themselves.
void MenuPanel::mousePressEvent(QGraphicsSceneMouseEvent* event)
{
    if (event->button() != Qt::LeftButton) {
        event->ignore();
        return;
    }
    event->accept();
    Q_EMIT pressed(this);
}
