/*
 * Feeds small hand-made documents to Xml::parse and compares the resulting tree, or the refusal,
 * with what each table row expects. Qt Test runs a slot such as readsContent once per row built by
 * the slot of the same name ending in _data, and QFETCH picks the row's columns by name. The depth
 * test also drains an XmlStream over the same bytes, which holds the tree parser and the stream to
 * the same limits.
 */
#include "util/Xml.h"
#include "util/XmlStream.h"

#include <QStringEncoder>
#include <QTest>

using namespace Qt::StringLiterals;

class XmlTest : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void readsContent_data();
    void readsContent();
    void rejects_data();
    void rejects();
    void depthLimit_data();
    void depthLimit();
    void childElementsKeepDocumentOrder();
};

void XmlTest::readsContent_data()
{
    QTest::addColumn<QByteArray>("bytes");
    QTest::addColumn<QStringList>("children");
    QTest::addColumn<QString>("firstText");

    QTest::newRow("byte-order mark")
        << QByteArray("\xEF\xBB\xBF<r><a>x</a></r>") << QStringList{u"a"_s} << u"x"_s;
    QTest::newRow("comments and instructions dropped")
        << QByteArray("<?xml version=\"1.0\"?><!-- head --><r><!--c--><a>x</a><?pi y?><b/></r>")
        << QStringList{u"a"_s, u"b"_s} << u"x"_s;
    // Markup and the entity inside CDATA stay as typed: "&amp;" must come out as five characters,
    // not as "&".
    QTest::newRow("CDATA becomes text") << QByteArray("<r><a><![CDATA[<b>bold</b> &amp;]]></a></r>")
                                        << QStringList{u"a"_s} << u"<b>bold</b> &amp;"_s;
    QTest::newRow("whitespace-only text dropped, other text kept whole")
        << QByteArray("<r>\n  <a> x  y </a>\n\t<b>  </b>\n</r>") << QStringList{u"a"_s, u"b"_s}
        << u" x  y "_s;
}

void XmlTest::readsContent()
{
    QFETCH(QByteArray, bytes);
    QFETCH(QStringList, children);
    QFETCH(QString, firstText);

    const std::optional<QDomDocument> doc = Xml::parse(bytes);
    QVERIFY(doc);
    const QDomElement root = doc->documentElement();
    QCOMPARE(root.tagName(), u"r"_s);
    QStringList names;
    // Walks nodes, not just elements, so a comment, an instruction or whitespace that got through
    // would add a name such as "#comment" and fail the comparison.
    for (QDomNode n = root.firstChild(); !n.isNull(); n = n.nextSibling())
        names << n.nodeName();
    QCOMPARE(names, children);
    const QDomElement a = root.firstChildElement(u"a"_s);
    QCOMPARE(Xml::firstText(a), firstText);
    // The DOM gives a kept CDATA section a node type of its own; it must arrive as ordinary text.
    QCOMPARE(a.firstChild().nodeType(), QDomNode::TextNode);
}

void XmlTest::rejects_data()
{
    QTest::addColumn<QByteArray>("bytes");
    QTest::newRow("empty") << QByteArray();
    QTest::newRow("not well-formed") << QByteArray("<r><a></r>");
    QTest::newRow("plain text") << QByteArray("config");
    // Expanded, the entity would give only 16 characters, so the declaration itself is the ground
    // for refusal, not the size.
    QTest::newRow("entity declaration")
        << QByteArray("<!DOCTYPE r [<!ENTITY e \"xxxxxxxx\">]><r>&e;&e;</r>");
    // Well-formed, but the 7 bytes of tags put it 7 bytes over the limit.
    QTest::newRow("too large") << QByteArray("<r>") +
                                      QByteArray(ContentLimits::MAX_XML_BYTES, 'x') +
                                      QByteArray("</r>");
}

void XmlTest::rejects()
{
    QFETCH(QByteArray, bytes);
    QVERIFY(!Xml::parse(bytes));
}

namespace {

// The closing tags are fixed, so open must be a start tag of an a element. A depth of 2 with one
// empty element as inner is 3 levels deep.
QByteArray nested(int depth, const QByteArray& open = "<a>", const QByteArray& inner = {})
{
    return open.repeated(depth) + inner + QByteArray("</a>").repeated(depth);
}

QByteArray utf16(const QByteArray& text)
{
    const QString s = QString::fromLatin1(text);
    // FF FE announces little-endian order, which matches the units as a little-endian machine
    // holds them; size() counts 16-bit units, hence the doubling.
    return QByteArray("\xFF\xFE") +
           QByteArray(reinterpret_cast<const char*>(s.utf16()), s.size() * 2);
}

} // namespace

