/*
 * Turns XML bytes into a tree of entries linked by index, lets it be edited, and writes it back as
 * text. Strings are spans of m_chars, and an element's attributes lie side by side in
 * m_attributes. read() fills these stores in one pass; edits relink entries or append to the
 * stores, and toText() walks down from the root. Removed nodes and replaced values stay in the
 * stores, so a Node remains a valid index while the document lives. A view into the text holds
 * only until the next store(), which may move the buffer.
 */
#include "ArtworkDocument.h"

#include "util/ContentLimits.h"
#include "util/Xml.h"

#include <QXmlStreamReader>

namespace {

// Text and attribute values as a reader gets them back: markup characters escaped, and in
// attributes the white space a reader would turn into spaces.
void escape(QStringView text, bool inAttribute, QString& out)
{
    // Start of the stretch not yet copied. For "a<b" the match at 1 copies "a", adds the escape
    // and sets run to 2; the "b" follows after the loop.
    qsizetype run = 0;
    for (qsizetype i = 0; i < text.size(); ++i) {
        QStringView replacement;
        switch (text[i].unicode()) {
        case u'&':
            replacement = u"&amp;";
            break;
        case u'<':
            replacement = u"&lt;";
            break;
        case u'>':
            replacement = u"&gt;";
            break;
        // Escaped in text too, because an XML reader turns a bare carriage return into a line
        // feed.
        case u'\r':
            replacement = u"&#13;";
            break;
        case u'"':
            replacement = inAttribute ? QStringView(u"&quot;") : QStringView();
            break;
        case u'\t':
            replacement = inAttribute ? QStringView(u"&#9;") : QStringView();
            break;
        case u'\n':
            replacement = inAttribute ? QStringView(u"&#10;") : QStringView();
            break;
        default:
            break;
        }
        // No replacement means the character stands as it is and joins the current stretch.
        if (replacement.isEmpty())
            continue;
        out += text.sliced(run, i - run);
        out += replacement;
        run = i + 1;
    }
    out += text.sliced(run);
}

} // namespace

std::optional<ArtworkDocument> ArtworkDocument::read(const QByteArray& bytes)
{
    const std::optional<QByteArray> body = Xml::body(bytes);
    if (!body)
        return std::nullopt;
    ArtworkDocument doc;
    // UTF-8 never decodes to more UTF-16 units than it has bytes, so reading such a file does not
    // regrow the buffer.
    doc.m_chars.reserve(body->size());
    QXmlStreamReader reader(*body);
    // Prefixes are kept as written, declared or not.
    reader.setNamespaceProcessing(false);
    Node open = NONE;
    int depth = 0;
    qint64 elements = 0;
    while (!reader.atEnd()) {
        switch (reader.readNext()) {
        case QXmlStreamReader::StartElement: {
            // The root counts as depth 1. Both limits are checked before anything of the element
            // is stored.
            if (++depth > ContentLimits::MAX_XML_DEPTH ||
                ++elements > ContentLimits::MAX_XML_ELEMENTS)
                return std::nullopt;
            Entry entry;
            entry.tag = doc.store(reader.qualifiedName());
            const QXmlStreamAttributes attributes = reader.attributes();
            // Taken before the attributes are pushed, so that the range starts at the first of
            // them.
            entry.firstAttribute = qsizetype(doc.m_attributes.size());
            entry.attributeCount = attributes.size();
            for (const QXmlStreamAttribute& a : attributes)
                doc.m_attributes.push_back({doc.store(a.qualifiedName()), doc.store(a.value())});
            const Node node = doc.add(entry);
            // Only the root opens while no element is open, as a well-formed document has just
            // one.
            if (open == NONE)
                doc.m_root = node;
            else
                doc.appendChild(open, node);
            open = node;
            break;
        }
        case QXmlStreamReader::EndElement:
            --depth;
            // Closing the root gives NONE, so white space after it is not taken for content.
            open = doc.parent(open);
            break;
        case QXmlStreamReader::Characters:
            if (open != NONE && !reader.text().trimmed().isEmpty()) {
                Entry entry;
                entry.isText = true;
                // Stored untrimmed: the trimming above only decides whether the text counts, and
                // spaces around words are kept.
                entry.text = doc.store(reader.text());
                doc.appendChild(open, doc.add(entry));
            }
            break;
        default:
            break;
        }
    }
    // The loop also ends on a parse error, so a half-read tree has to be turned down here.
    if (reader.hasError() || doc.m_root == NONE)
        return std::nullopt;
    return doc;
}

