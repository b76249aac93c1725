/*
 * Drives a lab practical the way a user does, through its buttons, answer field and keys, and
 * checks what it stores, grades and passes on to the result summary. A test starts on question 1
 * of a fresh 20-question lab, types or sets an answer, presses a button and then waits, because
 * the lab ignores presses while it pauses between questions. Going on from the last question
 * raises the completion alert, whose Submit grades the lab and shows the summary. Question numbers
 * in the code count from 0, those on screen from 1. The clock speed and the random seed are shared
 * beyond the harness, so they are set before it is built.
 */
#include "AssessFixture.h"
#include "app/Osmira3.h"
#include "assess/AnswerField.h"
#include "assess/Lab.h"
#include "assess/ReportBlock.h"
#include "assess/ResultSummary.h"
#include "assets/Asset.h"
#include "core/Alert.h"
#include "image/Image.h"
#include "util/Clock.h"
#include "util/Random.h"
#include "util/TextField.h"

#include <QGraphicsScene>
#include <QTest>

using namespace AssessFixture;

// Qt Test runs the private slots as tests, with init() and cleanup() around each one. The helpers
// are declared outside the slots section so that they are not run as tests themselves.
class TestLab : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void init();
    void cleanup();
    void firstQuestion();
    void emptyAnswerAsksAndStoresNothing();
    void pauseTakesNoPresses();
    void backStoresAndRevisitShows();
    void completionCancelKeepsAnswers();
    void gradingAndSummary();
    void markupTypedShownLiterally();
    void spellingNoteOnlyForNearMisses();
    void sameLabAgainAndNewLab();
    void smallAndEmptyPools();
    void keyboard();

private:
    // Types answer(q) for every question from the shown one on and moves on to the completion
    // alert.
    void answerToEnd(const std::function<QString(int)>& answer);
    QString acceptedFor(int q) const;
    // Replaced in init() and released in cleanup(), so answers and grades do not carry over from
    // one test to the next. References to the lab or the summary must not outlive it.
    std::unique_ptr<LabHarness> m_h;
};

// Speed and seed come first because start() already draws the questions. With another seed the
// rows land on other questions, which matters to spellingNoteOnlyForNearMisses().
void TestLab::init()
{
    Clock::setSpeed(0);
    Random::seed(5);
    m_h = std::make_unique<LabHarness>();
    QVERIFY(m_h->start(labFile(labRows(30, 10))));
}

// The harness goes while the speed is still 0, and normal speed is restored after it.
void TestLab::cleanup()
{
    m_h.reset();
    Clock::setSpeed(1);
}

// Reads the drawn row itself, so it works before the lab has been graded. q must be a drawn
// question; a row without accepted answers gives an empty string.
QString TestLab::acceptedFor(int q) const
{
    return Lab::acceptedAnswers(m_h->lab().records().randomQsDB.at(q)).value(0);
}

// The callback gets the zero-based question number. It must not return an empty string: that would
// raise the empty-answer alert and end the loop before the last question. A failed wait leaves
// this helper but not the test that called it.
void TestLab::answerToEnd(const std::function<QString(int)>& answer)
{
    Lab& lab = m_h->lab();
    while (!lab.alertUp()) {
        QVERIFY(m_h->waitNext());
        lab.answerField()->setText(answer(lab.curQn()));
        m_h->press(lab.continueButton());
    }
}

void TestLab::firstQuestion()
{
    Lab& lab = m_h->lab();
    QCOMPARE(lab.records().count(), 20);
    QCOMPARE(lab.counter()->markup(), QStringLiteral("<p><b>1   of   20</b></p>"));
    QCOMPARE(lab.ansrdFalg(), QStringList(20, QStringLiteral("no")));
    // The expected positions are worked out from the item above, so the checks hold for whatever
    // height the question text takes.
    QCOMPARE(lab.answerLabel()->y(), lab.questionField()->y() + lab.questionField()->height() + 20);
    QCOMPARE(lab.answerField()->y(), lab.answerLabel()->y() + lab.answerLabel()->height() + 10);
    QCOMPARE(lab.answerField()->boundingRect().size(), QSizeF(213, 24));
    QCOMPARE(lab.answerField()->font().pixelSize(), 18);
    QCOMPARE(lab.continueButton()->x(), lab.highlightOnButton()->x() - 220);
    QCOMPARE(lab.currentView()->imagetagsArray().size(), 20);
}

