/*
 * Drives the quiz result summary through a test harness and checks its texts, button positions,
 * report blocks, scrolling, tooltip and the calls its buttons make. init() builds a new harness
 * for each test, and open() fills it with 20 generated questions before reloading the summary.
 * Presses and hovers then go through the harness's stage, and what the quiz buttons hand back
 * collects in one Activity object that outlives the harnesses. Expected positions are worked out
 * from the stage size, the 50 pixel collapsed block and the generated image heights, so a change
 * to any of these numbers touches several tests.
 */
#include "AssessFixture.h"
#include "app/Osmira3.h"
#include "assess/AssessedActivity.h"
#include "assess/ReportBlock.h"
#include "assess/ResultSummary.h"
#include "assets/Asset.h"
#include "core/Stage.h"
#include "util/Clock.h"
#include "util/TextField.h"
#include "widgets/ScrollPane.h"

#include <QGraphicsScene>
#include <QSignalSpy>
#include <QTest>

using namespace AssessFixture;

namespace {

// Keeps the flag of each backFromSummary() call in order, so a test can check both how often the
// summary called and with what.
struct Activity : AssessedActivity
{
    virtual ~Activity() = default;
    QList<bool> calls;
    void backFromSummary(bool repeat) override { calls.append(repeat); }
};

// The width of 600 is what the centring test builds its expected x on. A new QImage holds
// undefined pixels, hence the fill.
QImage capture(int height)
{
    QImage image(600, height, QImage::Format_RGB32);
    image.fill(Qt::darkCyan);
    return image;
}

} // namespace

class TestSummary : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void init();
    void cleanup();
    void headerAndButtons();
    void togglesOnlyWithCaptures();
    void expandingMovesTheReportsBelow();
    void resizeKeepsStatesAndCentresCaptures();
    void opensAtTopCollapsed();
    void tooltip();
    void buttonsCallTheActivity();
    void correctAnswerMarkupIsRichText();

private:
    // With true the summary offers the quiz buttons; with false the lab button shows and the quiz
    // one is hidden.
    void open(bool quizButtons = true);
    std::unique_ptr<Harness> m_h;
    Activity m_activity;
};

void TestSummary::init()
{
    // Set before the harness is built, so that whatever it creates already starts at speed 0.
    Clock::setSpeed(0);
    m_h = std::make_unique<Harness>();
    // The activity belongs to the test object, not to the harness, so calls left from one test
    // would otherwise count in the next.
    m_activity.calls.clear();
}

void TestSummary::cleanup()
{
    // The harness goes first, while the clock is still at speed 0 and the activity it was given a
    // pointer to still exists.
    m_h.reset();
    Clock::setSpeed(1);
}

// 20 questions: odd ones right, question 3 unanswered, captures on all but questions 3 and 5.
void TestSummary::open(bool quizButtons)
{
    ResultSummary::Results r;
    r.totalQs = 20;
    for (int q = 0; q < 20; ++q) {
        // q counts from 0, so the right answers are q = 1, 3, ... 19, shown as questions 2, 4, ...
        // 20. That makes 10 of 20, the 50% the header test expects.
        const bool right = q % 2 == 1;
        r.numCorrect += right ? 1 : 0;
        // Two dashes mark a right answer and a null string marks none given; other text is taken
        // as the wrong answer.
        r.usrAnswers << (right    ? QStringLiteral("--")
                         : q == 2 ? QString()
                                  : QStringLiteral("Mandible"));
        r.correctAnswers << QStringLiteral("Orbit %1").arg(q + 1);
        // Each image is one pixel taller than the one before, so a growth in layout can be traced
        // to its question: q = 1 gives 301.
        r.reports << (q == 2 || q == 4 ? QImage() : capture(300 + q));
    }
    ResultSummary& s = m_h->summary();
    s.setResults(r);
    s.setReturnObject(&m_activity);
    s.setTitleSource([] { return QStringLiteral("<p><b>Skull</b></p>"); });
    s.reloadSumry(quizButtons);
}

