/*
 * Shows one set of images as a strip of thumbnails under title tabs, which slides up on a click
 * and scrolls by tab, thumbnail or arrow. reDrawContent first reads the set's rows into parallel
 * lists, from which the tabs, thumbnails and stack sizes are then made. Rows (m_imgCountArray) and
 * thumbnails (m_imgArray) are numbered separately and differ once a set has stacks. A pressed
 * thumbnail gives m_dispObj a row number; onMainImageLoad turns a row number back into a framed
 * thumbnail. While m_open is true the next click raises the strip; a slide flips it only on
 * reaching its end.
 */
#include "ImageGallery.h"

#include "assets/Asset.h"
#include "assets/AssetFactory.h"
#include "core/ContentPath.h"
#include "core/Stage.h"
#include "image/GalleryOwner.h"
#include "image/GalleryTab.h"
#include "image/GalleryThumb.h"
#include "util/Clock.h"
#include "util/Xml.h"

#include <QGraphicsDropShadowEffect>
#include <QGraphicsPathItem>
#include <QGraphicsSceneMouseEvent>
#include <QPen>
#include <QPropertyAnimation>
#include <QTimer>
#include <QVariantAnimation>
#include <cmath>
#include <numbers>

namespace {

// A named container that draws nothing; as a clip it hides its children outside its rectangle.
class Box : public QGraphicsObject
{
public:
    // Clipping goes by the item's shape, which by default is its bounding rectangle, so it works
    // although nothing is painted.
    Box(const QString& name, bool clips, QGraphicsItem* parent)
        : QGraphicsObject(parent)
    {
        setObjectName(name);
        setFlag(ItemClipsChildrenToShape, clips);
        setFlag(ItemHasNoContents);
    }

    QRectF boundingRect() const override { return m_rect; }
    void paint(QPainter*, const QStyleOptionGraphicsItem*, QWidget*) override {}
    void setRect(const QRectF& rect)
    {
        // The scene must hear of the change while boundingRect still returns the old rectangle, or
        // its index goes stale.
        prepareGeometryChange();
        m_rect = rect;
    }

private:
    QRectF m_rect;
};

// A number as the content files write it: empty is 0, anything unreadable is no number at all.
std::optional<double> asNumber(const QString& text)
{
    const QString trimmed = text.trimmed();
    if (trimmed.isEmpty())
        return 0.0;
    bool ok = false;
    const double value = trimmed.toDouble(&ok);
    return ok ? std::optional(value) : std::nullopt;
}

// Both 0 and 1 mark the first image of a stack. Since asNumber reads empty text as 0, a row
// without a position starts a stack too, while unreadable text does not.
bool startsStack(const std::optional<double>& position)
{
    return position && (*position == 0 || *position == 1);
}

// The sub-region title of a row, or nothing if "imgsr" is missing, not an integer, -1, or an index
// without a name. A missing attribute reads as empty text, which toInt rejects.
std::optional<QString> subRegionOf(const QDomElement& row)
{
    const QString imgsr = row.attribute(QStringLiteral("imgsr"));
    bool ok = false;
    const int index = imgsr.toInt(&ok);
    if (!ok || index == -1)
        return std::nullopt;
    const QString title = Common::subRegionName(index);
    return title.isEmpty() ? std::nullopt : std::optional(title);
}

QPen outline(quint32 color)
{
    QPen pen{QColor(color), 1};
    pen.setCapStyle(Qt::SquareCap);
    pen.setJoinStyle(Qt::MiterJoin);
    return pen;
}

} // namespace

