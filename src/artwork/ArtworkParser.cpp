#include "ArtworkParser.h"

#include "artwork/Artwork.h"
#include "artwork/ArtworkPicture.h"
#include "util/Xml.h"

#include <QFileInfo>
#include <QHash>
#include <QRegularExpression>
#include <QSet>

namespace {

using Error = ArtworkParser::Error;

QString localName(const QDomElement& e)
{
    return e.tagName().section(u':', -1);
}

bool isImage(const QDomElement& e)
{
    return localName(e) == u"image";
}

// Elements that draw nothing where they stand.
bool isNonDrawing(const QDomElement& e)
{
    static const QSet<QString> tags = {
        QStringLiteral("defs"),           QStringLiteral("metadata"),
        QStringLiteral("title"),          QStringLiteral("desc"),
        QStringLiteral("style"),          QStringLiteral("script"),
        QStringLiteral("namedview"),      QStringLiteral("linearGradient"),
        QStringLiteral("radialGradient"), QStringLiteral("clipPath"),
        QStringLiteral("mask"),           QStringLiteral("pattern"),
        QStringLiteral("filter"),         QStringLiteral("symbol"),
        QStringLiteral("marker"),         QStringLiteral("font"),
        QStringLiteral("font-face"),      QStringLiteral("view")};
    return tags.contains(localName(e));
}

// How a child of a top-level item is named: data-name, else the Inkscape label, else its id.
QString childName(const QDomElement& e)
{
    for (const auto* attribute : {"data-name", "inkscape:label", "id"}) {
        const QString name = e.attribute(QString::fromLatin1(attribute));
        if (!name.isEmpty())
            return name;
    }
    return {};
}

// A presentation property: the style attribute's declaration, else the attribute.
QString presentation(const QDomElement& e, QStringView property)
{
    const QStringList declarations = e.attribute(QStringLiteral("style")).split(u';');
    for (const QString& declaration : declarations) {
        if (declaration.section(u':', 0, 0).trimmed() == property)
            return declaration.section(u':', 1).trimmed();
    }
    return e.attribute(property.toString()).trimmed();
}

void removeDisplayNone(QDomElement e)
{
    if (e.attribute(QStringLiteral("display")).trimmed() == u"none")
        e.removeAttribute(QStringLiteral("display"));
    QStringList kept;
    const QStringList declarations = e.attribute(QStringLiteral("style")).split(u';');
    for (const QString& declaration : declarations) {
        if (declaration.section(u':', 0, 0).trimmed() != u"display" ||
            declaration.section(u':', 1).trimmed() != u"none")
            kept.append(declaration);
    }
    if (e.hasAttribute(QStringLiteral("style")))
        e.setAttribute(QStringLiteral("style"), kept.join(u';'));
}

bool isHidden(const QDomElement& image)
{
    for (QDomElement e = image; !e.isNull(); e = e.parentNode().toElement()) {
        if (presentation(e, u"display") == u"none")
            return true;
        const QString visibility = presentation(e, u"visibility");
        if (!visibility.isEmpty() && visibility != u"inherit")
            return visibility != u"visible";
    }
    return false;
}

qreal inheritedOpacity(const QDomElement& image)
{
    qreal opacity = 1;
    for (QDomElement e = image; !e.isNull(); e = e.parentNode().toElement()) {
        bool ok = false;
        const qreal own = presentation(e, u"opacity").toDouble(&ok);
        if (ok)
            opacity *= qBound(0.0, own, 1.0);
    }
    return opacity;
}

bool containsImage(const QDomElement& e)
{
    if (isImage(e))
        return true;
    for (QDomElement c = e.firstChildElement(); !c.isNull(); c = c.nextSiblingElement()) {
        if (containsImage(c))
            return true;
    }
    return false;
}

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
    static const QRegularExpression pattern(QStringLiteral(
        "^\\s*([+-]?(?:\\d+\\.?\\d*|\\.\\d+)(?:[eE][+-]?\\d+)?)\\s*(px|pt|pc|mm|cm|in)?\\s*$"));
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
    return m.captured(1).toDouble() * unit.value(m.captured(2));
}

qreal number(const QDomElement& e, const char* attribute)
{
    return length(e.attribute(QString::fromLatin1(attribute))).value_or(0);
}

std::optional<QRectF> frameOf(const QDomElement& root)
{
    const QList<qreal> box = numbers(root.attribute(QStringLiteral("viewBox")));
    if (box.size() == 4 && box[2] > 0 && box[3] > 0)
        return QRectF(box[0], box[1], box[2], box[3]);
    const auto width = length(root.attribute(QStringLiteral("width")));
    const auto height = length(root.attribute(QStringLiteral("height")));
    if (width && height && *width > 0 && *height > 0)
        return QRectF(0, 0, *width, *height);
    return std::nullopt;
}

