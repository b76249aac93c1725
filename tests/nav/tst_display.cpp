/*
 * Drives the tab host of the running program and checks which view shows, which file each view
 * holds and when leaving a quiz or lab asks first. init() builds a fresh content folder and stage
 * for each test, open() sends the record of a panel entry to the home handler, and pressTab()
 * clicks a tab. The tests then compare the short strings that shown() and held() make of the
 * host's state. The stage reads from the folder, so the folder is made first and removed last.
 */
#include "ContentFolder.h"
#include "NavFixtures.h"
#include "TestSupport.h"
#include "app/App.h"
#include "app/Osmira3.h"
#include "assess/Animations.h"
#include "assess/Lab.h"
#include "assess/Quiz.h"
#include "assess/RadioButton.h"
#include "assess/ResultSummary.h"
#include "assets/Asset.h"
#include "core/Alert.h"
#include "nav/Display.h"
#include "nav/Home.h"
#include "nav/Index.h"
#include "nav/MenuPanel.h"
#include "nav/PanelEntry.h"
#include "nav/SearchInput.h"
#include "nav/Shell.h"
#include "review/SelfReview.h"
#include "search/Search.h"
#include "util/Clock.h"
#include "widgets/LinkItem.h"

#include <QTest>

using namespace TestSupport;
using Host = nav::Display;

namespace {

// Looked up anew at each call, as the shell belongs to the stage and every test has its own stage.
Host* display()
{
    return shell()->display();
}

// Which views of the tab host show, and the state of each tab button ("-" when hidden).
QString shown()
{
    // The tab value is used as an index into names, so the list must follow the order of the enum
    // from Self Review at 0 to Animation. A typical result is "sr=2* quiz=1 lab=1 anim=-": 2 is
    // the selected tab, 1 a tab that can be chosen, and the star marks the view on show.
    QStringList parts;
    const QStringList names = {"sr", "quiz", "lab", "anim"};
    for (int t = Host::SelfReviewTab; t <= Host::AnimationTab; ++t) {
        const auto tab = Host::Tab(t);
        // Visibility is taken relative to the tab host, so the string still tells the host's own
        // state while the host is hidden, as resetOnGoingHome() needs.
        const bool buttonShown = display()->tabButton(tab)->isVisibleTo(display());
        QString part =
            names.at(t) + u'=' +
            (buttonShown ? QString::number(display()->tabState(tab)) : QStringLiteral("-"));
        // Tested apart from the button, so a view that shows without its tab would appear as "-*"
        // and not go unnoticed.
        if (display()->view(tab)->isVisibleTo(display()))
            part += u'*';
        parts << part;
    }
    return parts.join(u' ');
}

// Serves the quiz, lab and animation views, which share xml() and params(). A view without a file
// gives an empty tag before the @.
template <typename View> QString heldBy(const View* view)
{
    return view->xml().documentElement().tagName() + u'@' + view->params().id;
}

// A quiz of 16 identification rows and 4 others, on an image the folder does not hold.
QByteArray quizFile()
{
    QByteArray out = "<qz mod=\"A\" sys=\"3\" r=\"-1\" t=\"0\">";
    // Ids run from 1 to 20. The first 16 rows get t = 0 and the last four t = 1.
    for (int i = 0; i < 20; ++i) {
        out += QStringLiteral("<q id=\"%1\" t=\"%2\" img=\"A9999\" ot=\"0\" hs=\"01\">"
                              "<txt>Question %1</txt><mc><c>Right</c><ic>Wrong</ic></mc></q>")
                   .arg(i + 1)
                   .arg(i < 16 ? 0 : 1)
                   .toUtf8();
    }
    return out + "</qz>";
}

// The root of the data file each view holds, and the entry it came with.
QString held(Host::Tab tab)
{
    // Self Review names its document and record differently from the other three views, so
    // heldBy() does not fit it.
    if (tab == Host::SelfReviewTab) {
        const SelfReview* view = display()->selfReview();
        return view->set().documentElement().tagName() + u'@' + view->record().id;
    }
    if (tab == Host::QuizTab)
        return heldBy(display()->quiz());
    if (tab == Host::LabTab)
        return heldBy(display()->lab());
    return heldBy(display()->animations());
}

// The warning must be a child of the shell and the last in stacking order, so that it lies above
// the page and the breadcrumb.
bool alertOnShell(const Alert* alert)
{
    return alert->parentItem() == shell() && shell()->childItems().last() == alert;
}

} // namespace