QStringView ArtworkDocument::localName(Node node) const
{
    const QStringView name = tag(node);
    // Without a colon lastIndexOf() gives -1, so the slice starts at 0 and keeps the whole name.
    // For "a:bc" it starts at 2.
    return name.sliced(name.lastIndexOf(u':') + 1);
}

ArtworkDocument::Node ArtworkDocument::firstChildElement(Node node) const
{
    Node child = m_nodes[node].firstChild;
    while (child != NONE && m_nodes[child].isText)
        child = m_nodes[child].next;
    return child;
}

ArtworkDocument::Node ArtworkDocument::nextSiblingElement(Node node) const
{
    Node sibling = m_nodes[node].next;
    while (sibling != NONE && m_nodes[sibling].isText)
        sibling = m_nodes[sibling].next;
    return sibling;
}

QStringView ArtworkDocument::attribute(Node element, QStringView name) const
{
    const Entry& e = m_nodes[element];
    for (qsizetype i = e.firstAttribute; i < e.firstAttribute + e.attributeCount; ++i) {
        if (view(m_attributes[i].name) == name)
            return view(m_attributes[i].value);
    }
    return {};
}

// Tells an attribute with an empty value from a missing one, which attribute() alone does not
// show.
bool ArtworkDocument::hasAttribute(Node element, QStringView name) const
{
    const Entry& e = m_nodes[element];
    for (qsizetype i = e.firstAttribute; i < e.firstAttribute + e.attributeCount; ++i) {
        if (view(m_attributes[i].name) == name)
            return true;
    }
    return false;
}

void ArtworkDocument::setAttribute(Node element, QStringView name, const QString& value)
{
    // The value is stored anew rather than written over the old one, which may be shorter.
    const Span stored = store(value);
    Entry& e = m_nodes[element];
    for (qsizetype i = e.firstAttribute; i < e.firstAttribute + e.attributeCount; ++i) {
        if (view(m_attributes[i].name) == name) {
            m_attributes[i].value = stored;
            return;
        }
    }
    // Has to come before the push, so that the new attribute lands right behind the element's
    // others.
    makeRoomForAttribute(element);
    m_attributes.push_back({store(name), stored});
    ++m_nodes[element].attributeCount;
}

void ArtworkDocument::removeAttribute(Node element, QStringView name)
{
    Entry& e = m_nodes[element];
    const qsizetype end = e.firstAttribute + e.attributeCount;
    for (qsizetype i = e.firstAttribute; i < end; ++i) {
        if (view(m_attributes[i].name) == name) {
            // Closes the gap and keeps the order: taking b from a, b, c moves c down one slot. The
            // last slot is then outside the element's range.
            std::copy(m_attributes.begin() + i + 1, m_attributes.begin() + end,
                      m_attributes.begin() + i);
            --e.attributeCount;
            return;
        }
    }
}

// The new element belongs to no parent until appendChild() or replace() links it, and toText()
// does not reach it before that.
ArtworkDocument::Node ArtworkDocument::createElement(QStringView tag)
{
    Entry entry;
    entry.tag = store(tag);
    entry.firstAttribute = qsizetype(m_attributes.size());
    return add(entry);
}

