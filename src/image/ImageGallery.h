#pragma once

#include "core/Common.h"

#include <QDomElement>
#include <QList>
#include <QStringList>

class Asset;
class GalleryOwner;
class GalleryTab;
class GalleryThumb;
class QGraphicsPathItem;
class QTimer;
class QVariantAnimation;

// The thumbnail strip of Self Review: one thumbnail per image that starts something (every
// image of a plain set, the first layer of a stack, the first magnification of a series),
// grouped under tabs named after the sub-regions. It lies at the bottom edge and slides up and
// down; it also works out the kind of the set and the stack of every row for the tools.
class ImageGallery : public Common
{
    Q_OBJECT

public:
    static inline const QString thumbPath = QStringLiteral("thumb/");
    static constexpr qreal thumbWidth = 67;
    static constexpr qreal thumbHeight = 48;
    static constexpr qreal galContentHeight = 110;
    static constexpr qreal startX = 40;
    static constexpr qreal startY = 15;
    static constexpr qreal THUMB_STEP = thumbWidth + 10;
    static constexpr qreal ARROW_STEP = 10;
    static constexpr qreal DIMMED = 0.2;
    static constexpr qreal RAISED_STRIP_OPACITY = 0.75;
    static constexpr int SCROLL_FRAMES = 30;
    static constexpr int SLIDE_FRAMES = 10;
    static constexpr int FADE_FRAMES = 10;
    static constexpr quint32 STRIP_COLOR = 0x336666;
    static inline const QString MENU_SHEET = QStringLiteral("displayMenu");

    enum Kind
    {
        Plain = 0,
        Layers = 1,
        Magnification = 2
    };

    explicit ImageGallery(QGraphicsItem* parent = nullptr);
    ~ImageGallery() override;

    void reDrawContent(const QDomElement& set);
    void onMainImageLoad(int row);
    void onGalBtnClick();
    void onGalBtnClickCloseOnly();
    void imageGalMenuResize();
    void reset();

    int lyrRzoom() const { return m_lyrRzoom; }
    const QStringList& slidLoaction() const { return m_slidLoaction; }
    const QList<int>& layersArray() const { return m_layersArray; }
    bool open() const { return m_open; }
    // Taken as lowered or raised without moving; the next gallery button press follows it.
    void setOpen(bool open) { m_open = open; }
    GalleryOwner* dispObj() const { return m_dispObj; }
    void setDispObj(GalleryOwner* owner) { m_dispObj = owner; }

    const QStringList& imgCountArray() const { return m_imgCountArray; }
    const QStringList& imgArray() const { return m_imgArray; }
    const QStringList& tabHeads() const { return m_tabHeads; }
    const QList<int>& imageIndxArray() const { return m_imageIndxArray; }
    const QList<qreal>& highLightArray() const { return m_highLightArray; }
    const QList<GalleryTab*>& tabsArray() const { return m_tabs; }
    const QList<GalleryThumb*>& thumbs() const { return m_thumbs; }
    GalleryTab* selectedTab() const;
    GalleryThumb* framedThumb() const { return m_framed; }

    QGraphicsPathItem* strip() const { return m_strip; }
    QGraphicsObject* row() const { return m_row; }
    QGraphicsObject* clip() const { return m_clip; }
    QGraphicsPathItem* rowBackground() const { return m_rowBackground; }
    Asset* leftArrow() const { return m_leftArrow; }
    Asset* rightArrow() const { return m_rightArrow; }
    QRectF clipRect() const;
    qreal origScrollX() const { return rowStartX() + 10; }
    qreal restingY() const { return m_restY; }
    qreal galleryHeight() const;

protected:
    bool sceneEventFilter(QGraphicsItem* watched, QEvent* event) override;

private:
    enum class Hold
    {
        None,
        Left,
        Right
    };

    void defineSheet();
    void buildViews();
    void startFadeIn();
    void showIfOnStage();
    qreal rowStartX() const;
    void clearContent();
    void readRows(const QDomElement& set);
    void readRow(const QDomElement& row);
    void keepTabs();
    void buildTabs();
    // Tab index of the set shown before, when it has the title the new set has there; else null.
    GalleryTab* reuseTab(QList<GalleryTab*>& kept, int index) const;
    void buildThumbs();
    void computeLayers();
    int firstRowOf(const QString& imageId) const;

    void selectTab(int index);
    int tabFor(int thumbIndex) const;
    void frameThumb(GalleryThumb* thumb);
    void onThumbPressed(GalleryThumb* thumb);
    void onThumbOver(GalleryThumb* thumb);
    void onThumbOut(GalleryThumb* thumb);
    void showThumb(int thumbIndex);
    void scrollRowTo(qreal x);

    void slideTo(qreal y);
    void onSlideFinished();
    void startHold(Hold direction);
    void stopHold();
    void onHoldFrame();
    bool canScroll(Hold direction) const;
    void dimArrows();
    qreal rowRight() const;

    GalleryOwner* m_dispObj = nullptr;
    QGraphicsPathItem* m_strip = nullptr;
    Asset* m_leftArrow = nullptr;
    Asset* m_rightArrow = nullptr;
    QGraphicsObject* m_clip = nullptr;
    QGraphicsObject* m_row = nullptr;
    QGraphicsPathItem* m_rowBackground = nullptr;
    QVariantAnimation* m_scroll = nullptr;
    QVariantAnimation* m_slide = nullptr;
    QTimer* m_holdTimer = nullptr;
    QTimer* m_dimTimer = nullptr;
    Hold m_hold = Hold::None;

    int m_lyrRzoom = Plain;
    QStringList m_slidLoaction;
    QList<int> m_layersArray;
    QStringList m_imgCountArray;
    QStringList m_imgArray;
    // For each thumbnail, the row it was made from.
    QList<int> m_thumbRows;
    QStringList m_tabHeads;
    QList<int> m_imageIndxArray;
    QList<qreal> m_highLightArray;
    QList<GalleryTab*> m_tabs;
    // The tabs of the set shown before, hidden until the next set takes or drops them.
    QList<GalleryTab*> m_keptTabs;
    QList<GalleryThumb*> m_thumbs;
    int m_selectedTab = -1;
    GalleryThumb* m_framed = nullptr;
    bool m_open = false;
    qreal m_restY = 0;
};
