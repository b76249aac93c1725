/*
 * Turns the bytes of a description into settings and a frame list. parse brings the text to UTF-8,
 * has it read as XML, then takes the settings from the root's attributes and one frame from each
 * child element. A missing or unusable setting leaves its default; only an unreadable document or
 * too many frames give nothing.
 */
#include "RotationDescription.h"

#include "util/Xml.h"

#include <QDomNamedNodeMap>
#include <limits>

namespace {

bool declaresEncoding(const QByteArray& bytes)
{
    if (bytes.startsWith("\xEF\xBB\xBF"))
        return true;
    if (!bytes.startsWith("<?xml"))
        return false;
    const qsizetype end = bytes.indexOf("?>");
    // Only the declaration is searched, so the word further on in the document does not count.
    return end > 0 && bytes.left(end).contains("encoding");
}

QByteArray asUtf8(const QByteArray& bytes)
{
    if (declaresEncoding(bytes))
        return bytes;
    // Each Latin-1 byte is the character of the same number, so this cannot fail: E9 becomes C3
    // A9.
    return QString::fromLatin1(bytes).toUtf8();
}

// The attribute whose name matches name without regard to case; nothing when it is missing.
std::optional<QString> attribute(const QDomElement& element, const QString& name)
{
    const QDomNamedNodeMap attributes = element.attributes();
    for (int i = 0; i < attributes.count(); ++i) {
        const QDomAttr attr = attributes.item(i).toAttr();
        if (attr.name().compare(name, Qt::CaseInsensitive) == 0)
            return attr.value();
    }
    return std::nullopt;
}

std::optional<int> number(const QDomElement& element, const QString& name)
{
    const auto text = attribute(element, name);
    return text ? RotationDescription::readNumber(*text) : std::nullopt;
}

// A 0/1 switch: "not a number or above 1" gives the default on, so only 0 (or below) is off.
bool flag(const QDomElement& element, const QString& name)
{
    const auto value = number(element, name);
    return !value || *value > 0;
}

} // namespace

std::optional<int> RotationDescription::readNumber(const QString& text)
{
    qsizetype i = 0;
    bool negative = false;
    if (i < text.size() && (text.at(i) == u'+' || text.at(i) == u'-')) {
        negative = text.at(i) == u'-';
        ++i;
    }
    const qsizetype firstDigit = i;
    qint64 value = 0;
    // One above the largest int, because the smallest int has that magnitude. Capping after each
    // digit keeps the 64-bit value from overflowing however long the text is: 2147483648 ends as
    // 2147483647, with a minus as -2147483648.
    constexpr qint64 limit = qint64(std::numeric_limits<int>::max()) + 1;
    for (; i < text.size() && text.at(i) >= u'0' && text.at(i) <= u'9'; ++i)
        value = std::min(limit, value * 10 + (text.at(i).unicode() - u'0'));
    // A sign alone, as in "-", is no number.
    if (i == firstDigit)
        return std::nullopt;
    if (negative)
        return int(std::max(-value, qint64(std::numeric_limits<int>::min())));
    return int(std::min(value, qint64(std::numeric_limits<int>::max())));
}

std::optional<RotationDescription> RotationDescription::parse(const QByteArray& bytes)
{
    const auto doc = Xml::parse(asUtf8(bytes));
    if (!doc)
        return std::nullopt;
    const QDomElement root = doc->documentElement();
    RotationDescription d;
    if (const auto layers = number(root, QStringLiteral("layers")); layers && *layers >= 1)
        d.layers = *layers;
    // Needs layers to be read first: with 3 layers an activelayer of 4 is refused and 1 stays.
    if (const auto active = number(root, QStringLiteral("activelayer"));
        active && *active >= 1 && *active <= d.layers)
        d.activeLayer = *active;
    d.rotating = number(root, QStringLiteral("rotating")).value_or(0);
    // The attribute's name matches in any case, its value only as exactly "CCW"; "ccw" leaves CW.
    if (attribute(root, QStringLiteral("direction")) == CCW)
        d.direction = CCW;
    d.tempo = number(root, QStringLiteral("tempo")).value_or(DEFAULT_TEMPO);
    d.controllable = flag(root, QStringLiteral("controllable"));
    d.keyboard = flag(root, QStringLiteral("keyboard"));
    d.zoom = flag(root, QStringLiteral("zoom"));
    d.progress = number(root, QStringLiteral("progress")).value_or(1) > 0;
    if (const auto title = attribute(root, QStringLiteral("title")); title && !title->isEmpty())
        d.title = *title;
    const QList<QDomElement> frames = Xml::childElements(root);
    // A description asking for more frames than the limit reads as one that cannot be read.
    if (frames.size() > ContentLimits::MAX_ROTATION_FRAMES)
        return std::nullopt;
    // A child without src still adds an empty path, so the frames after it keep their index.
    for (const QDomElement& frame : frames)
        d.frames.append(attribute(frame, QStringLiteral("src")).value_or(QString()));
    return d;
}
