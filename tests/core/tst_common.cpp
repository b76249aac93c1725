/*
 * Checks the static text, XML and colour helpers of Common, and then what each Common object holds
 * for itself. The helper tests are mostly table driven: a _data() function lists the rows and its
 * partner runs once for each row. XML rows pass through rootOf(), which parses them and keeps the
 * documents alive. The later tests build Common objects to check their image size, running
 * animations and style sheets.
 */
#include "app/Osmira3.h"
#include "core/Common.h"
#include "util/Xml.h"

#include <QTest>
#include <QTimer>
#include <QVariantAnimation>

class TestCommon : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void removeBookendPTags_data();
    void removeBookendPTags();
    void chomp_data();
    void chomp();
    void getValue_data();
    void getValue();
    void hasChildren_data();
    void hasChildren();
    void convertHexToNum();
    void subRegionNames();
    void imageGeometryFixedAtConstruction();
    void clearTweensStopsAndEmpties();
    void baseSheetsInEveryView();
};

void TestCommon::removeBookendPTags_data()
{
    // Optional, so that a row can pass no text at all, which is not the same as empty text.
    QTest::addColumn<std::optional<QString>>("input");
    QTest::addColumn<QString>("expected");
    QTest::newRow("single paragraph")
        << std::optional<QString>(QStringLiteral("<p>Skull</p>")) << QStringLiteral("Skull");
    // The two ends are handled separately. With two paragraphs the leading opening tag goes but
    // both closing tags stay, while in the row with a blank in front the opening tag stays and the
    // closing one goes.
    QTest::newRow("two paragraphs")
        << std::optional<QString>(QStringLiteral("<p>One</p><p>Two</p>"))
        << QStringLiteral("One</p><p>Two</p>");
    QTest::newRow("no tags") << std::optional<QString>(QStringLiteral("Femur"))
                             << QStringLiteral("Femur");
    QTest::newRow("opening tag not at start")
        << std::optional<QString>(QStringLiteral(" <p>x</p>")) << QStringLiteral(" <p>x");
    QTest::newRow("nothing") << std::optional<QString>() << QString();
}

void TestCommon::removeBookendPTags()
{
    QFETCH(std::optional<QString>, input);
    QFETCH(QString, expected);
    QCOMPARE(Common::removeBookendPTags(input), expected);
}

void TestCommon::chomp_data()
{
    QTest::addColumn<QString>("input");
    QTest::addColumn<QString>("expected");
    QTest::newRow("blanks tabs breaks") << QStringLiteral(" \t\r\n \n") << QString();
    QTest::newRow("both ends") << QStringLiteral("\n\t Tibia \r\n") << QStringLiteral("Tibia");
    QTest::newRow("inner kept") << QStringLiteral(" a  b ") << QStringLiteral("a  b");
    // The character with code 1 is stripped like white space. The escape ends before the x, which
    // is no hex digit.
    QTest::newRow("code 1") << QStringLiteral("\x01x\x01") << QStringLiteral("x");
    // A no-break space is not stripped, so chomp() is narrower than QString::trimmed().
    QTest::newRow("other space kept") << QStringLiteral("\u00A0x") << QStringLiteral("\u00A0x");
}

void TestCommon::chomp()
{
    QFETCH(QString, input);
    QFETCH(QString, expected);
    QCOMPARE(Common::chomp(input), expected);
}

namespace {

// Parses the text and returns its root element, or a null element when parsing fails.
QDomElement rootOf(const char* xml)
{
    static QList<QDomDocument> keep;
    auto doc = Xml::parse(QByteArray(xml));
    if (!doc)
        return {};
    // An element does not keep its document alive, so the document is stored for the rest of the
    // run. QDomDocument is a shared handle, so elements returned earlier stay valid when the list
    // grows.
    keep.append(*doc);
    return keep.last().documentElement();
}

} // namespace

void TestCommon::getValue_data()
{
    QTest::addColumn<QString>("xml");
    QTest::addColumn<std::optional<QString>>("expected");
    // Only text directly inside the element counts; the t inside the txt child is passed over, as
    // the last row shows.
    QTest::newRow("title first") << QStringLiteral("<sys>Skull<txt>t</txt></sys>")
                                 << std::optional<QString>(QStringLiteral("Skull"));
    // The first text has only colons and a blank, so the search goes on past the x element and
    // returns Arm.
    QTest::newRow("punctuation-only text skipped")
        << QStringLiteral("<sys><txt>t</txt>:: <x/>Arm</sys>")
        << std::optional<QString>(QStringLiteral("Arm"));
    // Unlike the colon, a lone hyphen is a value.
    QTest::newRow("hyphen counts")
        << QStringLiteral("<sys>-</sys>") << std::optional<QString>(QStringLiteral("-"));
    QTest::newRow("no text") << QStringLiteral("<sys><txt>t</txt></sys>")
                             << std::optional<QString>();
}

