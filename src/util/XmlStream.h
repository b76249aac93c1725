#pragma once

#include <QByteArray>
#include <QString>
#include <QXmlStreamReader>

// Content XML read as a stream, for readers that need a few fields of a file and no tree. A file
// is refused where Xml::parse refuses it: what Xml::admissible() refuses, more elements or deeper
// nesting than ContentLimits allow, or markup that is not well-formed.
class XmlStream
{
public:
    explicit XmlStream(const QByteArray& bytes);

    // Moves to the next element opened, at any depth; false at the end of the file and once the
    // file is refused.
    bool nextElement();
    // Depth of the element just opened: 1 for the root.
    int depth() const { return m_depth; }
    QStringView name() const { return m_reader.name(); }
    QString attribute(QLatin1StringView name) const;
    // The first text of the element just opened that is not white space only, as the content
    // reader keeps it; the stream stands on the element's end afterwards.
    QString firstText();
    // Whether the file was read to its end and not refused.
    bool isFine() const;

private:
    bool open();

    QXmlStreamReader m_reader;
    int m_depth = 0;
    qint64 m_elements = 0;
    bool m_refused = false;
};
