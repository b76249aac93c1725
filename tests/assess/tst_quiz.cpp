/*
 * Plays a multiple-choice quiz through its buttons and keys and checks choices, grading, feedback,
 * image changes and the result summary. A choice is recorded when it is made, and Check Answer
 * grades and locks it; Next needs a choice but no grading, and Back needs neither. After a move
 * the buttons stay dead until the new image is up, so tests wait for them to be armed before
 * pressing again. Next on the last question raises the completion alert, and its Submit fills the
 * summary, from which the same quiz or a new one can be started. Clock speed and random seed are
 * set before the harness is built.
 */
#include "AssessFixture.h"
#include "ContentFolder.h"
#include "CoveredViewWatch.h"
#include "PaintEventCounter.h"
#include "app/Osmira3.h"
#include "assess/Quiz.h"
#include "assess/RadioButton.h"
#include "assess/ReportBlock.h"
#include "assess/ResultSummary.h"
#include "assets/Asset.h"
#include "core/Alert.h"
#include "image/Image.h"
#include "util/Clock.h"
#include "util/Random.h"
#include "util/TextField.h"
#include "util/Xml.h"

#include <QBuffer>
#include <QGraphicsPixmapItem>
#include <QGraphicsScene>
#include <QTest>

using namespace AssessFixture;

class TestQuiz : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void init();
    void cleanup();
    void firstQuestion();
    void nextNeedsAChoiceAndWaitsForTheImage();
    void theNextImageIsNotDrawnBehindTheOldOne();
    void backFromFirstGoesToLast();
    void gradingLocksAndGivesFeedback();
    void completionCancelKeepsEverything();
    void choiceNeverGradedCounts();
    void skippedQuestionIsUnanswered();
    void sameQuizAgainAndNewQuiz();
    void smallPool();
    void rowsWithoutChoicesAreNotDrawn();
    void emptyPoolAndNoFile();
    void keyboard();
    void resizeKeepsChoicesAndFrame();
    void highlightToggle();
    void entryContextReachesViewsAndAlerts();
    void checkMarkOnlyOfItsOwnSize_data();
    void checkMarkOnlyOfItsOwnSize();

private:
    // Answers every question from the shown one on, right unless wrong says otherwise, and
    // goes on to the completion alert.
    void answerToEnd(const std::function<bool(int)>& wrong = {});
    // Made anew in init(). checkMarkOnlyOfItsOwnSize() releases it early, which cleanup()
    // tolerates because resetting an empty pointer does nothing.
    std::unique_ptr<QuizHarness> m_h;
};

// The seed must be set before start(), which draws the questions and shuffles their choices. At
// speed 0 the tests need not sit through real fades.
void TestQuiz::init()
{
    Clock::setSpeed(0);
    Random::seed(11);
    m_h = std::make_unique<QuizHarness>();
    QVERIFY(m_h->start(quizFile(quizRows(30, 10))));
}

// Also undoes the speed for tests that changed it themselves; the harness is gone by then.
void TestQuiz::cleanup()
{
    m_h.reset();
    Clock::setSpeed(1);
}

void TestQuiz::answerToEnd(const std::function<bool(int)>& wrong)
{
    Quiz& quiz = m_h->quiz();
    // Answering before each Next keeps the missing-choice alert away, so the alert that ends the
    // loop is the completion one.
    while (!quiz.alertUp()) {
        QVERIFY(m_h->waitArmed(quiz));
        // The first argument of answer() asks for the right choice, the second for Check Answer to
        // be pressed too. An empty callback is tested before the call, since calling an empty
        // std::function throws.
        m_h->answer(!(wrong && wrong(quiz.curQn())), true);
        m_h->press(quiz.nextButton());
    }
}

