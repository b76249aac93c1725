#pragma once

#include "core/Common.h"
#include "core/EntryContext.h"
#include "core/LinkRecord.h"
#include "image/GalleryOwner.h"
#include "util/ImageBuffers.h"

#include <QDomDocument>
#include <QDomElement>
#include <QList>
#include <QPointer>
#include <memory>

class Asset;
class FullScreenOverlay;
class Image;
class ImageGallery;
class Instructions;
class LayerSlider;
class LoadingAnimation;
class SelfReviewToolbar;
class QGraphicsRectItem;
class TextField;
class ZoomTool;

// The study activity: steps through a self-review set one image at a time, each image in a
// fresh image view that loads behind the one on screen, with the toolbar above it, the
// instructions on the left, the thumbnail gallery at the bottom, the layer slider or the
// magnification tool beside the image, and full-screen mode.
class SelfReview : public Common, public GalleryOwner
{
    Q_OBJECT

public:
    static constexpr qreal GALLERY_FROM_BOTTOM = 85;
    static constexpr qreal SLIDER_Y = IMAGETOOLBAR_HEIGHT + 35;
    static constexpr qreal SLIDER_FROM_RIGHT = 20;
    static constexpr qreal BORDER_MARGIN_PERCENT = 4.56769;
    static constexpr qreal LOADING_LIFT = 10;
    static constexpr quint32 BORDER_COLOR = 0x41BFBF;
    static inline const QString DISPLAY_SHEET = QStringLiteral("displayText");
    static inline const QString DESC_SHEET = QStringLiteral("descText");
    static inline const QString VIEW_NAME = QStringLiteral("sr_img_mc");

    explicit SelfReview(QGraphicsItem* parent = nullptr);
    ~SelfReview() override;

    // Called by the tab host. The context holds for the sets reloaded after it.
    void setEntryContext(const EntryContext& context) { m_context = context; }
    void reloadSr(const LinkRecord& record, const QDomDocument& set);
    void resizeSr();
    void resetSr();
    void resetGalleryButtons();
    void fromSummary();
    void killLeaderLines();
    // Makes the view the next row loads into ahead of time, while an entry's files are still read.
    void prepareView();

    // A thumbnail of the gallery stands for that row.
    void loadFromImgGallery(int row) override;

    // The toolbar's actions, as its buttons (and the full-screen toolbar's) trigger them.
    void next();
    void back();
    void zoom(bool zoomingOut);
    void pressHideLabel();
    void pressShowLabel();
    void pressGalleryButton();
    void plus();
    void minus();
    void enterFullScreen();
    void leaveFullScreen();
    // The desktop's keys: Left and Right step, + and - zoom, L toggles the labels, F and F11
    // enter and leave full screen, Escape leaves it. False for any other key.
    bool keyPressed(int key);

    const EntryContext& entryContext() const { return m_context; }
    const LinkRecord& record() const { return m_record; }
    const QDomDocument& set() const { return m_set; }
    int curImg() const { return m_curImg; }
    int numImgs() const { return m_numImgs; }
    int lastImg() const { return m_lastImg; }
    bool backClicked() const { return m_backClicked; }
    bool chkTool() const { return m_chkTool; }
    bool inFullScreen() const { return m_inFullScreen; }
    // Back, next, the label toggle and the magnification tool are stopped while a row loads.
    bool buttonsStopped() const { return m_stopped; }
    bool labelsShown() const { return m_labelsShown; }
    int numLayers() const { return m_numLayers; }
    int curImgOnLayr() const { return m_curImgOnLayr; }

    Image* currentView() const;
    Image* oldView() const;
    ImageGallery* gallery() const { return m_gallery; }
    LayerSlider* layerTool() const { return m_slider; }
    ZoomTool* zoomTool() const;
    LoadingAnimation* loadingAnimation() const { return m_loading; }
    FullScreenOverlay* fullScreen() const;
    Instructions* instructions() const { return m_instructions; }
    TextField* counter() const;
    Asset* nextButton() const;
    Asset* hideLabelButton() const;
    Asset* showLabelButton() const;
    Asset* showGalleryButton() const;
    Asset* hideGalleryButton() const;
    Asset* expandButton() const;
    QGraphicsRectItem* blueBorder() const { return m_border; }

private:
    void defineSheets();
    void buildTools();
    void drawBorder();

    void step(int direction);
    void toggleLabels(bool shown);
    void magnify(int direction);
    void showZoomTools(bool shown);
    void showRow();
    void replaceView();
    Image* newView();
    // The image area of the view: where its image views lie, below the toolbar.
    QSizeF frame() const;
    void fitIntoFrame(Image* view);
    void dropPreparedView();
    void showLoadingAnimation();
    void onEnableButtons(Image* sender);
    void coverLoadingView();
    void discard(Image* view);
    void writeCounter();
    QString counterText() const;
    void setLabels(bool shown);

    void chooseTool();
    void buildSlider();
    void setUpZoomTool();
    int positionOf(int row) const;
    void setZoomStates(int position);
    void onLayerPicked(int index);

    void openOverlay(bool fade);
    void closeOverlay();
    void takeBack(Image* view);
    QGraphicsItem* overlayHost() const;

    EntryContext m_context;
    QDomDocument m_set;
    QList<QDomElement> m_rows;
    LinkRecord m_record;
    int m_curImg = 0;
    int m_numImgs = -1;
    int m_lastImg = 0;
    bool m_backClicked = false;
    bool m_chkTool = false;
    bool m_inFullScreen = false;
    bool m_stopped = false;
    bool m_labelsShown = false;
    int m_numLayers = 0;
    int m_curImgOnLayr = 0;

    QPointer<Image> m_current;
    QPointer<Image> m_old;
    QPointer<Image> m_prepared;
    const std::shared_ptr<ImageBuffers> m_pictureBuffers = std::make_shared<ImageBuffers>();
    Instructions* m_instructions = nullptr;
    std::unique_ptr<SelfReviewToolbar> m_toolbar;
    LayerSlider* m_slider = nullptr;
    QGraphicsRectItem* m_border = nullptr;
    ImageGallery* m_gallery = nullptr;
    LoadingAnimation* m_loading = nullptr;
    // Lives on the shell (or the stage), not in this view; dropped when full screen ends.
    QPointer<FullScreenOverlay> m_full;
};
