/*
 * Checks the functions that decide which questions are asked, in what order choices stand, which
 * typed answers count and how results are worded. Most tests are table driven: a data function
 * lists named cases and Qt Test runs the function of the same name once for each. The drawing
 * tests build their pools with the fixture and seed the random numbers first, while the shuffle
 * test hands in its own numbers, so each result is repeatable.
 */
#include "AssessFixture.h"
#include "assess/AnswerMatcher.h"
#include "assess/AssessmentView.h"
#include "assess/Lab.h"
#include "assess/QuestionDraw.h"
#include "assess/ResultSummary.h"
#include "util/Random.h"
#include "util/Xml.h"

#include <QSet>
#include <QTest>

// The rules of the assessments that need no view: drawing, shuffling, matching and scoring.
class TestAssessRules : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void drawsIdentificationFirstNoRowTwice();
    // Qt Test pairs a data slot with its test by name alone, so the two have to be renamed
    // together.
    void drawFromShortPools_data();
    void drawFromShortPools();
    void swapPositionRoundsHalvesUp_data();
    void swapPositionRoundsHalvesUp();
    void shuffleOrders_data();
    void shuffleOrders();
    void matching_data();
    void matching();
    void spellingNote_data();
    void spellingNote();
    void score_data();
    void score();
    void resultTexts();
    void typedAnswersShownLiterally_data();
    void typedAnswersShownLiterally();
    void blanksBecomeGaps();
};

namespace {

QList<QDomElement> rowsOf(const QDomDocument& file)
{
    return Xml::childElements(file.documentElement(), QStringLiteral("q"));
}

// Joins the kinds into one string, so a single comparison covers how many rows there are and how
// they are ordered: three of kind "0" before two of kind "1" read "00011".
QString kinds(const QList<QDomElement>& rows)
{
    QString out;
    for (const QDomElement& row : rows)
        out += row.attribute(QStringLiteral("t"));
    return out;
}

} // namespace

void TestAssessRules::drawsIdentificationFirstNoRowTwice()
{
    const QDomDocument file = AssessFixture::quizFile(AssessFixture::quizRows(30, 12));
    const QList<QDomElement> pool = rowsOf(file);
    QSet<QString> firstRows;
    // Each seed draws from the same unchanged pool of 42 rows, so the rule is tried on forty
    // different orders.
    for (quint32 seed = 1; seed <= 40; ++seed) {
        Random::seed(seed);
        const QList<QDomElement> drawn = QuestionDraw::draw(pool);
        // Twenty questions: sixteen of kind "0", then four of kind "1", although the file mixes
        // the kinds.
        QCOMPARE(kinds(drawn), QString(16, u'0') + QString(4, u'1'));
        QSet<QString> ids;
        for (const QDomElement& row : drawn)
            ids.insert(row.attribute(QStringLiteral("id")));
        // The fixture numbers its rows, so a row drawn twice would leave fewer than twenty ids.
        QCOMPARE(ids.size(), 20);
        firstRows.insert(drawn.first().attribute(QStringLiteral("id")));
    }
    // The order within each group is drawn, not the file's.
    QVERIFY(firstRows.size() > 5);
}

void TestAssessRules::drawFromShortPools_data()
{
    QTest::addColumn<int>("identify");
    QTest::addColumn<int>("other");
    QTest::addColumn<QString>("expected");
    QTest::newRow("five rows") << 3 << 2 << "00011";
    // A missing kind is not made up from the other: twenty rows of kind "0" still give sixteen.
    QTest::newRow("no other rows") << 20 << 0 << QString(16, u'0');
    // The limit of four holds even when nothing else can be asked, so two of the six rows stay
    // out.
    QTest::newRow("only other rows") << 0 << 6 << "1111";
    QTest::newRow("just enough") << 16 << 4 << QString(16, u'0') + QString(4, u'1');
    QTest::newRow("empty") << 0 << 0 << "";
}