void TestQuiz::firstQuestion()
{
    Quiz& quiz = m_h->quiz();
    QCOMPARE(quiz.counter()->markup(), QStringLiteral("<p><b>1   of   20</b></p>"));
    const QDomElement row = quiz.records().randomQsDB.at(0);
    QCOMPARE(shownText(quiz.questionField()), Xml::firstText(row.firstChildElement("txt")));
    // The image view of question 1 has the drawn rows, in quiz order, in assessment mode.
    const Image* view = quiz.currentView();
    QVERIFY(!view->isSelfReview());
    QCOMPARE(view->imagetagsArray().size(), 20);
    // The view gets the whole drawn list, not just the current row, and finds its place through
    // currentEntry(). The order must match the quiz, or an image would appear with another
    // question's text.
    for (int k = 0; k < 20; ++k)
        QCOMPARE(view->imagetagsArray().at(k).img,
                 quiz.records().randomQsDB.at(k).attribute(QStringLiteral("img")));
    QCOMPARE(view->currentEntry(), 0);
    // Four choices in their shuffled order, the right one where correctIndx says.
    QCOMPARE(quiz.radioButtons().size(), 4);
    // The choices are shuffled, so the right one has to be looked up by correctIndx(); the
    // fixture's texts start with Right or Wrong to tell them apart.
    const QString right = shownText(quiz.choiceFields().at(quiz.correctIndx()));
    QCOMPARE(right, quiz.records().correctAnswers.at(0));
    QVERIFY(right.startsWith(u"Right"));
    QVERIFY(!quiz.feedbackBox()->isVisible());
    QVERIFY(quiz.highlightOn());
}

void TestQuiz::nextNeedsAChoiceAndWaitsForTheImage()
{
    Quiz& quiz = m_h->quiz();
    m_h->press(quiz.nextButton());
    QVERIFY(quiz.alertUp());
    QVERIFY(quiz.radioButtonAlertUp());
    // Cancel takes the alert out of the scene without deleting it, so this pointer still serves
    // for the second alert below.
    Alert* alert = quiz.alert();
    QVERIFY(m_h->host()->isAncestorOf(alert));
    QCOMPARE(shownText(alert->messageField()),
             QStringLiteral("You haven't selected an answer yet; please make a selection."));
    QVERIFY(!alert->submit()->isVisible());
    QVERIFY(!alert->exit()->isVisible());
    m_h->press(alert->cancel());
    QVERIFY(!quiz.alertUp());
    QVERIFY(!alert->scene());
    QCOMPARE(quiz.curQn(), 0);

    // Check Answer without a choice asks the same.
    m_h->press(quiz.checkAnswerButton());
    QVERIFY(quiz.radioButtonAlertUp());
    m_h->press(alert->cancel());

    m_h->answer(true, false);
    m_h->press(quiz.nextButton());
    QCOMPARE(quiz.curQn(), 1);
    // Until the new image is up, Back and Next take no presses.
    QVERIFY(!quiz.buttonsArmed());
    // A choice can already be made while the buttons are dead. With it in place, a press on Next
    // that got through would move on to question 3, so the unchanged index proves that the press
    // was ignored.
    m_h->answer(true, false);
    m_h->press(quiz.nextButton());
    m_h->press(quiz.backButton());
    QCOMPARE(quiz.curQn(), 1);
    QVERIFY(m_h->waitArmed(quiz));
    // The choice made during the wait was kept, so this press needs no new one.
    m_h->press(quiz.nextButton());
    QCOMPARE(quiz.curQn(), 2);
}

// Checks that the incoming view is not painted while the outgoing one still covers it, as those
// paints would be wasted work.
void TestQuiz::theNextImageIsNotDrawnBehindTheOldOne()
{
    Quiz& quiz = m_h->quiz();
    QVERIFY(m_h->waitArmed(quiz));
    // Real fades: the new view's fades and the loading bar run while the old view is up.
    Clock::setSpeed(1);
    // Counting starts before the press, so that paints made during the change are included.
    const PaintEventCounter viewportPaints(m_h->stage().main().viewport());
    m_h->answer(true, false);
    m_h->press(quiz.nextButton());
    // The press has already made the new view current; the old one stays on top until the new
    // image is ready.
    Image* loading = quiz.currentView();
    QVERIFY(quiz.oldView());
    const CoveredViewWatch watch(viewportPaints, loading);
    QVERIFY(m_h->waitArmed(quiz));
    // The stage must have been painted during the change, otherwise the zero on the next line
    // would prove nothing.
    QVERIFY(watch.stagePaintsWhileCovered() > 0);
    QCOMPARE(watch.viewPaintsWhileCovered(), 0);
    // Painting happens in the event loop after the buttons are armed, so this check retries
    // instead of looking once.
    QTRY_VERIFY(watch.viewPaints() > 0);
    QCOMPARE(loading->effectiveOpacity(), 1.0);
}

