#pragma once

#include "artwork/Artwork.h"
#include "image/HotspotPart.h"

#include <QDomElement>
#include <QPointer>
#include <memory>

class HotspotLabel;
class HotspotShape;
class LeaderLine;

// The artwork item hs_<id> of one structure as the image view keeps it: its shape, the data
// file's hs element, and the label and leader line drawn for it. Pointer events on the shape are
// reported as the hotspot's own.
class HotspotItem : public HotspotPart
{
    Q_OBJECT

public:
    HotspotItem(std::shared_ptr<const Artwork> artwork, qsizetype hotspotIndex,
                const QDomElement& element, QGraphicsItem* parent = nullptr);

    QRectF boundingRect() const override { return {}; }
    void paint(QPainter*, const QStyleOptionGraphicsItem*, QWidget*) override {}

    const Artwork::Hotspot& hotspot() const;
    QString id() const { return hotspot().id; }
    const QDomElement& element() const { return m_element; }
    // The structure's name: the hs element's text.
    QString text() const { return m_text; }
    QString attribute(const QString& name) const { return m_element.attribute(name); }

    bool omitted() const { return m_omitted; }
    void setOmitted(bool omitted) { m_omitted = omitted; }

    // Null when the artwork item has no shape.
    HotspotShape* shapeItem() const { return m_shape; }
    HotspotLabel* label() const { return m_label; }
    void setLabel(HotspotLabel* label) { m_label = label; }
    LeaderLine* leader() const { return m_leader; }
    void setLeader(LeaderLine* leader) { m_leader = leader; }

    // Self-review mode: the shape reacts to the pointer, with a hand cursor.
    void setInteractive(bool interactive);

Q_SIGNALS:
    void pressed(const QString& id);
    void doubleClicked(const QString& id);

protected:
    bool sceneEventFilter(QGraphicsItem* watched, QEvent* event) override;

private:
    std::shared_ptr<const Artwork> m_artwork;
    qsizetype m_index;
    QDomElement m_element;
    QString m_text;
    bool m_omitted = false;
    bool m_interactive = false;
    HotspotShape* m_shape = nullptr;
    QPointer<HotspotLabel> m_label;
    QPointer<LeaderLine> m_leader;
};
