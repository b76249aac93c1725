/*
 * Shows the rows of a set one at a time. Stepping, thumbnails, the layer slider and the
 * magnification tool change m_curImg and end in showRow(), which puts a second image view behind
 * the one on screen, loads the row into it and holds back the toolbar's stepping until
 * enableButtons arrives. m_chkTool, set before showRow(), says whether the tool beside the image
 * is chosen anew or left alone. Full screen moves the image views and the slider into an overlay
 * outside this view; showRow() takes that overlay down before it swaps views and opens another
 * afterwards.
 */
#include "SelfReview.h"

#include "assets/LayerSlider.h"
#include "assets/LoadingAnimation.h"
#include "assets/ZoomTool.h"
#include "core/Stage.h"
#include "image/Image.h"
#include "image/ImageGallery.h"
#include "review/FullScreenOverlay.h"
#include "review/Instructions.h"
#include "review/SelfReviewToolbar.h"
#include "util/TextField.h"
#include "util/Xml.h"

#include <QGraphicsRectItem>
#include <QGraphicsScene>
#include <QPen>
#include <cmath>

namespace {

const QString NUMBER_SHEET = QStringLiteral("layerNumber");
// Without a shell the overlay lies on the stage, in front of every other view.
constexpr qreal STAGE_OVERLAY_Z = 1000;

// The item must already have a parent. childItems() comes in stacking order, so the first sibling
// found is the lowest and going before that one is enough. stackBefore() acts only between items
// of equal z, and an only child stays where it is.
void putBehindAll(QGraphicsItem* item)
{
    const QList<QGraphicsItem*> siblings = item->parentItem()->childItems();
    for (QGraphicsItem* sibling : siblings) {
        if (sibling != item) {
            item->stackBefore(sibling);
            return;
        }
    }
}

} // namespace

// The sheets come first because the instructions and the toolbar are written in them. resizeSr()
// comes last: it uses the toolbar, slider, border and gallery without checking them, and it fits
// the view made above into the frame.
SelfReview::SelfReview(QGraphicsItem* parent)
    : Common(parent)
{
    setObjectName(QStringLiteral("selfReview_mc"));
    defineSheets();
    m_instructions = new Instructions(TM(), DESC_SHEET, TEXT_LEFT_OFFSET, this);
    m_current = newView();
    buildTools();
    m_border = new QGraphicsRectItem(this);
    m_gallery = new ImageGallery(this);
    m_gallery->setDispObj(this);
    m_loading = new LoadingAnimation(this);
    // Keeps the animation in front of siblings that have the default z of 0.
    m_loading->setZValue(1);
    m_loading->hide();
    resizeSr();
}

// The overlay hangs on the shell or the scene, so it is not deleted with this view's children.
// Outside full screen the pointer is null, and deleting null does nothing.
SelfReview::~SelfReview()
{
    delete m_full.data();
}

Image* SelfReview::currentView() const
{
    return m_current;
}

Image* SelfReview::oldView() const
{
    return m_old;
}

FullScreenOverlay* SelfReview::fullScreen() const
{
    return m_full;
}

ZoomTool* SelfReview::zoomTool() const
{
    return m_toolbar->zoomTool();
}

TextField* SelfReview::counter() const
{
    return m_toolbar->counter();
}

Asset* SelfReview::nextButton() const
{
    return m_toolbar->nextButton();
}

Asset* SelfReview::hideLabelButton() const
{
    return m_toolbar->hideLabelButton();
}

Asset* SelfReview::showLabelButton() const
{
    return m_toolbar->showLabelButton();
}

Asset* SelfReview::showGalleryButton() const
{
    return m_toolbar->showGalleryButton();
}

Asset* SelfReview::hideGalleryButton() const
{
    return m_toolbar->hideGalleryButton();
}

Asset* SelfReview::expandButton() const
{
    return m_toolbar->expandButton();
}