void TestLab::emptyAnswerAsksAndStoresNothing()
{
    Lab& lab = m_h->lab();
    // Cancel leaves the lab on question 1 with nothing stored, so the second button meets the same
    // state as the first.
    for (const Asset* button : {lab.nextButton(), lab.continueButton()}) {
        m_h->press(button);
        QVERIFY(lab.alertUp());
        QVERIFY(lab.blankEditTextAlert());
        QCOMPARE(shownText(lab.alert()->messageField()),
                 QStringLiteral("Please provide your input."));
        // With Submit hidden, the lab cannot be handed in from this alert.
        QVERIFY(!lab.alert()->submit()->isVisible());
        m_h->press(lab.alert()->cancel());
        QVERIFY(!lab.alertUp());
        QCOMPARE(lab.curQn(), 0);
        QCOMPARE(lab.ansrdFalg().at(0), QStringLiteral("no"));
    }
    // Spaces are an answer.
    lab.answerField()->setText(QStringLiteral("   "));
    m_h->press(lab.nextButton());
    QVERIFY(!lab.alertUp());
    QCOMPARE(lab.curQn(), 1);
    // The text is stored untrimmed. Three spaces therefore pass the empty check here and are
    // graded as a wrong answer in gradingAndSummary().
    QCOMPARE(lab.records().usrAnswers.at(0), QStringLiteral("   "));
}

void TestLab::pauseTakesNoPresses()
{
    Lab& lab = m_h->lab();
    m_h->type(QStringLiteral("first answer"));
    m_h->press(lab.nextButton());
    // The answered question stays on screen for the pause; nothing moves on from it.
    QVERIFY(lab.pausing());
    // The index moves on at the press, ahead of the screen. A press accepted during the pause
    // would act on question 2 while question 1 is still displayed.
    QCOMPARE(lab.curQn(), 1);
    m_h->press(lab.nextButton());
    m_h->press(lab.continueButton());
    m_h->press(lab.backButton());
    // With the focus in the field, Return and Enter are tried from the place where a user who has
    // just typed would press them.
    lab.answerField()->setFocus();
    m_h->key(Qt::Key_Return);
    m_h->key(Qt::Key_Enter);
    QCOMPARE(lab.curQn(), 1);
    QVERIFY(!lab.alertUp());
    QCOMPARE(lab.records().usrAnswers.at(1), QString());
    QCOMPARE(lab.ansrdFalg().at(1), QStringLiteral("no"));
    QCOMPARE(lab.records().usrAnswers.at(0), QStringLiteral("first answer"));
    QVERIFY(m_h->waitNext());
    // The screen has now caught up with the index: curQn() 1 reads as 2 in the counter, and the
    // field is empty for the new question.
    QCOMPARE(lab.counter()->markup(), QStringLiteral("<p><b>2   of   20</b></p>"));
    QCOMPARE(lab.answerField()->text(), QString());
}

