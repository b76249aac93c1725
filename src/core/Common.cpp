/*
 * Gives each view its own copy of the base text styles, the size of its image area and a list of
 * tweens that can be stopped together. The constructor copies the shared sheets, routes link
 * presses to the virtual onLinkEvent() and measures the stage once; a later stage resize counts
 * only after another measureImageArea(). The static helpers read and tidy content text and markup,
 * and keep no state.
 */
#include "Common.h"

#include "core/Stage.h"

#include <QAbstractAnimation>

// The position in this list is the index that subRegionName() looks up, from 0 for "Abdomen" to 91
// for "None". Inserting or sorting entries would give existing indexes other names.
const std::array<QString, 92> Common::imgSubRegion = {
    QStringLiteral("Abdomen"),
    QStringLiteral("Accessory Organs"),
    QStringLiteral("Adrenal Gland"),
    QStringLiteral("Alimentary Canal"),
    QStringLiteral("Arm"),
    QStringLiteral("Articulated Pelvis"),
    QStringLiteral("Atherosclerosis"),
    QStringLiteral("Axilla"),
    QStringLiteral("Back Regions"),
    QStringLiteral("Blood"),
    QStringLiteral("Blood Vessels"),
    QStringLiteral("Bone"),
    QStringLiteral("Brain"),
    QStringLiteral("Cardiac Muscle"),
    QStringLiteral("Cartilage"),
    QStringLiteral("Cartilaginous"),
    QStringLiteral("Clavicles"),
    QStringLiteral("Cow Eye"),
    QStringLiteral("Cranial Bones"),
    QStringLiteral("Cranial Nerves"),
    QStringLiteral("Dense"),
    QStringLiteral("Elbow"),
    QStringLiteral("Facial Bones"),
    QStringLiteral("Female"),
    QStringLiteral("Fibrous"),
    QStringLiteral("Foot"),
    QStringLiteral("Forearm"),
    QStringLiteral("General Vertebrae Structure"),
    QStringLiteral("Head"),
    QStringLiteral("Head and Neck"),
    QStringLiteral("Hearing and Equilibrium"),
    QStringLiteral("Heart"),
    QStringLiteral("Heart Valves"),
    QStringLiteral("Hip Bone"),
    QStringLiteral("Kidney"),
    QStringLiteral("Knee"),
    QStringLiteral("Leg"),
    QStringLiteral("Leg and Foot"),
    QStringLiteral("Loose"),
    QStringLiteral("Lower Limb"),
    QStringLiteral("Lower Respiratory Test"),
    QStringLiteral("Lung"),
    QStringLiteral("Lymph Nodes"),
    QStringLiteral("Male"),
    QStringLiteral("Neck"),
    QStringLiteral("Nerves"),
    QStringLiteral("Neuromuscular Junction"),
    QStringLiteral("Neuron"),
    QStringLiteral("Pancreas"),
    QStringLiteral("Pectoral Girdle"),
    QStringLiteral("Pituitary Gland"),
    QStringLiteral("Pregnancy"),
    QStringLiteral("Regional Vertebral Characteristics"),
    QStringLiteral("characteristics"),
    QStringLiteral("Ribs"),
    QStringLiteral("Scapulae"),
    QStringLiteral("Sheep Brain"),
    QStringLiteral("Sheep Kidney"),
    QStringLiteral("Shoulder"),
    QStringLiteral("Simple Epithelia"),
    QStringLiteral("Skeletal Muscle"),
    QStringLiteral("Skin"),
    QStringLiteral("Skin Appendages"),
    QStringLiteral("Skull"),
    QStringLiteral("Small Intestine"),
    QStringLiteral("Smell"),
    QStringLiteral("Smooth Muscle"),
    QStringLiteral("Special Parts of the skull"),
    QStringLiteral("Spinal cord"),
    QStringLiteral("Spinal Nerves"),
    QStringLiteral("Spleen"),
    QStringLiteral("Sternum"),
    QStringLiteral("Stratified Epithelia"),
    QStringLiteral("Synovial"),
    QStringLiteral("Taste"),
    QStringLiteral("Thigh"),
    QStringLiteral("Thoracic Cage"),
    QStringLiteral("Thorax"),
    QStringLiteral("Thymus"),
    QStringLiteral("Thyroid and Parathyroid Glands"),
    QStringLiteral("Tonsils"),
    QStringLiteral("Trachea"),
    QStringLiteral("Trunk"),
    QStringLiteral("Upper Limb"),
    QStringLiteral("Upper Respiratory Tract"),
    QStringLiteral("Ureter"),
    QStringLiteral("Urinary Bladder"),
    QStringLiteral("Vertebral Column"),
    QStringLiteral("Vision"),
    QStringLiteral("Wrist and Hand"),
    QStringLiteral("Overview"),
    QStringLiteral("None"),
};

