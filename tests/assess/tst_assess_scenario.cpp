/*
 * Runs the application on its sample content and works it as a student would, with clicks and
 * typed keys, from opening a region to the summaries. Each test routes a link to the region,
 * clicks an activity's tab and waits for each question to settle before acting on it. What was
 * done is then compared with the activity's records, the summary's texts and, for captures, a
 * picture of the scene drawn here. The fixed random seed keeps the drawn questions the same from
 * run to run.
 */
#include "AssessFixture.h"
#include "app/App.h"
#include "app/DeepLink.h"
#include "app/Osmira3.h"
#include "assess/AnswerField.h"
#include "assess/Lab.h"
#include "assess/Quiz.h"
#include "assess/RadioButton.h"
#include "assess/ReportBlock.h"
#include "assess/ResultSummary.h"
#include "assets/Asset.h"
#include "core/Alert.h"
#include "core/Router.h"
#include "nav/Display.h"
#include "nav/Shell.h"
#include "util/Clock.h"
#include "util/Random.h"
#include "util/TextField.h"

#include <QPainter>
#include <QTest>
#include <cmath>

using namespace TestSupport;
using AssessFixture::shownText;

// A student opens a region of module A on the sample content and takes its quiz and its lab
// practical through to their summaries, then again, then anew.
class TestAssessScenario : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void init();
    void cleanup();
    void quizThroughTwentyQuestions();
    void labPracticalWithTypedAnswers();
    void captureShowsTheQuestionAsLeft();

private:
    // Looked up through the shell on each call, so it may be used only once init() has seen the
    // stage ready.
    nav::Display* display() const { return Osmira3::shellObject->display(); }
    void click(const QGraphicsItem* item) { TestSupport::click(m_stage->main(), item); }
    void openRegion();
    bool waitArmed(const AssessmentView& view) const;
    std::unique_ptr<TestStage> m_stage;
};

// Returns only when the stage reports ready, because the tests read the application's data
// straight away.
void TestAssessScenario::init()
{
    Clock::setSpeed(0);
    Random::seed(2026);
    m_stage = std::make_unique<TestStage>(sampleContent());
    QVERIFY(m_stage->waitUntilReady());
}

void TestAssessScenario::cleanup()
{
    m_stage.reset();
    Clock::setSpeed(1);
}

// Looks the region up in the loaded data and sends its record along the route a module link takes.
// It then waits until the display is shown, as the tab clicks that follow need it there.
void TestAssessScenario::openRegion()
{
    QString error;
    const auto record =
        DeepLink::recordFor(m_stage->app()->xData(), QStringLiteral("A_1_0"), std::nullopt, &error);
    // A failed lookup prints the reason that came back with it, and the record is not used.
    QVERIFY2(record, qPrintable(error));
    Router::route(Router::ON_MODULE_LINK_CLICK, QVariant::fromValue(*record));
    QVERIFY(waitFor([this] { return isShown(display()); }, 10000));
}

bool TestAssessScenario::waitArmed(const AssessmentView& view) const
{
    // The view of the question before has to be gone too, or a click could come while both are
    // present.
    return waitFor([&view] { return view.buttonsArmed() && !view.oldView(); }, 10000);
}

