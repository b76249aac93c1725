/*
 * Turns the hs elements of a data file into hotspot items with labels and leader lines, and drives
 * their visibility. Items live under the artwork's holder, while labels and leaders live in two
 * layers under the view, so positions are mapped between them. replaceLayers() has to come first,
 * then optionally prepareLabels(), then processHotspots(). In self-review, signals from the parts
 * lead by id to reveal, conceal, pronounce and double-click handling; otherwise the items are
 * gathered in a list that showHotspot() and hideHotspot() switch.
 */
#include "HotspotLayer.h"

#include "artwork/Artwork.h"
#include "core/Common.h"
#include "image/HotspotItem.h"
#include "image/HotspotLabel.h"
#include "image/HotspotShape.h"
#include "image/LeaderLine.h"
#include "image/Pronouncer.h"
#include "util/TextField.h"
#include "util/Xml.h"
#include "widgets/Group.h"

#include <QCursor>
#include <cmath>

namespace {

// Halves go up for negative values too: 2.5 gives 3 and -2.5 gives -2, where std::round would give
// -3.
qreal roundHalfUp(qreal v)
{
    return std::floor(v + 0.5);
}

} // namespace

HotspotLayer::HotspotLayer(QGraphicsItem* view, TextManager& tm, Pronouncer& pronouncer)
    : m_view(view)
    , m_tm(tm)
    , m_pronouncer(pronouncer)
{}

HotspotLayer::~HotspotLayer() = default;

void HotspotLayer::replaceLayers()
{
    // Deleting a layer deletes its children, prepared labels included, so this must run before
    // prepareLabels(). The assessment leader lived in the old layer, hence the reset of its
    // pointer below.
    delete m_leaderLayer;
    delete m_labelLayer;
    m_leaderLayer = widgets::Group::container(QStringLiteral("leaders_mc"), m_view);
    m_labelLayer = widgets::Group::container(QStringLiteral("labels_mc"), m_view);
    m_assessmentLeader = nullptr;
}

void HotspotLayer::forgetItems()
{
    // Deletes no item: they are children of the holder and go with it.
    m_hotspots.clear();
    m_artwork.reset();
}

void HotspotLayer::reset()
{
    m_showAllLabels = false;
    // Without a list, showHotspot() and hideHotspot() do nothing.
    m_enabledHotSpot.reset();
    m_assessmentLeader = nullptr;
}

const QString& HotspotLayer::labelSheet() const
{
    return m_scheme.dark ? LABEL_SHEET_INV : LABEL_SHEET;
}

// --- Labels made ahead ---

// All at once: the answers they could hold up need them before the image is shown, and the
// window system takes the time meanwhile to show the frame before.
void HotspotLayer::prepareLabels(const QDomElement& data, const QStringList& ids,
                                 const Scheme& scheme)
{
    // The sheet and the interactivity of a prepared label are fixed from this scheme, so
    // processHotspots() needs to be given a matching one.
    m_scheme = scheme;
    const auto elements = Xml::childElements(data, QStringLiteral("hs"));
    for (const QDomElement& element : elements) {
        const QString id = element.attribute(QStringLiteral("id"));
        // When several elements share an id, only the first gets a prepared label; drawLabel()
        // makes the others when it needs them.
        if (!ids.contains(id) || m_preparedLabels.contains(id))
            continue;
        HotspotLabel* label = newLabel(element);
        label->prepare(m_tm, labelSheet(), Xml::firstText(element));
        m_preparedLabels.insert(id, label);
    }
}

void HotspotLayer::dropPreparedLabels()
{
    for (const auto& label : std::as_const(m_preparedLabels))
        delete label;
    m_preparedLabels.clear();
}

// Cursors are set before an item joins the scene: there each one asks the window system where
// the pointer is.
HotspotLabel* HotspotLayer::newLabel(const QDomElement& element)
{
    auto* label = new HotspotLabel(element.attribute(QStringLiteral("id")),
                                   element.attribute(QStringLiteral("an")));
    label->hide();
    if (m_scheme.selfReview)
        label->setInteractive(true);
    label->setParentItem(m_labelLayer);
    return label;
}