// The views come before the animations and timers, whose handlers move the row and dim the arrows,
// and before imageGalMenuResize, which measures the arrows.
ImageGallery::ImageGallery(QGraphicsItem* parent)
    : Common(parent)
{
    setObjectName(QStringLiteral("Img_Gallery_menu"));
    defineSheet();
    buildViews();

    m_scroll = new QVariantAnimation(this);
    m_scroll->setEasingCurve(QEasingCurve::InOutQuad);
    connect(m_scroll, &QVariantAnimation::valueChanged, this,
            [this](const QVariant& x) { m_row->setX(x.toReal()); });
    m_slide = new QVariantAnimation(this);
    m_slide->setEasingCurve(QEasingCurve::OutQuad);
    connect(m_slide, &QVariantAnimation::valueChanged, this,
            [this](const QVariant& y) { setY(y.toReal()); });
    // Qt emits finished only when an animation reaches its end, not when stop() cuts it short, so
    // an interrupted slide leaves m_open as it was.
    connect(m_slide, &QVariantAnimation::finished, this, &ImageGallery::onSlideFinished);
    m_holdTimer = Clock::frameTimer(this);
    connect(m_holdTimer, &QTimer::timeout, this, &ImageGallery::onHoldFrame);
    m_dimTimer = Clock::frameTimer(this);
    connect(m_dimTimer, &QTimer::timeout, this, &ImageGallery::dimArrows);

    imageGalMenuResize();
    auto* shadow = new QGraphicsDropShadowEffect;
    // The shadow falls 5 units away at 65 degrees, which gives an offset of about 2.1 across and
    // 4.5 down.
    const qreal angle = 65 * std::numbers::pi / 180;
    shadow->setOffset(5 * std::cos(angle), 5 * std::sin(angle));
    shadow->setColor(QColor(0, 0, 0, 204));
    shadow->setBlurRadius(10);
    setGraphicsEffect(shadow);
    // The arrows' releases are heard here: an arrow moves the row only while it is held down.
    setFiltersChildEvents(true);
    startFadeIn();
}

ImageGallery::~ImageGallery() = default;

void ImageGallery::defineSheet()
{
    TM().newStyle(
        MENU_SHEET, QStringLiteral("p"),
        {.fontFamily = QStringLiteral("Myriad Pro"), .fontSize = 16, .color = QColor(0xFFFFFF)});
    TM().newStyle(MENU_SHEET, QStringLiteral("b"), {.bold = true});
    TM().newStyle(MENU_SHEET, QStringLiteral("over"), {.color = QColor(0x019B9B)});
}

void ImageGallery::buildViews()
{
    // The gallery button is never shown; its height places the strip.
    const std::unique_ptr<Asset> galleryBtn(AssetFactory::create(QStringLiteral("GalleryBtn")));
    m_strip = new QGraphicsPathItem(this);
    // The strip overlaps the button's height by one unit, and starts at 0 if the factory makes no
    // button.
    m_strip->setPos(0, galleryBtn ? galleryBtn->height() - 1 : 0);
    m_strip->setBrush(QColor(STRIP_COLOR));
    m_strip->setPen(outline(STRIP_COLOR));

    const qreal rowY = startY + 25;
    m_leftArrow = AssetFactory::create(QStringLiteral("ImgLeftArrow"), m_strip);
    m_leftArrow->setPos(10, rowY);
    // The clip stays at the strip's origin and only its rectangle is offset, so the row's x, the
    // tabs' x and the arrows' x share one coordinate system. selectTab and rowRight rely on this.
    m_clip = new Box(QStringLiteral("slider_mask"), true, m_strip);
    m_row = new Box(QStringLiteral("image_slider"), false, m_clip);
    m_row->setPos(rowStartX(), rowY);
    // Made before any thumbnail, so that as the row's first child it is drawn behind them.
    m_rowBackground = new QGraphicsPathItem(m_row);
    m_rowBackground->setBrush(Qt::white);
    m_rowBackground->setPen(Qt::NoPen);
    m_rightArrow = AssetFactory::create(QStringLiteral("ImgRightArrow"), m_strip);
    m_rightArrow->setY(rowY);
    for (Asset* arrow : {m_leftArrow, m_rightArrow}) {
        // Leaving an arrow ends the hold just as a release does; otherwise the timer would go on
        // moving the row.
        connect(arrow, &Asset::rollOut, this, &ImageGallery::stopHold);
        arrow->setAcceptedMouseButtons(Qt::NoButton);
    }
    connect(m_leftArrow, &Asset::pressed, this, [this] { startHold(Hold::Left); });
    connect(m_rightArrow, &Asset::pressed, this, [this] { startHold(Hold::Right); });
}