void XmlTest::depthLimit_data()
{
    QTest::addColumn<QByteArray>("bytes");
    QTest::addColumn<bool>("accepted");
    constexpr int limit = ContentLimits::MAX_XML_DEPTH;
    // The values hold "/>" and ">", in both kinds of quote. A scan that ignored quotes would take
    // each element for closed and miss the depth.
    const QByteArray tricky = "<a x=\"/>\" y='>'>";
    // Six apparent start tags, none of which opens an element: two each in a comment, a CDATA
    // section and an instruction.
    const QByteArray hidden = "<!-- <a><a> --><![CDATA[<a><a>]]><?pi <a><a> ?>";

    QTest::newRow("at the limit") << nested(limit) << true;
    QTest::newRow("past the limit") << nested(limit + 1) << false;
    // There are two empty elements so that the first has to be counted as closed again before the
    // second is met.
    QTest::newRow("empty elements at the limit") << nested(limit - 1, "<a>", "<b/><b />") << true;
    QTest::newRow("empty element past the limit") << nested(limit, "<a>", "<b/>") << false;
    // Only 2 levels deep; a count that failed to step back after each empty element would reach
    // 5001.
    QTest::newRow("many siblings") << "<r>" + QByteArray("<b/>").repeated(5000) + "</r>" << true;
    QTest::newRow("attribute values holding tag ends") << nested(limit + 1, tricky) << false;
    QTest::newRow("attribute values at the limit") << nested(limit, tricky) << true;
    QTest::newRow("tags in comments, CDATA and instructions")
        << nested(limit - 1, "<a>", hidden.repeated(200)) << true;
    QTest::newRow("nesting after comments") << hidden + nested(limit + 1) << false;
    QTest::newRow("document type") << "<!DOCTYPE a>" + nested(limit + 1) << false;
    QTest::newRow("document type at the limit") << "<!DOCTYPE a>" + nested(limit) << true;
    QTest::newRow("UTF-16") << utf16(nested(limit + 1)) << false;
    QTest::newRow("UTF-16 at the limit") << utf16(nested(limit)) << true;
    const QByteArray siblings = QByteArray("<b/>").repeated(ContentLimits::MAX_XML_ELEMENTS - 1);
    QTest::newRow("elements at the limit") << "<r>" + siblings + "</r>" << true;
    QTest::newRow("elements past the limit") << "<r>" + siblings + "<b/></r>" << false;
    QTest::newRow("UTF-16 elements past the limit")
        << utf16("<r>" + siblings + "<b/></r>") << false;
    // Names are numbered because a repeated attribute name is not well-formed.
    const auto attributes = [](int count, const QByteArray& value = {}) {
        QByteArray tag = "<r";
        for (int i = 0; i < count; ++i)
            tag += " a" + QByteArray::number(i) + "=\"" + value + "\"";
        return tag + "><b/></r>";
    };
    constexpr int most = ContentLimits::MAX_XML_ATTRIBUTES;
    QTest::newRow("attributes at the limit") << attributes(most) << true;
    QTest::newRow("attributes past the limit") << attributes(most + 1) << false;
    // A reader alone takes minutes over these.
    QTest::newRow("a great many attributes") << attributes(300'000) << false;
    QTest::newRow("UTF-16 attributes past the limit") << utf16(attributes(most + 1)) << false;
    // U+4E22 holds the byte of '"', so read as bytes it would seem to open a value that hides
    // every '=' after it.
    QString quoteByte = QString::fromLatin1(attributes(most + 1));
    // Start and end tag get the same extra character, so the document stays well-formed and the
    // attribute count is the only ground for refusal.
    quoteByte.replace(u"<r "_s, u"<r\u4E22 "_s).replace(u"</r>"_s, u"</r\u4E22>"_s);
    QStringEncoder encoder(QStringConverter::Utf16LE, QStringConverter::Flag::WriteBom);
    QTest::newRow("UTF-16 holding the bytes of a quote") << QByteArray(encoder(quoteByte)) << false;
    // Each value holds two more '=' signs; counted as attributes they would make three times the
    // limit.
    QTest::newRow("'=' and '>' inside values") << attributes(most, "x=>y='z'") << true;
    QTest::newRow("attributes in a comment")
        << "<r><!-- " + attributes(most * 2) + " --></r>" << true;
}

void XmlTest::depthLimit()
{
    QFETCH(QByteArray, bytes);
    QFETCH(bool, accepted);
    QCOMPARE(Xml::parse(bytes).has_value(), accepted);
    // The stream refuses the same files.
    XmlStream stream(bytes);
    // Read to the end before asking isFine(): a row such as "elements past the limit" goes wrong
    // only at its last element.
    while (stream.nextElement()) {
    }
    QCOMPARE(stream.isFine(), accepted);
}

void XmlTest::childElementsKeepDocumentOrder()
{
    // The text between the elements must be left out by childElements, yet found by firstText
    // although an element comes before it.
    const auto doc = Xml::parse("<r><a n=\"1\"/>text<b n=\"2\"/><a n=\"3\"/></r>");
    QVERIFY(doc);
    QStringList all;
    for (const QDomElement& e : Xml::childElements(doc->documentElement()))
        all << e.tagName() + e.attribute(u"n"_s);
    QCOMPARE(all, (QStringList{u"a1"_s, u"b2"_s, u"a3"_s}));
    QStringList onlyA;
    for (const QDomElement& e : Xml::childElements(doc->documentElement(), u"a"_s))
        onlyA << e.attribute(u"n"_s);
    QCOMPARE(onlyA, (QStringList{u"1"_s, u"3"_s}));
    QCOMPARE(Xml::firstText(doc->documentElement()), u"text"_s);
}

QTEST_MAIN(XmlTest)
#include "tst_xml.moc"