// Back wraps from index 0 to 19, and Next on 19 offers completion although the 18 questions
// between were not visited.
void TestQuiz::backFromFirstGoesToLast()
{
    Quiz& quiz = m_h->quiz();
    m_h->answer(false, false);
    m_h->press(quiz.backButton());
    QCOMPARE(quiz.curQn(), 19);
    QCOMPARE(quiz.counter()->markup(), QStringLiteral("<p><b>20   of   20</b></p>"));
    QVERIFY(m_h->waitArmed(quiz));
    // Question 1 kept its choice, and its capture.
    QVERIFY(!quiz.records().screenShotArray.at(0).isNull());
    m_h->answer(true, false);
    m_h->press(quiz.nextButton());
    QVERIFY(quiz.alertUp());
    // Tells the two alerts apart: the last question has a choice, so this is the completion alert.
    QVERIFY(!quiz.radioButtonAlertUp());
}

void TestQuiz::gradingLocksAndGivesFeedback()
{
    Quiz& quiz = m_h->quiz();
    m_h->answer(false, true);
    // Here "no" means graded wrong, "yes" graded right and an empty string not graded yet. The lab
    // differs: its flags start out as "no".
    QCOMPARE(quiz.ansrdFlag().at(0), QStringLiteral("no"));
    QVERIFY(!quiz.checkAnswerButton()->isEnabled());
    for (RadioButton* radio : quiz.radioButtons())
        QVERIFY(!radio->isEnabled());
    QVERIFY(quiz.feedbackBox()->isVisible());
    QVERIFY(!quiz.checkMark()->isVisible());
    const QString right = quiz.records().correctAnswers.at(0);
    QCOMPARE(shownText(quiz.feedbackField()),
             QStringLiteral("Incorrect\nThe correct answer is:\n") + right);
    QCOMPARE(quiz.feedbackBox()->y(), quiz.checkAnswerButton()->y() + 60);
    // A locked question takes no other choice.
    const QString given = quiz.records().usrAnswers.at(0);
    // Presses the right choice after a wrong one was graded; if the lock failed, both the recorded
    // answer and the score could change.
    m_h->press(quiz.radioButtons().at(quiz.correctIndx()));
    QCOMPARE(quiz.records().usrAnswers.at(0), given);
    QCOMPARE(quiz.records().numCorrectAns.at(0), 0);

    QVERIFY(m_h->waitArmed(quiz));
    m_h->press(quiz.nextButton());
    QVERIFY(m_h->waitArmed(quiz));
    m_h->answer(true, true);
    QCOMPARE(quiz.ansrdFlag().at(1), QStringLiteral("yes"));
    // A right answer is recorded as "--" and a wrong one by its text, in the same way as in the
    // lab's results.
    QCOMPARE(quiz.records().usrAnswers.at(1), QStringLiteral("--"));
    QVERIFY(quiz.checkMark()->isVisible());
    QCOMPARE(shownText(quiz.feedbackField()).trimmed(), QStringLiteral("Correct!"));
}

