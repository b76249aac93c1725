/*
 * Takes an SVG apart into drawing steps, hotspots, images and pictures while editing the same
 * document into the text the renderer gets. parse() reads the bytes and hands the document to one
 * Pass, whose run() counts the ids, walks the root's children and then writes the document out.
 * For a hotspot item, addHotspot() finds the named parts before steps() swaps images for
 * placeholders. Results refer to each other by index: a step to its image, an image to its
 * picture, with -1 for none. linkedFiles() works apart from this, on the raw bytes, but resolves
 * links by the same rule.
 */
#include "ArtworkParser.h"

#include "artwork/Artwork.h"
#include "artwork/ArtworkDocument.h"
#include "artwork/ArtworkPicture.h"
#include "util/ContentLimits.h"

#include <QFileInfo>
#include <QHash>
#include <QRegularExpression>
#include <algorithm>

namespace {

using Error = ArtworkParser::Error;
using Node = ArtworkDocument::Node;
constexpr Node NONE = ArtworkDocument::NONE;

// Elements that draw nothing where they stand.
bool isNonDrawingTag(QStringView tag)
{
    static constexpr QStringView tags[] = {
        u"defs",      u"metadata",       u"title",          u"desc",     u"style",     u"script",
        u"namedview", u"linearGradient", u"radialGradient", u"clipPath", u"mask",      u"pattern",
        u"filter",    u"symbol",         u"marker",         u"font",     u"font-face", u"view"};
    return std::find(std::begin(tags), std::end(tags), tag) != std::end(tags);
}

// The text after the first colon of a declaration, or before it.
QStringView declarationName(QStringView declaration)
{
    const qsizetype colon = declaration.indexOf(u':');
    // Without a colon the whole declaration is the name, and declarationValue() gives an empty
    // value.
    return (colon < 0 ? declaration : declaration.first(colon)).trimmed();
}

// Only the first colon splits, so a value that holds colons of its own stays whole; "display :
// none" gives "none".
QStringView declarationValue(QStringView declaration)
{
    const qsizetype colon = declaration.indexOf(u':');
    return colon < 0 ? QStringView() : declaration.sliced(colon + 1).trimmed();
}

// One part that is not a number empties the whole list, so "0 0 100 x" cannot pass for a box; "0,0
// 100 50" gives four numbers.
QList<qreal> numbers(const QString& text)
{
    static const QRegularExpression separators(QStringLiteral("[\\s,]+"));
    QList<qreal> out;
    const QStringList parts = text.split(separators, Qt::SkipEmptyParts);
    for (const QString& part : parts) {
        bool ok = false;
        out.append(part.toDouble(&ok));
        if (!ok)
            return {};
    }
    return out;
}

// A length in pixels; nothing for relative units.
std::optional<qreal> length(const QString& text)
{
    // The unit is optional, and anything else after the number, as in "50%" or "2em", fails the
    // match.
    static const QRegularExpression pattern(QStringLiteral(
        "^\\s*([+-]?(?:\\d+\\.?\\d*|\\.\\d+)(?:[eE][+-]?\\d+)?)\\s*(px|pt|pc|mm|cm|in)?\\s*$"));
    // Pixels per unit at 96 to the inch: "72pt" gives 72 * 4 / 3 = 96, and so does "25.4mm".
    static const QHash<QString, qreal> unit = {{QString(), 1},
                                               {QStringLiteral("px"), 1},
                                               {QStringLiteral("pt"), 4.0 / 3},
                                               {QStringLiteral("pc"), 16},
                                               {QStringLiteral("mm"), 96 / 25.4},
                                               {QStringLiteral("cm"), 96 / 2.54},
                                               {QStringLiteral("in"), 96}};
    const QRegularExpressionMatch m = pattern.match(text);
    if (!m.hasMatch())
        return std::nullopt;
    // A missing unit is captured as an empty string, which finds the first entry and its factor of
    // 1.
    return m.captured(1).toDouble() * unit.value(m.captured(2));
}

// One run over a read document; rewrites it into the renderer's copy as it goes.
class Pass
{
public:
    // Keeps a reference, so the document must outlive the pass. The content root must already be
    // canonical, because links are compared with it as text.
    Pass(ArtworkDocument& doc, const QString& svgFolder, const QString& contentRoot)
        : m_doc(doc)
        , m_folder(svgFolder)
        , m_root(contentRoot)
    {}

