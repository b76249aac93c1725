/*
 * Takes a video quiz through its questions by clicks on a test stage and checks its records,
 * counter, feedback and summary. Before each test init() builds a new content folder, stage, view,
 * player and summary, with the clock speed at 0 and a fixed random seed. A test loads a generated
 * file through start(), which waits until the buttons are armed, and waits again after moving to
 * another question before it clicks on. Clicks on Next made earlier leave the question where it
 * is.
 */
#include "ContentFolder.h"
#include "TestSupport.h"
#include "app/Osmira3.h"
#include "assess/Animations.h"
#include "assess/RadioButton.h"
#include "assess/ResultSummary.h"
#include "assets/Asset.h"
#include "core/Alert.h"
#include "media/MoviePlayBack.h"
#include "util/Clock.h"
#include "util/Random.h"
#include "util/TextField.h"
#include "util/Xml.h"

#include <QGraphicsScene>
#include <QTest>

using namespace TestSupport;

namespace {

// Rows take these in turn by row number modulo 3, so row 4 plays the second one.
const QStringList VIDEOS = {QStringLiteral("deltoid.mp4"), QStringLiteral("masseter.mp4"),
                            QStringLiteral("biceps_brachii.mp4")};

// rows q elements; row i asks "Question i", plays one of the sample videos (or a missing one),
// and has the correct choice "Right i" between two wrong ones.
QDomDocument quizFile(int rows, const QString& video = {})
{
    QString xml = QStringLiteral("<aq mod=\"A\" sys=\"A_1\" r=\"A_1_0\">");
    for (int i = 0; i < rows; ++i) {
        // The row number fills four places at once, which makes each text unique to its row. The
        // right choice is in the middle, at index 1, and the tests rely on that place.
        xml += QStringLiteral("<q an=\"%1\"><txt><![CDATA[Question %2]]></txt><mc>"
                              "<ic>Wrong %2a</ic><c>Right %2</c><ic>Wrong %2b</ic></mc></q>")
                   .arg(video.isEmpty() ? VIDEOS.at(i % VIDEOS.size()) : video)
                   .arg(i);
    }
    return *Xml::parse((xml + QStringLiteral("</aq>")).toUtf8());
}

// A row without a txt element falls back to a null element instead of reading past the end of the
// list.
QString questionOf(const QDomElement& row)
{
    return Xml::firstText(Xml::childElements(row, QStringLiteral("txt")).value(0));
}

} // namespace

class TestAnimations : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void init();
    void cleanup();
    void drawsTenDistinctRows();
    void aShortFileAsksWhatItHas();
    void choicesInFileOrderGradedByCheckAnswer();
    void backAndNextWaitForTheVideoAndStopAtTheEnds();
    void completionAndTheSummary();
    void sameQuizAgainKeepsItsQuestions();
    void aMissingVideoStillLetsTheStudentGoOn();

private:
    void start(const QDomDocument& file);
    // Allows fifteen seconds, as arming waits for the video of the question.
    bool waitArmed() const
    {
        return waitFor([this] { return m_view->buttonsArmed(); }, 15000);
    }
    void press(QGraphicsItem* item) const { click(m_stage->main(), item); }

    std::unique_ptr<ContentFolder> m_content;
    std::unique_ptr<TestStage> m_stage;
    // Plain pointers to items that are put in the stage's scene; cleanup() deletes them while that
    // scene still exists.
    Animations* m_view = nullptr;
    ResultSummary* m_summary = nullptr;
};

// The folder is filled before the stage is built on its path. Clock speed and random seed are
// static state, so they are set for each test and not inherited from the one before.
void TestAnimations::init()
{
    Clock::setSpeed(0);
    Random::seed(7);
    m_content = std::make_unique<ContentFolder>();
    m_content->write(QStringLiteral("config.xml"), "<config/>");
    m_content->copyFromSample(QStringLiteral("animations"));
    m_stage = std::make_unique<TestStage>(m_content->path());
    m_view = new Animations;
    m_view->setY(65);
    m_stage->main().scene()->addItem(m_view);
    auto* player = new MoviePlayBack;
    // The name by which aMissingVideoStillLetsTheStudentGoOn finds the player below the view.
    player->setObjectName(QStringLiteral("videoPlay"));
    m_view->setPlayer(player);
    m_summary = new ResultSummary;
    m_summary->setY(65);
    m_summary->hide();
    m_stage->main().scene()->addItem(m_summary);
    // The view needs the summary before a test completes the quiz, since submitting hands the
    // results to it.
    m_view->setSummary(m_summary);
}