void TestQuiz::completionCancelKeepsEverything()
{
    Quiz& quiz = m_h->quiz();
    // Graded wrong on odd questions; question 3 chosen and never graded.
    for (int q = 0; q < 20; ++q) {
        QVERIFY(m_h->waitArmed(quiz));
        // Index 0 is graded right, 1 graded wrong, and 2 is chosen right but left ungraded; from 3
        // on, right and wrong alternate and are graded.
        m_h->answer(q % 2 == 0, q != 2);
        m_h->press(quiz.nextButton());
    }
    QVERIFY(quiz.alertUp());
    QCOMPARE(shownText(quiz.alert()->titleField()), QStringLiteral("QUIZ COMPLETE"));
    // The three lists are copied before Cancel, so the comparisons show that returning to question
    // 1 alters none of them.
    const QStringList answers = quiz.records().usrAnswers;
    const QStringList clicks = quiz.usrClickArray();
    const QStringList flags = quiz.ansrdFlag();
    m_h->press(quiz.alert()->cancel());
    QCOMPARE(quiz.curQn(), 0);
    QCOMPARE(quiz.records().usrAnswers, answers);
    QCOMPARE(quiz.usrClickArray(), clicks);
    QCOMPARE(quiz.ansrdFlag(), flags);
    // Question 1 shows its choice, locked, with its feedback.
    QVERIFY(quiz.radioButtons().at(clicks.at(0).toInt())->isChecked());
    QVERIFY(!quiz.radioButtons().at(0)->isEnabled());
    QVERIFY(quiz.feedbackBox()->isVisible());
    // Question 3 shows its choice, still open to change.
    QVERIFY(m_h->waitArmed(quiz));
    m_h->press(quiz.nextButton());
    QVERIFY(m_h->waitArmed(quiz));
    m_h->press(quiz.nextButton());
    QVERIFY(m_h->waitArmed(quiz));
    QCOMPARE(quiz.curQn(), 2);
    QVERIFY(quiz.radioButtons().at(clicks.at(2).toInt())->isChecked());
    QVERIFY(quiz.checkAnswerButton()->isEnabled());
    QVERIFY(!quiz.feedbackBox()->isVisible());
    // Swaps the right choice for a wrong one on the open question. The recorded answer follows at
    // once, without leaving the question.
    m_h->answer(false, false);
    QVERIFY(quiz.records().usrAnswers.at(2).startsWith(u"Wrong"));
}

// Submit has to grade choices that were not checked. Question 1 is right, question 2 wrong and the
// other 18 right, which makes 19.
void TestQuiz::choiceNeverGradedCounts()
{
    Quiz& quiz = m_h->quiz();
    // Questions 1 and 2 chosen without Check Answer, right and wrong; the rest right.
    m_h->answer(true, false);
    m_h->press(quiz.nextButton());
    QVERIFY(m_h->waitArmed(quiz));
    m_h->answer(false, false);
    m_h->press(quiz.nextButton());
    answerToEnd();
    m_h->press(quiz.alert()->submit());
    QVERIFY(!quiz.isVisible());
    ResultSummary& summary = m_h->summary();
    QVERIFY(summary.isVisible());
    QVERIFY(summary.curShown());
    QCOMPARE(summary.results().numCorrect, 19);
    QCOMPARE(summary.results().totalQs, 20);
    QCOMPARE(summary.results().actS, QStringLiteral("Quiz"));
    QCOMPARE(summary.results().modS, QStringLiteral("A"));
    // The unchecked right choice ends up with the same "--" as a checked one.
    QCOMPARE(summary.results().usrAnswers.at(0), QStringLiteral("--"));
    QVERIFY(summary.results().usrAnswers.at(1).startsWith(u"Wrong"));
    QVERIFY(summary.takeQuizAgain()->isVisible());
    QVERIFY(!summary.takeLabAgain()->isVisible());
    QCOMPARE(summary.reportMC_Array().size(), 20);
    QVERIFY(shownText(summary.reportMC_Array().at(1)->resultField()).startsWith(u"You answered"));
}

// Answers index 0, wraps back to 19 and hands in from there, which leaves 1 to 18 unanswered and a
// score of 2.
void TestQuiz::skippedQuestionIsUnanswered()
{
    Quiz& quiz = m_h->quiz();
    m_h->answer(true, true);
    m_h->press(quiz.backButton());
    QVERIFY(m_h->waitArmed(quiz));
    m_h->answer(true, true);
    m_h->press(quiz.nextButton());
    m_h->press(quiz.alert()->submit());
    const ResultSummary& summary = m_h->summary();
    QCOMPARE(summary.results().numCorrect, 2);
    for (int k = 1; k < 19; ++k) {
        QCOMPARE(summary.results().usrAnswers.at(k), QString());
        QVERIFY(summary.results().reports.at(k).isNull());
        const ReportBlock* block = summary.reportMC_Array().at(k);
        QVERIFY(!block->hasCapture());
        // Without a capture there is nothing to unfold, so the block hides its toggle.
        QVERIFY(!block->toggleButton()->isVisible());
        QVERIFY(shownText(block->resultField()).startsWith(u"You did not provide an answer."));
    }
    QVERIFY(summary.reportMC_Array().at(0)->hasCapture());
    QVERIFY(summary.reportMC_Array().at(19)->hasCapture());
}