void SelfReview::defineSheets()
{
    const TextStyle white{
        .fontFamily = QStringLiteral("Myriad Pro"), .fontSize = 16, .color = QColor(color10)};
    for (const QString& sheet : {DISPLAY_SHEET, DESC_SHEET}) {
        TM().newStyle(sheet, QStringLiteral("p"), white);
        TM().newStyle(sheet, QStringLiteral("b"), {.bold = true});
    }
    // The slider is drawn at half size: its numbers are written twice as large.
    TM().newStyle(NUMBER_SHEET, QStringLiteral("p"),
                  {.fontFamily = QStringLiteral("Myriad Pro"),
                   .fontSize = 26,
                   .color = QColor(color10),
                   .bold = true});
}

// The toolbar must exist before setLabels(), which writes to it. The slots for back, next, plus,
// minus and the labels ignore presses while m_stopped is set; zoom, full screen and the gallery
// button stay live during a load. The overlay's buttons are wired separately in openOverlay().
void SelfReview::buildTools()
{
    m_toolbar =
        std::make_unique<SelfReviewToolbar>(TM(), DISPLAY_SHEET, counterText(), imageWidth(), this);
    setLabels(false);
    m_slider = new LayerSlider(TM(), NUMBER_SHEET, this);

    connect(m_toolbar.get(), &SelfReviewToolbar::backPressed, this, &SelfReview::back);
    connect(m_toolbar.get(), &SelfReviewToolbar::nextPressed, this, &SelfReview::next);
    connect(m_toolbar.get(), &SelfReviewToolbar::zoomPressed, this, &SelfReview::zoom);
    connect(m_toolbar.get(), &SelfReviewToolbar::expandPressed, this, &SelfReview::enterFullScreen);
    connect(m_toolbar->zoomTool(), &ZoomTool::plusPressed, this, &SelfReview::plus);
    connect(m_toolbar->zoomTool(), &ZoomTool::minusPressed, this, &SelfReview::minus);
    connect(m_toolbar.get(), &SelfReviewToolbar::galleryPressed, this,
            &SelfReview::pressGalleryButton);
    connect(m_toolbar.get(), &SelfReviewToolbar::hideLabelPressed, this,
            &SelfReview::pressHideLabel);
    connect(m_toolbar.get(), &SelfReviewToolbar::showLabelPressed, this,
            &SelfReview::pressShowLabel);
    connect(m_slider, &LayerSlider::layerPicked, this, &SelfReview::onLayerPicked);
}

void SelfReview::drawBorder()
{
    const qreal high = imageHeight() + IMAGETOOLBAR_HEIGHT;
    // Rounded down to whole units: a height of 600 gives 27.4, so the margin is 27 and the frame
    // 627 high.
    const qreal margin = std::floor(BORDER_MARGIN_PERCENT * high / 100);
    m_border->setRect(IMAGE_OFFSET_LEFT, 0, imageWidth(), high + margin);
    QPen pen{QColor(BORDER_COLOR), 2};
    pen.setCapStyle(Qt::SquareCap);
    pen.setJoinStyle(Qt::MiterJoin);
    m_border->setPen(pen);
    m_border->setBrush(Qt::NoBrush);
}

// --- Calls of the tab host ---

void SelfReview::reloadSr(const LinkRecord& record, const QDomDocument& set)
{
    m_set = set;
    m_rows = Xml::childElements(set.documentElement(), QStringLiteral("r"));
    m_record = record;
    m_instructions->hideIcons();
    // The index of the last row, not a count: five rows give 4. An empty set gives -1, which fails
    // the range check below and leaves m_curImg at 0.
    m_numImgs = int(m_rows.size()) - 1;
    const int start = record.imageNumber.value_or(0);
    // A search result that points past the set opens it at its first row.
    m_curImg = start >= 0 && start <= m_numImgs ? start : 0;
    m_instructions->write(record, m_context.skeletonRegion());
    m_slider->setY(SLIDER_Y);
    // The gallery takes the new set before showRow(), because chooseTool() reads the kind of tool
    // and the layer counts from it.
    m_gallery->reDrawContent(set.documentElement());
    m_current->setEntryContext(m_context);
    m_current->setDataSr(record, set);
    m_chkTool = true;
    showRow();
}