// The items go first: the scene owns them and would delete them with the stage, leaving these
// pointers to be deleted a second time. The folder goes after the stage that was opened on it.
void TestAnimations::cleanup()
{
    delete m_view;
    delete m_summary;
    m_stage.reset();
    m_content.reset();
    Clock::setSpeed(1);
}

// The link record is left empty, as these tests look at the questions only. A failed check returns
// from this helper alone; the calling test runs on with the failure recorded.
void TestAnimations::start(const QDomDocument& file)
{
    m_view->reloadAn({}, file);
    QVERIFY(waitArmed());
}

void TestAnimations::drawsTenDistinctRows()
{
    start(quizFile(14));
    const QList<QDomElement>& drawn = m_view->records().randomQsDB;
    QCOMPARE(drawn.size(), 10);
    QStringList questions;
    for (const QDomElement& row : drawn)
        questions << questionOf(row);
    // Row texts are unique, so ten must remain if no row was drawn twice.
    questions.removeDuplicates();
    QCOMPARE(questions.size(), 10);
    QCOMPARE(m_view->counter()->markup(), QStringLiteral("<p>1   of   10</p>"));
    QCOMPARE(m_view->questionField()->toPlainText(), questionOf(drawn.first()));
}

void TestAnimations::aShortFileAsksWhatItHas()
{
    start(quizFile(4));
    QCOMPARE(m_view->records().count(), 4);
    // The index of the last question, not the number of questions: four rows give 3.
    QCOMPARE(m_view->numQns(), 3);
    QCOMPARE(m_view->counter()->markup(), QStringLiteral("<p>1   of   4</p>"));
}

void TestAnimations::choicesInFileOrderGradedByCheckAnswer()
{
    start(quizFile(10));
    // The drawing decides which row comes first, so its number is read from the text: "Question "
    // has nine characters, and "Question 12" gives 12.
    const int n = questionOf(m_view->records().randomQsDB.at(0)).mid(9).toInt();
    auto choice = [this](int i) {
        return findView<TextField>(m_view, QStringLiteral("choice%1_tf").arg(i))->toPlainText();
    };
    // These three hold only if the choices are not shuffled, since the file has the right one
    // between the wrong ones.
    QCOMPARE(choice(0), QStringLiteral("Wrong %1a").arg(n));
    QCOMPARE(choice(1), QStringLiteral("Right %1").arg(n));
    QCOMPARE(choice(2), QStringLiteral("Wrong %1b").arg(n));

    // A press records nothing; Check Answer grades the choice.
    press(m_view->radioButtons().at(2));
    QVERIFY(m_view->radioButtons().at(2)->isChecked());
    QCOMPARE(m_view->records().usrAnswers.at(0), QString());
    press(m_view->checkAnswerButton());
    QCOMPARE(m_view->ansrdFalg().at(0), QStringLiteral("no"));
    QCOMPARE(m_view->records().usrAnswers.at(0), QStringLiteral("Wrong %1b").arg(n));
    QVERIFY(m_view->feedbackField()->toPlainText().contains(QStringLiteral("Right %1").arg(n)));
    QVERIFY(!m_view->checkAnswerButton()->isEnabled());
    QVERIFY(m_view->feedbackBox()->isVisible());

    // Check Answer without a choice: not answered, the correct answer shown.
    press(m_view->nextButton());
    QVERIFY(waitArmed());
    press(m_view->checkAnswerButton());
    QCOMPARE(m_view->ansrdFalg().at(1), QStringLiteral("no"));
    QCOMPARE(m_view->records().usrAnswers.at(1), QString());
    QVERIFY(m_view->feedbackField()->toPlainText().startsWith(QStringLiteral("Incorrect")));
    // An alert without a parent item is not on screen, so grading without a choice brings up no
    // warning.
    QVERIFY(m_view->alert()->parentItem() == nullptr);

    press(m_view->nextButton());
    QVERIFY(waitArmed());
    press(m_view->radioButtons().at(1));
    press(m_view->checkAnswerButton());
    // A right answer is recorded as two hyphens in place of its text, while a wrong one is kept as
    // written.
    QCOMPARE(m_view->records().usrAnswers.at(2), QStringLiteral("--"));
    // Three questions are graded by now: one wrong, one without a choice and this one right.
    QCOMPARE(m_view->numCorrect(), 1);
    QCOMPARE(m_view->feedbackField()->toPlainText(), QStringLiteral("Correct!"));

    // Back to a graded question: locked, with its feedback; to an ungraded one: nothing chosen.
    press(m_view->backButton());
    QVERIFY(waitArmed());
    QVERIFY(!m_view->checkAnswerButton()->isEnabled());
    QVERIFY(m_view->feedbackBox()->isVisible());
}