void TestAssessScenario::quizThroughTwentyQuestions()
{
    openRegion();
    click(display()->tabButton(nav::Display::QuizTab));
    Quiz* quiz = display()->quiz();
    QVERIFY(isShown(quiz));
    QCOMPARE(quiz->records().count(), 20);
    // Every third question wrong, every fifth chosen right but never graded.
    int right = 0;
    for (int q = 0; q < 20; ++q) {
        QVERIFY(waitArmed(*quiz));
        QCOMPARE(quiz->counter()->markup(),
                 QStringLiteral("<p><b>%1   of   20</b></p>").arg(q + 1));
        // Questions 0, 3, 6 and so on up to 18 are wrong: seven of twenty, which leaves the 13
        // right answers checked below.
        const bool wrong = q % 3 == 0;
        const int n = int(quiz->radioButtons().size());
        click(quiz->radioButtons().at(wrong ? (quiz->correctIndx() + 1) % n : quiz->correctIndx()));
        // Questions 4, 9, 14 and 19 are left ungraded. Three of them hold the right choice, so the
        // score of 13 is reached only if Next counts a choice that was never graded.
        if (q % 5 != 4)
            click(quiz->checkAnswerButton());
        right += wrong ? 0 : 1;
        click(quiz->nextButton());
    }
    // The last click on Next in the loop asks for confirmation instead of moving on.
    QVERIFY(quiz->alertUp());
    click(quiz->alert()->submit());
    ResultSummary* summary = display()->sum_quiz();
    QVERIFY(isShown(summary));
    QVERIFY(!isShown(quiz));
    QCOMPARE(right, 13);
    QCOMPARE(shownText(summary->scoreField()),
             QStringLiteral("You scored 65% correct by answering 13 of 20 questions correctly."));
    QCOMPARE(shownText(summary->titleField()), QStringLiteral("Skull"));
    for (int q = 0; q < 20; ++q) {
        const ReportBlock* block = summary->reportMC_Array().at(q);
        const QString text = shownText(block->resultField());
        QVERIFY2(text.startsWith(q % 3 == 0 ? u"You answered" : u"You correctly answered"),
                 qPrintable(text));
        QVERIFY(text.contains(shownText(block->resultField()).section(u' ', -1)));
        QVERIFY(block->hasCapture());
    }
    click(summary->reportMC_Array().at(0)->toggleButton());
    QVERIFY(summary->reportMC_Array().at(0)->expanded());

    // The same quiz again: the same questions in the same order, nothing answered.
    const QList<QDomElement> rows = quiz->records().randomQsDB;
    click(summary->takeQuizAgain());
    QVERIFY(isShown(quiz));
    QVERIFY(!isShown(summary));
    QCOMPARE(quiz->records().randomQsDB, rows);
    // Twenty empty strings: the list keeps one entry for each question when the answers are
    // cleared.
    QCOMPARE(quiz->records().usrAnswers, QStringList(20));
    for (int q = 0; q < 20; ++q) {
        QVERIFY(waitArmed(*quiz));
        // No answer is graded in this round, so the full score rests on Next alone.
        click(quiz->radioButtons().at(quiz->correctIndx()));
        click(quiz->nextButton());
    }
    click(quiz->alert()->submit());
    QCOMPARE(shownText(summary->scoreField()),
             QStringLiteral("You scored 100% correct by answering 20 of 20 questions correctly."));

    // A new quiz: drawn again.
    click(summary->takeNewQuiz());
    QVERIFY(isShown(quiz));
    // The same twenty rows in another order would pass as well, since the order is part of the
    // comparison.
    QVERIFY(quiz->records().randomQsDB != rows);
    QVERIFY(waitArmed(*quiz));
    QCOMPARE(quiz->counter()->markup(), QStringLiteral("<p><b>1   of   20</b></p>"));
}

void TestAssessScenario::labPracticalWithTypedAnswers()
{
    openRegion();
    click(display()->tabButton(nav::Display::LabTab));
    Lab* lab = display()->lab();
    QVERIFY(isShown(lab));
    QCOMPARE(lab->records().count(), 20);
    QStringList typed;
    for (int q = 0; q < 20; ++q) {
        // The pause after the last answer has to end first; the armed check then applies to the
        // new question.
        QVERIFY(waitFor([lab] { return !lab->pausing(); }));
        QVERIFY(waitArmed(*lab));
        // Read from the drawn row itself, so the test works whichever questions come up.
        const QString accepted = Lab::acceptedAnswers(lab->records().randomQsDB.at(q)).value(0);
        QString answer;
        // Three of each four answers are right in a lenient form and the fourth is wrong, which
        // makes 15 of 20, or 75%.
        switch (q % 4) {
        case 0: // by letter case only
            answer = accepted.toLower();
            break;
        case 1: // without its spaces
            answer = QString(accepted).remove(u' ');
            break;
        case 2: // with a THE in front
            answer = QStringLiteral("The ") + accepted;
            break;
        default: // wrong
            // Counts on none of the drawn questions at these places accepting this word.
            answer = QStringLiteral("femur");
            break;
        }
        typed << answer;
        click(lab->answerField());
        QTest::keyClicks(m_stage->main().viewport(), answer);
        // Checks that the keys reached the field before Return submits its text, so a lost focus
        // is not mistaken for a wrong answer.
        QCOMPARE(lab->answerField()->text(), answer);
        QTest::keyClick(m_stage->main().viewport(), Qt::Key_Return);
    }
    QVERIFY(lab->alertUp());
    click(lab->alert()->submit());
    ResultSummary* summary = display()->sum_lab();
    QVERIFY(isShown(summary));
    QCOMPARE(shownText(summary->scoreField()),
             QStringLiteral("You scored 75% correct by answering 15 of 20 questions correctly."));
    for (int q = 0; q < 20; ++q) {
        const QString text = shownText(summary->reportMC_Array().at(q)->resultField());
        const QString accepted = Lab::acceptedAnswers(lab->records().randomQsDB.at(q)).value(0);
        if (q % 4 == 3) {
            QCOMPARE(
                text,
                QStringLiteral("You answered femur, but the correct answer was %1").arg(accepted));
        } else {
            // The summary names the first accepted answer, not the variant that was typed.
            QCOMPARE(text, QStringLiteral("You correctly answered %1").arg(accepted));
        }
    }

    const QList<QDomElement> rows = lab->records().randomQsDB;
    click(summary->takeLabAgain());
    QVERIFY(isShown(lab));
    QCOMPARE(lab->records().randomQsDB, rows);
    QCOMPARE(lab->answerField()->text(), QString());
    QVERIFY(waitArmed(*lab));
    click(lab->backButton());
    QVERIFY(waitArmed(*lab));
    // The last typed answer belongs to question 19, and 19 % 4 is 3, so this is the wrong one.
    // With the other questions left blank, the score is 0.
    lab->answerField()->setText(typed.last());
    click(lab->continueButton());
    click(lab->alert()->submit());
    QCOMPARE(shownText(summary->scoreField()),
             QStringLiteral("You scored 0% correct by answering 0 of 20 questions correctly."));

    click(summary->takeNewLab());
    QVERIFY(lab->records().randomQsDB != rows);
    // Leaving the running lab practical asks first; EXIT starts it afresh behind its tab.
    click(display()->tabButton(nav::Display::SelfReviewTab));
    QVERIFY(display()->alertUp());
    click(display()->alertWarn()->exit());
    QVERIFY(!isShown(lab));
    // Leaving throws the run away: each of the twenty answers is empty again.
    QCOMPARE(lab->records().usrAnswers, QStringList(20));
}

