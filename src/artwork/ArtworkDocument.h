#pragma once

#include <QByteArray>
#include <QString>
#include <QStringView>
#include <optional>
#include <vector>

// An artwork file read once into a compact tree and written back out. It keeps what content XML
// keeps (Xml::parse): elements with their attributes and the text that is not only whitespace,
// in document order; comments, instructions and the document type go, CDATA becomes text. Every
// string lives in one buffer, so a file of a few thousand elements costs a few allocations.
// Elements are named as written, prefix and all. Runs on any thread.
class ArtworkDocument
{
public:
    using Node = qsizetype;
    static constexpr Node NONE = -1;

    // Nothing for a file that is not well-formed, declares entities, or passes the limits of size,
    // element count or nesting.
    static std::optional<ArtworkDocument> read(const QByteArray& bytes);

    Node root() const { return m_root; }

    // A node's name; empty for text.
    QStringView tag(Node node) const { return view(m_nodes[node].tag); }
    // The name without its prefix.
    QStringView localName(Node node) const;
    bool isElement(Node node) const { return !m_nodes[node].isText; }

    Node parent(Node node) const { return m_nodes[node].parent; }
    Node firstChildElement(Node node) const;
    Node nextSiblingElement(Node node) const;

    // Empty when the element lacks it.
    QStringView attribute(Node element, QStringView name) const;
    bool hasAttribute(Node element, QStringView name) const;
    void setAttribute(Node element, QStringView name, const QString& value);
    void removeAttribute(Node element, QStringView name);

    Node createElement(QStringView tag);
    void appendChild(Node parent, Node child);
    // Takes node, with everything below it, out of the tree.
    void remove(Node node);
    // Puts fresh, which is not in the tree, where node stands, and takes node out.
    void replace(Node node, Node fresh);

    // The tree as XML text.
    QString toText() const;

private:
    struct Span
    {
        qsizetype at = 0;
        qsizetype size = 0;
    };

    struct Attribute
    {
        Span name;
        Span value;
    };

    struct Entry
    {
        Span tag;
        Span text;
        bool isText = false;
        Node parent = NONE;
        Node firstChild = NONE;
        Node lastChild = NONE;
        Node previous = NONE;
        Node next = NONE;
        // Its attributes are m_attributes[firstAttribute, firstAttribute + attributeCount).
        qsizetype firstAttribute = 0;
        qsizetype attributeCount = 0;
    };

    ArtworkDocument() = default;

    QStringView view(Span span) const { return QStringView(m_chars).sliced(span.at, span.size); }
    Span store(QStringView text);
    Node add(Entry entry);
    // The element's attributes moved to the end of the list, where one more can join them.
    void makeRoomForAttribute(Node element);
    void write(Node node, QString& out) const;

    QString m_chars;
    std::vector<Entry> m_nodes;
    std::vector<Attribute> m_attributes;
    Node m_root = NONE;
};