// A pool short of a kind gives every row it has of that kind, once, and the drawing ends.
void TestAssessRules::drawFromShortPools()
{
    QFETCH(int, identify);
    QFETCH(int, other);
    QFETCH(QString, expected);
    Random::seed(7);
    const QDomDocument file = AssessFixture::quizFile(AssessFixture::quizRows(identify, other));
    const QList<QDomElement> drawn = QuestionDraw::draw(rowsOf(file));
    QCOMPARE(kinds(drawn), expected);
    QSet<QString> ids;
    for (const QDomElement& row : drawn)
        ids.insert(row.attribute(QStringLiteral("id")));
    // The expected string has one character for each row, so its length is the number of different
    // ids wanted.
    QCOMPARE(ids.size(), expected.size());
}

// The cases follow u times (n - 1), rounded to the nearest whole number with halves going up. For
// four choices the borders lie at 1/6, 1/2 and 5/6, so the first and last positions each get half
// the share of a middle one.
void TestAssessRules::swapPositionRoundsHalvesUp_data()
{
    QTest::addColumn<double>("u");
    QTest::addColumn<int>("n");
    QTest::addColumn<int>("position");
    QTest::newRow("0 of 4") << 0.0 << 4 << 0;
    QTest::newRow("just under a sixth") << 0.1666 << 4 << 0;
    QTest::newRow("just over a sixth") << 0.1667 << 4 << 1;
    // 0.2 times 3 is 0.6, which rounds to 1, whereas the floor of 0.2 times 4 would be 0.
    QTest::newRow("0.2 of 4, not floor(u n)") << 0.2 << 4 << 1;
    QTest::newRow("half of 4") << 0.5 << 4 << 2;
    QTest::newRow("just under five sixths") << 0.8333 << 4 << 2;
    QTest::newRow("just over five sixths") << 0.8334 << 4 << 3;
    QTest::newRow("top of 4") << 0.9999 << 4 << 3;
    // 0.25 times 2 is exactly 0.5 in binary too, so this case really tests the half.
    QTest::newRow("a half exactly rounds up") << 0.25 << 3 << 1;
    QTest::newRow("under a half of 3") << 0.2499 << 3 << 0;
    // With one choice the factor is 0, so any draw gives position 0.
    QTest::newRow("one choice") << 0.9 << 1 << 0;
}

void TestAssessRules::swapPositionRoundsHalvesUp()
{
    QFETCH(double, u);
    QFETCH(int, n);
    QFETCH(int, position);
    QCOMPARE(QuestionDraw::swapPosition(u, n), position);
}

// The orders come from going through the places from first to last and swapping each with the
// position its draw gives. With all draws zero, ABCD stays, then becomes BACD, CABD and DABC.
void TestAssessRules::shuffleOrders_data()
{
    QTest::addColumn<QList<double>>("draws");
    QTest::addColumn<QString>("choices");
    QTest::addColumn<QString>("order");
    QTest::newRow("all zero") << QList<double>{0, 0, 0, 0} << "ABCD"
                              << "DABC";
    QTest::newRow("all 0.2") << QList<double>{0.2, 0.2, 0.2, 0.2} << "ABCD"
                             << "BDAC";
    QTest::newRow("all half") << QList<double>{0.5, 0.5, 0.5, 0.5} << "ABCD"
                              << "CADB";
    // 0.99 gives position 3 and 0 gives position 0, so ABCD goes through DBCA, BDCA and BDAC to
    // CDAB.
    QTest::newRow("top, bottom") << QList<double>{0.99, 0.0, 0.99, 0.0} << "ABCD"
                                 << "CDAB";
    // The draws give positions 1, 2 and 0, so ABC goes through BAC and BCA to ACB.
    QTest::newRow("three choices") << QList<double>{0.25, 0.75, 0.1} << "ABC"
                                   << "ACB";
}

void TestAssessRules::shuffleOrders()
{
    QFETCH(QList<double>, draws);
    QFETCH(QString, choices);
    QFETCH(QString, order);
    QDomDocument doc;
    QList<QDomElement> elements;
    // Each letter becomes the tag name of an element, from which the order is read back below.
    for (const QChar c : choices)
        elements.append(doc.createElement(QString(c)));
    qsizetype next = 0;
    const QList<QDomElement> shuffled =
        QuestionDraw::shuffle(elements, [&draws, &next] { return draws.at(next++); });
    QString result;
    for (const QDomElement& e : shuffled)
        result += e.tagName();
    QCOMPARE(result, order);
    // One draw for each choice, no more and no fewer; a change in that number would shift each
    // later random result for the same seed.
    QCOMPARE(next, draws.size());
}

