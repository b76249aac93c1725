/*
 * Checks that the program can start at a given entry, tab or search instead of the home page. The
 * data-driven tests call the parts alone: AppOptions::parse() for the arguments and
 * DeepLink::recordFor() for the record an id leads to. The others start the whole program on a
 * temporary content folder, place the request before main.show(), wait for the page and then look
 * at it through the static homeObject and shellObject of Osmira3. Requests that cannot be met must
 * leave one line on standard error and a usable page. Clock speed is global, so tests that set it
 * to 0 put it back to 1 at the end.
 */
#include "ContentFolder.h"
#include "NavFixtures.h"
#include "TestSupport.h"
#include "app/AppOptions.h"
#include "app/DeepLink.h"
#include "app/Osmira3.h"
#include "assess/Lab.h"
#include "assets/Asset.h"
#include "nav/Display.h"
#include "nav/Home.h"
#include "nav/Shell.h"
#include "review/SelfReview.h"
#include "search/Search.h"
#include "util/Clock.h"
#include "util/Xml.h"

#include <QTest>

using namespace TestSupport;

class TestDeepLink : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void records_data();
    void records();
    void entriesThatDoNotOpen_data();
    void entriesThatDoNotOpen();
    void commandLine_data();
    void commandLine();
    void opensEntryAtStart();
    void opensEntryOnTab();
    void entryWithoutThatTabStaysOnSelfReview();
    void unknownEntryKeepsHomeAndSaysSo();
    void searchOptions_data();
    void searchOptions();
    void searchesAtStart_data();
    void searchesAtStart();
    void unknownModuleKeepsHomeAndSaysSo();
};

void TestDeepLink::records_data()
{
    QTest::addColumn<QString>("id");
    // -1 stands for a request without an image, as image 0 is a valid one.
    QTest::addColumn<int>("image");
    QTest::addColumn<QStringList>("fields");
    // value, prnVal, prnId, pprnVal, pprnId, imageNumber ("-" for absent)
    QTest::newRow("system") << "A_3" << -1
                            << QStringList{"Nervous System", "Human Cadaver", "A", "-", "-", "-"};
    // A region's parent is its system and its grandparent is the module, so both pairs are filled.
    // The system above has the module as its parent and nothing beyond it.
    QTest::newRow("region") << "A_1_1" << -1 << QStringList{"Appendicular Skeleton",
                                                            "Skeletal System",
                                                            "A_1",
                                                            "Human Cadaver",
                                                            "A",
                                                            "-"};
    QTest::newRow("region at an image")
        << "A_1_1" << 4
        << QStringList{
               "Appendicular Skeleton", "Skeletal System", "A_1", "Human Cadaver", "A", "4"};
    // As a search result: the system is its own parent, and the module is always named.
    QTest::newRow("system at an image")
        << "A_3" << 0
        << QStringList{"Nervous System", "Nervous System", "A_3", "Human Cadaver", "A", "0"};
}

void TestDeepLink::records()
{
    QFETCH(QString, id);
    QFETCH(int, image);
    QFETCH(QStringList, fields);
    const auto catalogue = Xml::parse(NavFixtures::panelModule);
    QVERIFY(catalogue);
    QString error;
    // The test is >= 0 and not > 0 because the last row asks for image 0, which must reach
    // recordFor() as a number and not as no image.
    const auto r = DeepLink::recordFor(*catalogue, id,
                                       image >= 0 ? std::optional(image) : std::nullopt, &error);
    QVERIFY(r);
    QVERIFY(error.isEmpty());
    // Absent optionals become "-", so the record can be compared with the row in one go, and an
    // absent field is told apart from one that is present but empty.
    const QStringList actual = {r->value,
                                r->prnVal,
                                r->prnId,
                                r->pprnVal.value_or(QStringLiteral("-")),
                                r->pprnId.value_or(QStringLiteral("-")),
                                r->imageNumber ? QString::number(*r->imageNumber)
                                               : QStringLiteral("-")};
    QCOMPARE(actual, fields);
    QCOMPARE(r->id, id);
    // The record must also carry the catalogue element itself, not just texts copied from it.
    QCOMPARE(r->node.attribute(QStringLiteral("id")), id);
}