// The frame follows the stage. A view on screen keeps its own size within the frame; the next
// one is made for the frame as it is now.
void SelfReview::resizeSr()
{
    measureImageArea();
    m_toolbar->layOut(imageWidth());
    m_slider->setPos(Stage::DStageWidth - m_slider->width() - SLIDER_FROM_RIGHT, SLIDER_Y);
    // A prepared view of the old size is dropped, not refitted; replaceView() makes one on the
    // spot when none is waiting.
    if (m_prepared && m_prepared->boundingRect().size() != frame())
        dropPreparedView();
    // Views inside the overlay are passed over here. Closing the overlay below brings them back
    // through takeBack(), which refits them, before the new overlay adopts them.
    for (Image* view : {m_old.data(), m_current.data()}) {
        if (view && view->parentItem() == this)
            fitIntoFrame(view);
    }
    if (m_inFullScreen) {
        closeOverlay();
        openOverlay(false);
    }
    coverLoadingView();
    drawBorder();
    // The gallery's y counts from this view's top, so the view's own y is taken off. With a stage
    // 800 high and this view at 100, the gallery lies at 800 - 100 - 85 = 615.
    m_gallery->setY(Stage::DStageHeight - y() - GALLERY_FROM_BOTTOM);
    m_gallery->imageGalMenuResize();
}

void SelfReview::resetSr()
{
    // closeOverlay() leaves the flag alone because showRow() and resizeSr() reopen the overlay
    // straight away; a reset has to clear it itself.
    if (m_inFullScreen) {
        m_inFullScreen = false;
        closeOverlay();
    }
    if (m_current)
        m_current->reset();
    dropPreparedView();
    setLabels(true);
    m_toolbar->setGalleryButtons(false);
    m_slider->resetSlider();
    m_curImgOnLayr = 0;
    m_gallery->reset();
    m_backClicked = false;
    m_toolbar->zoomTool()->hide();
}

void SelfReview::resetGalleryButtons()
{
    m_gallery->setOpen(true);
    m_toolbar->setGalleryButtons(false);
}

void SelfReview::fromSummary()
{
    if (m_rows.isEmpty())
        return;
    m_curImg = 0;
    m_gallery->onMainImageLoad(m_curImg);
    m_chkTool = true;
    showRow();
}

void SelfReview::prepareView()
{
    // Keeps at most one view in reserve.
    dropPreparedView();
    m_prepared = newView();
}

// A view made long before it loads would have run its fade-in already.
void SelfReview::dropPreparedView()
{
    if (m_prepared)
        discard(m_prepared);
    m_prepared = nullptr;
}

// Acts on the current view alone. m_labelsShown keeps its value, so the view of the next row gets
// the chosen label state again.
void SelfReview::killLeaderLines()
{
    if (m_current)
        m_current->setShowAllLabels(false);
}

// --- Stepping ---

void SelfReview::next()
{
    if (!m_stopped)
        step(+1);
}

void SelfReview::back()
{
    if (!m_stopped)
        step(-1);
}

// Wraps at both ends: with five rows (m_numImgs 4), forward from row 4 gives 0 and back from row 0
// gives 4. It does not look at m_stopped; next() and back() do that for the toolbar, while the
// overlay calls it directly and may start another row during a load.
void SelfReview::step(int direction)
{
    if (m_rows.isEmpty())
        return;
    m_backClicked = direction < 0;
    m_lastImg = m_curImg;
    if (direction > 0)
        m_curImg = m_curImg == m_numImgs ? 0 : m_curImg + 1;
    else
        m_curImg = m_curImg == 0 ? m_numImgs : m_curImg - 1;
    m_gallery->onMainImageLoad(m_curImg);
    m_chkTool = true;
    showRow();
    // showRow() has run chooseTool() by now, so m_numLayers belongs to the new row and the
    // position is clamped to the right stack.
    if (m_gallery->lyrRzoom() == ImageGallery::Magnification)
        setZoomStates(positionOf(m_curImg));
}

void SelfReview::loadFromImgGallery(int row)
{
    // With an empty set m_numImgs is -1, so no row passes. Picking the row already shown does not
    // load it again.
    if (row < 0 || row > m_numImgs || row == m_curImg)
        return;
    m_lastImg = m_curImg;
    m_curImg = row;
    m_chkTool = true;
    showRow();
}