void ImageGallery::startFadeIn()
{
    setOpacity(0);
    auto* fade = new QPropertyAnimation(this, "opacity", this);
    fade->setStartValue(0.0);
    fade->setEndValue(1.0);
    fade->setDuration(Clock::frames(FADE_FRAMES));
    connect(fade, &QPropertyAnimation::finished, this, [this] {
        // From here on the strip counts as being at rest, so a click can raise it and
        // showIfOnStage may hide it.
        m_open = true;
        showIfOnStage();
    });
    fade->start(QAbstractAnimation::DeleteWhenStopped);
}

// The row starts 15 past the left arrow and the clip 10 past it. The 5 between them hold the left
// margin of the white area that selectTab draws from x - 5.
qreal ImageGallery::rowStartX() const
{
    return m_leftArrow->x() + m_leftArrow->width() + 15;
}

QRectF ImageGallery::clipRect() const
{
    return m_clip->boundingRect();
}

// The strip's bottom edge in gallery coordinates, including the pen's overhang. Raising the
// gallery by this amount brings that edge to where the gallery's origin lies at rest.
qreal ImageGallery::galleryHeight() const
{
    return m_strip->y() + m_strip->boundingRect().bottom();
}

GalleryTab* ImageGallery::selectedTab() const
{
    return m_tabs.value(m_selectedTab, nullptr);
}

void ImageGallery::imageGalMenuResize()
{
    const qreal width = Stage::DStageWidth;
    QPainterPath strip;
    strip.addRoundedRect(QRectF(0, 0, width, galContentHeight), 2.5, 2.5);
    m_strip->setPath(strip);
    m_rightArrow->setX(width - m_rightArrow->width() - 10);
    // The clip keeps 10 units from either arrow. With arrows 20 wide on a stage of 1000, the left
    // one covers 10 to 30, the right one starts at 970, and the clip runs from 40 to 960.
    const qreal clipX = m_leftArrow->x() + m_leftArrow->width() + 10;
    static_cast<Box*>(m_clip)->setRect(
        QRectF(clipX, startY + 15, m_rightArrow->x() - 10 - clipX, thumbHeight + 20));
    // The present position becomes the one that closing and reset return to, so the gallery must
    // be placed, and not raised, when this is called.
    m_restY = y();
    if (m_open)
        showIfOnStage();
}

// At rest the strip lies below the stage's bottom edge: drawing it, with its shadow, on every
// repaint of the views above would cost each step through a set for nothing.
void ImageGallery::showIfOnStage()
{
    setVisible(mapToScene(m_strip->pos()).y() < Stage::DStageHeight);
}

// Empties all lists together, since they index one another. The thumbnails are deleted at once, so
// m_framed must be cleared with them, and a selected index left behind could point to a tab of the
// next set.
void ImageGallery::clearContent()
{
    keepTabs();
    qDeleteAll(std::exchange(m_thumbs, {}));
    m_slidLoaction.clear();
    m_layersArray.clear();
    m_imgCountArray.clear();
    m_imgArray.clear();
    m_thumbRows.clear();
    m_tabHeads.clear();
    m_imageIndxArray.clear();
    m_highLightArray.clear();
    m_lyrRzoom = Plain;
    m_selectedTab = -1;
    m_framed = nullptr;
}