// --- Items, labels, leader lines and shapes ---

void HotspotLayer::processHotspots(const std::shared_ptr<const Artwork>& artwork,
                                   QGraphicsItem* holder, const QDomElement& data,
                                   const QStringList& ids, const Scheme& scheme)
{
    m_artwork = artwork;
    m_holder = holder;
    m_scheme = scheme;
    const auto elements = Xml::childElements(data, QStringLiteral("hs"));
    for (const QDomElement& element : elements)
        processHotspot(element, ids);
    // Listed in the data file but without an artwork item: never shown.
    dropPreparedLabels();
}

void HotspotLayer::processHotspot(const QDomElement& element, const QStringList& ids)
{
    const QString id = element.attribute(QStringLiteral("id"));
    const auto& hotspots = m_artwork->hotspots();
    const auto found = std::find_if(hotspots.cbegin(), hotspots.cend(),
                                    [&id](const Artwork::Hotspot& h) { return h.id == id; });
    if (found == hotspots.cend())
        return;
    auto* item = new HotspotItem(m_artwork, found - hotspots.cbegin(), element);
    // The stacking follows the order of the artwork's items, whatever the order of the elements in
    // the data file.
    item->setZValue(qreal(m_artwork->indexOf(found->itemName)) * Z_PER_ITEM);
    item->hide();
    // An item whose id is not in ids is still kept in the list, but it stays hidden and gets no
    // label or leader. hotspotItem() can still find it.
    item->setOmitted(!ids.contains(id));
    if (!item->omitted()) {
        if (HotspotShape* shape = item->shapeItem())
            shape->setCursor(Qt::PointingHandCursor);
        if (m_scheme.selfReview)
            item->setInteractive(true);
    }
    // Parented before drawLabel(), which maps the anchor through the holder's transform.
    item->setParentItem(m_holder);
    m_hotspots.append(item);
    if (item->omitted())
        return;
    // The order matters: addLeader() gives up when the item has no label yet.
    drawLabel(item);
    addLeader(item);
    drawShape(item);
}

void HotspotLayer::drawLabel(HotspotItem* item)
{
    const auto& anchor = item->hotspot().label;
    if (!anchor)
        return;
    const QString an = item->attribute(QStringLiteral("an"));
    // take() removes the label from the prepared ones, so dropPreparedLabels() will not delete it
    // afterwards.
    HotspotLabel* label = m_preparedLabels.take(item->id());
    if (!label)
        label = newLabel(item->element());
    label->setPos(item->mapToItem(m_labelLayer, anchor->position));
    const bool withIcon = !an.isEmpty() && m_scheme.labelIcons;
    label->build(m_tm, labelSheet(), item->text(), *anchor, withIcon);
    if (m_scheme.selfReview) {
        connectHotspot(label);
        connect(label, &HotspotLabel::pressed, this, &HotspotLayer::pronounce);
        connect(label, &HotspotLabel::doubleClicked, this, &HotspotLayer::doubleClicked);
    }
    label->setVisible(m_showAllLabels);
    item->setLabel(label);
}

void HotspotLayer::doubleClicked(const QString& id)
{
    // Every double-click silences the name, with or without an animation.
    m_pronouncer.stop();
    // Both clicks of a double-click have already emitted pressed, and so started the name, before
    // this slot stops it.
    const HotspotItem* item = hotspotItem(id);
    const QString an = item ? item->attribute(QStringLiteral("an")) : QString();
    if (!an.isEmpty())
        Q_EMIT animationRequested(an);
}