void SelfReview::zoom(bool zoomingOut)
{
    // The second argument tells the view whether the request comes from full screen; the overlay's
    // own zoom buttons pass true.
    if (m_current)
        m_current->zoomByButton(zoomingOut, false);
}

// --- Showing a row ---

void SelfReview::showRow()
{
    // The overlay goes before the swap because replaceView() stacks the new view among this view's
    // children, so the old one has to be back among them.
    const bool full = m_inFullScreen;
    if (full)
        closeOverlay();
    m_stopped = true;
    replaceView();
    m_current->loadImg(m_curImg);
    writeCounter();
    // The tool is settled before the overlay reopens, since openOverlay() copies the magnification
    // tool's state and visibility from the toolbar.
    if (m_chkTool)
        chooseTool();
    if (full)
        openOverlay(false);
    coverLoadingView();
    // Follows openOverlay(), because the animation joins whichever parent the old view has by
    // then.
    showLoadingAnimation();
    // The counter was rewritten above and may have changed its width, which moves the buttons
    // after it.
    m_toolbar->placeNext();
}

// Two views take part at most, the one in front and the one loading. A row requested during a load
// drops the front view and promotes the one still loading, so views do not pile up under fast
// stepping.
void SelfReview::replaceView()
{
    if (m_old)
        discard(m_old);
    m_old = m_current;
    // A view that was still loading behind the one just dropped now stands in front.
    m_old->setOpacity(1);
    // exchange() empties m_prepared as it hands the view over, so the same view cannot be used for
    // two rows.
    m_current = m_prepared ? std::exchange(m_prepared, nullptr).data() : newView();
    // A prepared view went to the back when it was made, but takeBack() may have put others behind
    // it since.
    putBehindAll(m_current);
    // Before it draws anything: a view hidden behind the old one asks for no repaint.
    coverLoadingView();
    // A new view carries nothing over from the one before: context, record, set and label state
    // are given to it each time, ahead of loadImg().
    m_current->setEntryContext(m_context);
    m_current->setDataSr(m_record, m_set);
    m_current->setShowAllLabels(m_labelsShown);
}

QSizeF SelfReview::frame() const
{
    return {imageWidth(), imageHeight()};
}

void SelfReview::fitIntoFrame(Image* view)
{
    view->setFrame(frame());
    view->resizeImageClip();
}

Image* SelfReview::newView()
{
    // Joins the scene transparent, so that its arrival repaints nothing; replaceView() shows it
    // unless the old view hides it.
    auto* view = new Image;
    view->setOpacity(0);
    view->setParentItem(this);
    view->setFrame(frame());
    view->setPictureBuffers(m_pictureBuffers);
    view->setObjectName(VIEW_NAME);
    view->setPos(IMAGE_OFFSET_LEFT, IMAGETOOLBAR_HEIGHT);
    // Needs the parent set above, through which it finds the siblings.
    putBehindAll(view);
    // The lambda has this as its context object, which is what lets the disconnect() calls in
    // onEnableButtons() and discard() remove it.
    connect(view, &Image::enableButtons, this, [this, view] { onEnableButtons(view); });
    return view;
}

void SelfReview::showLoadingAnimation()
{
    if (!m_old) {
        m_loading->stop();
        m_loading->hide();
        return;
    }
    // Sharing the old view's parent puts both in the same coordinates, here or in the overlay. The
    // animation is centred across that view: widths of 800 and 40 put it 380 from the view's left
    // edge.
    m_loading->setParentItem(m_old->parentItem());
    m_loading->setPos(m_old->x() + (m_old->width() - m_loading->width()) / 2,
                      m_old->y() + m_old->height() - (m_loading->height() + LOADING_LIFT));
    m_loading->show();
    m_loading->restart();
}

