/*
 * Follows a user's whole way through the program: from a home panel or the index into an entry,
 * through its Self Review images, and back home by the breadcrumb. The catalogue is small but has
 * both shapes of system, with and without regions, because the breadcrumb differs between them.
 * The helpers look up links by id and take a snapshot of all panels, which lets the tests compare
 * home before and after a visit. Entries open and panels slide with a delay, so each such step is
 * followed by a wait before the next click.
 */
#include "ContentFolder.h"
#include "NavFixtures.h"
#include "TestSupport.h"
#include "app/App.h"
#include "app/Osmira3.h"
#include "assess/Animations.h"
#include "assets/Asset.h"
#include "nav/Display.h"
#include "nav/Home.h"
#include "nav/Index.h"
#include "nav/MenuPanel.h"
#include "nav/PanelEntry.h"
#include "nav/Shell.h"
#include "review/SelfReview.h"
#include "util/Clock.h"
#include "widgets/LinkItem.h"

#include <QTest>

using namespace TestSupport;

namespace {

// Two modules; the cat's muscles are divided into regions, the cadaver's nervous system is not.
const QByteArray roadCatalogue = R"(<osmira><![CDATA[Road]]>
  <mod id="A"><![CDATA[Human Cadaver]]><txt><![CDATA[Pick]]></txt>
    <sys id="A_1"><![CDATA[Skeletal System]]><txt><![CDATA[Pick]]></txt>
      <reg id="A_1_0"><![CDATA[Skull]]>)" +
                                 NavFixtures::acts("A_1_0") + R"(</reg>
    </sys>
    <sys id="A_3"><![CDATA[Nervous System]]>)" +
                                 NavFixtures::acts("A_3") + R"(</sys>
  </mod>
  <mod id="C"><![CDATA[Cat (including Sheep Organs and Cow Eyes)]]><txt><![CDATA[Pick]]></txt>
    <sys id="C_1"><![CDATA[Muscular System]]><txt><![CDATA[Pick]]></txt>
      <reg id="C_1_0"><![CDATA[Thorax and Back]]>)" +
                                 NavFixtures::acts("C_1_0") + R"(</reg>
      <reg id="C_1_1"><![CDATA[Limbs]]>)" +
                                 NavFixtures::acts("C_1_1") + R"(</reg>
    </sys>
    <sys id="C_2"><![CDATA[Digestive System]]>)" +
                                 NavFixtures::acts("C_2") + R"(</sys>
  </mod>
</osmira>)";

Home* home()
{
    return Osmira3::homeObject;
}

// Looks only among the regions of the given system and returns null when none has the id.
widgets::LinkItem* region(const nav::PanelEntry* system, const QString& id)
{
    for (widgets::LinkItem* r : system->regions()) {
        if (r->objectName() == id)
            return r;
    }
    return nullptr;
}

widgets::LinkItem* indexLink(const QString& id)
{
    for (widgets::LinkItem* item : shell()->index_mc()->items()) {
        // An index item can carry the id without being a link, so both are asked for; a click
        // needs the one that responds.
        if (item->objectName() == id && item->isLinked())
            return item;
    }
    return nullptr;
}

QStringList crumbTexts()
{
    QStringList texts;
    // Crumbs are numbered from 1. Empty ones give an empty string, so the list has the same length
    // whatever is shown.
    for (int n = 1; n <= Breadcrumb::CRUMB_COUNT; ++n)
        texts << shell()->crumb(n)->label()->toPlainText();
    return texts;
}

// Where each panel stands, and whether it is collapsed, active and which systems are unfolded.
struct PanelState
{
    qreal x;
    bool collapsed;
    bool active;
    QStringList unfolded;
    // Compares all four members, the position exactly: a panel that comes back slightly shifted
    // counts as changed.
    bool operator==(const PanelState&) const = default;
};

QList<PanelState> panelStates()
{
    QList<PanelState> states;
    for (const MenuPanel* panel : home()->mpanels()) {
        QStringList unfolded;
        for (const nav::PanelEntry* e : panel->links()) {
            // An entry has a sub list only while it is unfolded, so this collects the ids of the
            // open systems.
            if (e->subList())
                unfolded << e->id();
        }
        states.append({panel->x(), panel->hideFlag(), panel->active(), unfolded});
    }
    return states;
}

} // namespace

class TestRoad : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void init();
    void cleanup();
    void fromPanelAndIndexAndBackHome();
    void trailLeadsToItsModuleAndSystem();