// The order matters: buildTabs and buildThumbs use the lists readRows fills, and selectTab needs
// both the tabs and the highlight edges that buildThumbs works out.
void ImageGallery::reDrawContent(const QDomElement& set)
{
    clearContent();
    readRows(set);
    buildTabs();
    buildThumbs();
    for (Asset* arrow : {m_leftArrow, m_rightArrow})
        arrow->setInteractive(true);
    selectTab(0);
    computeLayers();
}

// The kind of set is settled before any row is read, because it decides which attribute holds a
// row's position: a flag on the third row also governs the first two. The first flagged row wins,
// and "sd" goes before "pm" within a row.
void ImageGallery::readRows(const QDomElement& set)
{
    const QList<QDomElement> rows = Xml::childElements(set, QStringLiteral("r"));
    for (const QDomElement& row : rows) {
        if (row.attribute(QStringLiteral("sd")) == u"1") {
            m_lyrRzoom = Layers;
            break;
        }
        if (row.attribute(QStringLiteral("pm")) == u"1") {
            m_lyrRzoom = Magnification;
            break;
        }
    }
    for (const QDomElement& row : rows)
        readRow(row);
}

void ImageGallery::readRow(const QDomElement& row)
{
    const QString imageId = row.attribute(QStringLiteral("img"));
    const QString position = m_lyrRzoom == Layers          ? row.attribute(QStringLiteral("sl"))
                             : m_lyrRzoom == Magnification ? row.attribute(QStringLiteral("pmo"))
                                                           : QString();
    const std::optional<QString> title = subRegionOf(row);
    // Only the latest title is compared, so a title that returns after a different one gets a
    // second tab.
    const bool newTab = title && (m_tabHeads.isEmpty() || m_tabHeads.constLast() != *title);
    const bool strictStart = position == u"0" || position == u"1";
    // A plain set gives every row a thumbnail; otherwise only a row that starts a stack gets one.
    // A titled row must say exactly "0" or "1", while an untitled one is read as a number, so an
    // empty position or "1.0" starts a stack only there.
    if (m_lyrRzoom == Plain || (title ? strictStart : startsStack(asNumber(position)))) {
        m_imgArray.append(imageId);
        // The row itself is appended to m_imgCountArray further down, so the size here is still
        // this row's own index.
        m_thumbRows.append(int(m_imgCountArray.size()));
    }
    if (newTab) {
        m_tabHeads.append(*title);
        // The tab begins at the latest thumbnail, which is this row's own if it made one. With no
        // thumbnail yet this is -1, which buildThumbs raises to 0.
        m_imageIndxArray.append(int(m_imgArray.size()) - 1);
    }
    m_imgCountArray.append(imageId);
    if (m_lyrRzoom != Plain)
        m_slidLoaction.append(position.isEmpty() || position == u"0" ? QStringLiteral("1")
                                                                     : position);
}

// The tabs of the set left wait, hidden, for the next one: most sets of a region share their
// titles, and a tab shown again is neither made nor written anew.
void ImageGallery::keepTabs()
{
    // Clearing twice in a row, as reset followed by reDrawContent does, must not throw away the
    // tabs already waiting.
    if (m_tabs.isEmpty())
        return;
    // The tabs just left replace those kept from an earlier set, and only the earlier ones are
    // deleted.
    qDeleteAll(std::exchange(m_keptTabs, std::exchange(m_tabs, {})));
    for (GalleryTab* tab : std::as_const(m_keptTabs))
        tab->hide();
}

void ImageGallery::buildTabs()
{
    QList<GalleryTab*> kept = std::exchange(m_keptTabs, {});
    qreal x = rowStartX() + 10;
    for (int i = 0; i < m_tabHeads.size(); ++i) {
        GalleryTab* tab = reuseTab(kept, i);
        if (!tab) {
            tab = new GalleryTab(TM(), MENU_SHEET, m_tabHeads.at(i), i, m_strip);
            // The captured index stays right for a reused tab, because reuseTab accepts a tab only
            // at the position it was made for.
            connect(tab, &GalleryTab::pressed, this, [this, i] { selectTab(i); });
        }
        tab->setPos(x, 10);
        x += tab->tabWidth() + 5;
        m_tabs.append(tab);
    }
    // Tabs taken over have left a null in their place, so this deletes just the ones that found no
    // use.
    qDeleteAll(kept);
}