    // Meant for one call per Pass: ids, pictures and results pile up in the members.
    ArtworkParser::Result run();

private:
    // Returns an owned copy, which stays valid while the document is edited.
    QString attribute(Node e, QStringView name) const
    {
        return m_doc.attribute(e, name).toString();
    }
    bool isImage(Node e) const { return m_doc.localName(e) == u"image"; }
    bool isNonDrawing(Node e) const { return isNonDrawingTag(m_doc.localName(e)); }
    QStringView childName(Node e) const;
    QStringView presentation(Node e, QStringView property) const;
    void removeDisplayNone(Node e);
    bool isHidden(Node image) const;
    qreal inheritedOpacity(Node image) const;
    bool containsImage(Node e) const;
    // A missing, relative or malformed length becomes 0, so an image with width="50%" ends up with
    // an empty size.
    qreal number(Node e, QStringView name) const { return length(attribute(e, name)).value_or(0); }
    std::optional<QRectF> frameOf(Node root) const;

    void collectIds(Node e);
    QString ensureId(Node e);
    Node findNamed(Node item, QStringView name) const;
    void addHotspot(Node item, const QString& name);
    QList<ArtworkParser::Step> steps(Node e);
    std::optional<ArtworkParser::Step> imageStep(Node image);
    qsizetype pictureFor(const QString& href);
    void removeImages(Node e);