void TestQuiz::sameQuizAgainAndNewQuiz()
{
    Quiz& quiz = m_h->quiz();
    const QList<QDomElement> rows = quiz.records().randomQsDB;
    // Holds the choices of each question in their shuffled order. Taking the same quiz again must
    // bring back this order too, not just the same questions.
    const QList<QList<QDomElement>> choices = quiz.arrayQzQns();
    answerToEnd([](int q) { return q % 3 == 0; });
    m_h->press(quiz.alert()->submit());
    ResultSummary& summary = m_h->summary();

    m_h->press(summary.takeQuizAgain());
    QVERIFY(!summary.isVisible());
    QVERIFY(!summary.curShown());
    // The report blocks belong to one showing of the summary and are dropped when it closes.
    QVERIFY(summary.reportMC_Array().isEmpty());
    QVERIFY(quiz.isVisible());
    QCOMPARE(quiz.curQn(), 0);
    QCOMPARE(quiz.records().randomQsDB, rows);
    QCOMPARE(quiz.arrayQzQns(), choices);
    // Twenty empty strings: the lists are cleared but keep one place per question, so indexing by
    // question still works.
    QCOMPARE(quiz.usrClickArray(), QStringList(20));
    QCOMPARE(quiz.ansrdFlag(), QStringList(20));
    QCOMPARE(quiz.records().usrAnswers, QStringList(20));
    QCOMPARE(quiz.records().numCorrectAns, QList<int>(20, 0));
    QVERIFY(std::all_of(quiz.records().screenShotArray.begin(),
                        quiz.records().screenShotArray.end(),
                        [](const QImage& image) { return image.isNull(); }));
    QVERIFY(m_h->waitArmed(quiz));
    // The first question was graded in the earlier run, so this shows that its lock and feedback
    // are gone.
    QVERIFY(quiz.checkAnswerButton()->isEnabled());
    QVERIFY(!quiz.feedbackBox()->isVisible());

    answerToEnd();
    m_h->press(quiz.alert()->submit());
    QCOMPARE(summary.results().numCorrect, 20);
    m_h->press(summary.takeNewQuiz());
    QVERIFY(!summary.curShown());
    // A new draw may contain old rows; it has to differ in at least one place or in order.
    QVERIFY(quiz.records().randomQsDB != rows);
    QCOMPARE(quiz.records().count(), 20);
    QCOMPARE(quiz.records().usrAnswers, QStringList(20));
}

void TestQuiz::smallPool()
{
    Quiz& quiz = m_h->quiz();
    QVERIFY(m_h->start(quizFile(quizRows(3, 2))));
    QCOMPARE(quiz.records().count(), 5);
    QCOMPARE(quiz.counter()->markup(), QStringLiteral("<p><b>1   of   5</b></p>"));
    // The one wrong answer is on the last question, index 4, so 4 of 5 are right.
    answerToEnd([](int q) { return q == 4; });
    m_h->press(quiz.alert()->submit());
    QCOMPARE(m_h->summary().results().totalQs, 5);
    QCOMPARE(m_h->summary().results().numCorrect, 4);
    QCOMPARE(m_h->summary().reportMC_Array().size(), 5);
}

void TestQuiz::rowsWithoutChoicesAreNotDrawn()
{
    Quiz& quiz = m_h->quiz();
    QList<QuizRow> rows = quizRows(20, 6);
    // Takes the choices from every second one of 26 rows. The 13 left are fewer than a full quiz
    // of 20, so they must all be drawn and the count is exactly 13.
    for (int i = 0; i < rows.size(); i += 2)
        rows[i].choices.clear();
    QVERIFY(m_h->start(quizFile(rows)));
    QCOMPARE(quiz.records().count(), 13);
    for (const QDomElement& row : quiz.records().randomQsDB)
        QVERIFY(!row.firstChildElement("mc").firstChildElement().isNull());
}