// Ends a load. The old view goes before coverLoadingView() runs, because that call decides from
// m_old whether the current view is drawn; the toolbar is released last.
void SelfReview::onEnableButtons(Image* sender)
{
    disconnect(sender, &Image::enableButtons, this, nullptr);
    if (m_old)
        discard(m_old);
    m_old = nullptr;
    coverLoadingView();
    m_loading->stop();
    m_loading->hide();
    m_stopped = false;
}

// The view that loads behind the old one is drawn by nothing while the old one hides it whole:
// its fades would only repaint pixels that do not change.
void SelfReview::coverLoadingView()
{
    // Has to run again whenever the old view, the parent or the size of either view changes, as
    // the callers do.
    if (!m_current)
        return;
    m_current->setOpacity(m_current->hiddenBy(m_old) ? 0 : 1);
}

// The view may be the one whose event is being delivered: it is hidden now and deleted once that
// delivery is over. It stays a child until then, so that nothing outlives this view.
void SelfReview::discard(Image* view)
{
    // Cut off first, so that a signal sent between now and the deletion cannot end the load of a
    // later view.
    disconnect(view, nullptr, this, nullptr);
    view->hide();
    view->deleteLater();
}

QString SelfReview::counterText() const
{
    // The backslash between the question marks keeps them and the following angle bracket from
    // being read as a trigraph.
    if (m_rows.isEmpty())
        return QStringLiteral("<p>?\?   of   ?\?</p>");
    // Rows count from 0 but are shown from 1: row 0 with m_numImgs 4 reads 1 of 5.
    return QStringLiteral("<p><b>%1   of   %2</b></p>").arg(m_curImg + 1).arg(m_numImgs + 1);
}

void SelfReview::writeCounter()
{
    m_toolbar->setCounter(counterText());
    if (m_full)
        m_full->setCounter(counterText());
}

// --- Label toggle and gallery buttons ---

void SelfReview::pressHideLabel()
{
    if (!m_stopped)
        toggleLabels(true);
}

void SelfReview::pressShowLabel()
{
    if (!m_stopped)
        toggleLabels(false);
}

// The flag is the state after the press. The hide button is the one on screen while the flag is
// false, so its press passes true and the show button's press passes false. Either press also
// closes the gallery and puts its show button back.
void SelfReview::toggleLabels(bool shown)
{
    setLabels(shown);
    if (m_current)
        m_current->setShowAllLabels(shown);
    m_gallery->onGalBtnClickCloseOnly();
    m_toolbar->setGalleryButtons(false);
}

void SelfReview::setLabels(bool shown)
{
    m_labelsShown = shown;
    m_toolbar->setLabels(shown);
    if (m_full)
        m_full->setLabelsShown(shown);
}

void SelfReview::pressGalleryButton()
{
    // Read before the click is passed on: the toolbar's buttons are set from the state the gallery
    // had until then.
    const bool wasLowered = m_gallery->open();
    m_gallery->onGalBtnClick();
    m_toolbar->setGalleryButtons(wasLowered);
}

// --- Layer slider and magnification tool ---

void SelfReview::chooseTool()
{
    // A row without an entry counts as having 0 layers, which leads to no tool at all.
    m_numLayers = m_gallery->layersArray().value(m_curImg, 0);
    const int kind = m_gallery->lyrRzoom();
    // A tool of an earlier set never stays up over a set of another kind.
    if (kind != ImageGallery::Layers)
        m_slider->resetSlider();
    if (kind != ImageGallery::Magnification)
        showZoomTools(false);
    if (kind == ImageGallery::Layers)
        buildSlider();
    else if (kind == ImageGallery::Magnification)
        setUpZoomTool();
}

// Position of a row in its stack, from 1. Text that is missing or not a number converts to 0 and
// is raised to 1. The inner max() keeps the upper bound from falling below the lower one, which
// std::clamp() requires, when m_numLayers is 0. The result is meaningful only for rows of the
// stack m_numLayers was read for.
int SelfReview::positionOf(int row) const
{
    const int position = m_gallery->slidLoaction().value(row).toInt();
    return std::clamp(position, 1, std::max(1, m_numLayers));
}