// Apart from X_9, these ids do exist in panelModule, so finding an element by id is not enough for
// an entry to open. A_1 opens through its regions A_1_0 and A_1_1 and not as a whole, A_4 has a
// prompt but no activities, and A_3_quiz is an activity inside an entry.
void TestDeepLink::entriesThatDoNotOpen_data()
{
    QTest::addColumn<QString>("id");
    QTest::newRow("unknown") << "X_9";
    QTest::newRow("a module") << "A";
    QTest::newRow("a divided system") << "A_1";
    QTest::newRow("a system without activities") << "A_4";
    QTest::newRow("an activity") << "A_3_quiz";
}

void TestDeepLink::entriesThatDoNotOpen()
{
    QFETCH(QString, id);
    const auto catalogue = Xml::parse(NavFixtures::panelModule);
    QString error;
    QVERIFY(!DeepLink::recordFor(*catalogue, id, std::nullopt, &error));
    // The message has to name the id that was asked for, so the user can tell which request
    // failed.
    QVERIFY(error.contains(id));
}

// In the rows that are not valid, entry, image and tab are fillers: commandLine() returns before
// it compares them. --image and --tab refine --open and are refused without it, and a tab has to
// be one of the known names, here quiz or lab.
void TestDeepLink::commandLine_data()
{
    QTest::addColumn<QStringList>("arguments");
    QTest::addColumn<QString>("entry");
    QTest::addColumn<int>("image");
    QTest::addColumn<bool>("valid");
    QTest::addColumn<QString>("tab");
    QTest::newRow("entry") << QStringList{"--open", "C_1_0"} << "C_1_0" << -1 << true << "";
    QTest::newRow("entry at an image")
        << QStringList{"--open", "C_1_0", "--image", "3"} << "C_1_0" << 3 << true << "";
    // The expected image of -1 means no image, as in the other rows; the -1 in the arguments is a
    // number given by the user and must be refused.
    QTest::newRow("negative image")
        << QStringList{"--open", "C_1_0", "--image", "-1"} << "" << -1 << false << "";
    QTest::newRow("image not a number")
        << QStringList{"--open", "C_1_0", "--image", "x"} << "" << -1 << false << "";
    QTest::newRow("image alone") << QStringList{"--image", "2"} << "" << -1 << false << "";
    QTest::newRow("quiz tab") << QStringList{"--open", "C_1_0", "--tab", "quiz"} << "C_1_0" << -1
                              << true << "quiz";
    QTest::newRow("lab tab") << QStringList{"--open", "C_1_0", "--tab", "lab"} << "C_1_0" << -1
                             << true << "lab";
    QTest::newRow("unknown tab") << QStringList{"--open", "C_1_0", "--tab", "review"} << "" << -1
                                 << false << "";
    QTest::newRow("tab alone") << QStringList{"--tab", "quiz"} << "" << -1 << false << "";
}

void TestDeepLink::commandLine()
{
    QFETCH(QStringList, arguments);
    QFETCH(QString, entry);
    QFETCH(int, image);
    QFETCH(bool, valid);
    QString error;
    // The program name goes first, as in a real argument list.
    const auto options = AppOptions::parse(QStringList{"osmira"} + arguments, &error);
    QCOMPARE(bool(options), valid);
    // Options and error message exclude each other: a valid line leaves error empty, and a refused
    // one must explain itself.
    QCOMPARE(error.isEmpty(), valid);
    if (!options)
        return;
    QCOMPARE(options->openEntry, entry);
    // An absent image maps to -1, the value the rows use for it.
    QCOMPARE(options->openImage.value_or(-1), image);
    QFETCH(QString, tab);
    QCOMPARE(options->openTab, tab);
}

// Asks for a region with an image number. main is declared last and so destroyed first, while the
// platform, the settings and the content folder it was given still exist.
void TestDeepLink::opensEntryAtStart()
{
    Clock::setSpeed(0);
    ContentFolder content;
    content.write(QStringLiteral("config.xml"), NavFixtures::panelModule);
    NavFixtures::writeActivityFiles(content, NavFixtures::panelModuleActs);
    Platform platform;
    Settings settings;
    Osmira3 main(platform, settings, content.path());
    // The request is placed before the program is ready and has to be held until it is; nothing
    // here triggers it again.
    DeepLink::openWhenReady(main, QStringLiteral("A_2_0"), 3);
    main.show();
    // The shell pointer is tested first because it can be null while the program is still
    // starting.
    QVERIFY(
        waitFor([] { return Osmira3::shellObject && isShown(Osmira3::shellObject->display()); }));
    QVERIFY(!isShown(Osmira3::homeObject));
    QCOMPARE(Osmira3::shellObject->display()->record().id, QStringLiteral("A_2_0"));
    QCOMPARE(Osmira3::shellObject->display()->record().imageNumber, 3);
    Clock::setSpeed(1);
}