void ArtworkDocument::replace(Node node, Node fresh)
{
    Entry& old = m_nodes[node];
    Entry& e = m_nodes[fresh];
    e.parent = old.parent;
    e.previous = old.previous;
    e.next = old.next;
    // A neighbour's link, or the parent's first or last child where there is no neighbour, has to
    // be turned to fresh on both sides.
    if (old.previous != NONE)
        m_nodes[old.previous].next = fresh;
    else if (old.parent != NONE)
        m_nodes[old.parent].firstChild = fresh;
    if (old.next != NONE)
        m_nodes[old.next].previous = fresh;
    else if (old.parent != NONE)
        m_nodes[old.parent].lastChild = fresh;
    // Only the links to the tree are cut; the old node keeps its children.
    old.parent = old.previous = old.next = NONE;
}

QString ArtworkDocument::toText() const
{
    QString out;
    // The extra eighth is an estimate for markup and escapes; the string grows if it is too small.
    out.reserve(m_chars.size() + m_chars.size() / 8);
    write(m_root, out);
    return out;
}

// Spans hold offsets, not pointers, so earlier ones stay right when the buffer moves.
ArtworkDocument::Span ArtworkDocument::store(QStringView text)
{
    const Span span{m_chars.size(), text.size()};
    m_chars.append(text);
    return span;
}

// May move m_nodes, so no Entry reference may be kept across a call.
ArtworkDocument::Node ArtworkDocument::add(Entry entry)
{
    m_nodes.push_back(entry);
    return Node(m_nodes.size() - 1);
}

// The child must not be linked elsewhere: its old neighbours are not told. Whatever lies below it
// comes along.
void ArtworkDocument::appendChild(Node parent, Node child)
{
    Entry& p = m_nodes[parent];
    Entry& c = m_nodes[child];
    c.parent = parent;
    c.previous = p.lastChild;
    c.next = NONE;
    if (p.lastChild != NONE)
        m_nodes[p.lastChild].next = child;
    else
        p.firstChild = child;
    p.lastChild = child;
}

void ArtworkDocument::remove(Node node)
{
    Entry& e = m_nodes[node];
    // A node without a parent, the root included, is left as it is.
    if (e.parent == NONE)
        return;
    Entry& p = m_nodes[e.parent];
    if (e.previous != NONE)
        m_nodes[e.previous].next = e.next;
    else
        p.firstChild = e.next;
    if (e.next != NONE)
        m_nodes[e.next].previous = e.previous;
    else
        p.lastChild = e.previous;
    e.parent = e.previous = e.next = NONE;
}

void ArtworkDocument::makeRoomForAttribute(Node element)
{
    Entry& e = m_nodes[element];
    // The range already ends the list, so a push extends it. Otherwise attributes at 4 and 5 in a
    // list of 9 are copied to 9 and 10, and the new one goes to 11.
    if (e.firstAttribute + e.attributeCount == qsizetype(m_attributes.size()))
        return;
    const qsizetype moved = qsizetype(m_attributes.size());
    for (qsizetype i = 0; i < e.attributeCount; ++i)
        m_attributes.push_back(m_attributes[e.firstAttribute + i]);
    e.firstAttribute = moved;
}

// Nesting is bounded by the depth limit of the read, and the few elements added to it.
void ArtworkDocument::write(Node node, QString& out) const
{
    const Entry& e = m_nodes[node];
    if (e.isText) {
        escape(view(e.text), false, out);
        return;
    }
    out += u'<';
    out += view(e.tag);
    for (qsizetype i = e.firstAttribute; i < e.firstAttribute + e.attributeCount; ++i) {
        out += u' ';
        out += view(m_attributes[i].name);
        out += u"=\"";
        escape(view(m_attributes[i].value), true, out);
        out += u'"';
    }
    // Written in the short form, so an element read as an empty pair of tags comes out as a single
    // one.
    if (e.firstChild == NONE) {
        out += u"/>";
        return;
    }
    out += u'>';
    for (Node child = e.firstChild; child != NONE; child = m_nodes[child].next)
        write(child, out);
    out += u"</";
    out += view(e.tag);
    out += u'>';
}