GalleryTab* ImageGallery::reuseTab(QList<GalleryTab*>& kept, int index) const
{
    // The instance name is built from title and index, so both must match.
    if (index >= kept.size() ||
        kept.at(index)->objectName() != GalleryTab::instanceName(m_tabHeads.at(index), index))
        return nullptr;
    GalleryTab* tab = std::exchange(kept[index], nullptr);
    tab->setHglt(false);
    tab->show();
    return tab;
}

void ImageGallery::buildThumbs()
{
    for (int i = 0; i < m_imgArray.size(); ++i) {
        const QString& id = m_imgArray.at(i);
        // The row the thumbnail was made from: in a set with stacks, thumbnail and row numbers
        // part ways, and a repeated image must open its own row.
        auto* thumb = new GalleryThumb(id, i, m_thumbRows.at(i), {thumbWidth, thumbHeight}, m_row);
        thumb->setPos(i * THUMB_STEP, 0);
        connect(thumb, &GalleryThumb::pressed, this, [this, thumb] { onThumbPressed(thumb); });
        connect(thumb, &GalleryThumb::rollOver, this, [this, thumb] { onThumbOver(thumb); });
        connect(thumb, &GalleryThumb::rollOut, this, [this, thumb] { onThumbOut(thumb); });
        thumb->load(ContentPath::file(ContentPath::Kind::Thumbnail, id));
        m_thumbs.append(thumb);
    }
    // Each entry is the left edge of a tab's thumbnails, in row coordinates. Tabs starting at
    // thumbnails 0 and 4 of 6 give 0, 4 and 6 times THUMB_STEP; the last value closes the final
    // tab's area.
    for (int first : std::as_const(m_imageIndxArray))
        m_highLightArray.append(std::max(0, first) * THUMB_STEP);
    m_highLightArray.append(m_thumbs.size() * THUMB_STEP);
    if (!m_thumbs.isEmpty()) {
        GalleryThumb* first = m_thumbs.constFirst();
        // The first thumbnail is framed by default once its picture is in, unless a press or
        // onMainImageLoad has framed one by then.
        connect(first, &GalleryThumb::pictureArrived, this, [this, first] {
            if (!m_framed)
                frameThumb(first);
        });
    }
}

int ImageGallery::firstRowOf(const QString& imageId) const
{
    return int(m_imgCountArray.indexOf(imageId));
}

// Gives every row the size of the stack it belongs to, measured from one stack's first row to the
// next one's. Five rows with stacks starting at rows 0 and 3 give 3, 3, 3, 2, 2.
void ImageGallery::computeLayers()
{
    const int rows = int(m_imgCountArray.size());
    qsizetype next = 0;
    int size = 0;
    for (const QString& id : std::as_const(m_imgCountArray)) {
        if (next < m_imgArray.size() && id == m_imgArray.at(next)) {
            const int end =
                next + 1 < m_imgArray.size() ? firstRowOf(m_imgArray.at(next + 1)) : rows;
            size = end - firstRowOf(id);
            ++next;
        }
        m_layersArray.append(size);
    }
}