void SelfReview::buildSlider()
{
    if (m_numLayers <= 1) {
        m_slider->resetSlider();
        return;
    }
    const int position = positionOf(m_curImg);
    m_slider->build(m_numLayers, position);
    // The row of the stack's first layer, from which onLayerPicked() counts. Row 7 at position 3
    // gives 7 - 2 = 5, so picking index 1 later shows row 6.
    m_curImgOnLayr = std::max(0, m_curImg - (position - 1));
}

void SelfReview::onLayerPicked(int index)
{
    m_lastImg = m_curImg;
    const int row = std::clamp(m_curImgOnLayr + index, 0, std::max(0, m_numImgs));
    if (row == m_curImg)
        return;
    m_curImg = row;
    // The row stays in the same stack, so the slider is left as the user set it instead of being
    // rebuilt.
    m_chkTool = false;
    showRow();
}

void SelfReview::setUpZoomTool()
{
    if (m_numLayers <= 1) {
        showZoomTools(false);
        return;
    }
    setZoomStates(positionOf(m_curImg));
    showZoomTools(true);
}

void SelfReview::showZoomTools(bool shown)
{
    m_toolbar->zoomTool()->setVisible(shown);
    if (m_full)
        m_full->zoomTool()->setVisible(shown);
}

void SelfReview::setZoomStates(int position)
{
    const ZoomTool::State state = ZoomTool::stateFor(position, m_numLayers);
    m_toolbar->zoomTool()->setState(state);
    if (m_full)
        m_full->zoomTool()->setState(state);
}

void SelfReview::plus()
{
    if (!m_stopped)
        magnify(+1);
}

void SelfReview::minus()
{
    if (!m_stopped)
        magnify(-1);
}

// Moves one row within the stack, without wrapping. At position 4 of 4 plus does nothing, although
// the next row may exist, since that row belongs to another stack. m_numLayers stays valid because
// the stack does not change, so chooseTool() is skipped.
void SelfReview::magnify(int direction)
{
    const int position = positionOf(m_curImg);
    const bool atEnd = direction > 0 ? position >= m_numLayers : position <= 1;
    const int row = m_curImg + direction;
    if (atEnd || row < 0 || row > m_numImgs)
        return;
    m_curImg = row;
    setZoomStates(positionOf(m_curImg));
    m_chkTool = false;
    showRow();
}

// --- Keys ---

bool SelfReview::keyPressed(int key)
{
    // Full screen's own buttons react while a row loads; the keys do as the buttons shown do.
    const bool free = !m_stopped || m_inFullScreen;
    // A key that is recognised returns true even when a load keeps it from acting, so the caller
    // does not pass it on. Zooming is not held back by a load. Escape counts as handled only in
    // full screen, which leaves it free for other uses elsewhere.
    switch (key) {
    case Qt::Key_Left:
    case Qt::Key_Right:
        if (free)
            step(key == Qt::Key_Right ? +1 : -1);
        return true;
    case Qt::Key_Plus:
    case Qt::Key_Equal:
    case Qt::Key_Minus:
        if (m_current)
            m_current->zoomByButton(key == Qt::Key_Minus, m_inFullScreen);
        return true;
    case Qt::Key_L:
        if (free)
            toggleLabels(!m_labelsShown);
        return true;
    case Qt::Key_F:
    case Qt::Key_F11:
        if (m_inFullScreen)
            leaveFullScreen();
        else
            enterFullScreen();
        return true;
    case Qt::Key_Escape:
        if (!m_inFullScreen)
            return false;
        leaveFullScreen();
        return true;
    default:
        return false;
    }
}

// --- Full screen ---

QGraphicsItem* SelfReview::overlayHost() const
{
    // A host that does not contain this view is passed over, and openOverlay() then falls back on
    // the scene.
    QGraphicsObject* host = m_context.overlayHost;
    return host && host->isAncestorOf(this) ? host : nullptr;
}

void SelfReview::enterFullScreen()
{
    // Without a host the overlay is added to scene(), so one of the two must be there.
    if (m_inFullScreen || m_rows.isEmpty() || (!overlayHost() && !scene()))
        return;
    // m_inFullScreen is still false, so showRow() opens no overlay itself and the one opened next
    // can fade in. The animation is placed a second time because the old view has moved into the
    // overlay.
    m_chkTool = false;
    showRow();
    openOverlay(true);
    showLoadingAnimation();
}