void TestDeepLink::opensEntryOnTab()
{
    Clock::setSpeed(0);
    ContentFolder content;
    content.write(QStringLiteral("config.xml"), NavFixtures::panelModule);
    NavFixtures::writeActivityFiles(content, NavFixtures::panelModuleActs);
    Platform platform;
    Settings settings;
    Osmira3 main(platform, settings, content.path());
    DeepLink::openWhenReady(main, QStringLiteral("A_3"), std::nullopt, QStringLiteral("lab"));
    main.show();
    // Waits for the lab view itself and not just for the tab host, which could be on show before
    // the tab is switched.
    QVERIFY(waitFor(
        [] { return Osmira3::shellObject && isShown(Osmira3::shellObject->display()->lab()); }));
    nav::Display* display = Osmira3::shellObject->display();
    QCOMPARE(display->record().id, QStringLiteral("A_3"));
    QCOMPARE(display->tabState(nav::Display::LabTab), nav::Display::SELECTED);
    // Choosing the tab must also take away Self Review, the view an entry opens on when no tab is
    // asked for.
    QVERIFY(!isShown(display->selfReview()));
    Clock::setSpeed(1);
}

void TestDeepLink::entryWithoutThatTabStaysOnSelfReview()
{
    Clock::setSpeed(0);
    ContentFolder content;
    // panelModule has no entry of this kind, as its entries with activities include a lab. This
    // catalogue has one system with Self Review and Quiz, and acts() gives it the ids A_1_sr and
    // A_1_quiz that are written below.
    content.write(QStringLiteral("config.xml"),
                  "<osmira><![CDATA[Test]]><mod id=\"A\"><![CDATA[Human Cadaver]]><txt>Pick</txt>"
                  "<sys id=\"A_1\"><![CDATA[Nervous System]]>" +
                      NavFixtures::acts(QStringLiteral("A_1"), {"sr", "quiz"}) +
                      "</sys></mod></osmira>");
    NavFixtures::writeActivityFiles(content, {"A_1_sr", "A_1_quiz"});
    Platform platform;
    Settings settings;
    Osmira3 main(platform, settings, content.path());
    DeepLink::openWhenReady(main, QStringLiteral("A_1"), std::nullopt, QStringLiteral("lab"));
    main.show();
    // The capture spans the whole wait, because the message comes while the entry is being opened.
    const QByteArray said = standardError([] {
        QVERIFY(waitFor(
            [] { return Osmira3::shellObject && isShown(Osmira3::shellObject->display()); }));
    });
    // Compares the full text with its line end, so further output during the start would fail the
    // test as well.
    QCOMPARE(said, QByteArray("osmira: --tab lab: entry A_1 has no lab practical\n"));
    nav::Display* display = Osmira3::shellObject->display();
    QVERIFY(isShown(display->selfReview()));
    // The tab is not offered, and the tabs after it close up.
    QVERIFY(!display->tabButton(nav::Display::LabTab)->isVisibleTo(display));
    // isVisibleTo() asks about the button relative to the tab host, so the result does not depend
    // on whether the items above it are shown.
    QVERIFY(display->tabButton(nav::Display::QuizTab)->isVisibleTo(display));
    Clock::setSpeed(1);
}

// The catalogue has no Z_1. There is no page to wait for, so the test waits for the program to be
// ready and then checks that nothing has opened.
void TestDeepLink::unknownEntryKeepsHomeAndSaysSo()
{
    ContentFolder content;
    content.write(QStringLiteral("config.xml"), NavFixtures::panelModule);
    Platform platform;
    Settings settings;
    Osmira3 main(platform, settings, content.path());
    DeepLink::openWhenReady(main, QStringLiteral("Z_1"), std::nullopt);
    main.show();
    const QByteArray said =
        standardError([&main] { QVERIFY(waitFor([&main] { return main.isReady(); })); });
    // One line break means one message: the failure is reported once.
    QCOMPARE(said.count('\n'), 1);
    QVERIFY(said.startsWith("osmira: --open Z_1"));
    // Gives an opening that comes late the time to happen; without the pause the checks below
    // could pass too early.
    QTest::qWait(50);
    QVERIFY(isShown(Osmira3::homeObject));
    QVERIFY(!isShown(Osmira3::shellObject));
}