void TestCommon::getValue()
{
    QFETCH(QString, xml);
    QFETCH(std::optional<QString>, expected);
    QCOMPARE(Common::getValue(rootOf(xml.toUtf8().constData())), expected);
}

void TestCommon::hasChildren_data()
{
    QTest::addColumn<QString>("xml");
    QTest::addColumn<bool>("omitTxt");
    QTest::addColumn<bool>("expected");
    // The flag leaves txt elements out in either letter case, and any other element still counts.
    QTest::newRow("only txt, omitted") << QStringLiteral("<s>T<txt>x</txt></s>") << true << false;
    QTest::newRow("only TXT, omitted") << QStringLiteral("<s>T<TXT>x</TXT></s>") << true << false;
    QTest::newRow("only txt, counted") << QStringLiteral("<s>T<txt>x</txt></s>") << false << true;
    QTest::newRow("txt and reg") << QStringLiteral("<s><txt/><reg/></s>") << true << true;
    // Text is a child node in the DOM but does not count as a child here.
    QTest::newRow("text only") << QStringLiteral("<s>T</s>") << false << false;
}

void TestCommon::hasChildren()
{
    QFETCH(QString, xml);
    QFETCH(bool, omitTxt);
    QFETCH(bool, expected);
    QCOMPARE(Common::hasChildren(rootOf(xml.toUtf8().constData()), omitTxt), expected);
}

void TestCommon::convertHexToNum()
{
    // The leading hash sign is optional.
    QCOMPARE(Common::convertHexToNum(QStringLiteral("#02A7A9")), 0x02A7A9u);
    QCOMPARE(Common::convertHexToNum(QStringLiteral("993333")), 0x993333u);
    QCOMPARE(Common::convertHexToNum(Common::color6), 0xECF9F8u);
}

void TestCommon::subRegionNames()
{
    // The valid indexes are 0 to 91; the ones just outside, -1 and 92, give empty text instead of
    // reading past the table.
    QCOMPARE(Common::imgSubRegion.size(), size_t(92));
    QCOMPARE(Common::subRegionName(91), QStringLiteral("None"));
    QCOMPARE(Common::subRegionName(90), QStringLiteral("Overview"));
    QCOMPARE(Common::subRegionName(43), QStringLiteral("Male"));
    QCOMPARE(Common::subRegionName(23), QStringLiteral("Female"));
    QCOMPARE(Common::subRegionName(-1), QString());
    QCOMPARE(Common::subRegionName(92), QString());
}

void TestCommon::imageGeometryFixedAtConstruction()
{
    // The stage size is static and is not put back, so tests that run after this one see 1280 by
    // 1000.
    Osmira3::DStageWidth = 1024;
    Osmira3::DStageHeight = 768;
    Common early;
    Osmira3::DStageWidth = 1280;
    Osmira3::DStageHeight = 1000;
    Common late;
    // The image is the stage less 282 in width and 230 in height: 1024 - 282 = 742 and 768 - 230 =
    // 538. The early object keeps these numbers though the stage has grown since.
    QCOMPARE(early.imageWidth(), 742.0);
    QCOMPARE(early.imageHeight(), 538.0);
    QCOMPARE(late.imageWidth(), 998.0);
    QCOMPARE(late.imageHeight(), 770.0);
    // Half of the 230 taken off the height, so the image has 115 above it and 115 below.
    QCOMPARE(late.imageY(), 115.0);
}

void TestCommon::clearTweensStopsAndEmpties()
{
    Common view;
    auto* a = new QVariantAnimation(&view);
    auto* b = new QVariantAnimation(&view);
    for (auto* t : {a, b}) {
        // Ten seconds is far longer than the test takes, so a stopped state can only come from
        // clearTweens() and not from running out.
        t->setDuration(10000);
        t->setStartValue(0.0);
        t->setEndValue(1.0);
        t->start();
        view.addTween(t);
    }
    view.clearTweens();
    // Both animations are read after the call, so clearTweens() may stop and forget them but must
    // not delete them on the spot.
    QCOMPARE(a->state(), QAbstractAnimation::Stopped);
    QCOMPARE(b->state(), QAbstractAnimation::Stopped);
    QVERIFY(view.tweens().isEmpty());
}

void TestCommon::baseSheetsInEveryView()
{
    Common one;
    Common two;
    for (Common* v : {&one, &two}) {
        QVERIFY(v->TM().sheet(QStringLiteral("tooltip")));
        const auto home = v->TM().sheet(QStringLiteral("home"));
        QVERIFY(home);
        QCOMPARE(home->style(QStringLiteral("cprtLink"))->color, QColor(0x009999));
    }
    // Each view has a sheet object of its own, so a style changed in one view does not leak into
    // another.
    QVERIFY(one.TM().sheet(QStringLiteral("home")) != two.TM().sheet(QStringLiteral("home")));
}

QTEST_MAIN(TestCommon)
#include "tst_common.moc"