void ImageGallery::selectTab(int index)
{
    if (index < 0 || index >= m_tabs.size())
        return;
    if (GalleryTab* previous = selectedTab(); previous && previous->index() != index)
        previous->setHglt(false);
    GalleryTab* tab = m_tabs.at(index);
    tab->setHglt(true);
    const qreal x = m_highLightArray.value(index);
    const qreal end = m_highLightArray.value(index + 1, x);
    QPainterPath area;
    // The width runs to the next tab's first thumbnail, and the shift by 5 leaves an even margin
    // inside the gap between thumbnails. What reaches beyond the clip is not drawn.
    area.addRoundedRect(QRectF(x - 5, -5, end - x, galContentHeight - clipRect().y() + 5), 5, 5);
    m_rowBackground->setPath(area);
    // Moves the row so that the tab's first thumbnail comes to lie at the tab's own left edge.
    scrollRowTo(tab->x() - x);
    m_selectedTab = index;
}

// The last tab that starts at or before the thumbnail: with tabs starting at 0 and 4, thumbnail 3
// is in tab 0 and thumbnail 5 in tab 1. If none does, the last tab is taken, which is -1 in a set
// without tabs.
int ImageGallery::tabFor(int thumbIndex) const
{
    int found = -1;
    for (int t = 0; t < m_imageIndxArray.size(); ++t) {
        if (m_imageIndxArray.at(t) <= thumbIndex)
            found = t;
    }
    return found >= 0 ? found : int(m_tabs.size()) - 1;
}

void ImageGallery::frameThumb(GalleryThumb* thumb)
{
    if (m_framed && m_framed != thumb)
        m_framed->setFrame(GalleryThumb::Frame::None);
    m_framed = thumb;
    thumb->setFrame(GalleryThumb::Frame::Current);
}

void ImageGallery::onThumbPressed(GalleryThumb* thumb)
{
    frameThumb(thumb);
    showThumb(int(m_imgArray.indexOf(thumb->imageId())));
    const QString& id = thumb->imageId();
    // An image listed once is opened by looking up its row. For a repeated image that lookup would
    // find the first occurrence, so the number carried by the thumbnail is used.
    const int row = m_imgCountArray.count(id) == 1 ? firstRowOf(id) : thumb->idx();
    if (m_dispObj)
        m_dispObj->loadFromImgGallery(row);
}

void ImageGallery::onThumbOver(GalleryThumb* thumb)
{
    // The framed thumbnail keeps its Current frame whatever the pointer does.
    if (thumb != m_framed)
        thumb->setFrame(GalleryThumb::Frame::Over);
}

void ImageGallery::onThumbOut(GalleryThumb* thumb)
{
    if (thumb != m_framed)
        thumb->setFrame(GalleryThumb::Frame::None);
}

// The index must be that of an existing thumbnail. If the tab changes, selectTab starts a scroll
// of its own, which the scroll below replaces at once, so the row ends with this thumbnail at
// startX.
void ImageGallery::showThumb(int thumbIndex)
{
    const int tab = tabFor(thumbIndex);
    if (!m_tabs.isEmpty() && tab != m_selectedTab)
        selectTab(tab);
    scrollRowTo(startX - m_thumbs.at(thumbIndex)->x());
}

void ImageGallery::onMainImageLoad(int row)
{
    if (row < 0 || row >= m_imgCountArray.size())
        return;
    const int first = int(m_imgArray.indexOf(m_imgCountArray.at(row)));
    // An image deeper in a stack has no thumbnail, so the frame and the scroll position stay as
    // they are.
    if (first < 0)
        return;
    frameThumb(m_thumbs.at(first));
    showThumb(first);
}

void ImageGallery::scrollRowTo(qreal x)
{
    // Starting from where the row is now lets a new target take over in mid-scroll without a jump.
    m_scroll->stop();
    m_scroll->setStartValue(m_row->x());
    m_scroll->setEndValue(x);
    m_scroll->setDuration(Clock::frames(SCROLL_FRAMES));
    m_scroll->start();
}