void TestSummary::headerAndButtons()
{
    open(false);
    const ResultSummary& s = m_h->summary();
    const qreal w = Stage::DStageWidth;
    QCOMPARE(shownText(s.titleField()), QStringLiteral("Skull"));
    QCOMPARE(shownText(s.scoreField()),
             QStringLiteral("You scored 50% correct by answering 10 of 20 questions correctly."));
    // The score text is placed by its bottom edge, which stays at 70, 5 pixels above the pane,
    // whatever the height of the text.
    QCOMPARE(s.scoreField()->y() + s.scoreField()->height(), 70.0);
    QVERIFY(!s.takeQuizAgain()->isVisible());
    QVERIFY(s.takeLabAgain()->isVisible());
    // The buttons are chained from the right: the return button ends 20 pixels from the stage edge
    // and each further one ends 10 pixels left of its neighbour. A wider button therefore shifts
    // those to its left.
    QCOMPARE(s.returnBody()->x(), w - 20 - s.returnBody()->width());
    QCOMPARE(s.takeNewLab()->x(), s.returnBody()->x() - 10 - s.takeNewLab()->width());
    QCOMPARE(s.takeLabAgain()->x(), s.takeNewLab()->x() - 10 - s.takeLabAgain()->width());
    QCOMPARE(s.returnBody()->y(), 10.0);
    QCOMPARE(s.pane()->pos(), QPointF(18, 75));
    QCOMPARE(s.pane()->width(), w - 40);
    QCOMPARE(s.pane()->height(), Stage::DStageHeight - 80 - 140);
    QCOMPARE(s.reportMC_Array().size(), 20);
    QCOMPARE(shownText(s.reportMC_Array().at(0)->titleField()).trimmed(),
             QStringLiteral("Question 1:"));
}

void TestSummary::togglesOnlyWithCaptures()
{
    open();
    const QList<ReportBlock*>& blocks = m_h->summary().reportMC_Array();
    for (int q : {2, 4}) {
        ReportBlock* block = blocks.at(q);
        QVERIFY(!block->toggleButton()->isVisible());
        // Called directly because the button is hidden. Without an image the block has to refuse
        // and keep its collapsed height.
        block->toggle();
        QVERIFY(!block->expanded());
        QCOMPARE(block->height(), 50.0);
    }
    QVERIFY(blocks.at(0)->toggleButton()->isVisible());
    // The type names what the next press will do, not the present state: a collapsed block says
    // expand.
    QCOMPARE(blocks.at(0)->tType(), QStringLiteral("expand"));
    QCOMPARE(shownText(blocks.at(2)->resultField()),
             QStringLiteral("You did not provide an answer. The correct answer was Orbit 3"));
    QCOMPARE(shownText(blocks.at(1)->resultField()),
             QStringLiteral("You correctly answered Orbit 2"));
}

void TestSummary::expandingMovesTheReportsBelow()
{
    open();
    const QList<ReportBlock*>& blocks = m_h->summary().reportMC_Array();
    // Blocks stack from 2 with a gap of 2, so collapsed block k stands at 2 + 52 * k, and block 5
    // at 262.
    QCOMPARE(blocks.at(0)->y(), 2.0);
    QCOMPARE(blocks.at(1)->y(), 2.0 + 50 + 2);
    const qreal below = blocks.at(5)->y();
    const qreal extent = m_h->summary().pane()->maxScroll();
    m_h->press(blocks.at(1)->toggleButton());
    QVERIFY(blocks.at(1)->expanded());
    QCOMPARE(blocks.at(1)->tType(), QStringLiteral("contract"));
    QVERIFY(blocks.at(1)->captureHolder()->isVisible());
    QCOMPARE(blocks.at(1)->captureHolder()->y(), 50.0);
    // An open block is its 50 pixel row plus the image height, 300 + 1 for q = 1. The blocks below
    // move by the same 301, block 5 from 262 to 563.
    QCOMPARE(blocks.at(1)->boundingRect().height(), 50.0 + 301);
    QCOMPARE(blocks.at(5)->y(), below + 301);
    QCOMPARE(blocks.at(0)->y(), 2.0);
    // The scroll range has to grow with the content, or the last reports could not be reached.
    QCOMPARE(m_h->summary().pane()->maxScroll(), extent + 301);
    m_h->press(blocks.at(1)->toggleButton());
    QVERIFY(!blocks.at(1)->captureHolder()->isVisible());
    QCOMPARE(blocks.at(5)->y(), below);
    QCOMPARE(m_h->summary().pane()->maxScroll(), extent);
}

void TestSummary::resizeKeepsStatesAndCentresCaptures()
{
    open();
    ReportBlock* block = m_h->summary().reportMC_Array().at(3);
    block->toggle();
    // The image is centred in the stage width less 30: (1024 - 30 - 600) / 2 = 197, and 335 once
    // the stage is 1300 wide.
    QCOMPARE(block->captureHolder()->x(), (1024 - 30 - 600) / 2.0);
    m_h->stage().resize({1300, 900});
    // The block pointer is used again after this call, so a resize must lay out the existing
    // blocks instead of building new ones. Rebuilding would also lose the expanded state.
    m_h->summary().reSizeSumry();
    QVERIFY(block->expanded());
    QCOMPARE(block->captureHolder()->x(), (1300 - 30 - 600) / 2.0);
    QCOMPARE(block->boundingRect().width(), 1300 - 50.0);
    QCOMPARE(m_h->summary().pane()->height(), 900 - 80 - 140.0);
    QCOMPARE(m_h->summary().reportMC_Array().at(4)->y(), block->y() + block->height() + 2);
}