void SelfReview::leaveFullScreen()
{
    if (!m_inFullScreen)
        return;
    // Cleared before showRow(), which would otherwise open the overlay again.
    m_inFullScreen = false;
    closeOverlay();
    m_chkTool = false;
    showRow();
}

// Builds a new overlay each time and copies the current state into it: counter, labels,
// magnification tool. The caller must have closed any earlier one, since m_full is overwritten.
void SelfReview::openOverlay(bool fade)
{
    auto* overlay =
        new FullScreenOverlay(TM(), DISPLAY_SHEET, counterText(), m_toolbar->zoomTool()->x());
    if (QGraphicsItem* host = overlayHost()) {
        overlay->setParentItem(host);
    } else {
        scene()->addItem(overlay);
        overlay->setZValue(STAGE_OVERLAY_Z);
    }
    m_full = overlay;
    overlay->adopt(m_current);
    if (m_old)
        overlay->adopt(m_old);
    overlay->setLabelsShown(m_labelsShown);
    overlay->zoomTool()->setState(m_toolbar->zoomTool()->state());
    // isVisibleTo() ignores whether this view or something above it is hidden, which isVisible()
    // would mix in.
    overlay->zoomTool()->setVisible(m_toolbar->zoomTool()->isVisibleTo(this));
    m_slider->setParentItem(overlay);

    // These go past the m_stopped check that the toolbar's slots make, so full screen reacts
    // during a load.
    connect(overlay, &FullScreenOverlay::backPressed, this, [this] { step(-1); });
    connect(overlay, &FullScreenOverlay::nextPressed, this, [this] { step(+1); });
    connect(overlay, &FullScreenOverlay::zoomPressed, this, [this](bool zoomingOut) {
        if (m_current)
            m_current->zoomByButton(zoomingOut, true);
    });
    connect(overlay, &FullScreenOverlay::hideLabelPressed, this, [this] { toggleLabels(true); });
    connect(overlay, &FullScreenOverlay::showLabelPressed, this, [this] { toggleLabels(false); });
    connect(overlay, &FullScreenOverlay::exitPressed, this, &SelfReview::leaveFullScreen);
    connect(overlay->zoomTool(), &ZoomTool::plusPressed, this, [this] { magnify(+1); });
    connect(overlay->zoomTool(), &ZoomTool::minusPressed, this, [this] { magnify(-1); });

    m_inFullScreen = true;
    if (fade)
        overlay->fadeIn();
    coverLoadingView();
}

// The overlay may be dropped from a press on one of its own buttons: it is hidden now and
// deleted once that press is over. Everything of this view inside it comes back first.
void SelfReview::closeOverlay()
{
    if (!m_full)
        return;
    // Deleting the overlay deletes its child items, so the slider, the animation and the views
    // have to leave it first.
    m_slider->setParentItem(this);
    m_loading->setParentItem(this);
    // The order matters: takeBack() sends each view to the very back, so the current one, taken
    // last, ends up behind the old one.
    for (Image* view : {m_old.data(), m_current.data()}) {
        if (view && view->parentItem() == m_full)
            takeBack(view);
    }
    FullScreenOverlay* overlay = m_full;
    m_full = nullptr;
    disconnect(overlay, nullptr, this, nullptr);
    // The magnification tool is a sender of its own; disconnecting the overlay does not cover it.
    disconnect(overlay->zoomTool(), nullptr, this, nullptr);
    overlay->hide();
    overlay->deleteLater();
    coverLoadingView();
}

void SelfReview::takeBack(Image* view)
{
    // Undoes the overlay's placement. setParentItem() keeps the position and transform the view
    // had there, so both are set again before the view is fitted into the frame.
    view->setParentItem(this);
    putBehindAll(view);
    view->setTransform(QTransform());
    view->setPos(IMAGE_OFFSET_LEFT, IMAGETOOLBAR_HEIGHT);
    view->setInFullscreenMode(false);
    fitIntoFrame(view);
}