// One run over a parsed document; rewrites it into the renderer's copy as it goes.
class Pass
{
public:
    Pass(QDomDocument doc, const QString& svgFolder, const QString& contentRoot)
        : m_doc(std::move(doc))
        , m_folder(svgFolder)
        , m_root(contentRoot)
    {}

    ArtworkParser::Result run();

private:
    void collectIds(const QDomElement& e);
    QString ensureId(QDomElement e);
    QDomElement findNamed(const QDomElement& item, const QString& name) const;
    void addHotspot(const QDomElement& item, const QString& name);
    QList<ArtworkParser::Step> steps(QDomElement e);
    std::optional<ArtworkParser::Step> imageStep(QDomElement image);
    qsizetype pictureFor(const QString& href);
    void removeImages(QDomElement e);

    QDomDocument m_doc;
    QString m_folder;
    QString m_root;
    QHash<QString, int> m_idCount;
    int m_nextId = 0;
    QHash<QString, qsizetype> m_pictureByPath;
    ArtworkParser::Result m_result;
};

ArtworkParser::Result Pass::run()
{
    const QDomElement root = m_doc.documentElement();
    if (localName(root) != u"svg") {
        m_result.error = Error::NotWellFormed;
        return m_result;
    }
    collectIds(root);
    m_result.frame = frameOf(root);
    for (QDomElement e = root.firstChildElement(); !e.isNull();) {
        const QDomElement next = e.nextSiblingElement();
        if (!isNonDrawing(e)) {
            const QString name = e.attribute(QStringLiteral("id"));
            if (name.startsWith(Artwork::HOTSPOT_PREFIX))
                addHotspot(e, name);
            const QString tag = localName(e);
            m_result.items.append({name, tag, steps(e)});
        }
        e = next;
    }
    removeImages(m_doc.documentElement());
    m_result.svg = m_doc.toByteArray(-1);
    return m_result;
}

void Pass::collectIds(const QDomElement& e)
{
    const QString id = e.attribute(QStringLiteral("id"));
    if (!id.isEmpty())
        ++m_idCount[id];
    for (QDomElement c = e.firstChildElement(); !c.isNull(); c = c.nextSiblingElement())
        collectIds(c);
}

QString Pass::ensureId(QDomElement e)
{
    const QString id = e.attribute(QStringLiteral("id"));
    if (!id.isEmpty() && m_idCount.value(id) == 1)
        return id;
    QString fresh;
    do {
        fresh = QStringLiteral("osmira-%1").arg(++m_nextId);
    } while (m_idCount.contains(fresh));
    m_idCount.insert(fresh, 1);
    e.setAttribute(QStringLiteral("id"), fresh);
    return fresh;
}

QDomElement Pass::findNamed(const QDomElement& item, const QString& name) const
{
    QList<QDomElement> level = Xml::childElements(item);
    while (!level.isEmpty()) {
        QList<QDomElement> below;
        for (const QDomElement& e : level) {
            if (childName(e) == name)
                return e;
            below.append(Xml::childElements(e));
        }
        level = below;
    }
    return {};
}

void Pass::addHotspot(const QDomElement& item, const QString& name)
{
    ArtworkParser::Hotspot h;
    h.id = name.mid(Artwork::HOTSPOT_PREFIX.size());
    h.itemName = name;
    QDomElement shape = findNamed(item, QStringLiteral("hot_spot"));
    if (shape.isNull())
        shape = findNamed(item, QStringLiteral("hotspot"));
    if (!shape.isNull()) {
        // The view decides when a hotspot shows; the file's own hiding must not blank it.
        removeDisplayNone(shape);
        h.shapeId = ensureId(shape);
    }
    const QDomElement label = findNamed(item, QStringLiteral("label_tf"));
    if (!label.isNull()) {
        h.labelId = ensureId(label);
        h.multiline = label.attribute(QStringLiteral("data-multiline")) == u"true";
    }
    const auto marker = [&](const char* markerName) {
        const QDomElement e = findNamed(item, QString::fromLatin1(markerName));
        return e.isNull() ? QString() : ensureId(e);
    };
    h.snapPoint = marker("snap_point");
    h.snapPoint01 = marker("snap_point01");
    h.snapPoint02 = marker("snap_point02");
    m_result.hotspots.append(h);
}