void ImageGallery::onGalBtnClick()
{
    // The flag changes when the slide ends, so a click during a slide runs the same slide again
    // from the current position.
    if (m_open) {
        // showIfOnStage may have hidden the gallery at rest, so it must be visible before it
        // moves.
        show();
        m_strip->setOpacity(RAISED_STRIP_OPACITY);
        slideTo(m_restY - galleryHeight());
        // The arrows' dimming is refreshed every frame only while the strip is raised, since the
        // row can move by animation as well as by arrow.
        m_dimTimer->start();
        return;
    }
    onGalBtnClickCloseOnly();
}

void ImageGallery::onGalBtnClickCloseOnly()
{
    if (m_open)
        return;
    slideTo(m_restY);
    m_strip->setOpacity(1);
    m_dimTimer->stop();
}

void ImageGallery::slideTo(qreal y)
{
    m_slide->stop();
    m_slide->setStartValue(this->y());
    m_slide->setEndValue(y);
    m_slide->setDuration(Clock::frames(SLIDE_FRAMES));
    m_slide->start();
}

void ImageGallery::onSlideFinished()
{
    // Reached after rising and after closing alike. Only after closing does the flag become true,
    // and then the strip may be hidden again.
    m_open = !m_open;
    if (m_open)
        showIfOnStage();
}

qreal ImageGallery::rowRight() const
{
    // Each thumbnail takes THUMB_STEP including a gap of 10, and the gap after the last one does
    // not count.
    const qreal width = m_thumbs.isEmpty() ? 0 : m_thumbs.size() * THUMB_STEP - 10;
    return m_row->x() + width;
}

// Left is possible until the row is back at its starting position, right while the last thumbnail
// reaches the clip's right edge or beyond.
bool ImageGallery::canScroll(Hold direction) const
{
    switch (direction) {
    case Hold::Left:
        return m_row->x() < origScrollX();
    case Hold::Right:
        return rowRight() >= clipRect().right();
    case Hold::None:
        break;
    }
    return false;
}

void ImageGallery::startHold(Hold direction)
{
    m_hold = direction;
    m_holdTimer->start();
}

void ImageGallery::stopHold()
{
    m_hold = Hold::None;
    m_holdTimer->stop();
}

void ImageGallery::onHoldFrame()
{
    if (!canScroll(m_hold))
        return;
    // Leftward scrolling is cut off exactly at the starting position. Rightward, the last step may
    // carry the row's end up to ARROW_STEP inside the clip's edge.
    if (m_hold == Hold::Right)
        m_row->setX(m_row->x() - ARROW_STEP);
    else
        m_row->setX(std::min(m_row->x() + ARROW_STEP, origScrollX()));
}

void ImageGallery::dimArrows()
{
    m_leftArrow->setOpacity(canScroll(Hold::Left) ? 1 : DIMMED);
    m_rightArrow->setOpacity(canScroll(Hold::Right) ? 1 : DIMMED);
}

// Sees the events of all descendants but looks only at the arrows'. It returns false throughout,
// so each item still handles its event itself.
bool ImageGallery::sceneEventFilter(QGraphicsItem* watched, QEvent* event)
{
    if (watched != m_leftArrow && watched != m_rightArrow)
        return false;
    if (event->type() == QEvent::GraphicsSceneMouseRelease)
        stopHold();
    // A pressed item goes on receiving moves after the pointer has left it, so the position has to
    // be tested here.
    if (event->type() == QEvent::GraphicsSceneMouseMove) {
        const auto* move = static_cast<QGraphicsSceneMouseEvent*>(event);
        if (!watched->contains(watched->mapFromScene(move->scenePos())))
            stopHold();
    }
    return false;
}

// The animations are stopped before row and gallery are put back, or their next step would move
// them again. Visibility is decided last, as it depends on the restored position.
void ImageGallery::reset()
{
    clearContent();
    stopHold();
    m_scroll->stop();
    m_slide->stop();
    m_dimTimer->stop();
    m_row->setX(rowStartX());
    m_rowBackground->setPath({});
    m_open = true;
    setY(m_restY);
    m_strip->setOpacity(1);
    showIfOnStage();
}