namespace {

// Styles added here reach every view. A view that needs one for itself adds it through its own
// TM(), as Alert does with "alertStyle".
void defineBaseSheets(TextManager& tm)
{
    const QString tooltip = QStringLiteral("tooltip");
    tm.newStyle(
        tooltip, QStringLiteral("p"),
        {.fontFamily = QStringLiteral("Verdana"), .fontSize = 16, .color = QColor(0x003366)});
    tm.newStyle(tooltip, QStringLiteral("b"), {.bold = true});
    tm.newStyle(tooltip, QStringLiteral("i"), {.italic = true});
    tm.newStyle(tooltip, QStringLiteral("u"), {.underline = true});

    const QString home = QStringLiteral("home");
    tm.newStyle(home, QStringLiteral("p"),
                {.fontFamily = QStringLiteral("Arial"), .fontSize = 24, .color = QColor(0x666666)});
    tm.newStyle(home, QStringLiteral("i"), {.italic = true});
    tm.newStyle(home, QStringLiteral("a"), {.underline = true});
    tm.newStyle(home, QStringLiteral("b"), {.bold = true});
    tm.newStyle(home, QStringLiteral("a:hover"), {.color = QColor(Common::color5)});
    tm.newStyle(home, QStringLiteral("head"), {.fontSize = 24, .color = QColor(Common::color4)});
    tm.newStyle(home, QStringLiteral("instr"), {.fontSize = 16, .color = QColor(Common::color5)});
    tm.newStyle(home, QStringLiteral("quote"), {.color = QColor(0x234041)});
    tm.newStyle(home, QStringLiteral("cprt"),
                {.fontFamily = QStringLiteral("Verdana"),
                 .fontSize = 14,
                 .color = QColor(0x797979),
                 .leading = 2});
    tm.newStyle(home, QStringLiteral("cprtLink"),
                {.fontFamily = QStringLiteral("Verdana"),
                 .fontSize = 14,
                 .color = QColor(0x009999),
                 .bold = true,
                 .leading = 2});
}

// ASCII only: getValue() uses this to tell real text from padding, so a text made up solely of
// accented letters or other punctuation does not count.
bool isTitleCharacter(QChar c)
{
    const char16_t u = c.unicode();
    return (u >= u'A' && u <= u'Z') || (u >= u'a' && u <= u'z') || (u >= u'0' && u <= u'9') ||
           u == u'.' || u == u'_' || u == u'-';
}

// A no-break space is not among these codes, so chomp() leaves it in place.
bool isChompCharacter(QChar c)
{
    const char16_t u = c.unicode();
    return u == 1 || u == 9 || u == 10 || u == 13 || u == 32;
}

// Every view starts from the same sheets: they are made once and copied.
const TextManager& baseSheets()
{
    // Built on the first call and constant afterwards, so the styles one view adds do not show up
    // in another.
    static const TextManager base = [] {
        TextManager tm;
        defineBaseSheets(tm);
        return tm;
    }();
    return base;
}

} // namespace

// The lambda calls onLinkEvent() when a link is pressed, by which time the view is fully built and
// a subclass's override is reached.
Common::Common(QGraphicsItem* parent)
    : QGraphicsObject(parent)
    , m_tm(std::make_unique<TextManager>(
          baseSheets(),
          [this](TextField* field, const QString& name) { onLinkEvent(field, name); }))
{
    measureImageArea();
}