// Goes backwards from question index 0 to 19, 18 and 17, then forwards again to 19, to compare
// what leaving a question does with and without text in the field.
void TestLab::backStoresAndRevisitShows()
{
    Lab& lab = m_h->lab();
    // Back without typing stores nothing, and goes to the last question.
    m_h->press(lab.backButton());
    QCOMPARE(lab.curQn(), 19);
    QCOMPARE(lab.ansrdFalg().at(0), QStringLiteral("no"));
    QVERIFY(m_h->waitArmed(lab));
    m_h->type(QStringLiteral("Answer twenty"));
    m_h->press(lab.backButton());
    QCOMPARE(lab.records().usrAnswers.at(19), QStringLiteral("Answer twenty"));
    // Leaving an answered question takes its screen capture as well, and Back does this just as
    // the forward buttons do.
    QVERIFY(!lab.records().screenShotArray.at(19).isNull());
    QVERIFY(m_h->waitArmed(lab));
    m_h->press(lab.backButton());
    QVERIFY(m_h->waitArmed(lab));
    QCOMPARE(lab.curQn(), 17);
    // Unlike Back, Next insists on an answer, so the empty question 17 raises the alert first.
    m_h->press(lab.nextButton());
    QVERIFY(lab.alertUp());
    m_h->press(lab.alert()->cancel());
    m_h->type(QStringLiteral("x"));
    m_h->press(lab.nextButton());
    QVERIFY(m_h->waitNext());
    QCOMPARE(lab.curQn(), 18);
    m_h->type(QStringLiteral("y"));
    m_h->press(lab.nextButton());
    QVERIFY(m_h->waitNext());
    // The revisited question shows what was typed; clearing it keeps the stored answer.
    QCOMPARE(lab.answerField()->text(), QStringLiteral("Answer twenty"));
    // An empty field on Back means nothing to store. It does not erase the earlier answer.
    lab.answerField()->setText({});
    m_h->press(lab.backButton());
    QCOMPARE(lab.records().usrAnswers.at(19), QStringLiteral("Answer twenty"));
}

void TestLab::completionCancelKeepsAnswers()
{
    Lab& lab = m_h->lab();
    // The answers all differ, so one stored under the wrong question would show up in the loop
    // below.
    answerToEnd([](int q) { return QStringLiteral("typed %1").arg(q); });
    QCOMPARE(shownText(lab.alert()->titleField()), QStringLiteral("LAB PRACTICAL COMPLETE"));
    m_h->press(lab.alert()->cancel());
    QCOMPARE(lab.curQn(), 0);
    QCOMPARE(lab.answerField()->text(), QStringLiteral("typed 0"));
    for (int q = 0; q < 20; ++q)
        QCOMPARE(lab.records().usrAnswers.at(q), QStringLiteral("typed %1").arg(q));
}

void TestLab::gradingAndSummary()
{
    Lab& lab = m_h->lab();
    // Right by case, by spaces and by THE; wrong by a hyphen and by spaces only.
    const auto answer = [this](int q) -> QString {
        const QString accepted = acceptedFor(q);
        // Without this case question 0 would be answered in capitals; q % 5 == 0 is thus left with
        // 5, 10 and 15.
        if (q == 0)
            return QStringLiteral("   ");
        switch (q % 5) {
        case 0:
            return accepted.toUpper();
        case 1:
            return QString(accepted).remove(u' ');
        case 2:
            return QStringLiteral("the ") + accepted;
        case 3:
            // Applies to q = 3, 8, 13 and 18. The accepted answer must contain a space, otherwise
            // nothing is replaced and the answer counts as right.
            return QString(accepted).replace(u' ', u'-');
        default:
            return accepted;
        }
    };
    answerToEnd(answer);
    m_h->press(lab.alert()->submit());
    QVERIFY(!lab.isVisible());
    ResultSummary& summary = m_h->summary();
    QVERIFY(summary.curShown());
    QVERIFY(summary.takeLabAgain()->isVisible());
    QVERIFY(!summary.takeQuizAgain()->isVisible());
    QCOMPARE(summary.results().actS, QStringLiteral("Lab Practical"));
    // Questions 1 (spaces) and 4, 9, 14, 19 (hyphens) are wrong.
    QCOMPARE(summary.results().numCorrect, 15);
    QCOMPARE(summary.results().usrAnswers.at(0), QStringLiteral("   "));
    QCOMPARE(summary.results().correctAnswers.at(0), acceptedFor(0));
    // A right answer is recorded as "--" in place of the typed text, whereas a wrong one keeps the
    // text as typed.
    QCOMPARE(summary.results().usrAnswers.at(1), QStringLiteral("--"));
    QCOMPARE(summary.results().usrAnswers.at(3), answer(3));
    QCOMPARE(summary.results().reports.at(3).isNull(), false);
    QCOMPARE(lab.records().numCorrectAns.at(2), 1);

    // Taken again and left at once from question 1 for question 20: the rest is unanswered.
    m_h->press(summary.takeLabAgain());
    QVERIFY(m_h->waitArmed(lab));
    // Back wraps from index 0 to 19 without storing anything. Next on 19 then raises the
    // completion alert although 19 questions are still open, so one right answer gives a score of
    // 1.
    m_h->press(lab.backButton());
    QVERIFY(m_h->waitArmed(lab));
    lab.answerField()->setText(acceptedFor(19));
    m_h->press(lab.nextButton());
    m_h->press(lab.alert()->submit());
    QCOMPARE(summary.results().numCorrect, 1);
    QVERIFY(summary.results().reports.at(1).isNull());
    QVERIFY(shownText(summary.reportMC_Array().at(0)->resultField())
                .startsWith(u"You did not provide an answer. The correct answer was"));
}