    ArtworkDocument& m_doc;
    QString m_folder;
    QString m_root;
    // How often each id occurs in the document as read, plus the ids handed out since; ensureId()
    // keeps an id only at a count of 1.
    QHash<QString, int> m_idCount;
    int m_nextId = 0;
    // Canonical path to index in m_result.pictures; embedded pictures are not entered.
    QHash<QString, qsizetype> m_pictureByPath;
    ArtworkParser::Result m_result;
};

// How a child of a top-level item is named: data-name, else the Inkscape label, else its id.
QStringView Pass::childName(Node e) const
{
    for (const QStringView attribute : {u"data-name", u"inkscape:label", u"id"}) {
        const QStringView name = m_doc.attribute(e, attribute);
        if (!name.isEmpty())
            return name;
    }
    return {};
}

// A presentation property: the style attribute's declaration, else the attribute.
QStringView Pass::presentation(Node e, QStringView property) const
{
    for (const QStringView declaration : m_doc.attribute(e, u"style").tokenize(u';')) {
        if (declarationName(declaration) == property)
            return declarationValue(declaration);
    }
    return m_doc.attribute(e, property).trimmed();
}

// Clears both places presentation() looks in, the attribute and the style, on this element alone;
// its parents and children keep theirs.
void Pass::removeDisplayNone(Node e)
{
    if (m_doc.attribute(e, u"display").trimmed() == u"none")
        m_doc.removeAttribute(e, u"display");
    if (!m_doc.hasAttribute(e, u"style"))
        return;
    QString kept;
    // A flag rather than a test for empty text, so that empty pieces survive and a style without
    // display:none is written back unchanged. "fill:red;display:none;stroke:blue" becomes
    // "fill:red;stroke:blue".
    bool first = true;
    for (const QStringView declaration : m_doc.attribute(e, u"style").tokenize(u';')) {
        if (declarationName(declaration) == u"display" && declarationValue(declaration) == u"none")
            continue;
        if (!first)
            kept += u';';
        kept += declaration;
        first = false;
    }
    m_doc.setAttribute(e, u"style", kept);
}

bool Pass::isHidden(Node image) const
{
    for (Node e = image; e != NONE; e = m_doc.parent(e)) {
        if (presentation(e, u"display") == u"none")
            return true;
        const QStringView visibility = presentation(e, u"visibility");
        if (!visibility.isEmpty() && visibility != u"inherit")
            return visibility != u"visible";
    }
    return false;
}

// Images are drawn outside the renderer, so the opacity of the groups around them has to be folded
// in here: 0.5 on the image inside a group at 0.5 gives 0.25.
qreal Pass::inheritedOpacity(Node image) const
{
    qreal opacity = 1;
    for (Node e = image; e != NONE; e = m_doc.parent(e)) {
        bool ok = false;
        const qreal own = presentation(e, u"opacity").toDouble(&ok);
        // An absent or non-numeric value leaves the product as it is; 1.5 counts as 1.
        if (ok)
            opacity *= qBound(0.0, own, 1.0);
    }
    return opacity;
}

// Tests the element itself and everything below it, including images in parts that draw nothing;
// steps() uses the answer to choose between drawing an element whole and splitting it.
bool Pass::containsImage(Node e) const
{
    if (isImage(e))
        return true;
    for (Node c = m_doc.firstChildElement(e); c != NONE; c = m_doc.nextSiblingElement(c)) {
        if (containsImage(c))
            return true;
    }
    return false;
}

std::optional<QRectF> Pass::frameOf(Node root) const
{
    // The viewBox counts only with exactly four numbers and a positive size. With viewBox="0 0 0
    // 50", width="2in" and height="1in", the frame falls back to 192 by 96 at the origin.
    const QList<qreal> box = numbers(attribute(root, u"viewBox"));
    if (box.size() == 4 && box[2] > 0 && box[3] > 0)
        return QRectF(box[0], box[1], box[2], box[3]);
    const auto width = length(attribute(root, u"width"));
    const auto height = length(attribute(root, u"height"));
    if (width && height && *width > 0 && *height > 0)
        return QRectF(0, 0, *width, *height);
    return std::nullopt;
}

ArtworkParser::Result Pass::run()
{
    const Node root = m_doc.root();
    if (m_doc.localName(root) != u"svg") {
        m_result.error = Error::NotWellFormed;
        return m_result;
    }
    // Has to precede every ensureId() call, which would otherwise take existing ids for free ones.
    collectIds(root);
    m_result.frame = frameOf(root);
    for (Node e = m_doc.firstChildElement(root); e != NONE;) {
        // Taken first, because steps() may remove or replace this very element when it is an
        // image.
        const Node next = m_doc.nextSiblingElement(e);
        if (!isNonDrawing(e)) {
            // Read before steps(), where ensureId() may overwrite a duplicated id; the item keeps
            // the name the file gave it.
            const QString name = attribute(e, u"id");
            if (name.startsWith(Artwork::HOTSPOT_PREFIX))
                addHotspot(e, name);
            const QString tag = m_doc.localName(e).toString();
            // An item with no steps, such as a hidden image, is still listed.
            m_result.items.append({name, tag, steps(e)});
        }
        e = next;
    }
    // steps() never enters non-drawing elements, so images inside defs, masks or patterns are
    // still there; left in place, they would reach the renderer with their links.
    removeImages(root);
    // Comes last so that the text holds all new ids, placeholders and removals.
    m_result.svg = m_doc.toText();
    return m_result;
}

// Counts ids in the whole tree, non-drawing elements included, so that a generated id cannot clash
// with one there.
void Pass::collectIds(Node e)
{
    const QStringView id = m_doc.attribute(e, u"id");
    if (!id.isEmpty())
        ++m_idCount[id.toString()];
    for (Node c = m_doc.firstChildElement(e); c != NONE; c = m_doc.nextSiblingElement(c))
        collectIds(c);
}

// Keeps an id that is unique and replaces one that is missing or shared. If two elements have the
// id "a", the first one asked about becomes osmira-1 and the next osmira-2, as the count for "a"
// stays 2. Asking again about the same element returns the same id.
QString Pass::ensureId(Node e)
{
    QString id = attribute(e, u"id");
    if (!id.isEmpty() && m_idCount.value(id) == 1)
        return id;
    // Skips numbers the file already uses: if it contains osmira-1, the first new id is osmira-2.
    do {
        id = QStringLiteral("osmira-%1").arg(++m_nextId);
    } while (m_idCount.contains(id));
    m_idCount.insert(id, 1);
    m_doc.setAttribute(e, u"id", id);
    return id;
}

// Searches level by level, so the match nearest the item wins, and the first in document order
// within a level. The item itself is not tested.
Node Pass::findNamed(Node item, QStringView name) const
{
    QList<Node> level;
    for (Node c = m_doc.firstChildElement(item); c != NONE; c = m_doc.nextSiblingElement(c))
        level.append(c);
    QList<Node> below;
    while (!level.isEmpty()) {
        below.clear();
        for (const Node e : std::as_const(level)) {
            if (childName(e) == name)
                return e;
            for (Node c = m_doc.firstChildElement(e); c != NONE; c = m_doc.nextSiblingElement(c))
                below.append(c);
        }
        level.swap(below);
    }
    return NONE;
}

void Pass::addHotspot(Node item, const QString& name)
{
    ArtworkParser::Hotspot h;
    h.id = name.mid(Artwork::HOTSPOT_PREFIX.size());
    h.itemName = name;
    // "hotspot" is tried only when no "hot_spot" exists at any depth.
    Node shape = findNamed(item, u"hot_spot");
    if (shape == NONE)
        shape = findNamed(item, u"hotspot");
    if (shape != NONE) {
        // The view decides when a hotspot shows; the file's own hiding must not blank it.
        removeDisplayNone(shape);
        h.shapeId = ensureId(shape);
    }
    const Node label = findNamed(item, u"label_tf");
    if (label != NONE) {
        // The search by name must come before this: when several items use id="label_tf", the
        // shared id is replaced here and would no longer match.
        h.labelId = ensureId(label);
        h.multiline = m_doc.attribute(label, u"data-multiline") == u"true";
    }
    const auto marker = [&](QStringView markerName) {
        const Node e = findNamed(item, markerName);
        return e == NONE ? QString() : ensureId(e);
    };
    h.snapPoint = marker(u"snap_point");
    h.snapPoint01 = marker(u"snap_point01");
    h.snapPoint02 = marker(u"snap_point02");
    m_result.hotspots.append(h);
}

// Flattens an element into steps in drawing order. A group holding a path, an image and a text
// gives three: the path's id, the image's index, the text's id. The group itself gets no step.
QList<ArtworkParser::Step> Pass::steps(Node e)
{
    if (isNonDrawing(e))
        return {};
    if (isImage(e)) {
        const auto step = imageStep(e);
        return step ? QList<ArtworkParser::Step>{*step} : QList<ArtworkParser::Step>{};
    }
    // Without images inside, the renderer can draw the element in one go.
    if (!containsImage(e))
        return {{ensureId(e), -1}};
    // Pictures sit among the vector parts: draw the children one by one to keep their order.
    QList<ArtworkParser::Step> out;
    for (Node c = m_doc.firstChildElement(e); c != NONE;) {
        // Taken before the recursion, which may detach this child.
        const Node next = m_doc.nextSiblingElement(c);
        out.append(steps(c));
        c = next;
    }
    return out;
}

std::optional<ArtworkParser::Step> Pass::imageStep(Node image)
{
    if (isHidden(image)) {
        // A hidden image leaves no entry in the images and no placeholder.
        m_doc.remove(image);
        return std::nullopt;
    }
    ArtworkParser::Image desc;
    desc.rect = QRectF(number(image, u"x"), number(image, u"y"), number(image, u"width"),
                       number(image, u"height"));
    desc.aspect = m_doc.attribute(image, u"preserveAspectRatio").trimmed().toString();
    // Walks up the image's parents, so it must run before the image is replaced below.
    desc.opacity = inheritedOpacity(image);
    QString href = attribute(image, u"xlink:href");
    if (href.isEmpty())
        href = attribute(image, u"href");
    // May be -1 for a link that cannot be followed; the image still gets its step and placeholder.
    desc.picture = pictureFor(href);

    // The placeholder carries the image's transform, so the renderer reports where it stands.
    const Node holder = m_doc.createElement(u"g");
    if (m_doc.hasAttribute(image, u"transform"))
        m_doc.setAttribute(holder, u"transform", attribute(image, u"transform"));
    // Sits inside the holder and has no transform of its own, so the holder's transform counts
    // among those of its ancestors.
    const Node probe = m_doc.createElement(u"g");
    desc.probeId = ensureId(probe);
    m_doc.appendChild(holder, probe);
    m_doc.replace(image, holder);

    m_result.images.append(desc);
    return ArtworkParser::Step{QString(), m_result.images.size() - 1};
}

qsizetype Pass::pictureFor(const QString& href)
{
    if (ArtworkPicture::isDataUri(href)) {
        const auto bytes = ArtworkPicture::dataUriBytes(href);
        if (!bytes)
            return -1;
        // The empty path marks an embedded picture. Each occurrence gets its own entry, even when
        // the bytes repeat.
        m_result.pictures.append({QString(), *bytes});
        return m_result.pictures.size() - 1;
    }
    const QString path = ArtworkPicture::resolveLink(href, m_folder, m_root);
    if (path.isEmpty())
        return -1;
    // The path is canonical, so "a.png" and "./a.png" share one entry and the file is listed once.
    if (const auto known = m_pictureByPath.constFind(path); known != m_pictureByPath.cend())
        return *known;
    m_result.pictures.append({path, QByteArray()});
    m_pictureByPath.insert(path, m_result.pictures.size() - 1);
    return m_result.pictures.size() - 1;
}

void Pass::removeImages(Node e)
{
    for (Node c = m_doc.firstChildElement(e); c != NONE;) {
        const Node next = m_doc.nextSiblingElement(c);
        if (isImage(c))
            m_doc.remove(c);
        else
            removeImages(c);
        c = next;
    }
}

} // namespace

