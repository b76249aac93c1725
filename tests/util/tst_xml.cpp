#include "util/Xml.h"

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
    for (QDomNode n = root.firstChild(); !n.isNull(); n = n.nextSibling())
        names << n.nodeName();
    QCOMPARE(names, children);
    const QDomElement a = root.firstChildElement(u"a"_s);
    QCOMPARE(Xml::firstText(a), firstText);
    QCOMPARE(a.firstChild().nodeType(), QDomNode::TextNode);
}

void XmlTest::rejects_data()
{
    QTest::addColumn<QByteArray>("bytes");
    QTest::newRow("empty") << QByteArray();
    QTest::newRow("not well-formed") << QByteArray("<r><a></r>");
    QTest::newRow("plain text") << QByteArray("config");
    QTest::newRow("entity declaration")
        << QByteArray("<!DOCTYPE r [<!ENTITY e \"xxxxxxxx\">]><r>&e;&e;</r>");
    QTest::newRow("too large") << QByteArray("<r>") + QByteArray(Xml::MAX_FILE_BYTES, 'x') +
                                      QByteArray("</r>");
}

void XmlTest::rejects()
{
    QFETCH(QByteArray, bytes);
    QVERIFY(!Xml::parse(bytes));
}

void XmlTest::childElementsKeepDocumentOrder()
{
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