void Common::measureImageArea()
{
    // On a stage of 1000 by 700 the area is 1000 - 258 - 24 = 718 wide and 700 - 115 - 55 - 60 =
    // 470 high.
    m_imageWidth = Stage::DStageWidth - IMAGE_OFFSET_LEFT - IMAGE_OFFSET_RIGHT;
    m_imageHeight = Stage::DStageHeight - m_imageY - IMAGE_OFFSET_BOTTOM - IMAGETOOLBAR_HEIGHT;
}

Common::~Common() = default;

void Common::addTween(QAbstractAnimation* tween)
{
    // The list does not own the tween: a deleted one turns into a null entry, and a finished one
    // stays listed until clearTweens().
    m_tweens.append(tween);
}

void Common::clearTweens()
{
    // The list is emptied before anything is stopped, because stop() emits signals whose handlers
    // may add tweens. Those land in the new list and do not disturb this loop.
    const auto running = std::exchange(m_tweens, {});
    for (const auto& tween : running) {
        if (tween)
            tween->stop();
    }
}

QString Common::subRegionName(int index)
{
    if (index < 0 || index >= static_cast<int>(imgSubRegion.size()))
        return {};
    return imgSubRegion[static_cast<size_t>(index)];
}

std::optional<QString> Common::getValue(const QDomNode& element)
{
    // Takes the first direct text child with a title character, which skips the line breaks and
    // indentation between elements. The text is returned untrimmed, so " Heart " keeps its spaces;
    // no such child gives nullopt.
    for (QDomNode n = element.firstChild(); !n.isNull(); n = n.nextSibling()) {
        if (!n.isText())
            continue;
        const QString text = n.toText().data();
        if (std::any_of(text.cbegin(), text.cend(), isTitleCharacter))
            return text;
    }
    return std::nullopt;
}

bool Common::hasChildren(const QDomNode& element, bool omitTxt)
{
    // Only elements count, not text nodes. With omitTxt, an element holding nothing but "txt"
    // elements, in either case, has no children.
    for (QDomElement e = element.firstChildElement(); !e.isNull(); e = e.nextSiblingElement()) {
        if (!omitTxt || e.tagName().compare(u"txt", Qt::CaseInsensitive) != 0)
            return true;
    }
    return false;
}

QString Common::chomp(const QString& text)
{
    qsizetype begin = 0;
    // Both ends move inwards and stop when they meet, so a text of nothing but blanks gives an
    // empty string.
    qsizetype end = text.size();
    while (begin < end && isChompCharacter(text.at(begin)))
        ++begin;
    while (end > begin && isChompCharacter(text.at(end - 1)))
        --end;
    return text.mid(begin, end - begin);
}

quint32 Common::convertHexToNum(const QString& text)
{
    const QString digits = text.startsWith(u'#') ? text.mid(1) : text;
    // Text that is not a hexadecimal number gives 0, the same value as "#000000".
    return digits.toUInt(nullptr, 16);
}

QString Common::removeBookendPTags(const std::optional<QString>& text)
{
    if (!text)
        return {};
    QString out = *text;
    if (out.startsWith(u"<p>"))
        out.remove(0, 3);
    const qsizetype close = out.indexOf(u"</p>");
    // The closing tag goes only if the first one found ends the text: "Heart</p>" has it at 5,
    // which is 9 - 4. The test for close >= 0 matters for a text of three characters without a
    // tag, where -1 would equal 3 - 4.
    if (close >= 0 && close == out.size() - 4)
        out.chop(4);
    return out;
}

QGraphicsItem* Common::childNamed(const QGraphicsItem* parent, const QString& name)
{
    if (!parent)
        return nullptr;
    const auto children = parent->childItems();
    for (QGraphicsItem* child : children) {
        // Looks at direct children only, and passes over plain graphics items such as paths, which
        // have no object name.
        if (const QGraphicsObject* object = child->toGraphicsObject();
            object && object->objectName() == name)
            return child;
    }
    return nullptr;
}

// Links do nothing until a view overrides this.
void Common::onLinkEvent(TextField*, const QString&) {}