void HotspotLayer::addLeader(HotspotItem* item)
{
    if (!item->label() || !item->hotspot().snapPoint)
        return;
    auto* leader =
        new LeaderLine(item->id(), item->attribute(QStringLiteral("llt")), m_leaderLayer);
    // drawLeader() reads the leader from the item, so it must be set before that call.
    item->setLeader(leader);
    if (m_scheme.selfReview) {
        leader->setInteractive(true);
        // Only the hover signals are connected here; clicking a leader does not pronounce the
        // name.
        connectHotspot(leader);
    }
    drawLeader(item);
    const bool dark = m_scheme.dark;
    // A dark scheme gets a black glow of strength 1, a light one a white glow of strength 3.
    leader->setGlow(QColor(dark ? 0x000000 : 0xFFFFFF), dark ? 1 : 3);
    if (m_scheme.selfReview) {
        leader->setVisible(m_showAllLabels);
    } else {
        leader->show();
        // With several leaders, the last one made is remembered.
        m_assessmentLeader = leader;
    }
}

void HotspotLayer::drawLeader(HotspotItem* item)
{
    HotspotLabel* label = item->label();
    LeaderLine* leader = item->leader();
    const Artwork::Hotspot& h = item->hotspot();
    if (!label || !leader || !h.snapPoint)
        return;
    // The label, the item and the leader have different parents, so all points are brought into
    // the leader's coordinates before drawing.
    const QPointF t = leader->mapFromItem(m_labelLayer, label->pos());
    const TextField* field = label->field();
    const auto marker = [&](const std::optional<QPointF>& p) -> std::optional<QPointF> {
        if (!p)
            return std::nullopt;
        return leader->mapFromItem(item, *p);
    };
    // The centre is rounded to whole units: a label at x = 10 with a field 45 wide has its centre
    // at 32.5, which becomes 33.
    LeaderLine::Points points{.snap = leader->mapFromItem(item, *h.snapPoint),
                              .snap01 = marker(h.snapPoint01),
                              .snap02 = marker(h.snapPoint02),
                              .labelCentre = QPointF(roundHalfUp(t.x() + field->width() / 2),
                                                     roundHalfUp(t.y() + field->height() / 2))};
    const qreal eraseWidth =
        (label->icon() ? label->width() : field->width()) + LeaderLine::ERASE_MARGIN;
    // The margin is added above and to the right only; the left and bottom edges match the label's
    // field. With an icon, the width spans the field and the icon together.
    const QRectF erase(t.x(), t.y() - LeaderLine::ERASE_MARGIN, eraseWidth,
                       field->height() + LeaderLine::ERASE_MARGIN);
    const QColor color = m_scheme.dark ? QColor(DARK_LINE_COLOR) : QColor(Common::color4);
    leader->draw(LeaderLine::strokes(leader->llt(), points), erase, color);
}

void HotspotLayer::drawShape(HotspotItem* item)
{
    if (HotspotShape* shape = item->shapeItem()) {
        shape->setColor(
            QColor(hsColors[size_t(colourClass(item->attribute(QStringLiteral("t"))))]));
        shape->setAlpha(m_scheme.selfReview ? hsAlphaNorm : hsAlphaOver);
        shape->setEnabled(true);
    }
    if (m_scheme.selfReview) {
        connectHotspot(item);
        connect(item, &HotspotItem::pressed, this, &HotspotLayer::pronounce);
        connect(item, &HotspotItem::doubleClicked, this, &HotspotLayer::doubleClicked);
    } else {
        // The list is created with the first item outside self-review; its absence means there is
        // nothing to switch.
        if (!m_enabledHotSpot)
            m_enabledHotSpot.emplace();
        m_enabledHotSpot->append(item);
    }
    // Ends the hiding begun in processHotspot(), once the colour and alpha are set.
    item->show();
}

// Gives an index into hsColors, which must therefore have MODULE_H_CLASS + 1 entries. Special
// images win over everything and take 0. In module H an empty or "0" class gives MODULE_H_CLASS;
// elsewhere it gives 0. Text such as "x" or "-1", and numbers from MODULE_H_CLASS up, also give 0.
int HotspotLayer::colourClass(const QString& t) const
{
    const QString cls = t.isEmpty() ? QStringLiteral("0") : t;
    if (SPECIAL_IMAGES.contains(m_scheme.img))
        return 0;
    if (m_scheme.moduleH && cls == u"0")
        return MODULE_H_CLASS;
    bool ok = false;
    const int n = cls.toInt(&ok);
    // Classes beyond the table are not in the content; they take the first colour.
    return ok && n >= 0 && n < MODULE_H_CLASS ? n : 0;
}

