/*
 * Walks XML element by element while keeping depth and element count itself. Both reading methods
 * share one reader and one depth, so each continues where the other stopped. A refusal is
 * permanent and ends every later read, so callers should ask isFine() once reading is over before
 * relying on what they got.
 */
#include "XmlStream.h"

#include "ContentLimits.h"
#include "Xml.h"

XmlStream::XmlStream(const QByteArray& bytes)
    : m_reader(bytes)
    , m_refused(!Xml::admissible(bytes))
{
    // Matches Xml::parse, which also builds its tree without namespace processing.
    m_reader.setNamespaceProcessing(false);
}

bool XmlStream::open()
{
    ++m_elements;
    if (++m_depth > ContentLimits::MAX_XML_DEPTH || m_elements > ContentLimits::MAX_XML_ELEMENTS)
        m_refused = true;
    return !m_refused;
}

bool XmlStream::nextElement()
{
    while (!m_refused && !m_reader.atEnd()) {
        switch (m_reader.readNext()) {
        case QXmlStreamReader::StartElement:
            return open();
        case QXmlStreamReader::EndElement:
            --m_depth;
            break;
        default:
            break;
        }
    }
    return false;
}

QString XmlStream::attribute(QLatin1StringView name) const
{
    return m_reader.attributes().value(name).toString();
}

QString XmlStream::firstText()
{
    QString text;
    bool found = false;
    const int depth = m_depth;
    while (!m_refused && !m_reader.atEnd()) {
        switch (m_reader.readNext()) {
        case QXmlStreamReader::StartElement:
            // Nested elements count towards the limits too; a refusal here ends the loop.
            open();
            break;
        case QXmlStreamReader::EndElement:
            // Compares before decrementing. From depth 2, a child's end compares 3 and goes on;
            // the element's own end compares 2 and returns, leaving depth 1.
            if (m_depth-- == depth)
                return text;
            break;
        case QXmlStreamReader::Characters:
            if (m_depth == depth && !found && !m_reader.isWhitespace()) {
                text = m_reader.text().toString();
                found = true;
            }
            break;
        default:
            break;
        }
    }
    return text;
}

bool XmlStream::isFine() const
{
    // atEnd() is also true after a parse error, hence the separate hasError().
    return !m_refused && m_reader.atEnd() && !m_reader.hasError();
}
