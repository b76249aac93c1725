/*
 * Builds the row of buttons above the image and turns their presses into signals, leaving what
 * they do to the owner. The items are created under the view passed in, so they are placed in its
 * coordinates. Two groups are laid out apart: placeNext() chains next and the zoom buttons to the
 * end of the counter, and layOut() measures the rest from the right edge. The hide and show
 * buttons come in pairs that share a place, with the setters choosing which one is visible.
 */
#include "SelfReviewToolbar.h"

#include "assets/Asset.h"
#include "assets/AssetFactory.h"
#include "assets/ZoomTool.h"
#include "core/Common.h"
#include "util/TextField.h"
#include "util/TextManager.h"

// An x of 0 is provisional and is replaced by placeNext() or layOut(). Both use their buttons
// without checking them, so each is called once the buttons it moves exist.
SelfReviewToolbar::SelfReviewToolbar(TextManager& tm, const QString& counterSheet,
                                     const QString& counter, qreal width, QGraphicsItem* view)
    : m_view(view)
{
    m_toolbar = AssetFactory::create(QStringLiteral("imageToolbarBackground"), view);
    m_toolbar->setObjectName(QStringLiteral("toolbar_mc"));
    m_toolbar->setPos(Common::IMAGE_OFFSET_LEFT, 0);
    m_backBtn = button(QStringLiteral("backBtn"), QStringLiteral("sr_back_btn"),
                       Common::IMAGE_OFFSET_LEFT + GAP, BUTTON_Y);
    m_counter =
        tm.newSingleLineTF(view, QStringLiteral("image_count_tf"), 0,
                           m_backBtn->x() + m_backBtn->width() + GAP, COUNTER_Y, counterSheet);
    // Written before placeNext(), which depends on the width of this text.
    m_counter->setMarkup(counter);
    m_nextBtn = button(QStringLiteral("nextBtn"), QStringLiteral("sr_next_btn"), 0, BUTTON_Y);
    m_zoomIn = button(QStringLiteral("ZoomInButton"), QStringLiteral("sr_zoomin_btn"), 0, BUTTON_Y);
    m_zoomOut =
        button(QStringLiteral("ZoomOutButton"), QStringLiteral("sr_zoomout_btn"), 0, BUTTON_Y);
    placeNext();
    m_expand = button(QStringLiteral("expandButton"), QStringLiteral("sr_expand_btn"), 0, BUTTON_Y);
    m_zoomTool = new ZoomTool(QStringLiteral("zoom_tool"), view);
    m_zoomTool->setY(BUTTON_Y);
    m_zoomTool->hide();
    m_hideGallery =
        button(QStringLiteral("HideGalleryButton"), QStringLiteral("hideGallery_btn"), 0, TOGGLE_Y);
    m_showGallery =
        button(QStringLiteral("ShowGalleryButton"), QStringLiteral("showGallery_btn"), 0, TOGGLE_Y);
    m_hideGallery->hide();
    // Both label buttons stay visible until setLabels() is called, which SelfReview::buildTools()
    // does right after construction.
    m_hideLabel = button(QStringLiteral("hideLabel"), QStringLiteral("hide_btn"), 0, TOGGLE_Y);
    m_showLabel = button(QStringLiteral("showLabel"), QStringLiteral("show_btn"), 0, TOGGLE_Y);
    layOut(width);

    connect(m_backBtn, &Asset::pressed, this, &SelfReviewToolbar::backPressed);
    connect(m_nextBtn, &Asset::pressed, this, &SelfReviewToolbar::nextPressed);
    // The argument is true for zooming out.
    connect(m_zoomIn, &Asset::pressed, this, [this] { Q_EMIT zoomPressed(false); });
    connect(m_zoomOut, &Asset::pressed, this, [this] { Q_EMIT zoomPressed(true); });
    connect(m_expand, &Asset::pressed, this, &SelfReviewToolbar::expandPressed);
    // Both gallery buttons send the same signal; the owner decides from the gallery's state which
    // way to go.
    connect(m_hideGallery, &Asset::pressed, this, &SelfReviewToolbar::galleryPressed);
    connect(m_showGallery, &Asset::pressed, this, &SelfReviewToolbar::galleryPressed);
    connect(m_hideLabel, &Asset::pressed, this, &SelfReviewToolbar::hideLabelPressed);
    connect(m_showLabel, &Asset::pressed, this, &SelfReviewToolbar::showLabelPressed);
}

Asset* SelfReviewToolbar::button(const QString& artwork, const QString& name, qreal x, qreal y)
{
    Asset* asset = AssetFactory::create(artwork, m_view);
    asset->setObjectName(name);
    asset->setPos(x, y);
    asset->setInteractive(true);
    return asset;
}

void SelfReviewToolbar::setCounter(const QString& markup)
{
    // Leaves the neighbours where they are; placeNext() has to follow when the text's width may
    // have changed, as from 9 to 10.
    m_counter->setMarkup(markup);
}

void SelfReviewToolbar::placeNext()
{
    // Runs left to right, each button starting where the one before ends, so the order of these
    // lines cannot change.
    m_nextBtn->setX(m_counter->x() + m_counter->width() + GAP);
    m_zoomIn->setX(m_nextBtn->x() + m_nextBtn->width() + GAP);
    m_zoomOut->setX(m_zoomIn->x() + m_zoomIn->width() + GAP);
}

void SelfReviewToolbar::layOut(qreal width)
{
    m_toolbar->setSize({width, Common::IMAGETOOLBAR_HEIGHT});
    // Placed first because the magnification tool and the gallery buttons are measured from it,
    // and the label buttons in turn from the gallery button.
    m_expand->setX(Common::IMAGE_OFFSET_LEFT + width - EXPAND_FROM_RIGHT);
    m_zoomTool->setX(m_expand->x() - m_zoomTool->width() - GAP);
    // Each is aligned by its own width, so both end at the same right edge even if their artwork
    // differs in size.
    for (Asset* b : {m_hideGallery, m_showGallery})
        b->setX(m_expand->x() - b->width() - GALLERY_BUTTON_GAP);
    for (Asset* b : {m_hideLabel, m_showLabel})
        b->setX(m_showGallery->x() - b->width() - GAP);
}

// True brings up the show button, false the hide button, so exactly one can be pressed.
void SelfReviewToolbar::setLabels(bool shown)
{
    m_showLabel->setVisible(shown);
    m_hideLabel->setVisible(!shown);
}

void SelfReviewToolbar::setGalleryButtons(bool lowered)
{
    m_hideGallery->setVisible(lowered);
    m_showGallery->setVisible(!lowered);
}