void HotspotLayer::connectHotspot(HotspotPart* part)
{
    // Items, labels and leaders all report the same id, so hovering over one of them affects the
    // whole hotspot.
    connect(part, &HotspotPart::rollOver, this, &HotspotLayer::reveal);
    connect(part, &HotspotPart::rollOut, this, &HotspotLayer::conceal);
}

void HotspotLayer::realign(HotspotItem* item)
{
    HotspotLabel* label = item->label();
    const auto& anchor = item->hotspot().label;
    if (!label || !anchor)
        return;
    // The label is not a child of the item and does not follow when the holder moves or scales. It
    // must be placed before drawLeader(), which starts from the label's position.
    label->setPos(item->mapToItem(m_labelLayer, anchor->position));
    drawLeader(item);
}

void HotspotLayer::realignAll()
{
    for (const auto& item : std::as_const(m_hotspots)) {
        if (item && !item->omitted())
            realign(item);
    }
}

// --- Reveal, conceal and show-all ---

QList<HotspotItem*> HotspotLayer::itemsWithId(const QString& id) const
{
    QList<HotspotItem*> found;
    for (const auto& item : m_hotspots) {
        if (item && !item->omitted() && item->id() == id)
            found.append(item);
    }
    return found;
}

HotspotItem* HotspotLayer::hotspotItem(const QString& id) const
{
    // Items in use come first; an omitted one is returned only when no other has the id. Callers
    // must expect null for an unknown id.
    const auto found = itemsWithId(id);
    if (!found.isEmpty())
        return found.first();
    for (const auto& item : m_hotspots) {
        if (item && item->id() == id)
            return item;
    }
    return nullptr;
}

void HotspotLayer::reveal(const QString& id)
{
    // Several items may share an id, and all of them light up together.
    const auto items = itemsWithId(id);
    for (HotspotItem* item : items) {
        if (item->shapeItem())
            item->shapeItem()->setAlpha(hsAlphaOver);
        if (item->label())
            item->label()->show();
        if (item->leader())
            item->leader()->show();
    }
}

void HotspotLayer::conceal(const QString& id)
{
    const auto items = itemsWithId(id);
    for (HotspotItem* item : items) {
        if (item->shapeItem()) {
            item->shapeItem()->setAlpha(hsAlphaNorm);
            item->shapeItem()->show();
        }
        // With show-all on, the label outlasts the hover; otherwise it goes with it.
        if (item->label())
            item->label()->setVisible(m_showAllLabels);
        // isVisible() is also false while an ancestor is hidden, so the leader stays hidden along
        // with a hidden label layer.
        if (item->leader())
            item->leader()->setVisible(item->label() && item->label()->isVisible());
    }
}

void HotspotLayer::pronounce(const QString& id)
{
    if (HotspotItem* item = hotspotItem(id))
        m_pronouncer.play(item->text());
}

void HotspotLayer::setShowAllLabels(bool show)
{
    // Kept for later as well: conceal() and newly drawn labels fall back to this state.
    m_showAllLabels = show;
    for (const auto& item : std::as_const(m_hotspots)) {
        if (!item || item->omitted())
            continue;
        if (item->shapeItem())
            item->shapeItem()->setEnabled(true);
        if (item->label())
            item->label()->setVisible(show);
        if (item->leader())
            item->leader()->setVisible(item->label() && item->label()->isVisible());
    }
}

void HotspotLayer::showHotspot()
{
    if (!m_enabledHotSpot)
        return;
    for (const auto& item : std::as_const(*m_enabledHotSpot)) {
        if (item)
            item->show();
    }
}

void HotspotLayer::hideHotspot()
{
    if (!m_enabledHotSpot)
        return;
    // Hiding an item hides its child shape, but its label and leader sit in other layers and keep
    // their state.
    for (const auto& item : std::as_const(*m_enabledHotSpot)) {
        if (item)
            item->hide();
    }
}