void TestLab::markupTypedShownLiterally()
{
    Lab& lab = m_h->lab();
    // Read as markup, the first text would show as x and the second as &. The third equals the
    // mark that the results use for a right answer, yet must be reported as a wrong one.
    const QStringList typed = {QStringLiteral("<b>x</b>"), QStringLiteral("&amp;"),
                               QStringLiteral("--")};
    // The filler is not empty, so the run reaches the completion alert.
    answerToEnd([&typed](int q) { return typed.value(q, QStringLiteral("nothing")); });
    m_h->press(lab.alert()->submit());
    const QList<ReportBlock*>& blocks = m_h->summary().reportMC_Array();
    for (int q = 0; q < typed.size(); ++q) {
        QCOMPARE(shownText(blocks.at(q)->resultField()),
                 QStringLiteral("You answered %1, but the correct answer was %2")
                     .arg(typed.at(q), acceptedFor(q)));
    }
}

void TestLab::spellingNoteOnlyForNearMisses()
{
    Lab& lab = m_h->lab();
    // Twenty rows are as many as a lab draws, so both changed rows are sure to be among the
    // questions; the draw decides where.
    QList<LabRow> rows = labRows(16, 4);
    rows[0].accepted = QStringList{QStringLiteral("acromial end of the clavicle")};
    rows[1].accepted = QStringList{QStringLiteral("acromial end of the clavicle")};
    QVERIFY(m_h->start(labFile(rows)));
    const auto answer = [&lab](int q) {
        const QString accepted = Lab::acceptedAnswers(lab.records().randomQsDB.at(q)).value(0);
        // Both changed rows have the same accepted answer, so the parity of the question number
        // picks a near miss or an unrelated word.
        if (accepted.startsWith(u"acromial"))
            return q % 2 == 0 ? QStringLiteral("acromial end of the clavical")
                              : QStringLiteral("sternum");
        return accepted;
    };
    answerToEnd(answer);
    m_h->press(lab.alert()->submit());
    const ResultSummary& summary = m_h->summary();
    int notes = 0;
    for (int q = 0; q < 20; ++q) {
        const QString text = shownText(summary.reportMC_Array().at(q)->resultField());
        const bool noted = text.endsWith(u"(close: check the spelling)");
        notes += noted ? 1 : 0;
        QCOMPARE(noted, answer(q) == QStringLiteral("acromial end of the clavical"));
    }
    // Both rows on even numbers give 2 notes, one on each kind gives 1. The seed has to keep at
    // least one of them on an even number.
    QCOMPARE(notes == 1 || notes == 2, true);
    // The note changes nothing of the grading.
    QCOMPARE(summary.results().numCorrect, 18);
}

