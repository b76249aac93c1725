#pragma once

#include "artwork/ArtworkLoader.h"
#include "core/Common.h"
#include "core/EntryContext.h"
#include "core/LinkRecord.h"
#include "core/VideoOwner.h"
#include "image/EnableButtonsEvent.h"
#include "image/HotspotLayer.h"
#include "image/ImageZoom.h"
#include "image/PictureSharpener.h"
#include "image/Pronouncer.h"

#include <QDomDocument>
#include <QEasingCurve>
#include <QHash>
#include <QPointer>
#include <QStringList>
#include <functional>
#include <memory>
#include <optional>
#include <vector>

class Artwork;
class Asset;
class FileLoader;
class HotspotItem;
class ProgressIndicator;
class QGraphicsRectItem;
class QPropertyAnimation;
class TextField;

namespace widgets {
class PreparedPicture;
}

// One labelled photograph or micrograph of an activity: it reads the image's data file, loads
// its artwork, fits it into the image area with its caption, draws the hotspots with their
// labels and leader lines, and zooms, pans and pronounces. Callers make a fresh view for every
// image and take "ENABLE_BUTTONS" (once per load) as the sign that it is up or has failed.
class Image : public Common, public VideoOwner
{
    Q_OBJECT
    Q_PROPERTY(bool showAllLabels READ showAllLabels WRITE setShowAllLabels)

public:
    static inline const QString ENABLE_BUTTONS = EnableButtonsEvent::ENABLE_BUTTONS;
    static inline const QString ARTWORK_EXTENSION = QStringLiteral(".svg");
    // Makes every desktop artwork request a distinct address.
    static inline const QString NO_CACHE_QUERY = QStringLiteral("?nf=");

    static constexpr int SELF_REVIEW = 1;

    static constexpr quint32 BORDER_COLOR = 0x41BFBF;
    static constexpr qreal BORDER_WIDTH = 2;
    static constexpr quint32 DARK_BACKGROUND = 0x000000;
    static constexpr quint32 LIGHT_BACKGROUND = 0xFFFFFF;
    static inline const QStringList WHITE_BACKGROUND_IMAGES{
        QStringLiteral("A3194"), QStringLiteral("A3200"), QStringLiteral("A3201")};

    static constexpr qreal PROGRESS_X = 5;
    static constexpr qreal PROGRESS_Y = 5;
    static constexpr qreal FIELD_Y = 5;
    static constexpr qreal FIELD_MARGIN = 8;
    static constexpr qreal ERROR_X = 5;
    static constexpr qreal ERROR_Y = 5;
    static constexpr qreal ERROR_WIDTH = 677;
    static constexpr qreal WIDE_STAGE = 1024;
    static constexpr qreal WIDE_STAGE_SHIFT = 150;
    static constexpr qreal FULLSCREEN_LAYOUT_WIDTH = 745;
    static constexpr qreal FULLSCREEN_LAYOUT_WIDTH_ANDROID = 950;
    static constexpr qreal INSET_MARGIN = 10;
    static constexpr qreal INSET_TOP_LIMIT = 300;
    static constexpr qreal INSET_LEFT_LIMIT = 400;
    static constexpr qreal ROTATE_MARGIN = 10;

    static constexpr int LAYER_FADE_MS = 250;
    static constexpr int ARTWORK_FADE_MS = 500;
    static constexpr int PROGRESS_FADE_MS = 250;

    // One image of the caller's list.
    struct Entry
    {
        QString id;
        QString img;
        QString ot;
        QString hs;
        QString t;
        std::optional<QString> node;
    };

    using GesturePhase = ImageZoom::GesturePhase;

    // When the creation fades start: with the view, or, for a view made ahead of its image,
    // with its first load.
    enum class FadeStart
    {
        AtCreation,
        AtFirstLoad
    };

    explicit Image(QGraphicsItem* parent = nullptr, FadeStart fades = FadeStart::AtCreation);
    ~Image() override;

