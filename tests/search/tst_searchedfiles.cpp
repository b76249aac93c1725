/*
 * Checks what SearchedSet::read and SearchedImage::read take from the bytes of one file, and which
 * bytes they turn down with an empty result. Two tests compare the extracted fields; a third runs
 * over a table that pairs input on both sides of several limits, so a limit that moves in either
 * direction fails a row. The input is built in memory, by the SearchFixture builders or as literal
 * XML, so no content folder is needed.
 */
#include "SearchFixture.h"
#include "search/SearchedImage.h"
#include "search/SearchedSet.h"

#include <QTest>

namespace {

// The ids run on from A1000, so 751 rows end at A1750 and no two rows share an image.
QByteArray setOfRows(int rows)
{
    QStringList images;
    for (int i = 0; i < rows; ++i)
        images.append(QStringLiteral("A%1").arg(1000 + i));
    return SearchFixture::set(QStringLiteral("A"), QStringLiteral("1"), QStringLiteral("0"),
                              images);
}

// All structures carry the same name but get distinct ids from the fixture, so their count and the
// text lengths can be varied separately.
QByteArray imageOf(int structures, const QString& caption = QStringLiteral("Skull"),
                   const QString& name = QStringLiteral("Frontal bone"))
{
    return SearchFixture::image(QStringLiteral("A1001"), caption, QStringList(structures, name));
}

// The root counts as the first level: nested(64) is sr with 63 r elements inside one another. A
// depth below 1 would give a negative repeat count.
QByteArray nested(int depth)
{
    return QByteArray("<sr mod=\"A\" sys=\"1\" r=\"0\">") + QByteArray("<r>").repeated(depth - 1) +
           QByteArray("</r>").repeated(depth - 1) + "</sr>";
}

} // namespace

// What the search reads of a set and of an image, and the files it treats as unreadable: those
// the viewers refuse, so that a search never lists what Self Review cannot show.
class TestSearchedFiles : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void setFields();
    void imageFields();
    void refused_data();
    void refused();
};

void TestSearchedFiles::setFields()
{
    const auto set = SearchedSet::read(SearchFixture::set(
        QStringLiteral("M"), QStringLiteral("3"), QStringLiteral("-1"),
        {QStringLiteral("M3001"), QStringLiteral("../x"), QStringLiteral("M3002")}));
    // QVERIFY leaves the test on failure, so the empty result is not dereferenced below.
    QVERIFY(set);
    QCOMPARE(set->mod, QStringLiteral("M"));
    QCOMPARE(set->sys, QStringLiteral("3"));
    QCOMPARE(set->r, QStringLiteral("-1"));
    // Every row in file order, also one that names no readable file.
    QCOMPARE(set->images, (QStringList{"M3001", "../x", "M3002"}));
}

void TestSearchedFiles::imageFields()
{
    // The whitespace before the caption's CDATA must not count as its text, and the second cap
    // must not replace or extend the first.
    const QByteArray file = "<img id=\"A1002\">\n  <cap>\n  <![CDATA[Foramen magnum]]></cap>"
                            "<cap>Second caption</cap>\n"
                            "<hs id=\"01\">  <lbl>inner</lbl>Occipital condyle</hs>"
                            "<hs id=\"02\"/><x><hs id=\"03\">Nested</hs></x></img>";
    const auto image = SearchedImage::read(file);
    QVERIFY(image);
    QCOMPARE(image->id, QStringLiteral("A1002"));
    QCOMPARE(image->caption, QStringLiteral("Foramen magnum"));
    // Only the root's own structures, each named by its own first text.
    using Pair = std::pair<QString, QString>;
    // "inner" belongs to lbl, so 01 takes the text after it; 02 has no text but keeps its place
    // with an empty name; 03 sits under x and is left out.
    QCOMPARE(image->structures, (QList<Pair>{{"01", "Occipital condyle"}, {"02", QString()}}));
}

void TestSearchedFiles::refused_data()
{
    QTest::addColumn<QByteArray>("bytes");
    QTest::addColumn<bool>("isSet");
    QTest::addColumn<bool>("read");
    QTest::newRow("750 rows") << setOfRows(750) << true << true;
    QTest::newRow("751 rows") << setOfRows(751) << true << false;
    // Six bytes take the closing sr tag and the last character of the third row.
    QTest::newRow("set cut short") << setOfRows(3).chopped(6) << true << false;
    QTest::newRow("64 levels deep") << nested(64) << true << true;
    QTest::newRow("65 levels deep") << nested(65) << true << false;
    QTest::newRow("entity declared")
        << QByteArray("<!DOCTYPE sr [<!ENTITY a \"aaaa\">]><sr mod=\"&a;\"><r img=\"x\"/></sr>")
        << true << false;
    QTest::newRow("250 structures") << imageOf(250) << false << true;
    QTest::newRow("251 structures") << imageOf(251) << false << false;
    QTest::newRow("caption of 1,000") << imageOf(1, QString(1000, u'c')) << false << true;
    QTest::newRow("caption of 1,001") << imageOf(1, QString(1001, u'c')) << false << false;
    // The caption is empty here, so the name alone causes the refusal.
    QTest::newRow("name of 1,001") << imageOf(1, {}, QString(1001, u'n')) << false << false;
    // The 100,000 m elements and the root make 100,001.
    QTest::newRow("100,001 elements")
        << QByteArray("<img id=\"x\">" + QByteArray("<m/>").repeated(100'000) + "</img>") << false
        << false;
    // Eight bytes are exactly the closing img tag with the line breaks around it: both structures
    // are complete and just the root stays open.
    QTest::newRow("image cut short") << imageOf(2).chopped(8) << false << false;
}

void TestSearchedFiles::refused()
{
    QFETCH(QByteArray, bytes);
    QFETCH(bool, isSet);
    QFETCH(bool, read);
    QCOMPARE(isSet ? SearchedSet::read(bytes).has_value() : SearchedImage::read(bytes).has_value(),
             read);
}

QTEST_MAIN(TestSearchedFiles)
#include "tst_searchedfiles.moc"
