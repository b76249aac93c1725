#include "Xml.h"

#include <QXmlStreamReader>

namespace Xml {
namespace {

// The DOM builder slows down sharply with depth; content never nests deeply.
bool nestsTooDeeply(const QByteArray& body)
{
    QXmlStreamReader reader(body);
    int depth = 0;
    while (!reader.atEnd()) {
        switch (reader.readNext()) {
        case QXmlStreamReader::StartElement:
            if (++depth > MAX_DEPTH)
                return true;
            break;
        case QXmlStreamReader::EndElement:
            --depth;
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
    if (bytes.size() > MAX_FILE_BYTES)
        return std::nullopt;
    QByteArray body = bytes;
    if (body.startsWith("\xEF\xBB\xBF"))
        body.remove(0, 3);
    // Content needs no entity declarations; refusing them rules out expansion blow-ups.
    if (body.contains("<!ENTITY"))
        return std::nullopt;
    if (nestsTooDeeply(body))
        return std::nullopt;
    QDomDocument doc;
    if (!doc.setContent(body, false))
        return std::nullopt;
    if (doc.documentElement().isNull())
        return std::nullopt;
    normalise(doc);
    return doc;
}

QString firstText(const QDomNode& node)
{
    for (QDomNode n = node.firstChild(); !n.isNull(); n = n.nextSibling()) {
        if (n.isText())
            return n.toText().data();
    }
    return {};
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