private:
    void goHomeByBreadcrumb();
    void studySelfReview();
    std::unique_ptr<ContentFolder> m_content;
    std::unique_ptr<TestStage> m_stage;
};

void TestRoad::init()
{
    Clock::setSpeed(0);
    m_content = std::make_unique<ContentFolder>();
    m_content->write(QStringLiteral("config.xml"), roadCatalogue);
    // C_1_0_sr is left out of this list, because that set is written by hand below with images to
    // step through.
    NavFixtures::writeActivityFiles(*m_content,
                                    {"A_1_0_sr", "A_1_0_quiz", "A_1_0_lab", "A_3_sr", "A_3_quiz",
                                     "A_3_lab", "C_1_0_quiz", "C_1_0_lab", "C_1_1_sr", "C_1_1_quiz",
                                     "C_1_1_lab", "C_2_sr", "C_2_quiz", "C_2_lab"});
    // A set of three images that are not in the folder: each shows its error and still hands
    // the buttons back, which is all that stepping needs.
    m_content->write(QStringLiteral("data/C_1_0_sr.xml"),
                     "<sr mod=\"C\" sys=\"1\" r=\"0\">"
                     "<r id=\"01\" img=\"C1001\" imgsr=\"-1\" ot=\"0\" sd=\"-1\" sl=\"-1\" "
                     "pm=\"-1\" pmo=\"-1\" hs=\"01\"/>"
                     "<r id=\"02\" img=\"C1002\" imgsr=\"-1\" ot=\"0\" sd=\"-1\" sl=\"-1\" "
                     "pm=\"-1\" pmo=\"-1\" hs=\"01\"/>"
                     "<r id=\"03\" img=\"C1003\" imgsr=\"-1\" ot=\"0\" sd=\"-1\" sl=\"-1\" "
                     "pm=\"-1\" pmo=\"-1\" hs=\"01\"/></sr>");
    m_stage = std::make_unique<TestStage>(m_content->path());
    QVERIFY(m_stage->waitUntilReady());
}

void TestRoad::cleanup()
{
    m_stage.reset();
    m_content.reset();
    Clock::setSpeed(1);
}

void TestRoad::goHomeByBreadcrumb()
{
    click(m_stage->main(), shell()->crumb(1));
    QVERIFY(isShown(home()));
    QVERIFY(!isShown(shell()));
    // The window border belongs to the home screen; it is hidden while an entry is shown.
    QVERIFY(m_stage->main().border_mc()->isVisible());
}

// The entry's set reaches Self Review, which is the tab in front; next and back step through it.
void TestRoad::studySelfReview()
{
    // Expects the region C_1_0 to be open, the only entry here whose set has known rows.
    nav::Display* display = shell()->display();
    QVERIFY(display->chosen(nav::Display::SelfReviewTab));
    QCOMPARE(display->tabState(nav::Display::SelfReviewTab), nav::Display::SELECTED);
    SelfReview* review = display->selfReview();
    QVERIFY(isShown(review));
    QCOMPARE(review->record().id, QStringLiteral("C_1_0"));
    // Three rows give 2: the value is the index of the last image, not their number.
    QCOMPARE(review->numImgs(), 2);
    // A step is over when the buttons respond again and the earlier view is gone. Clicking sooner
    // could hit a button that is still stopped.
    const auto settled = [review] { return !review->buttonsStopped() && !review->oldView(); };
    QVERIFY(waitFor(settled));
    QCOMPARE(review->curImg(), 0);
    // From 0 the steps are 1, 2, then round to 0, then 1. Ending away from the first image makes
    // the return to it below visible.
    for (const int expected : {1, 2, 0, 1}) {
        click(m_stage->main(), review->nextButton());
        QVERIFY(waitFor(settled));
        QCOMPARE(review->curImg(), expected);
    }
    // A result summary's way back starts the set again from its first image.
    display->showSrPanelToOne();
    QVERIFY(waitFor(settled));
    QCOMPARE(review->curImg(), 0);
}