void TestAnimations::backAndNextWaitForTheVideoAndStopAtTheEnds()
{
    // Loads the file directly, because start() would wait until the buttons are armed and this
    // test has to click before that.
    m_view->reloadAn({}, quizFile(10));
    QVERIFY(!m_view->buttonsArmed());
    press(m_view->nextButton());
    QCOMPARE(m_view->curQn(), 0);
    QVERIFY(waitArmed());
    // The first question has nothing before it, so Back leaves the index at 0.
    press(m_view->backButton());
    QCOMPARE(m_view->curQn(), 0);
    press(m_view->radioButtons().at(0));
    press(m_view->nextButton());
    QCOMPARE(m_view->curQn(), 1);
    QVERIFY(waitArmed());
    press(m_view->backButton());
    QVERIFY(waitArmed());
    QCOMPARE(m_view->curQn(), 0);
    // Going back to an ungraded question shows no choice, although one was chosen.
    for (const RadioButton* radio : m_view->radioButtons())
        QVERIFY(!radio->isChecked());
}

void TestAnimations::completionAndTheSummary()
{
    start(quizFile(3));
    for (int q = 0; q < 3; ++q) {
        // Only the first question is answered and graded; the other two are passed with Next
        // alone.
        if (q == 0) {
            press(m_view->radioButtons().at(1));
            press(m_view->checkAnswerButton());
        }
        press(m_view->nextButton());
        // No wait after the third Next: it brings up the alert and does not move on, so no new
        // question is armed.
        if (q < 2)
            QVERIFY(waitArmed());
    }
    QVERIFY(m_view->alertUp());
    QCOMPARE(m_view->curQn(), 2);
    // Cancel must leave the student on the last question, from where a second Next asks again.
    press(m_view->alert()->cancel());
    QVERIFY(!m_view->alertUp());
    QCOMPARE(m_view->curQn(), 2);

    press(m_view->nextButton());
    press(m_view->alert()->submit());
    QVERIFY(!m_view->isVisible());
    QVERIFY(m_summary->curShown());
    const ResultSummary::Results& results = m_summary->results();
    QCOMPARE(results.numCorrect, 1);
    QCOMPARE(results.totalQs, 3);
    QCOMPARE(results.actS, QStringLiteral("Quiz"));
    // One entry for each question in order: the right answer's mark, then two empty strings for
    // the questions passed by.
    QCOMPARE(results.usrAnswers, QStringList({QStringLiteral("--"), QString(), QString()}));
    QCOMPARE(results.reports.size(), 3);
    for (const QImage& capture : results.reports) {
        QVERIFY(!capture.isNull());
        // ceil((1024 - 10) * 0.85) by ceil((768 - 65 - 67) * 0.85)
        QCOMPARE(capture.size(), QSize(862, 541));
    }
}

void TestAnimations::sameQuizAgainKeepsItsQuestions()
{
    start(quizFile(14));
    const QList<QDomElement> first = m_view->records().randomQsDB;
    press(m_view->radioButtons().at(1));
    press(m_view->checkAnswerButton());
    // Calls the view as the summary would: false keeps the drawn rows and clears the answers, true
    // draws anew.
    m_view->backFromSummary(false);
    QVERIFY(waitArmed());
    // Elements compare equal only when they refer to the same node of the document, so this checks
    // both the rows and their order.
    QCOMPARE(m_view->records().randomQsDB, first);
    QCOMPARE(m_view->numCorrect(), 0);
    QCOMPARE(m_view->ansrdFalg().at(0), QString());
    QVERIFY(m_view->checkAnswerButton()->isEnabled());
    m_view->backFromSummary(true);
    QVERIFY(waitArmed());
    // Ten of fourteen rows in a random order could repeat by chance, but the seed set in init()
    // makes the result the same on each run.
    QVERIFY(m_view->records().randomQsDB != first);
}

void TestAnimations::aMissingVideoStillLetsTheStudentGoOn()
{
    // Passing start() is half of the test: the buttons get armed although the player has failed.
    start(quizFile(2, QStringLiteral("no_such_muscle.mp4")));
    auto* player = findView<MoviePlayBack>(m_view, QStringLiteral("videoPlay"));
    QVERIFY(player);
    QVERIFY(player->failed());
    press(m_view->nextButton());
    QVERIFY(waitArmed());
    QCOMPARE(m_view->curQn(), 1);
}

// The class is declared in a source file, so the generated meta-object code has to be included
// after it.
QTEST_MAIN(TestAnimations)
#include "tst_animations.moc"