void TestSummary::opensAtTopCollapsed()
{
    open();
    ResultSummary& s = m_h->summary();
    // Opens a block and scrolls down, so that there is a state which the reset and reopening must
    // not carry over.
    s.reportMC_Array().at(0)->toggle();
    s.pane()->scrollTo(400);
    QVERIFY(s.pane()->scrollPosition() > 0);
    s.resetSumry();
    QVERIFY(!s.isVisible());
    QVERIFY(!s.curShown());
    QVERIFY(s.results().reports.isEmpty());
    open();
    QCOMPARE(s.pane()->scrollPosition(), 0.0);
    for (const ReportBlock* block : s.reportMC_Array())
        QVERIFY(!block->expanded());
}

void TestSummary::tooltip()
{
    open();
    ResultSummary& s = m_h->summary();
    Asset* toggle = s.reportMC_Array().at(0)->toggleButton();
    TestSupport::hover(m_h->stage().main(), toggle);
    QVERIFY(s.tooltip()->isVisible());
    QCOMPARE(shownText(s.tooltipField()), QStringLiteral("Show question image"));
    const QPointF pointer = toggle->mapToScene(toggle->boundingRect().center());
    // The tooltip hangs 10 pixels below the pointer, which hover() puts at the button's centre
    // when no offset is given.
    QCOMPARE(s.tooltip()->scenePos().y(), pointer.y() + 10);
    m_h->press(toggle);
    QVERIFY(!s.tooltip()->isVisible());
    // Moving inside the same button after a press must not bring the tooltip back; the pointer
    // first has to leave and enter again, as the next two hovers do.
    TestSupport::hover(m_h->stage().main(), toggle, QPointF(5, 5));
    QVERIFY(!s.tooltip()->isVisible());
    TestSupport::hover(m_h->stage().main(), s.returnBody());
    TestSupport::hover(m_h->stage().main(), toggle);
    QVERIFY(s.tooltip()->isVisible());
    // The press above expanded the block, so the wording has changed from show to hide.
    QCOMPARE(shownText(s.tooltipField()), QStringLiteral("Hide question image"));
    TestSupport::hover(m_h->stage().main(), s.returnBody());
    QVERIFY(!s.tooltip()->isVisible());
}

void TestSummary::buttonsCallTheActivity()
{
    open();
    ResultSummary& s = m_h->summary();
    // This button hands over false and takeNewQuiz() hands over true. Either one closes the
    // summary, which is why open() is called again before the next press.
    m_h->press(s.takeQuizAgain());
    QCOMPARE(m_activity.calls, QList<bool>{false});
    QVERIFY(!s.isVisible());
    QVERIFY(!s.curShown());
    open();
    m_h->press(s.takeNewQuiz());
    QCOMPARE(m_activity.calls, (QList<bool>{false, true}));
    QVERIFY(!s.curShown());
    open();
    QSignalSpy back(&s, &ResultSummary::returnPressed);
    m_h->press(s.returnBody());
    QCOMPARE(back.size(), 1);
    // The return button itself changes nothing: the tab host decides.
    QVERIFY(s.isVisible());
    QVERIFY(s.curShown());
    // Still the two earlier calls: the return button only emits its signal and does not reach the
    // activity.
    QCOMPARE(m_activity.calls.size(), 2);
}

// Sets its own single question instead of using open(), so no return object or title source is set
// here. Markup in both answers must take effect as formatting and not show up as literal tags.
void TestSummary::correctAnswerMarkupIsRichText()
{
    ResultSummary::Results r;
    r.totalQs = 1;
    r.usrAnswers = {QStringLiteral("a <b>tendon</b>")};
    r.correctAnswers = {QStringLiteral("a <b>bone</b>")};
    r.reports = {QImage()};
    ResultSummary& s = m_h->summary();
    s.setResults(r);
    s.reloadSumry(true);
    QCOMPARE(shownText(s.reportMC_Array().at(0)->resultField()),
             QStringLiteral("You answered a tendon, but the correct answer was a bone"));
    QCOMPARE(shownText(s.scoreField()),
             QStringLiteral("You scored 0% correct by answering 0 of 1 questions correctly."));
}

QTEST_MAIN(TestSummary)
#include "tst_summary.moc"