namespace {

// The tab host drawn as the capture of a question is made: from 60 pixels below its top, scaled
// by 0.85, ceil((W - 10) × 0.85) by ceil((H - 65 - 67) × 0.85) pixels.
QImage reference(const nav::Display* host)
{
    const QSize size(int(std::ceil((1024 - 10) * 0.85)), int(std::ceil((768 - 65 - 67) * 0.85)));
    QImage image(size, QImage::Format_RGB32);
    image.fill(Qt::white);
    QPainter painter(&image);
    // Dividing the picture's size by 0.85 gives the part of the scene to draw, about 1014 by 636
    // units, so the scale is the same both ways. The corner is mapped from the host, as the scene
    // renders in its own coordinates.
    host->scene()->render(&painter, QRectF(QPointF(), QSizeF(size)),
                          QRectF(host->mapToScene(0, 60), QSizeF(size) / 0.85),
                          Qt::IgnoreAspectRatio);
    return image;
}

// The share of pixels that differ by more than a rounding step.
double differing(const QImage& a, const QImage& b)
{
    if (a.size() != b.size())
        return 1;
    qint64 count = 0;
    for (int y = 0; y < a.height(); ++y) {
        for (int x = 0; x < a.width(); ++x) {
            const QRgb p = a.pixel(x, y);
            const QRgb q = b.pixel(x, y);
            const int d = std::abs(qRed(p) - qRed(q)) + std::abs(qGreen(p) - qGreen(q)) +
                          std::abs(qBlue(p) - qBlue(q));
            // The differences of the three colours are added up: 4 in each makes 12 and still
            // passes, 5 in each makes 15 and counts.
            count += d > 12 ? 1 : 0;
        }
    }
    return double(count) / double(a.width() * a.height());
}

} // namespace

// What the capture holds is the screen as the student left the question: the choice made, the
// feedback, and the image as zoomed last, whether it was drawn ahead or on leaving.
void TestAssessScenario::captureShowsTheQuestionAsLeft()
{
    openRegion();
    click(display()->tabButton(nav::Display::QuizTab));
    Quiz* quiz = display()->quiz();
    QVERIFY(waitArmed(*quiz));
    // Lets the event loop run for a moment on the settled question before anything on it changes,
    // so work done ahead has its chance.
    QTest::qWait(50);
    click(quiz->radioButtons().at(quiz->correctIndx()));
    click(quiz->checkAnswerButton());
    // Taken after grading and just before leaving, so the choice and the feedback are both in the
    // picture.
    QImage expected = reference(display());
    click(quiz->nextButton());
    QCOMPARE(quiz->records().screenShotArray.at(0).size(), expected.size());
    // The picture has 862 by 541 pixels, so fewer than about 466 of them may differ.
    QVERIFY(differing(quiz->records().screenShotArray.at(0), expected) < 0.001);

    QVERIFY(waitArmed(*quiz));
    QTest::qWait(50);
    // This time the image is zoomed and a choice is made but not graded, so a capture drawn before
    // these clicks would no longer fit.
    click(quiz->zoomInButton());
    click(quiz->radioButtons().at(0));
    expected = reference(display());
    // Leaving by Back has to store a capture just as Next does, here for the second question, at
    // index 1.
    click(quiz->backButton());
    QVERIFY(differing(quiz->records().screenShotArray.at(1), expected) < 0.001);
}

QTEST_MAIN(TestAssessScenario)
#include "tst_assess_scenario.moc"