    // What the opened entry means for this view; read by setDataSr, setDataQz and loadImg.
    void setEntryContext(const EntryContext& context) { m_context = context; }
    // Shared by the views that replace one another, so that each decodes into memory its
    // predecessor gave back.
    void setPictureBuffers(std::shared_ptr<ImageBuffers> buffers)
    {
        m_artworkLoader.setPictureBuffers(std::move(buffers));
    }
    const std::shared_ptr<ImageBuffers>& pictureBuffers() const
    {
        return m_artworkLoader.pictureBuffers();
    }
    const EntryContext& entryContext() const { return m_context; }
    void setDataSr(const LinkRecord& record, const QDomDocument& set);
    void setDataQz(const LinkRecord& record, const QList<QDomElement>& questions, int mode);
    // The flag is accepted and has no effect.
    void loadImg(int index, bool flag = false);
    void resizeImageClip();
    // The animation player opened from this view was closed.
    void closeVideo() override;
    bool videoOpen() const { return m_videoOpen; }
    void reScaleDispAssets();
    void reset();

    bool showAllLabels() const { return m_hotspotLayer.showAllLabels(); }
    void setShowAllLabels(bool show);
    void showHotspot();
    void hideHotspot();
    bool hasHotspot() const { return m_hotspotLayer.hasHotspot(); }

    void zoomByButton(bool zoomingOut, bool fullScreen);
    // One event of a pinch (its horizontal and vertical scale factors) or of a two-finger drag.
    void gestureZoom(qreal scaleX, qreal scaleY, GesturePhase phase);
    void gesturePan(qreal dx, qreal dy, GesturePhase phase);

    bool inFullscreenMode() const { return m_inFullscreenMode; }
    void setInFullscreenMode(bool on);
    // The frame the view lies in, from its origin: outside full screen, nothing of the view is
    // drawn beyond it, whatever the view's own image area.
    void setFrame(QSizeF frame);
    // The image area as drawn, with the border's overhang.
    QRectF frameRect() const;

    bool isSelfReview() const { return m_mode == SELF_REVIEW; }
    const QList<Entry>& imagetagsArray() const { return m_entries; }
    QString mod() const { return m_mod; }
    quint32 backgroundColor() const { return m_backgroundColor; }
    // Labels light on dark: module "A" without a white-background image.
    bool darkScheme() const;
    int currentEntry() const { return m_current; }
    bool loaded() const { return m_loaded; }
    bool zoomed() const { return m_zoomed; }
    const std::shared_ptr<const Artwork>& artwork() const { return m_artwork; }
    QString artworkAddress() const { return m_artworkAddress; }

    // The extent of the view's content as its parent sees it: the image area with the border's
    // overhang, and zoomed artwork or shown labels where they reach further.
    qreal width() const;
    qreal height() const;
    // The artwork's horizontal reference: the view's width when the artwork arrived.
    qreal referenceWidth() const { return m_referenceWidth; }
    // The image layer's factors: displayed width / reference width, displayed height / natural.
    qreal scaleX() const;
    qreal scaleY() const;
    // Where the artwork is displayed, in the view's coordinates.
    QRectF artworkRect() const;
    // The artwork's opacity as the creation fades leave it: 1 once they are over.
    qreal artworkOpacity() const;

    Pronouncer& pronouncer() { return m_pronouncer; }
    // The full decodes of the photograph once the view shows it beyond its first, reduced one.
    PictureSharpener& sharpener() { return m_sharpener; }
    // The hotspot items of the loaded image, in the data file's order.
    const QList<QPointer<HotspotItem>>& hotspotItems() const
    {
        return m_hotspotLayer.hotspotItems();
    }
    HotspotItem* hotspotItem(const QString& id) const { return m_hotspotLayer.hotspotItem(id); }

    QRectF boundingRect() const override;
    QPainterPath shape() const override;
    // The background fills the image area: nothing behind the view shows through it.
    QPainterPath opaqueArea() const override;
    // Whether front, a sibling drawn after this view, shows and hides every pixel of it.
    bool hiddenBy(const Image* front) const;

Q_SIGNALS:
    // "ENABLE_BUTTONS": once per load, when the image is up or an error text is shown.
    void enableButtons();
    // The rotation button was pressed.
    void rotationPressed();

protected:
    bool event(QEvent* event) override;
    bool sceneEvent(QEvent* event) override;
    // The desktop's mouse: the wheel zooms one step, a left-button drag pans a zoomed image.
    void wheelEvent(QGraphicsSceneWheelEvent* event) override;
    void mousePressEvent(QGraphicsSceneMouseEvent* event) override;
    void mouseMoveEvent(QGraphicsSceneMouseEvent* event) override;
    void mouseReleaseEvent(QGraphicsSceneMouseEvent* event) override;

private:
    enum class InsetCorner
    {
        TopLeft,
        BottomRight,
        BottomLeft
    };

