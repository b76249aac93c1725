#pragma once

#include <QObject>
#include <QString>

class Asset;
class QGraphicsItem;
class TextField;
class TextManager;
class ZoomTool;

// Self Review's toolbar above the image: back, the image counter, next, zoom in and out,
// full screen, the magnification tool, and the gallery and label toggles. Its items are
// children of the view it serves; it reports their presses.
class SelfReviewToolbar : public QObject
{
    Q_OBJECT

public:
    static constexpr qreal BUTTON_Y = 8;
    static constexpr qreal COUNTER_Y = 20;
    static constexpr qreal TOGGLE_Y = 7;
    static constexpr qreal GAP = 10;
    static constexpr qreal EXPAND_FROM_RIGHT = 50;
    static constexpr qreal GALLERY_BUTTON_GAP = 110;

    // The counter is written in counterSheet of tm; the background is width wide.
    SelfReviewToolbar(TextManager& tm, const QString& counterSheet, const QString& counter,
                      qreal width, QGraphicsItem* view);

    void setCounter(const QString& markup);
    // Next stands right of the counter, whose width follows its text; the zoom buttons follow it.
    void placeNext();
    // The background is width wide; the buttons at its right end follow it.
    void layOut(qreal width);
    // shown: the labels are up, and the toggle offers to hide them.
    void setLabels(bool shown);
    // lowered: the gallery is down, and the toggle offers to raise it.
    void setGalleryButtons(bool lowered);

    TextField* counter() const { return m_counter; }
    Asset* nextButton() const { return m_nextBtn; }
    Asset* expandButton() const { return m_expand; }
    ZoomTool* zoomTool() const { return m_zoomTool; }
    Asset* hideLabelButton() const { return m_hideLabel; }
    Asset* showLabelButton() const { return m_showLabel; }
    Asset* showGalleryButton() const { return m_showGallery; }
    Asset* hideGalleryButton() const { return m_hideGallery; }

Q_SIGNALS:
    void backPressed();
    void nextPressed();
    void zoomPressed(bool zoomingOut);
    void expandPressed();
    void galleryPressed();
    void hideLabelPressed();
    void showLabelPressed();

private:
    Asset* button(const QString& artwork, const QString& name, qreal x, qreal y);

    QGraphicsItem* m_view;
    Asset* m_toolbar = nullptr;
    Asset* m_backBtn = nullptr;
    TextField* m_counter = nullptr;
    Asset* m_nextBtn = nullptr;
    Asset* m_zoomIn = nullptr;
    Asset* m_zoomOut = nullptr;
    Asset* m_expand = nullptr;
    ZoomTool* m_zoomTool = nullptr;
    Asset* m_hideGallery = nullptr;
    Asset* m_showGallery = nullptr;
    Asset* m_hideLabel = nullptr;
    Asset* m_showLabel = nullptr;
};