QList<ArtworkParser::Step> Pass::steps(QDomElement e)
{
    if (isNonDrawing(e))
        return {};
    if (isImage(e)) {
        const auto step = imageStep(e);
        return step ? QList<ArtworkParser::Step>{*step} : QList<ArtworkParser::Step>{};
    }
    if (!containsImage(e))
        return {{ensureId(e), -1}};
    // Pictures sit among the vector parts: draw the children one by one to keep their order.
    QList<ArtworkParser::Step> out;
    for (QDomElement c = e.firstChildElement(); !c.isNull();) {
        const QDomElement next = c.nextSiblingElement();
        out.append(steps(c));
        c = next;
    }
    return out;
}

std::optional<ArtworkParser::Step> Pass::imageStep(QDomElement image)
{
    QDomNode parent = image.parentNode();
    if (isHidden(image)) {
        parent.removeChild(image);
        return std::nullopt;
    }
    ArtworkParser::Image desc;
    desc.rect = QRectF(number(image, "x"), number(image, "y"), number(image, "width"),
                       number(image, "height"));
    desc.aspect = image.attribute(QStringLiteral("preserveAspectRatio")).trimmed();
    desc.opacity = inheritedOpacity(image);
    QString href = image.attribute(QStringLiteral("xlink:href"));
    if (href.isEmpty())
        href = image.attribute(QStringLiteral("href"));
    desc.picture = pictureFor(href);

    // The placeholder carries the image's transform, so the renderer reports where it stands.
    QDomElement holder = m_doc.createElement(QStringLiteral("g"));
    if (image.hasAttribute(QStringLiteral("transform")))
        holder.setAttribute(QStringLiteral("transform"),
                            image.attribute(QStringLiteral("transform")));
    QDomElement probe = m_doc.createElement(QStringLiteral("g"));
    desc.probeId = ensureId(probe);
    holder.appendChild(probe);
    parent.replaceChild(holder, image);

    m_result.images.append(desc);
    return ArtworkParser::Step{QString(), m_result.images.size() - 1};
}

qsizetype Pass::pictureFor(const QString& href)
{
    if (ArtworkPicture::isDataUri(href)) {
        const auto bytes = ArtworkPicture::dataUriBytes(href);
        if (!bytes)
            return -1;
        m_result.pictures.append({QString(), *bytes});
        return m_result.pictures.size() - 1;
    }
    const QString path = ArtworkPicture::resolveLink(href, m_folder, m_root);
    if (path.isEmpty())
        return -1;
    if (const auto known = m_pictureByPath.constFind(path); known != m_pictureByPath.cend())
        return *known;
    m_result.pictures.append({path, QByteArray()});
    m_pictureByPath.insert(path, m_result.pictures.size() - 1);
    return m_result.pictures.size() - 1;
}

void Pass::removeImages(QDomElement e)
{
    for (QDomElement c = e.firstChildElement(); !c.isNull();) {
        const QDomElement next = c.nextSiblingElement();
        if (isImage(c))
            e.removeChild(c);
        else
            removeImages(c);
        c = next;
    }
}

} // namespace

ArtworkParser::Result ArtworkParser::parse(const QByteArray& bytes, const QString& svgFolder,
                                           const QString& contentRoot)
{
    Result failed;
    if (bytes.trimmed().isEmpty()) {
        failed.error = Error::Empty;
        return failed;
    }
    std::optional<QDomDocument> doc = Xml::parse(bytes);
    if (!doc) {
        failed.error = Error::NotWellFormed;
        return failed;
    }
    const QString root = QFileInfo(contentRoot).canonicalFilePath();
    Result result = Pass(*doc, svgFolder, root).run();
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
    for (qsizetype at = text.indexOf("image"); at > 0; at = text.indexOf("image", at + 5)) {
        const char before = text.at(at - 1);
        const qsizetype after = at + 5;
        if ((before != '<' && before != ':') || after >= text.size() ||
            !QByteArrayView(" \t\r\n").contains(text.at(after)))
            continue;
        const qsizetype close = text.indexOf('>', after);
        const QByteArrayView tag = text.sliced(after, (close < 0 ? text.size() : close) - after);
        const qsizetype name = tag.indexOf("href=");
        if (name < 0 || name + 6 >= tag.size())
            continue;
        const char quote = tag.at(name + 5);
        const qsizetype end = tag.indexOf(quote, name + 6);
        if ((quote != '"' && quote != '\'') || end < 0)
            continue;
        const QByteArrayView value = tag.sliced(name + 6, end - name - 6);
        // Escaped or embedded: left to the parse.
        if (value.contains('&') || value.startsWith("data:"))
            continue;
        const QString file = ArtworkPicture::resolveLink(QString::fromUtf8(value), svgFolder, root);
        if (!file.isEmpty() && !files.contains(file))
            files.append(file);
    }
    return files;
}