void TestLab::sameLabAgainAndNewLab()
{
    Lab& lab = m_h->lab();
    // Elements compare equal when they refer to the same node, so the later comparisons check for
    // the very same rows in the same order, not for equal text.
    const QList<QDomElement> rows = lab.records().randomQsDB;
    answerToEnd([this](int q) { return acceptedFor(q); });
    m_h->press(lab.alert()->submit());
    ResultSummary& summary = m_h->summary();
    QCOMPARE(summary.results().numCorrect, 20);

    m_h->press(summary.takeLabAgain());
    QVERIFY(!summary.isVisible());
    QVERIFY(!summary.curShown());
    QVERIFY(lab.isVisible());
    QCOMPARE(lab.records().randomQsDB, rows);
    // QStringList(20) is a list of 20 empty strings: the lists keep their length and lose their
    // content.
    QCOMPARE(lab.records().usrAnswers, QStringList(20));
    QCOMPARE(lab.records().correctAnswers, QStringList(20));
    QCOMPARE(lab.ansrdFalg(), QStringList(20, QStringLiteral("no")));
    QCOMPARE(lab.answerField()->text(), QString());
    QCOMPARE(lab.curQn(), 0);

    answerToEnd([](int) { return QStringLiteral("wrong"); });
    m_h->press(lab.alert()->submit());
    QCOMPARE(summary.results().numCorrect, 0);
    m_h->press(summary.takeNewLab());
    // The order counts in this comparison, so the new draw may share rows with the old one.
    QVERIFY(lab.records().randomQsDB != rows);
    QCOMPARE(lab.records().count(), 20);
}

void TestLab::smallAndEmptyPools()
{
    Lab& lab = m_h->lab();
    QVERIFY(m_h->start(labFile(labRows(3, 2))));
    // A pool of fewer than 20 rows is used whole, and the completion alert then comes after the
    // fifth question.
    QCOMPARE(lab.records().count(), 5);
    answerToEnd([this](int q) { return acceptedFor(q); });
    m_h->press(lab.alert()->submit());
    QCOMPARE(m_h->summary().results().totalQs, 5);
    QCOMPARE(m_h->summary().results().numCorrect, 5);

    lab.reloadLb(record(), labFile({}));
    QCOMPARE(shownText(lab.questionField()),
             QStringLiteral("There are no questions for this activity."));
    QVERIFY(!lab.answerField()->isVisible());
    m_h->press(lab.nextButton());
    // Called directly as well, since the methods themselves must cope with having no question to
    // store or move to.
    lab.moveNext();
    lab.back();
    QVERIFY(!lab.alertUp());
    lab.resetLb();
    QVERIFY(lab.xml().isNull());
    // The summary was up after the five-question lab and must be gone by now.
    QVERIFY(!m_h->summary().isVisible());
}

void TestLab::keyboard()
{
    Lab& lab = m_h->lab();
    m_h->key(Qt::Key_Tab);
    QVERIFY(lab.answerField()->hasFocus());
    // The keys go to the viewport and reach the field through its focus. The tab in the middle is
    // dropped from the text without taking the focus away.
    QTest::keyClicks(m_h->stage().main().viewport(), QStringLiteral("Answer\t one"));
    QCOMPARE(lab.answerField()->text(), QStringLiteral("Answer one"));
    // Return inside the field stores the text, gives up the focus and moves on, as Next does.
    m_h->key(Qt::Key_Return);
    QVERIFY(!lab.answerField()->hasFocus());
    QCOMPARE(lab.records().usrAnswers.at(0), QStringLiteral("Answer one"));
    QVERIFY(m_h->waitNext());
    QCOMPARE(lab.curQn(), 1);
    // Enter with the focus elsewhere moves on as well, here to the empty-answer alert.
    m_h->key(Qt::Key_Enter);
    QVERIFY(lab.blankEditTextAlert());
}

// The class is declared in a source file, so its moc output has to be included below; without it
// the meta-object would be undefined at link time.
QTEST_MAIN(TestLab)
#include "tst_lab.moc"