    void defineSheets();
    void buildLayers();
    void startCreationFades();
    void fade(QObject* target, qreal from, qreal to, int ms, QEasingCurve::Type curve);
    void prepare(const LinkRecord& record, int mode);
    static Entry entryOf(const QDomElement& element);

    void clearImage();
    void removeArtwork();
    void removeInset();
    void requestData(const QString& id);
    void requestArtwork(const QString& id);
    // Runs answer now if the data file is in, else once it is.
    void afterData(std::function<void()> answer);
    void onDataLoaded(const QByteArray& bytes);
    void onDataFailed();
    QString artworkAddressFor(const QString& id) const;
    void fillFields(const QDomElement& root);
    void onArtworkMeasured(const std::shared_ptr<const Artwork>& artwork);
    void onArtworkLoaded(const std::shared_ptr<const Artwork>& artwork);
    void placeArtwork(const std::shared_ptr<const Artwork>& artwork);
    void showPlaced(bool shown);
    bool isPart(qsizetype itemIndex) const;
    void prepareParts();
    void dropPreparedParts();
    void installParts();
    void enableGestures();
    void processHotspots();
    void fadeProgress();
    void onProgressFaded();
    void endProgress();
    void fail(const QString& text);
    void dispatchEnableButtons();

    void fit();
    QRectF localExtent() const;
    qreal layoutWidth() const;
    void drawBackground();
    void drawBorder();
    void takeInset();
    void placeInset();

    HotspotLayer::Scheme hotspotScheme() const;
    void prepareLabels();
    void openAnimation(const QString& aniURL);

    bool zoomStep(bool zoomingOut, bool fullScreen);
    QSizeF devicePixelsPerUnit(const QGraphicsItem* item) const;
    void sharpenPictures();
    void repaintParts();
    void gestureBoundary(GesturePhase phase);

    EntryContext m_context;
    int m_mode = SELF_REVIEW;
    QList<Entry> m_entries;
    Entry m_entry;
    QString m_mod;
    quint32 m_rootColor = LIGHT_BACKGROUND;
    quint32 m_backgroundColor = LIGHT_BACKGROUND;
    bool m_whiteBackground = false;
    int m_current = -1;
    bool m_loaded = false;
    bool m_inFullscreenMode = false;
    bool m_zoomed = false;
    bool m_labelsHiddenForGesture = false;
    bool m_dragging = false;
    bool m_gesturesOn = false;
    bool m_videoOpen = false;
    bool m_fadesStarted = false;
    std::optional<QSizeF> m_frame;
    qreal m_aspect = 0;
    qreal m_referenceWidth = 0;
    std::shared_ptr<const Artwork> m_artwork;
    // First frames of parts made on workers once placed, by item index, until the parts exist.
    QHash<qsizetype, std::shared_ptr<widgets::PreparedPicture>> m_preparedParts;
    QDomDocument m_data;
    QString m_dataId;
    QString m_dataAddress;
    QString m_artworkId;
    QString m_artworkAddress;
    // The artwork is asked for with the data file; what it answers before the data file is in
    // waits here, in order.
    bool m_dataIn = false;
    std::vector<std::function<void()>> m_heldAnswers;

    QGraphicsRectItem* m_background = nullptr;
    QGraphicsObject* m_imageLayer = nullptr;
    QGraphicsObject* m_holder = nullptr;
    QGraphicsRectItem* m_border = nullptr;
    ProgressIndicator* m_progress = nullptr;
    TextField* m_caption = nullptr;
    TextField* m_mag = nullptr;
    TextField* m_error = nullptr;
    Asset* m_rotateBtn = nullptr;
    QGraphicsObject* m_inset = nullptr;
    InsetCorner m_insetCorner = InsetCorner::TopLeft;

    std::unique_ptr<FileLoader> m_dataLoader;
    ArtworkLoader m_artworkLoader;
    Pronouncer m_pronouncer;
    PictureSharpener m_sharpener;
    HotspotLayer m_hotspotLayer{this, TM(), m_pronouncer};
    std::unique_ptr<ImageZoom> m_zoom;
    QPointer<QPropertyAnimation> m_progressFade;
};
