#include "Xml.h"

#include <QStringDecoder>
#include <QXmlStreamReader>
#include <algorithm>

namespace Xml {
namespace {

using ContentLimits::MAX_XML_DEPTH;
using ContentLimits::MAX_XML_ELEMENTS;

enum class Verdict
{
    Fine,
    TooMuch,
    Unknown
};

// Counts elements as they open; true once the file asks for more than the limits allow.
class ElementCount
{
public:
    bool open()
    {
        ++m_elements;
        return ++m_depth > MAX_XML_DEPTH || m_elements > MAX_XML_ELEMENTS;
    }
    void close() { --m_depth; }

private:
    int m_depth = 0;
    qint64 m_elements = 0;
};

// Only bytes whose markup is plain ASCII are read by scan(): no NUL bytes (UTF-16 or UTF-32)
// and no encoding declared but UTF-8.
bool markupIsAscii(const QByteArray& body)
{
    if (body.contains('\0'))
        return false;
    if (!body.startsWith("<?xml"))
        return true;
    const QByteArray declaration = body.left(body.indexOf("?>")).toLower();
    const qsizetype at = declaration.indexOf("encoding");
    return at < 0 || declaration.indexOf("utf-8", at) >= 0;
}

// Index just past the end of the tag opened at body[start], quoted attribute values skipped; -1
// when the tag does not end.
qsizetype tagEnd(const QByteArray& body, qsizetype start)
{
    char quote = 0;
    for (qsizetype i = start + 1; i < body.size(); ++i) {
        const char c = body.at(i);
        if (quote) {
            if (c == quote)
                quote = 0;
        } else if (c == '"' || c == '\'') {
            quote = c;
        } else if (c == '>') {
            return i + 1;
        }
    }
    return -1;
}

// Index just past terminator from start; -1 when it is missing.
qsizetype pastTerminator(const QByteArray& body, qsizetype start, const char* terminator)
{
    const qsizetype at = body.indexOf(terminator, start);
    return at < 0 ? -1 : at + qsizetype(qstrlen(terminator));
}

// Element depth and count read straight from the bytes, at a fraction of a stream reader's cost.
// Where the bytes stop making sense the parser stops too, so what follows cannot nest: nothing
// beyond comments, instructions and CDATA is taken for granted, the rest is Unknown.
Verdict scan(const QByteArray& body)
{
    ElementCount count;
    qsizetype i = body.indexOf('<');
    while (i >= 0 && i + 1 < body.size()) {
        const char next = body.at(i + 1);
        qsizetype end = -1;
        const QByteArrayView rest = QByteArrayView(body).sliced(i);
        if (rest.startsWith("<!--")) {
            end = pastTerminator(body, i + 4, "-->");
        } else if (rest.startsWith("<![CDATA[")) {
            end = pastTerminator(body, i + 9, "]]>");
        } else if (next == '?') {
            end = pastTerminator(body, i + 2, "?>");
        } else if (next == '!') {
            return Verdict::Unknown;
        } else {
            end = tagEnd(body, i);
            if (end < 0)
                return Verdict::Fine;
            if (next == '/')
                count.close();
            else if (count.open())
                return Verdict::TooMuch;
            else if (body.at(end - 2) == '/')
                count.close();
        }
        if (end < 0)
            return Verdict::Fine;
        i = body.indexOf('<', end);
    }
    return Verdict::Fine;
}

// Bytes whose markup characters are ASCII: UTF-16 and UTF-32 recoded as UTF-8; nothing when the
// encoding cannot be told, which the reader refuses too.
std::optional<QByteArray> asciiMarkup(const QByteArray& body)
{
    if (!body.contains('\0'))
        return body;
    const auto encoding = QStringConverter::encodingForData(body, u'<');
    if (!encoding)
        return std::nullopt;
    QStringDecoder decoder(*encoding);
    const QString text = decoder(body);
    return text.toUtf8();
}

// Whether a start tag holds more attributes than the limit. Markup never holds '<' inside a tag,
// so a tag runs at most to the next '<'; only runs long enough to hold that many attributes
// (' a=""' each) are read through.
bool tooManyAttributes(const QByteArray& body)
{
    constexpr qsizetype SHORTEST_ATTRIBUTE = 5;
    qsizetype i = body.indexOf('<');
    while (i >= 0 && i + 1 < body.size()) {
        const QByteArrayView rest = QByteArrayView(body).sliced(i);
        qsizetype end = -1;
        if (rest.startsWith("<!--")) {
            end = pastTerminator(body, i + 4, "-->");
        } else if (rest.startsWith("<![CDATA[")) {
            end = pastTerminator(body, i + 9, "]]>");
        } else if (rest.startsWith("<?")) {
            end = pastTerminator(body, i + 2, "?>");
        } else {
            const qsizetype next = body.indexOf('<', i + 1);
            const qsizetype run = (next < 0 ? body.size() : next) - i;
            if (run > qsizetype(ContentLimits::MAX_XML_ATTRIBUTES) * SHORTEST_ATTRIBUTE) {
                const qsizetype close = tagEnd(body, i);
                const QByteArrayView tag = rest.first(close < 0 ? run : std::min(run, close - i));
                qsizetype equals = 0;
                char quote = 0;
                for (const char c : tag) {
                    if (quote) {
                        quote = c == quote ? 0 : quote;
                    } else if (c == '"' || c == '\'') {
                        quote = c;
                    } else if (c == '=' && ++equals > ContentLimits::MAX_XML_ATTRIBUTES) {
                        return true;
                    }
                }
            }
            end = next;
        }
        if (end < 0)
            return false;
        i = body.indexOf('<', end);
    }
    return false;
}

// Checked before the DOM is built: its memory grows with the elements, and it slows down sharply
// with depth.
bool asksTooMuch(const QByteArray& body)
{
    if (markupIsAscii(body)) {
        if (const Verdict verdict = scan(body); verdict != Verdict::Unknown)
            return verdict == Verdict::TooMuch;
    }
    QXmlStreamReader reader(body);
    ElementCount count;
    while (!reader.atEnd()) {
        switch (reader.readNext()) {
        case QXmlStreamReader::StartElement:
            if (count.open())
                return true;
            break;
        case QXmlStreamReader::EndElement:
            count.close();
            break;
        default:
            break;
        }
    }
    return false;
}

void normalise(QDomNode parent)
{
    QDomNode child = parent.firstChild();
    while (!child.isNull()) {
        QDomNode next = child.nextSibling();
        switch (child.nodeType()) {
        case QDomNode::CommentNode:
        case QDomNode::ProcessingInstructionNode:
            parent.removeChild(child);
            break;
        case QDomNode::CDATASectionNode: {
            const QString text = child.toCDATASection().data();
            if (text.trimmed().isEmpty()) {
                parent.removeChild(child);
            } else {
                parent.replaceChild(parent.ownerDocument().createTextNode(text), child);
            }
            break;
        }
        case QDomNode::TextNode:
            if (child.toText().data().trimmed().isEmpty())
                parent.removeChild(child);
            break;
        case QDomNode::ElementNode:
            normalise(child);
            break;
        default:
            break;
        }
        child = next;
    }
}

} // namespace

std::optional<QDomDocument> parse(const QByteArray& bytes)
{
    const std::optional<QByteArray> admitted = body(bytes);
    if (!admitted || asksTooMuch(*admitted))
        return std::nullopt;
    QDomDocument doc;
    if (!doc.setContent(*admitted, false))
        return std::nullopt;
    if (doc.documentElement().isNull())
        return std::nullopt;
    normalise(doc);
    return doc;
}

std::optional<QByteArray> body(const QByteArray& bytes)
{
    if (!admissible(bytes))
        return std::nullopt;
    QByteArray out = bytes;
    if (out.startsWith("\xEF\xBB\xBF"))
        out.remove(0, 3);
    return out;
}

bool admissible(const QByteArray& bytes)
{
    if (bytes.size() > ContentLimits::MAX_XML_BYTES)
        return false;
    // Content needs no entity declarations; refusing them rules out expansion blow-ups.
    if (bytes.contains("<!ENTITY"))
        return false;
    const std::optional<QByteArray> markup = asciiMarkup(bytes);
    return !markup || !tooManyAttributes(*markup);
}

QString firstText(const QDomNode& node)
{
    for (QDomNode n = node.firstChild(); !n.isNull(); n = n.nextSibling()) {
        if (n.isText())
            return n.toText().data();
    }
    return {};
}

bool textsWithin(const QDomNode& node, int maxLength)
{
    for (QDomNode n = node.firstChild(); !n.isNull(); n = n.nextSibling()) {
        if (n.isText() && n.toText().data().size() > maxLength)
            return false;
        if (n.isElement() && !textsWithin(n, maxLength))
            return false;
    }
    return true;
}

QList<QDomElement> childElements(const QDomNode& node, const QString& tag)
{
    QList<QDomElement> out;
    for (QDomElement e = node.firstChildElement(); !e.isNull(); e = e.nextSiblingElement()) {
        if (tag.isEmpty() || e.tagName() == tag)
            out.append(e);
    }
    return out;
}

} // namespace Xml