class TestDisplay : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void init();
    void cleanup();
    void filesArriveLabQuizSelfReview();
    void animationTabOnlyWithAnimationQuiz();
    void pressingSelectedTabDoesNothing();
    void leavingRunningQuizAsksFirst();
    void summaryOnShowCountsAsOpen();
    void returnFromSummaryAsksAndGoesBack();
    void breadcrumbHomeAsksOnlyWhenOpen();
    void indexFromRunningQuizThenHomeAsks();
    void resetOnGoingHome();
    void animationTabLeftForIndexIsNotKept();
    void resizeRecentresWarning();

private:
    // Not slots, so the test runner does not take these helpers for tests.
    void open(const QString& id);
    void pressTab(Host::Tab tab);
    // Declared before the stage so that it is destroyed after it, in the same order as in
    // cleanup().
    std::unique_ptr<ContentFolder> m_content;
    std::unique_ptr<TestStage> m_stage;
};

void TestDisplay::init()
{
    Clock::setSpeed(0);
    m_content = std::make_unique<ContentFolder>();
    m_content->write(QStringLiteral("config.xml"), NavFixtures::panelModule);
    NavFixtures::writeActivityFiles(*m_content, NavFixtures::panelModuleActs);
    // Has to come after writeActivityFiles(), which has just written an empty qz element to this
    // file. The 20 questions replace it, so the quiz of A_3 can be run.
    m_content->write(QStringLiteral("data/A_3_quiz.xml"), quizFile());
    m_stage = std::make_unique<TestStage>(m_content->path());
    QVERIFY(m_stage->waitUntilReady());
}

void TestDisplay::cleanup()
{
    // The stage goes first, while the folder it was given is still there.
    m_stage.reset();
    m_content.reset();
    Clock::setSpeed(1);
}

// Opens a system without regions of either module with the record its panel link makes.
void TestDisplay::open(const QString& id)
{
    for (MenuPanel* panel : Osmira3::homeObject->mpanels()) {
        for (nav::PanelEntry* entry : panel->links()) {
            if (entry->id() == id) {
                // Sends the message a click on the link would lead to, so the panel does not have
                // to be open. An id that matches no entry sends nothing.
                Osmira3::appOjbect->homeHandler(App::ON_MODULE_LINK_CLICK,
                                                QVariant::fromValue(entry->record()));
            }
        }
    }
    QVERIFY(waitFor([] { return isShown(display()); }));
}

void TestDisplay::pressTab(Host::Tab tab)
{
    click(m_stage->main(), display()->tabButton(tab));
}

void TestDisplay::filesArriveLabQuizSelfReview()
{
    // The catalogue lists this entry's files lab first, self review last.
    open(QStringLiteral("A_3"));
    // Each file must reach the view of its own kind, whatever its place in the catalogue.
    QCOMPARE(held(Host::SelfReviewTab), QStringLiteral("sr@A_3"));
    QCOMPARE(held(Host::QuizTab), QStringLiteral("qz@A_3"));
    QCOMPARE(held(Host::LabTab), QStringLiteral("lp@A_3"));
    // The quiz starts at once, behind its hidden tab.
    QCOMPARE(display()->quiz()->records().count(), 20);
    // A_3 has no animation quiz, so that view stays empty and its tab hidden.
    QVERIFY(display()->animations()->xml().isNull());
    QCOMPARE(shown(), QStringLiteral("sr=2* quiz=1 lab=1 anim=-"));
    QCOMPARE(display()->record().id, QStringLiteral("A_3"));
    QCOMPARE(display()->pos(), QPointF(0, Shell::PAGE_Y));
}

// Opens an entry with an animation quiz and then one without, in the same tab host, to show that
// the tab comes and goes with the entry.
void TestDisplay::animationTabOnlyWithAnimationQuiz()
{
    open(QStringLiteral("C_1"));
    QCOMPARE(held(Host::AnimationTab), QStringLiteral("aq@C_1"));
    QCOMPARE(shown(), QStringLiteral("sr=2* quiz=1 lab=1 anim=1"));
    const Asset* lab = display()->tabButton(Host::LabTab);
    // The animation tab follows the lab tab with a gap of 4.
    QCOMPARE(display()->tabButton(Host::AnimationTab)->x(), lab->x() + lab->width() + 4);

    Osmira3::appOjbect->homeHandler(App::TO_HOME);
    open(QStringLiteral("A_3"));
    QCOMPARE(shown(), QStringLiteral("sr=2* quiz=1 lab=1 anim=-"));
}

void TestDisplay::pressingSelectedTabDoesNothing()
{
    open(QStringLiteral("A_3"));
    pressTab(Host::QuizTab);
    QCOMPARE(shown(), QStringLiteral("sr=1 quiz=2* lab=1 anim=-"));
    // The quiz now runs: pressing its own tab still asks nothing.
    pressTab(Host::QuizTab);
    QVERIFY(!display()->alertUp());
    QCOMPARE(shown(), QStringLiteral("sr=1 quiz=2* lab=1 anim=-"));
}