void TestRoad::fromPanelAndIndexAndBackHome()
{
    Osmira3& main = m_stage->main();
    // The splash screen has to be gone before anything behind it can be clicked.
    QVERIFY(waitFor([] { return !home()->splashScreen(); }));
    QCOMPARE(home()->mpanels().size(), 2);
    MenuPanel* cat = home()->mpanels().at(1);

    // Open the cat's panel by its tab, unfold its muscles and open a region.
    click(main, cat, QPointF(cat->_initW() - 35, 300));
    // Later clicks are aimed at where items stand, so the slide has to end first.
    QVERIFY(waitFor([cat] { return !cat->isSliding(); }));
    QVERIFY(cat->active());
    QVERIFY(home()->mpanels().at(0)->hideFlag());
    nav::PanelEntry* muscles = entry(cat, QStringLiteral("C_1"));
    click(main, muscles->button());
    QVERIFY(muscles->subList());
    // Unfolding a system alone must not leave the home screen.
    QVERIFY(!isShown(shell()));
    click(main, region(muscles, QStringLiteral("C_1_0")));
    // The display appears only after the entry's files have been read.
    QVERIFY(waitFor([] { return isShown(shell()->display()); }));
    QVERIFY(!isShown(home()));
    QVERIFY(!main.border_mc()->isVisible());
    // For a region the third crumb joins module and system with " : " and the fifth names the
    // region.
    QCOMPARE(
        crumbTexts(),
        QStringList({"Home", ">", "Cat (including Sheep Organs and Cow Eyes) : Muscular System",
                     ">", "Thorax and Back"}));
    studySelfReview();

    // Taken while home is hidden, after the entry was opened, so the comparison shows what going
    // away and back does to the panels.
    const QList<PanelState> asLeft = panelStates();
    goHomeByBreadcrumb();
    QCOMPARE(panelStates(), asLeft);

    // From the index, a system without regions of the other module.
    click(main, home()->tbarLinks().at(1));
    QVERIFY(isShown(shell()->index_mc()));
    // This entry belongs to the module whose panel is collapsed, yet the panels must not follow it
    // there.
    click(main, indexLink(QStringLiteral("A_3")));
    QVERIFY(waitFor([] { return isShown(shell()->display()); }));
    QVERIFY(!isShown(shell()->index_mc()));
    // Without a region there is nothing to join: the third crumb is the module and the fifth the
    // system.
    QCOMPARE(crumbTexts(), QStringList({"Home", ">", "Human Cadaver", ">", "Nervous System"}));
    QCOMPARE(shell()->display()->selfReview()->record().id, QStringLiteral("A_3"));

    goHomeByBreadcrumb();
    // Still the first snapshot: opening from the index left the cat's panel open with its muscles
    // unfolded.
    QCOMPARE(panelStates(), asLeft);
    QVERIFY(shell()->crumb(1)->label()->toPlainText().isEmpty());
}

// The "{module} : {system}" item goes where it says, whatever panel was open before.
void TestRoad::trailLeadsToItsModuleAndSystem()
{
    Osmira3& main = m_stage->main();
    QVERIFY(waitFor([] { return !home()->splashScreen(); }));
    MenuPanel* cadaver = home()->mpanels().at(0);
    MenuPanel* cat = home()->mpanels().at(1);
    // The way starts with the other panel open, so the change to the cat below can only come from
    // the trail item.
    QVERIFY(cadaver->active());

    click(main, home()->tbarLinks().at(1));
    click(main, indexLink(QStringLiteral("C_1_0")));
    QVERIFY(waitFor([] { return isShown(shell()->display()); }));
    click(main, shell()->crumb(3));
    QVERIFY(isShown(home()));
    QVERIFY(!isShown(shell()));
    // Home is shown at once, while the panels may still be on their way.
    QVERIFY(waitFor([cat] { return !cat->isSliding(); }));
    QVERIFY(cat->active());
    QVERIFY(!cadaver->active());
    // The item names a system too, so that system has to be unfolded and not just its module's
    // panel opened.
    QVERIFY(entry(cat, QStringLiteral("C_1"))->subList());

    // A system without regions: its trail item names the module alone.
    click(main, home()->tbarLinks().at(1));
    click(main, indexLink(QStringLiteral("A_3")));
    QVERIFY(waitFor([] { return isShown(shell()->display()); }));
    QCOMPARE(shell()->crumb(3)->label()->toPlainText(), QStringLiteral("Human Cadaver"));
    click(main, shell()->crumb(3));
    QVERIFY(isShown(home()));
    QVERIFY(waitFor([cadaver] { return !cadaver->isSliding(); }));
    QVERIFY(cadaver->active());
    QVERIFY(!cat->active());
}

QTEST_MAIN(TestRoad)
#include "tst_road.moc"