// Letter case, spaces and the letters THE do not count, even inside a word; hyphens, tabs and
// plural endings do.
void TestAssessRules::matching_data()
{
    QTest::addColumn<QString>("accepted");
    QTest::addColumn<QString>("typed");
    QTest::addColumn<bool>("match");
    const QString clavicle = QStringLiteral("acromial end of the clavicle");
    QTest::newRow("letter case and a missing THE")
        << clavicle << "Acromial End Of Clavicle" << true;
    QTest::newRow("no spaces at all") << clavicle << "acromialendoftheclavicle" << true;
    QTest::newRow("a hyphen") << clavicle << "acromial-end of the clavicle" << false;
    QTest::newRow("THE inside a word") << "sympathetic"
                                       << "sympatic" << true;
    QTest::newRow("leading The") << "The medulla oblongata"
                                 << "medulla oblongata" << true;
    QTest::newRow("plural") << "rib"
                            << "ribs" << false;
    // Spaces vanish, which leaves an empty answer, and that does not match.
    QTest::newRow("spaces only") << "sternum"
                                 << "   " << false;
    QTest::newRow("a tab stays") << "sternum"
                                 << "ster\tnum" << false;
    QTest::newRow("tabs on both sides") << "ster\tnum"
                                        << "STER\tNUM" << true;
    QTest::newRow("hyphen on both sides") << "T-cell"
                                          << "t-Cell" << true;
    QTest::newRow("hyphen for a space") << "T-cell"
                                        << "T cell" << false;
    // One pass from the left: THTHEE loses its inner THE and keeps the one that forms.
    QTest::newRow("one pass") << "ththee"
                              << "the" << false;
    // THE is taken out before the spaces are: "T HE" holds no THE at first and then closes up to
    // one, which equals what is left of "ththee".
    QTest::newRow("one pass, equal") << "ththee"
                                     << "T HE" << true;
}

void TestAssessRules::matching()
{
    QFETCH(QString, accepted);
    QFETCH(QString, typed);
    QFETCH(bool, match);
    QCOMPARE(AnswerMatcher::matches(accepted, typed), match);
    // The answer under test stands second in the list, so a search that stops after the first one
    // fails here.
    QCOMPARE(AnswerMatcher::matchesAny({QStringLiteral("other"), accepted}, typed), match);
}

// A near miss is a wrong answer within a small spelling distance, measured after the same leniency
// as in matching.
void TestAssessRules::spellingNote_data()
{
    QTest::addColumn<QString>("typed");
    QTest::addColumn<bool>("close");
    // "clavical" for "clavicle" has two letters replaced, which still counts as close.
    QTest::newRow("two letters off") << "acromial end of the clavical" << true;
    QTest::newRow("one letter off, other case") << "ACROMIAL END OF CLAVICLES" << true;
    QTest::newRow("another structure") << "sternum" << false;
    QTest::newRow("three letters off") << "acromial end of the clavxxxx" << false;
    // With case and THE left out of account nothing differs, so the answer is right and needs no
    // spelling note.
    QTest::newRow("right is not close") << "Acromial end of clavicle" << false;
    QTest::newRow("nothing typed") << "" << false;
    QTest::newRow("spaces only") << "  " << false;
}

void TestAssessRules::spellingNote()
{
    QFETCH(QString, typed);
    QFETCH(bool, close);
    QCOMPARE(AnswerMatcher::nearMiss({QStringLiteral("acromial end of the clavicle")}, typed),
             close);
}

