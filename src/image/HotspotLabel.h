#pragma once

#include "artwork/Artwork.h"
#include "image/HotspotPart.h"

class Asset;
class TextField;
class TextManager;

// The label of one structure ("hs_{id}_label_mc"): its name in the field "label_tf" and, for a
// structure with an animation, the icon "icon_mc". It takes pointer events as a whole.
class HotspotLabel : public HotspotPart
{
    Q_OBJECT

public:
    // A multi-line label is this much wider than its anchor's text.
    static constexpr qreal MULTILINE_EXTRA = 24;
    // A field lower than this holds one line.
    static constexpr qreal ONE_LINE_HEIGHT = 25;
    static constexpr qreal ICON_GAP = 5;
    static constexpr qreal ICON_Y = 1;

    HotspotLabel(const QString& id, const QString& an, QGraphicsItem* parent = nullptr);

    QString id() const { return m_id; }
    QString an() const { return m_an; }

    // Makes the single-line field with the structure's name in the sheet. Done ahead, while the
    // artwork is on its way, because laying out text is the costly part of a label.
    void prepare(TextManager& tm, const QString& sheet, const QString& name);
    // Makes the field the anchor asks for, and the icon when asked, then tidies: a multi-line
    // field whose text fits on one line becomes single-line. Prepares first when not prepared.
    void build(TextManager& tm, const QString& sheet, const QString& name,
               const Artwork::LabelAnchor& anchor, bool withIcon);

    TextField* field() const { return m_field; }
    Asset* icon() const { return m_icon; }
    // The label view's width: its field and its icon.
    qreal width() const { return m_rect.width(); }

    // Self-review mode: the label reacts to the pointer, with a hand cursor.
    void setInteractive(bool interactive);

    QRectF boundingRect() const override { return m_rect; }
    void paint(QPainter*, const QStyleOptionGraphicsItem*, QWidget*) override {}

Q_SIGNALS:
    void pressed(const QString& id);
    void doubleClicked(const QString& id);

protected:
    void hoverEnterEvent(QGraphicsSceneHoverEvent* event) override;
    void hoverLeaveEvent(QGraphicsSceneHoverEvent* event) override;
    void mousePressEvent(QGraphicsSceneMouseEvent* event) override;
    void mouseDoubleClickEvent(QGraphicsSceneMouseEvent* event) override;

private:
    void tidy();
    void updateRect();

    QString m_id;
    QString m_an;
    TextField* m_field = nullptr;
    TextField* m_singleLine = nullptr;
    Asset* m_icon = nullptr;
    QRectF m_rect;
};