void TestQuiz::emptyPoolAndNoFile()
{
    Quiz& quiz = m_h->quiz();
    // A file without rows is an activity with no questions and says so. A null document, further
    // down, means no file: it shows no message and question marks in the counter.
    quiz.reloadQz(record(), quizFile({}));
    QCOMPARE(quiz.records().count(), 0);
    QCOMPARE(shownText(quiz.questionField()),
             QStringLiteral("There are no questions for this activity."));
    QVERIFY(quiz.radioButtons().isEmpty());
    QVERIFY(!quiz.checkAnswerButton()->isVisible());
    m_h->press(quiz.nextButton());
    m_h->press(quiz.backButton());
    m_h->key(Qt::Key_Return);
    QVERIFY(!quiz.alertUp());
    // Coming back from a summary with nothing drawn must not bring up questions either.
    quiz.backFromSummary(true);
    QCOMPARE(quiz.records().count(), 0);

    quiz.reloadQz(record(), QDomDocument());
    QCOMPARE(shownText(quiz.questionField()), QString());
    QCOMPARE(quiz.counter()->markup(), QStringLiteral("<p>  ?\?   of   ?\?</p>"));
    m_h->press(quiz.nextButton());
    QVERIFY(!quiz.alertUp());
}

void TestQuiz::keyboard()
{
    Quiz& quiz = m_h->quiz();
    m_h->key(Qt::Key_Return);
    QVERIFY(quiz.radioButtonAlertUp());
    // Keys do not reach a covered view.
    m_h->key(Qt::Key_2);
    // -1 stands for no choice made on the current question.
    QCOMPARE(quiz.usrClikIdx(), -1);
    m_h->press(quiz.alert()->cancel());

    m_h->key(Qt::Key_3);
    // Number keys count from 1 and choices from 0, so key 3 selects index 2. Key 9 lies beyond the
    // four choices and leaves the selection alone.
    QCOMPARE(quiz.usrClikIdx(), 2);
    QVERIFY(quiz.radioButtons().at(2)->isChecked());
    m_h->key(Qt::Key_9);
    QCOMPARE(quiz.usrClikIdx(), 2);
    m_h->key(Qt::Key_1);
    QCOMPARE(quiz.usrClikIdx(), 0);
    m_h->key(Qt::Key_Enter);
    // Whether choice 1 is right depends on the shuffle, so the test asks just for some grade.
    // Enter grades the chosen answer and stays on the question; the Return after it moves on.
    QCOMPARE(quiz.ansrdFlag().at(0).isEmpty(), false);
    QCOMPARE(quiz.curQn(), 0);
    m_h->key(Qt::Key_Return);
    QCOMPARE(quiz.curQn(), 1);
    // A hidden quiz hears nothing.
    quiz.hide();
    QVERIFY(m_h->waitArmed(quiz));
    m_h->key(Qt::Key_1);
    // The quiz stands on question 2, which has no choice yet, so the value stays -1 if the key was
    // ignored.
    QCOMPARE(quiz.usrClikIdx(), -1);
}

void TestQuiz::resizeKeepsChoicesAndFrame()
{
    Quiz& quiz = m_h->quiz();
    m_h->answer(false, false);
    const int chosen = quiz.usrClikIdx();
    m_h->stage().resize({1200, 900});
    // The layout does not follow the stage by itself here: the quiz is told to resize after the
    // stage has its new size.
    quiz.resizeQz();
    QCOMPARE(quiz.usrClikIdx(), chosen);
    QVERIFY(quiz.radioButtons().at(chosen)->isChecked());
    QVERIFY(m_h->waitArmed(quiz));
    // Leaving the question takes the capture, by now at the new stage size: 1190 × 0.85 = 1011.5
    // is rounded up to 1012, and 768 × 0.85 = 652.8 up to 653.
    m_h->press(quiz.nextButton());
    QCOMPARE(quiz.curQn(), 1);
    // The capture follows the stage: ceil((W - 10) × 0.85) by ceil((H - 65 - 67) × 0.85).
    QCOMPARE(quiz.records().screenShotArray.at(0).size(), QSize(1012, 653));
}

