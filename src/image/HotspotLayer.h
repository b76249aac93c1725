#pragma once

#include <QDomElement>
#include <QHash>
#include <QList>
#include <QObject>
#include <QPointer>
#include <QStringList>
#include <array>
#include <memory>
#include <optional>

class Artwork;
class HotspotItem;
class HotspotLabel;
class HotspotPart;
class LeaderLine;
class Pronouncer;
class QGraphicsItem;
class QGraphicsObject;
class TextManager;

// The hotspots of an image view: an item for every structure the artwork draws, its label and
// leader line in two layers on top of the view, the labels made ahead while the artwork is on
// its way, reveal and conceal as the pointer rolls over a structure, show-all, and in the
// assessments the lit shapes of the structures asked about.
class HotspotLayer : public QObject
{
    Q_OBJECT

public:
    static inline const QString LABEL_SHEET = QStringLiteral("hsLabel");
    static inline const QString LABEL_SHEET_INV = QStringLiteral("hsLabelInv");
    // Stacks the artwork's parts in document order whatever order they are made in.
    static constexpr qreal Z_PER_ITEM = 1;

    // Colour classes of the hotspot shapes, by class number.
    static constexpr std::array<quint32, 5> hsColors{0x99CCFF, 0x0000FF, 0xFF0000, 0xFFDD00,
                                                     0xFFCC00};
    static constexpr int MODULE_H_CLASS = 4;
    // Images whose structures all take class 0.
    static inline const QStringList SPECIAL_IMAGES{
        QStringLiteral("H2241"), QStringLiteral("H3029"),  QStringLiteral("H3030"),
        QStringLiteral("H3031"), QStringLiteral("H2092z"), QStringLiteral("H2093z"),
        QStringLiteral("H2094z")};
    static constexpr qreal hsAlphaNorm = 0;
    static constexpr qreal hsAlphaOver = 0.6;
    static constexpr quint32 DARK_LINE_COLOR = 0xCCCCCC;

    // How one load shows its hotspots.
    struct Scheme
    {
        // Self review: the structures react to the pointer and their labels follow show-all.
        // Otherwise the shapes are lit and one leader line stays up.
        bool selfReview = true;
        // Labels light on dark.
        bool dark = false;
        bool moduleH = false;
        QString img;
        // The entries of a self-review set show the animation icon of a structure that has one.
        bool labelIcons = false;
    };

    // The layers are children of view; labels and shapes pronounce through pronouncer.
    HotspotLayer(QGraphicsItem* view, TextManager& tm, Pronouncer& pronouncer);
    ~HotspotLayer() override;

    // Fresh, empty label and leader layers, in front of the view's other children.
    void replaceLayers();
    QGraphicsObject* labelLayer() const { return m_labelLayer; }
    QGraphicsObject* leaderLayer() const { return m_leaderLayer; }

    // Makes the text of the labels of the listed hs elements of data, while the artwork is on
    // its way.
    void prepareLabels(const QDomElement& data, const QStringList& ids, const Scheme& scheme);
    void dropPreparedLabels();
    // Makes an item under holder for each hs element of data that the artwork has; those listed
    // in ids get their label, leader line and shape.
    void processHotspots(const std::shared_ptr<const Artwork>& artwork, QGraphicsItem* holder,
                         const QDomElement& data, const QStringList& ids, const Scheme& scheme);
    // The labels and leader lines follow their structures after the artwork moved.
    void realignAll();
    // The items go with the artwork they were made for.
    void forgetItems();
    // Show-all off and the assessment's lit shapes forgotten, without touching the items.
    void reset();

    bool showAllLabels() const { return m_showAllLabels; }
    void setShowAllLabels(bool show);
    void showHotspot();
    void hideHotspot();
    bool hasHotspot() const { return m_enabledHotSpot.has_value(); }

    // In the data file's order.
    const QList<QPointer<HotspotItem>>& hotspotItems() const { return m_hotspots; }
    HotspotItem* hotspotItem(const QString& id) const;

Q_SIGNALS:
    // A structure or its label with an animation was double-clicked in self review.
    void animationRequested(const QString& aniURL);

private:
    HotspotLabel* newLabel(const QDomElement& element);
    void processHotspot(const QDomElement& element, const QStringList& ids);
    void drawLabel(HotspotItem* item);
    void addLeader(HotspotItem* item);
    void drawLeader(HotspotItem* item);
    void drawShape(HotspotItem* item);
    int colourClass(const QString& t) const;
    void connectHotspot(HotspotPart* part);
    void realign(HotspotItem* item);
    void reveal(const QString& id);
    void conceal(const QString& id);
    void pronounce(const QString& id);
    void doubleClicked(const QString& id);
    QList<HotspotItem*> itemsWithId(const QString& id) const;
    const QString& labelSheet() const;

    QGraphicsItem* m_view;
    TextManager& m_tm;
    Pronouncer& m_pronouncer;
    Scheme m_scheme;
    std::shared_ptr<const Artwork> m_artwork;
    QGraphicsItem* m_holder = nullptr;
    bool m_showAllLabels = false;
    QGraphicsObject* m_leaderLayer = nullptr;
    QGraphicsObject* m_labelLayer = nullptr;
    QList<QPointer<HotspotItem>> m_hotspots;
    // Labels made ahead while the artwork is on its way, by hotspot id.
    QHash<QString, QPointer<HotspotLabel>> m_preparedLabels;
    std::optional<QList<QPointer<HotspotItem>>> m_enabledHotSpot;
    QPointer<LeaderLine> m_assessmentLeader;
};