ArtworkParser::Result ArtworkParser::parse(const QByteArray& bytes, const QString& svgFolder,
                                           const QString& contentRoot)
{
    // Errors are returned in a result of their own, so no partly filled lists go with them.
    Result failed;
    if (bytes.trimmed().isEmpty()) {
        failed.error = Error::Empty;
        return failed;
    }
    std::optional<ArtworkDocument> doc = ArtworkDocument::read(bytes);
    if (!doc) {
        failed.error = Error::NotWellFormed;
        return failed;
    }
    // Symbolic links are resolved here because resolveLink() compares canonical paths. A folder
    // that does not exist gives an empty root, and then no link is followed; embedded pictures
    // still work.
    const QString root = QFileInfo(contentRoot).canonicalFilePath();
    Result result = Pass(*doc, svgFolder, root).run();
    // Exactly the maximum is accepted; one more rejects the whole artwork.
    if (result.hotspots.size() > ContentLimits::MAX_HOTSPOTS) {
        failed.error = Error::NotWellFormed;
        return failed;
    }
    return result;
}

// A plain byte search: reading the document as XML takes longer than reading the picture.
// What it misses the parse still finds, and what it finds wrongly the parse drops.
QStringList ArtworkParser::linkedFiles(const QByteArray& bytes, const QString& svgFolder,
                                       const QString& contentRoot)
{
    const QString root = QFileInfo(contentRoot).canonicalFilePath();
    QStringList files;
    const QByteArrayView text(bytes);
    // A match at 0 has no character before it to test, so it ends the loop just as -1 does.
    for (qsizetype at = text.indexOf("image"); at > 0; at = text.indexOf("image", at + 5)) {
        const char before = text.at(at - 1);
        const qsizetype after = at + 5;
        // Accepts "<image " and "<svg:image ", but not "</image>", whose preceding character is a
        // slash, nor longer names that merely begin with "image".
        if ((before != '<' && before != ':') || after >= text.size() ||
            !QByteArrayView(" \t\r\n").contains(text.at(after)))
            continue;
        const qsizetype close = text.indexOf('>', after);
        // With no closing bracket, the tag runs to the end of the bytes.
        const QByteArrayView tag = text.sliced(after, (close < 0 ? text.size() : close) - after);
        // Also matches the end of "xlink:href=". The quote is 5 bytes on and the value starts at
        // 6, and the check below keeps both inside the tag.
        const qsizetype name = tag.indexOf("href=");
        if (name < 0 || name + 6 >= tag.size())
            continue;
        const char quote = tag.at(name + 5);
        const qsizetype end = tag.indexOf(quote, name + 6);
        if ((quote != '"' && quote != '\'') || end < 0)
            continue;
        // For a tag part of ' href="a.png"', name is 1 and end is 12, so the value is 12 - 1 - 6 =
        // 5 bytes from position 7.
        const QByteArrayView value = tag.sliced(name + 6, end - name - 6);
        // Escaped or embedded: left to the parse.
        if (value.contains('&') || value.startsWith("data:"))
            continue;
        // Same folder, root and function as in Pass::pictureFor(), so a path found here equals the
        // one parse() reports for that link.
        const QString file = ArtworkPicture::resolveLink(QString::fromUtf8(value), svgFolder, root);
        if (!file.isEmpty() && !files.contains(file))
            files.append(file);
    }
    return files;
}