void TestDisplay::leavingRunningQuizAsksFirst()
{
    open(QStringLiteral("A_3"));
    pressTab(Host::QuizTab);
    Quiz* quiz = display()->quiz();
    // The answer buttons do not take clicks from the first moment, so the test waits before it
    // chooses one.
    QVERIFY(waitFor([quiz] { return quiz->buttonsArmed(); }));
    click(m_stage->main(), quiz->radioButtons().at(0));
    const QString chosen = quiz->records().usrAnswers.at(0);
    QVERIFY(!chosen.isEmpty());
    // Kept to show later that leaving the quiz builds a new summary instead of clearing the old
    // one.
    ResultSummary* summaryBefore = display()->sum_quiz();
    pressTab(Host::SelfReviewTab);
    QVERIFY(display()->alertUp());
    QVERIFY(alertOnShell(display()->alertWarn()));
    // While the question is up, nothing has been switched yet.
    QCOMPARE(shown(), QStringLiteral("sr=1 quiz=2* lab=1 anim=-"));

    // CONTINUE: the quiz stays with its answer, but the choice of Self Review is kept.
    click(m_stage->main(), display()->alertWarn()->cancel());
    QVERIFY(!display()->alertUp());
    // The warning is taken off the shell and not merely hidden.
    QVERIFY(!display()->alertWarn()->parentItem());
    QCOMPARE(shown(), QStringLiteral("sr=1 quiz=2* lab=1 anim=-"));
    QCOMPARE(quiz->records().usrAnswers.at(0), chosen);
    // False although the quiz is still on show, because this follows the kept choice and not the
    // visible view.
    QVERIFY(!display()->isQuizOrLabActive());

    pressTab(Host::SelfReviewTab);
    click(m_stage->main(), display()->alertWarn()->exit());
    // The quiz starts afresh behind its tab: nothing chosen, the first question.
    QCOMPARE(quiz->records().count(), 20);
    // Twenty empty strings: the answers are cleared, but there is still one for each question.
    QCOMPARE(quiz->records().usrAnswers, QStringList(20));
    QCOMPARE(quiz->curQn(), 0);
    QVERIFY(display()->sum_quiz() != summaryBefore);
    // The quiz must point to the new summary, or its next result would go to the old one. The new
    // one also has to take over the place, name and hidden state, which the checks below cover.
    QCOMPARE(quiz->summary(), display()->sum_quiz());
    QVERIFY(!display()->sum_quiz()->isVisibleTo(display()));
    QCOMPARE(display()->sum_quiz()->y(), 65.0);
    QCOMPARE(display()->sum_quiz()->objectName(), QStringLiteral("sum_quiz"));
    QCOMPARE(shown(), QStringLiteral("sr=2* quiz=1 lab=1 anim=-"));
}

void TestDisplay::summaryOnShowCountsAsOpen()
{
    open(QStringLiteral("A_3"));
    pressTab(Host::QuizTab);
    // The quiz has ended: its summary is the tab's content.
    display()->quiz()->hide();
    // Sets up the end of a quiz by hand, without answering 20 questions: the quiz is hidden, and
    // its summary is marked as current and shown.
    display()->sum_quiz()->setCurShown(true);
    display()->sum_quiz()->show();

    pressTab(Host::LabTab);
    QVERIFY(display()->alertUp());
    click(m_stage->main(), display()->alertWarn()->cancel());
    // Cancelling must bring back what was on show, here the summary and not the quiz.
    QVERIFY(display()->sum_quiz()->isVisibleTo(display()));

    pressTab(Host::LabTab);
    click(m_stage->main(), display()->alertWarn()->exit());
    // Both the mark and the visibility have to go; a mark left behind would keep the summary
    // counting as open.
    QVERIFY(!display()->sum_quiz()->curShown());
    QVERIFY(!display()->sum_quiz()->isVisibleTo(display()));
    QCOMPARE(shown(), QStringLiteral("sr=1 quiz=1 lab=2* anim=-"));
}

void TestDisplay::returnFromSummaryAsksAndGoesBack()
{
    open(QStringLiteral("A_3"));
    pressTab(Host::QuizTab);
    display()->quiz()->hide();
    display()->sum_quiz()->setCurShown(true);
    display()->sum_quiz()->show();

    // Goes back through the host's own method and not through a tab; the same question must come
    // up, and EXIT must lead to Self Review.
    display()->showSrPanelToOne();
    QVERIFY(display()->alertUp());
    click(m_stage->main(), display()->alertWarn()->exit());
    QCOMPARE(shown(), QStringLiteral("sr=2* quiz=1 lab=1 anim=-"));
}