void TestQuiz::highlightToggle()
{
    Quiz& quiz = m_h->quiz();
    m_h->press(quiz.highlightOnButton());
    QVERIFY(!quiz.highlightOn());
    QVERIFY(quiz.highlightOffButton()->isVisible());
    m_h->press(quiz.highlightOffButton());
    QVERIFY(quiz.highlightOn());
    // Highlighting is switched off for question 1 alone; moving on turns it back on.
    m_h->press(quiz.highlightOnButton());
    m_h->answer(true, false);
    m_h->press(quiz.nextButton());
    QVERIFY(quiz.highlightOn());
}

// A skeleton region shows as module "A" in the image views too, and alerts cover the shell.
void TestQuiz::entryContextReachesViewsAndAlerts()
{
    Quiz& quiz = m_h->quiz();
    // The scene owns the shell once it is added, so an early return from a failed check does not
    // leak it.
    auto* shell = new Common;
    m_h->stage().main().scene()->addItem(shell);
    EntryContext context;
    context.whichLinkClicked = EntryContext::AXIAL;
    context.overlayHost = shell;
    // The context is set before the reload, because the reload makes the image views that have to
    // take it over.
    quiz.setEntryContext(context);
    LinkRecord other = record();
    // The record says M, so an A in the view can come from the entry context and not from the
    // record.
    other.pprnId = QStringLiteral("M");
    quiz.reloadQz(other, quizFile(quizRows(20, 4)));
    QVERIFY(m_h->waitArmed(quiz));
    QCOMPARE(quiz.currentView()->mod(), QStringLiteral("A"));
    // No choice has been made, so Next is a quick way to raise an alert.
    m_h->press(quiz.nextButton());
    QCOMPARE(quiz.alert()->parentItem(), shell);
    m_h->press(quiz.alert()->cancel());
    // Must hold before the shell is deleted: deleting a graphics item deletes its children, and an
    // alert still attached would go with it.
    QVERIFY(!quiz.alert()->parentItem());
    delete shell;
}

// Pairs the size of the stored picture with the size that should be shown, where 0 by 0 means not
// shown. The last row is one pixel over ten times the mark's height while its width is normal, so
// height is limited on its own.
void TestQuiz::checkMarkOnlyOfItsOwnSize_data()
{
    QTest::addColumn<QSize>("picture");
    QTest::addColumn<QSize>("shown");
    QTest::newRow("the mark") << QSize(15, 15) << QSize(15, 15);
    QTest::newRow("ten times the mark") << QSize(150, 150) << QSize(150, 150);
    QTest::newRow("a large picture") << QSize(4000, 4000) << QSize(0, 0);
    QTest::newRow("too tall") << QSize(15, 151) << QSize(0, 0);
}

// The mark is decoded on the interface thread and kept for good: a large picture in its place
// is not decoded at all.
void TestQuiz::checkMarkOnlyOfItsOwnSize()
{
    QFETCH(QSize, picture);
    QFETCH(QSize, shown);
    // The quiz from init() has already looked for its mark, so a second harness is needed to test
    // another file.
    m_h.reset();
    ContentFolder content;
    QImage mark(picture, QImage::Format_RGB32);
    mark.fill(Qt::darkGreen);
    QBuffer jpeg;
    jpeg.open(QIODevice::WriteOnly);
    QVERIFY(mark.save(&jpeg, "JPG"));
    // The file has to be in the folder before the harness is built on it.
    content.write(Quiz::CHECK_MARK_FILE, jpeg.data());
    QuizHarness h(content.path());
    // Lets background work finish first, so the size is not read too early.
    QVERIFY(TestSupport::settleWorkers());
    // An item without a picture has a null pixmap, whose size is 0 by 0, as the refused rows
    // expect.
    QCOMPARE(h.quiz().checkMark()->pixmap().size(), shown);
}

// The moc output below defines the meta-object through which Qt Test finds the slots and pairs a
// test with the function of the same name ending in _data.
QTEST_MAIN(TestQuiz)
#include "tst_quiz.moc"