// A term is trimmed before it is judged: "  bone " becomes bone, while the space inside nasal bone
// stays. Three spaces leave nothing to search for and are refused. --module depends on --search,
// and --search cannot be combined with --open.
void TestDeepLink::searchOptions_data()
{
    QTest::addColumn<QStringList>("arguments");
    QTest::addColumn<QString>("term");
    QTest::addColumn<QString>("module");
    QTest::addColumn<bool>("valid");
    QTest::newRow("term") << QStringList{"--search", "foramen"} << "foramen"
                          << "" << true;
    QTest::newRow("term in a module")
        << QStringList{"--search", "nasal bone", "--module", "M"} << "nasal bone"
        << "M" << true;
    QTest::newRow("spaces around") << QStringList{"--search", "  bone "} << "bone"
                                   << "" << true;
    QTest::newRow("spaces only") << QStringList{"--search", "   "} << ""
                                 << "" << false;
    QTest::newRow("module alone") << QStringList{"--module", "A"} << ""
                                  << "" << false;
    QTest::newRow("with an entry") << QStringList{"--search", "bone", "--open", "A_3"} << ""
                                   << "" << false;
}

void TestDeepLink::searchOptions()
{
    QFETCH(QStringList, arguments);
    QFETCH(QString, term);
    QFETCH(QString, module);
    QFETCH(bool, valid);
    QString error;
    const auto options = AppOptions::parse(QStringList{"osmira"} + arguments, &error);
    QCOMPARE(bool(options), valid);
    QCOMPARE(error.isEmpty(), valid);
    // For a refused line there are no options to read; its term and module columns are fillers.
    if (!options)
        return;
    QCOMPARE(options->searchTerm, term);
    QCOMPARE(options->searchModule, module);
}

// C is the second module of panelModule. Naming it shows that the code is used, as the default
// would give A.
void TestDeepLink::searchesAtStart_data()
{
    QTest::addColumn<QString>("code");
    QTest::addColumn<QString>("searched");
    QTest::newRow("first module by default") << ""
                                             << "A";
    QTest::newRow("module named") << "C"
                                  << "C";
}

void TestDeepLink::searchesAtStart()
{
    QFETCH(QString, code);
    QFETCH(QString, searched);
    Clock::setSpeed(0);
    ContentFolder content;
    content.write(QStringLiteral("config.xml"), NavFixtures::panelModule);
    Platform platform;
    Settings settings;
    Osmira3 main(platform, settings, content.path());
    DeepLink::searchWhenReady(main, QStringLiteral("femur"), code);
    main.show();
    // The order of the conditions matters: shell and page can both be null during the start, so
    // each is tested before it is used. The last condition waits for the search to finish and not
    // just for its page to appear. This test writes no activity files, so their absence must not
    // hold up the search.
    QVERIFY(waitFor([] {
        return Osmira3::shellObject && Osmira3::shellObject->searchPage() &&
               isShown(Osmira3::shellObject->searchPage()) &&
               Osmira3::shellObject->searchPage()->allSearchesComplete();
    }));
    const Search* page = Osmira3::shellObject->searchPage();
    QVERIFY(!isShown(Osmira3::homeObject));
    QCOMPARE(page->searchTerm(), QStringLiteral("femur"));
    QCOMPARE(page->moduleXML().attribute(QStringLiteral("id")), searched);
    // childItems() is sorted by stacking order, so the last child is the one on top: the search
    // page must not lie under another page of the shell.
    QCOMPARE(Osmira3::shellObject->childItems().last(), page);
    Clock::setSpeed(1);
}

void TestDeepLink::unknownModuleKeepsHomeAndSaysSo()
{
    ContentFolder content;
    content.write(QStringLiteral("config.xml"), NavFixtures::panelModule);
    Platform platform;
    Settings settings;
    Osmira3 main(platform, settings, content.path());
    // The term is fine and the module is not. The search must not fall back to the first module,
    // as it does when no module is named.
    DeepLink::searchWhenReady(main, QStringLiteral("femur"), QStringLiteral("Z"));
    main.show();
    const QByteArray said =
        standardError([&main] { QVERIFY(waitFor([&main] { return main.isReady(); })); });
    QCOMPARE(said.count('\n'), 1);
    // The message names the option at fault, --module, and not --search.
    QVERIFY(said.startsWith("osmira: --module Z"));
    QVERIFY(isShown(Osmira3::homeObject));
    QVERIFY(!isShown(Osmira3::shellObject));
}

// The test class is declared in a source file, so its moc file is included below; without it the
// Q_OBJECT members would have no definitions.
QTEST_MAIN(TestDeepLink)
#include "tst_deeplink.moc"