void TestDisplay::breadcrumbHomeAsksOnlyWhenOpen()
{
    open(QStringLiteral("A_3"));
    // Self Review is on show, so there is nothing to lose and home opens at once.
    click(m_stage->main(), shell()->crumb(1));
    QVERIFY(!display()->alertUp());
    QVERIFY(isShown(Osmira3::homeObject));

    open(QStringLiteral("A_3"));
    pressTab(Host::QuizTab);
    click(m_stage->main(), shell()->crumb(1));
    QVERIFY(display()->alertUp());
    QVERIFY(isShown(shell()));
    click(m_stage->main(), display()->alertWarn()->cancel());
    QVERIFY(isShown(shell()));
    QCOMPARE(shown(), QStringLiteral("sr=1 quiz=2* lab=1 anim=-"));

    // After CONTINUE, a click on another crumb followed by EXIT must still reach home: the
    // cancelled attempt leaves nothing in the way.
    click(m_stage->main(), shell()->crumb(3));
    click(m_stage->main(), display()->alertWarn()->exit());
    QVERIFY(isShown(Osmira3::homeObject));
    QVERIFY(!isShown(shell()));
    // Going home by way of the warning also empties the views.
    QVERIFY(display()->quiz()->xml().isNull());
}

void TestDisplay::indexFromRunningQuizThenHomeAsks()
{
    open(QStringLiteral("A_3"));
    pressTab(Host::QuizTab);
    // Going to the index asks nothing, because the quiz is only hidden and can go on later. The
    // question comes when home is chosen from there.
    click(m_stage->main(), shell()->indexLink());
    QVERIFY(!display()->alertUp());
    QVERIFY(isShown(shell()->index_mc()));
    QVERIFY(!isShown(display()));
    // Hidden, not reset: the quiz view still counts as open.
    click(m_stage->main(), shell()->crumb(1));
    QVERIFY(display()->alertUp());
}

void TestDisplay::resetOnGoingHome()
{
    open(QStringLiteral("C_1"));
    pressTab(Host::LabTab);
    // Calls the handler directly, so no warning comes between and the reset is tested by itself.
    Osmira3::appOjbect->homeHandler(App::TO_HOME);
    QVERIFY(display()->quiz()->xml().isNull());
    QCOMPARE(display()->quiz()->records().count(), 0);
    QVERIFY(display()->lab()->xml().isNull());
    QVERIFY(display()->animations()->xml().isNull());
    QCOMPARE(display()->animations()->records().count(), 0);
    // Back to the state of a fresh host: Self Review is selected although Lab was, and the
    // animation tab is gone although C_1 offers it.
    QCOMPARE(shown(), QStringLiteral("sr=2* quiz=1 lab=1 anim=-"));
    QVERIFY(!display()->showAnimBtn());
    QVERIFY(!display()->isQuizOrLabActive());
}

void TestDisplay::animationTabLeftForIndexIsNotKept()
{
    open(QStringLiteral("C_1"));
    pressTab(Host::AnimationTab);
    QCOMPARE(shown(), QStringLiteral("sr=1 quiz=1 lab=1 anim=2*"));
    // Left for the index and home from there: the tab host is hidden, not reset.
    click(m_stage->main(), shell()->indexLink());
    // The animation quiz still counts as open behind the index, so this click brings up the
    // warning that the next one answers with EXIT.
    click(m_stage->main(), shell()->crumb(1));
    click(m_stage->main(), display()->alertWarn()->exit());
    QVERIFY(isShown(Osmira3::homeObject));
    open(QStringLiteral("A_3"));
    // Opening A_3 must not bring back the animation tab or the file that C_1 left in the host.
    QCOMPARE(shown(), QStringLiteral("sr=2* quiz=1 lab=1 anim=-"));
    QVERIFY(!display()->showAnimBtn());
    QVERIFY(display()->animations()->xml().isNull());
}

void TestDisplay::resizeRecentresWarning()
{
    open(QStringLiteral("A_3"));
    pressTab(Host::QuizTab);
    pressTab(Host::LabTab);
    QVERIFY(display()->alertUp());
    m_stage->resize({1300, 1000});
    // The box measures 500 by 300, so on a stage of 1300 by 1000 its corner lies at (400, 350).
    QCOMPARE(display()->alertWarn()->boxPos(), QPointF((1300 - 500) / 2, (1000 - 300) / 2));
}

QTEST_MAIN(TestDisplay)
#include "tst_display.moc"