// Each case gives the complete markup, so the bold tags are checked along with the rounded
// percentage.
void TestAssessRules::score_data()
{
    QTest::addColumn<int>("correct");
    QTest::addColumn<int>("total");
    QTest::addColumn<QString>("text");
    QTest::newRow("17 of 20")
        << 17 << 20
        << "<p>You scored <b>85%</b> correct by answering <b>17</b> of <b>20</b> questions "
           "correctly.</p>";
    QTest::newRow("7 of 10") << 7 << 10
                             << "<p>You scored <b>70%</b> correct by answering <b>7</b> of "
                                "<b>10</b> questions correctly.</p>";
    QTest::newRow("none right") << 0 << 20
                                << "<p>You scored <b>0%</b> correct by answering <b>0</b> of "
                                   "<b>20</b> questions correctly.</p>";
    // 1 of 8 is 12.5 percent, shown as 13.
    QTest::newRow("a half rounds up") << 1 << 8
                                      << "<p>You scored <b>13%</b> correct by answering <b>1</b> "
                                         "of <b>8</b> questions correctly.</p>";
    QTest::newRow("two of three") << 2 << 3
                                  << "<p>You scored <b>67%</b> correct by answering <b>2</b> of "
                                     "<b>3</b> questions correctly.</p>";
}

void TestAssessRules::score()
{
    QFETCH(int, correct);
    QFETCH(int, total);
    QFETCH(QString, text);
    QCOMPARE(ResultSummary::scoreText(correct, total), text);
}

// The recorded answer picks the sentence: two hyphens mean right, an empty string means not
// answered, and anything else is quoted as wrong. The note, if there is one, follows the correct
// answer.
void TestAssessRules::resultTexts()
{
    QCOMPARE(ResultSummary::resultText("--", "Orbit", {}),
             "<p>You correctly answered <c><i>Orbit</i></c></p>");
    QCOMPARE(ResultSummary::resultText("", "Orbit", {}),
             "<p>You did not provide an answer. The correct answer was <c><i>Orbit</i></c></p>");
    QCOMPARE(ResultSummary::resultText("Mandible", "Orbit", {}),
             "<p>You answered <ic><i>Mandible</i></ic>, but the correct answer was "
             "<c><i>Orbit</i></c></p>");
    QCOMPARE(ResultSummary::resultText("Orbitt", "Orbit", ResultSummary::CLOSE_NOTE),
             "<p>You answered <ic><i>Orbitt</i></ic>, but the correct answer was "
             "<c><i>Orbit</i></c> (close: check the spelling)</p>");
}

void TestAssessRules::typedAnswersShownLiterally_data()
{
    QTest::addColumn<QString>("typed");
    QTest::addColumn<QString>("markup");
    QTest::newRow("tags") << "<b>x</b>"
                          << "&lt;b&gt;x&lt;/b&gt;";
    // The ampersand is escaped too, so the student reads back the five characters typed and not a
    // lone ampersand.
    QTest::newRow("an entity") << "&amp;"
                               << "&amp;amp;";
    QTest::newRow("plain") << "Orbit"
                           << "Orbit";
    // Two hyphens are the mark of a right answer; typed, they are a wrong one.
    QTest::newRow("two hyphens") << "--"
                                 << "&#45;-";
}

// The escaped form of two hyphens still displays as two hyphens but no longer equals the mark that
// resultText looks for, so it is reported as wrong.
void TestAssessRules::typedAnswersShownLiterally()
{
    QFETCH(QString, typed);
    QFETCH(QString, markup);
    QCOMPARE(Lab::shownAnswer(typed), markup);
}

void TestAssessRules::blanksBecomeGaps()
{
    QDomDocument doc;
    QDomElement row = doc.createElement(QStringLiteral("q"));
    QDomElement txt = doc.createElement(QStringLiteral("txt"));
    // In a CDATA section the tags are plain characters. Each blank becomes four underscores, while
    // the bold tags and the space at the end stay as they are.
    txt.appendChild(doc.createCDATASection(
        QStringLiteral("The <blank/> lies between the <blank/> and the <b>orbit</b>. ")));
    row.appendChild(txt);
    QCOMPARE(AssessmentView::questionMarkup(row),
             "<p>The ____ lies between the ____ and the <b>orbit</b>. </p>");
}

QTEST_MAIN(TestAssessRules)
#include "tst_assess_rules.moc"
