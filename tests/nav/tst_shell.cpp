/*
 * Checks the shell around an opened entry: breadcrumb, header links, search field, quiz warning,
 * and the loading of an entry's activity files. Entries are opened by sending their LinkRecord to
 * homeHandler(); the shell sets the breadcrumb at once but shows its display only when the files
 * have been read without failure. Several tests use that gap, by spoiling a file, leaving early or
 * opening a second entry before the first is ready. The rest work on an entry opened through
 * open(), and those about searching type through typeSearch().
 */
#include "ContentFolder.h"
#include "NavFixtures.h"
#include "TestSupport.h"
#include "app/App.h"
#include "app/Osmira3.h"
#include "assets/Asset.h"
#include "core/Alert.h"
#include "image/Image.h"
#include "media/ThreeDAnimation.h"
#include "nav/ActivityFileReader.h"
#include "nav/Display.h"
#include "nav/Home.h"
#include "nav/Index.h"
#include "nav/MenuPanel.h"
#include "nav/OsmiraImageScroller.h"
#include "nav/PanelEntry.h"
#include "nav/SearchInput.h"
#include "nav/Shell.h"
#include "review/SelfReview.h"
#include "search/Search.h"
#include "util/Clock.h"
#include "util/TextField.h"
#include "widgets/Group.h"
#include "widgets/LinkItem.h"

#include <QApplication>
#include <QSignalSpy>
#include <QTest>

using namespace TestSupport;

namespace {

// Returns a copy, so tests can change its texts without touching the entry in the panel.
LinkRecord regionRecord(const QString& system, int region)
{
    return entry(system)->regions().at(region)->record();
}

QStringList crumbTexts()
{
    QStringList texts;
    for (int n = 1; n <= Breadcrumb::CRUMB_COUNT; ++n)
        texts << shell()->crumb(n)->label()->toPlainText();
    return texts;
}

// The page may not have been made yet, and once made it may be off the shell, so both the pointer
// and its parent are checked.
bool searchShown()
{
    return shell()->searchPage() && shell()->searchPage()->parentItem() == shell();
}

} // namespace

// Tests that need an opened entry call open() themselves, since init() stops at the home screen.
class TestShell : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void init();
    void cleanup();
    void breadcrumbOfEntry_data();
    void breadcrumbOfEntry();
    void breadcrumbItemThreeLeadsHome();
    void longBreadcrumbKeepsClearOfIcons();
    void breadcrumbOfPages_data();
    void breadcrumbOfPages();
    void failedFileThenRetry_data();
    void failedFileThenRetry();
    void activityIdLeadingOutOfTheFolderStaysClosed();
    void laterEntryIgnoresEarlierLoads();
    void entryLeftBeforeItsFilesStaysClosed();
    void headerLinks();
    void searchIconTogglesField();
    void searchFieldTakesTextCursorAndCaret();
    void searchTerms_data();
    void searchTerms();
    void searchFromQuizAsksOnceUntilHome();
    void moduleCodes_data();
    void moduleCodes();
    void rotationList();
    void entryContextReachesEveryImageView();

private:
    void open(const LinkRecord& record);
    void typeSearch(const QString& text);
    std::unique_ptr<ContentFolder> m_content;
    std::unique_ptr<TestStage> m_stage;
};

void TestShell::init()
{
    Clock::setSpeed(0);
    m_content = std::make_unique<ContentFolder>();
    m_content->write(QStringLiteral("config.xml"), NavFixtures::panelModule);
    NavFixtures::writeActivityFiles(*m_content, NavFixtures::panelModuleActs);
    // Written before the stage is built, because the stage reads the list on its own while
    // starting.
    m_content->write(
        QStringLiteral("rotate.xml"),
        R"(<rotations><img id="femur_01" link="femur/"/><img id="skull_2" link="skull/"/></rotations>)");
    m_stage = std::make_unique<TestStage>(m_content->path());
    QVERIFY(m_stage->waitUntilReady());
}

void TestShell::cleanup()
{
    m_stage.reset();
    m_content.reset();
    Clock::setSpeed(1);
}

// Takes the same way as a press on an entry and waits for its files. A failed QVERIFY here returns
// from this helper only; the calling test is marked as failed but runs on.
void TestShell::open(const LinkRecord& record)
{
    Osmira3::appOjbect->homeHandler(App::ON_MODULE_LINK_CLICK, QVariant::fromValue(record));
    QVERIFY(waitFor([] { return isShown(shell()->display()); }));
}

void TestShell::typeSearch(const QString& text)
{
    // The icon toggles the field, so clicking it while the field is open would close it.
    if (!shell()->searchField()->isVisible())
        click(m_stage->main(), shell()->newSearch());
    // The first press in the input clears the prompt, which would otherwise stay in front of the
    // typed text.
    click(m_stage->main(), shell()->searchInput());
    typeText(m_stage->main(), text);
}

void TestShell::breadcrumbOfEntry_data()
{
    QTest::addColumn<bool>("region");
    QTest::addColumn<QStringList>("texts");
    QTest::addColumn<QString>("which");
    // A system opened directly leaves whichLinkClicked() empty; a region gives the name of its
    // system.
    QTest::newRow("system") << false
                            << QStringList{"Home", ">", "Human Cadaver", ">", "Nervous System"}
                            << "";
    QTest::newRow("region") << true
                            << QStringList{"Home", ">", "Human Cadaver : Skeletal System", ">",
                                           "Axial Skeleton"}
                            << "Skeletal System";
}

void TestShell::breadcrumbOfEntry()
{
    QFETCH(bool, region);
    QFETCH(QStringList, texts);
    QFETCH(QString, which);
    open(region ? regionRecord(QStringLiteral("A_1"), 0) : entry(QStringLiteral("A_3"))->record());
    QCOMPARE(crumbTexts(), texts);
    QCOMPARE(shell()->whichLinkClicked(), which);
    QCOMPARE(shell()->currentModule(), QStringLiteral("Human Cadaver"));
    // The summary title is the last crumb in bold, so it names the region or system that was
    // opened and not its module.
    QCOMPARE(shell()->getQuizLabSummaryName(),
             QStringLiteral("<p><b>%1</b></p>").arg(texts.last()));
    // Only Home and the third item lead anywhere; the separators and the name of the open entry do
    // not.
    const QList<bool> linked = {true, false, true, false, false};
    for (int n = 1; n <= Breadcrumb::CRUMB_COUNT; ++n) {
        QCOMPARE(shell()->crumb(n)->isLinked(), linked.at(n - 1));
        // All items share one position. What sets them side by side is the x of the label inside
        // each, checked next.
        QCOMPARE(shell()->crumb(n)->pos(), QPointF(100, 10));
    }
    // One row: each field starts after the one before.
    for (int n = 2; n <= Breadcrumb::CRUMB_COUNT; ++n) {
        const TextField* before = shell()->crumb(n - 1)->label();
        QCOMPARE(shell()->crumb(n)->label()->x(),
                 before->x() + before->width() + Breadcrumb::CRUMB_GUTTER);
    }
    hover(m_stage->main(), shell()->crumb(3));
    // While the pointer is on it, a crumb that is a link is underlined in the "over" style.
    QCOMPARE(shell()->crumb(3)->markup(),
             QStringLiteral("<p><over><u>%1</u></over></p>").arg(texts.at(2)));
}

void TestShell::longBreadcrumbKeepsClearOfIcons()
{
    open(entry(QStringLiteral("A_3"))->record());
    QCOMPARE(shell()->crumb(1)->scale(), 1.0);

    // The record of a real region with three longer texts, so that the row no longer fits at full
    // size.
    LinkRecord record = regionRecord(QStringLiteral("A_1"), 0);
    record.pprnVal = QStringLiteral("Cat (including Sheep Organs and Cow Eyes)");
    record.prnVal = QStringLiteral("Muscles of the Head, Neck and Shoulder Girdle");
    record.value = QStringLiteral("Superficial Muscles of the Thorax and Back");
    // Given straight to the shell, since only the breadcrumb matters here and no files have to be
    // read for it.
    shell()->show(record);
    const widgets::LinkItem* last = shell()->crumb(Breadcrumb::CRUMB_COUNT);
    const qreal scale = last->scale();
    QVERIFY(scale < 1);
    QVERIFY(scale > 0.5);
    // One scale for the whole row: shrinking only the long items would break the spacing between
    // them.
    for (int n = 1; n <= Breadcrumb::CRUMB_COUNT; ++n)
        QCOMPARE(shell()->crumb(n)->scale(), scale);
    // Label positions lie inside the scaled item, so they shrink as well. With the item at 100, a
    // scale of 0.8 and a label ending at 900, the row ends at 100 + 720 = 820.
    const qreal end = last->x() + scale * (last->label()->x() + last->label()->width());
    QVERIFY(end < shell()->newSearch()->x());
    // The row is made smaller, but its text must not be cut.
    QCOMPARE(crumbTexts().last(), record.value);
}

void TestShell::breadcrumbItemThreeLeadsHome()
{
    open(regionRecord(QStringLiteral("A_2"), 0));
    click(m_stage->main(), shell()->crumb(3));
    QVERIFY(isShown(Osmira3::homeObject));
    QVERIFY(!isShown(shell()));
    // Going home empties every crumb, so no old trail shows when the shell comes back.
    QCOMPARE(crumbTexts(), QStringList({"", "", "", "", ""}));
}

void TestShell::breadcrumbOfPages_data()
{
    QTest::addColumn<QString>("command");
    QTest::addColumn<QString>("name");
    QTest::newRow("index") << App::ON_LAUNCH_INDEX << "Index";
    QTest::newRow("animations") << App::ON_LAUNCH_ANIMATION << "3D Animations";
    QTest::newRow("help") << App::SHOW_HELP << "Help";
    QTest::newRow("credits") << App::SHOW_CREDITS << "Credits";
}

void TestShell::breadcrumbOfPages()
{
    QFETCH(QString, command);
    QFETCH(QString, name);
    // A region fills all five crumbs, so the test sees that a page clears the last two and does
    // not just write over the first three.
    open(regionRecord(QStringLiteral("A_1"), 1));
    Osmira3::appOjbect->homeHandler(command, {});
    QCOMPARE(crumbTexts(), QStringList({"Home", ">", name, "", ""}));
    QVERIFY(shell()->crumb(1)->isLinked());
    // The third crumb is a link for an entry but not for a page, where it names the place the user
    // is already in.
    QVERIFY(!shell()->crumb(3)->isLinked());
    QCOMPARE(shell()->crumb(3)->markup(), QStringLiteral("<p><b>%1</b></p>").arg(name));
    QVERIFY(!shell()->searchField()->isVisible());
}

void TestShell::failedFileThenRetry_data()
{
    QTest::addColumn<QString>("file");
    QTest::addColumn<QByteArray>("bytes");
    // Empty bytes mean that the file is deleted; the other rows overwrite it.
    QTest::newRow("missing") << QStringLiteral("data/A_3_quiz.xml") << QByteArray();
    // Self Review's own set is read well and loads ahead: the entry still stays closed.
    QTest::newRow("not well-formed")
        << QStringLiteral("data/A_3_quiz.xml") << QByteArray("<qz><q></qz>");
    // Well-formed, unlike the row above: a set of this length has to keep the entry closed too.
    QTest::newRow("a set of 751 rows")
        << QStringLiteral("data/A_3_sr.xml")
        << "<sr>" + QByteArray("<r img=\"A2031\"/>").repeated(751) + "</sr>";
}

void TestShell::failedFileThenRetry()
{
    QFETCH(QString, file);
    QFETCH(QByteArray, bytes);
    if (bytes.isEmpty())
        QVERIFY(QFile::remove(m_content->filePath(file)));
    else
        m_content->write(file, bytes);
    const LinkRecord record = entry(QStringLiteral("A_3"))->record();
    // Attached before the entry is opened, so the signal cannot be missed.
    QSignalSpy read(shell()->findChild<ActivityFileReader*>(QStringLiteral("activityReader")),
                    &ActivityFileReader::allRead);
    Osmira3::appOjbect->homeHandler(App::ON_MODULE_LINK_CLICK, QVariant::fromValue(record));
    QVERIFY(waitFor([&read] { return !read.isEmpty(); }));
    // The flag is true when a file could not be used, which is so in every data row.
    QCOMPARE(read.first().first().toBool(), true);
    // Lets events already posted run, so an entry that opened slightly late would be noticed by
    // the next checks.
    QCoreApplication::processEvents();
    QVERIFY(isShown(Osmira3::homeObject));
    QVERIFY(!isShown(shell()));
    // isVisible() would be false anyway inside a hidden shell; isVisibleTo() asks whether the
    // display itself was switched on.
    QVERIFY(!shell()->display()->isVisibleTo(shell()));
    // The breadcrumb already shows the entry that did not open.
    QCOMPARE(crumbTexts().last(), QStringLiteral("Nervous System"));

    // An empty but well-formed root element is enough to open. The second attempt has to read the
    // file again and must not remember the failure.
    m_content->write(file, file.endsWith(u"_sr.xml") ? "<sr/>" : "<qz/>");
    open(record);
    QVERIFY(!isShown(Osmira3::homeObject));
    QCOMPARE(shell()->display()->selfReview()->record().id, record.id);
}

void TestShell::activityIdLeadingOutOfTheFolderStaysClosed()
{
    // The stage from init() stands on the old folder and has to go before that folder is replaced.
    m_stage.reset();
    m_content = std::make_unique<ContentFolder>();
    // The program's folder is "pack", one level below the content folder. From pack/data the id's
    // "../../" climbs to the content folder itself, giving elsewhere/x/A_1_0_sr.xml. That file is
    // written below, so the entry cannot stay closed just because nothing is there.
    m_content->write(QStringLiteral("pack/config.xml"), R"(<osmira><![CDATA[Test]]>
  <mod id="A"><![CDATA[Human Cadaver]]><txt><![CDATA[Pick]]></txt>
    <sys id="A_1"><![CDATA[Skeletal System]]><txt><![CDATA[Pick]]></txt>
      <act id="../../elsewhere/x/A_1_0_sr"><![CDATA[Self Review]]></act>
    </sys>
    <sys id="A_2"><![CDATA[Muscular System]]><txt><![CDATA[Pick]]></txt>
      <act id="A_2_sr"><![CDATA[Self Review]]></act>
    </sys>
  </mod>
</osmira>)");
    m_content->write(QStringLiteral("pack/data/A_2_sr.xml"), "<sr/>");
    // Where the id leads from the data folder.
    m_content->write(QStringLiteral("elsewhere/x/A_1_0_sr.xml"), "<sr/>");
    m_stage = std::make_unique<TestStage>(m_content->filePath(QStringLiteral("pack")));
    QVERIFY(m_stage->waitUntilReady());

    Osmira3::appOjbect->homeHandler(App::ON_MODULE_LINK_CLICK,
                                    QVariant::fromValue(entry(QStringLiteral("A_1"))->record()));
    // Nothing announces that an entry was turned down, so the test allows some time in which it
    // could have opened.
    QTest::qWait(100);
    QVERIFY(isShown(Osmira3::homeObject));
    QVERIFY(!isShown(shell()));
    // The entry beside it, whose file is in the folder, opens.
    open(entry(QStringLiteral("A_2"))->record());
    QCOMPARE(shell()->display()->selfReview()->record().id, QStringLiteral("A_2"));
}

void TestShell::laterEntryIgnoresEarlierLoads()
{
    // There is no wait after this request, so its files can still be loading when the second entry
    // is asked for.
    Osmira3::appOjbect->homeHandler(App::ON_MODULE_LINK_CLICK,
                                    QVariant::fromValue(regionRecord(QStringLiteral("A_1"), 0)));
    open(regionRecord(QStringLiteral("A_2"), 0));
    // Lets the earlier loads finish too. Only then do the checks show that their results did not
    // replace the later entry.
    QVERIFY(settleWorkers());
    QCOMPARE(shell()->display()->record().id, QStringLiteral("A_2_0"));
    QCOMPARE(shell()->params().id, QStringLiteral("A_2_0"));
}

void TestShell::entryLeftBeforeItsFilesStaysClosed()
{
    Osmira3::appOjbect->homeHandler(App::ON_MODULE_LINK_CLICK,
                                    QVariant::fromValue(regionRecord(QStringLiteral("A_1"), 0)));
    // Sent right after the request, so the user is home again before the files can open the entry.
    Osmira3::appOjbect->homeHandler(App::TO_HOME);
    QVERIFY(settleWorkers());
    QVERIFY(!shell()->isVisible());
    QVERIFY(Osmira3::homeObject->isVisible());
    // Leaving early must not block the next entry.
    open(regionRecord(QStringLiteral("A_2"), 0));
    QCOMPARE(shell()->display()->record().id, QStringLiteral("A_2_0"));
}

void TestShell::headerLinks()
{
    open(entry(QStringLiteral("A_3"))->record());
    const widgets::LinkItem* help = shell()->helpLink();
    const widgets::LinkItem* index = shell()->indexLink();
    const widgets::LinkItem* animations = shell()->animationsLink();
    // The links are placed from the right edge of a 1024 wide page, each from the one to its
    // right. If Help were 30 wide and Index 40, Help would be at 1024 - 30 - 40 = 954 and Index at
    // 954 - 40 - 10 = 904.
    QCOMPARE(help->x(), 1024 - help->width() - 40);
    QCOMPARE(index->x(), help->x() - index->width() - 10);
    QCOMPARE(animations->x(), index->x() - animations->width() - 10);
    QCOMPARE(shell()->newSearch()->x(), animations->x() - 30);
    QVERIFY(help->hasCursor() && !index->hasCursor());

    // Away from the help page the pointer passing over Help leaves it as the other links.
    hover(m_stage->main(), help);
    QCOMPARE(help->markup(), QStringLiteral("<p><act>Help</act></p>"));
    // The last crumb serves only as a place away from Help, so that the pointer leaves the link.
    hover(m_stage->main(), shell()->crumb(5));
    QCOMPARE(help->markup(), QStringLiteral("<p><b>Help</b></p>"));

    click(m_stage->main(), animations);
    QVERIFY(isShown(shell()->axPage()));
    click(m_stage->main(), index);
    QVERIFY(isShown(shell()->index_mc()));
    click(m_stage->main(), help);
    QVERIFY(isShown(shell()->helpPage()));
    QVERIFY(!isShown(shell()->index_mc()));
    // On its own page Help loses the bold and no longer reacts to the pointer.
    QCOMPARE(help->markup(), QStringLiteral("<p>Help</p>"));
    hover(m_stage->main(), shell()->crumb(3));
    QCOMPARE(help->markup(), QStringLiteral("<p>Help</p>"));

    // Help, then Index: the help page goes, and Help reads as the other links again.
    click(m_stage->main(), index);
    QVERIFY(isShown(shell()->index_mc()));
    QVERIFY(!isShown(shell()->helpPage()));
    QCOMPARE(help->markup(), QStringLiteral("<p><b>Help</b></p>"));
}

void TestShell::searchIconTogglesField()
{
    open(entry(QStringLiteral("A_3"))->record());
    QVERIFY(!shell()->searchField()->isVisible());
    click(m_stage->main(), shell()->newSearch());
    QVERIFY(isShown(shell()->searchField()));
    // The field opens just below the icon, starting 15 to the left of it.
    QCOMPARE(shell()->searchField()->pos(), QPointF(shell()->newSearch()->x() - 15, 65));
    // Ready for typing: the caret is in the field, and what is typed is all it holds.
    SearchInput* input = shell()->searchInput();
    // Focus comes from the click on the icon alone; the input itself has not been pressed.
    QVERIFY(input->hasFocus());
    QVERIFY(input->textInteractionFlags() & Qt::TextEditable);
    // Keys go to the view, which passes them to the focused item. The exact match below also shows
    // that the prompt is gone.
    QTest::keyClicks(m_stage->main().viewport(), QStringLiteral("ulna"));
    QCOMPARE(input->text(), QStringLiteral("ulna"));
    click(m_stage->main(), shell()->newSearch());
    QVERIFY(!shell()->searchField()->isVisible());
}

// Over the field the pointer is the text cursor, and the caret shows there and blinks.
void TestShell::searchFieldTakesTextCursorAndCaret()
{
    open(entry(QStringLiteral("A_3"))->record());
    click(m_stage->main(), shell()->newSearch());
    SearchInput* input = shell()->searchInput();
    QVERIFY(input->hasFocus());
    hover(m_stage->main(), input);
    QCOMPARE(m_stage->main().viewport()->cursor().shape(), Qt::IBeamCursor);

    // The caret is drawn in the empty field at its left margin, and is gone half a blink later.
    const QRect caret =
        m_stage->main()
            .mapFromScene(input->mapRectToScene(QRectF(0, 0, 8, input->boundingRect().height())))
            .boundingRect();
    // Grabs only a strip 8 wide at the field's left end, so changes elsewhere in the window cannot
    // pass for a blink.
    const auto grabCaret = [this, &caret] {
        return m_stage->main().viewport()->grab(caret).toImage();
    };
    // This is the time of a full cycle, on and off, in milliseconds. Zero means that the platform
    // does not blink carets, and then there is no change to wait for.
    const int flash = QApplication::cursorFlashTime();
    QVERIFY(flash > 0);
    const QImage first = grabCaret();
    // The first picture may show the caret or its absence; either way a different one must follow
    // within two cycles.
    QVERIFY(waitFor([&] { return grabCaret() != first; }, flash * 2));
}

void TestShell::searchTerms_data()
{
    QTest::addColumn<QString>("typed");
    QTest::addColumn<bool>("button");
    QTest::addColumn<QString>("term");
    QTest::newRow("enter") << "femur" << false << "femur";
    QTest::newRow("search button") << "femur" << true << "femur";
    // The field keeps the spaces as typed; only the term that is searched for is trimmed.
    QTest::newRow("spaces around") << "  tibia  " << false << "tibia";
    // Nothing is left after trimming, so this counts as no term and the search page must not open.
    QTest::newRow("spaces only") << "   " << false << "";
    QTest::newRow("nothing") << "" << true << "";
}

void TestShell::searchTerms()
{
    QFETCH(QString, typed);
    QFETCH(bool, button);
    QFETCH(QString, term);
    open(regionRecord(QStringLiteral("A_1"), 0));
    // The first press in the input empties its prompt.
    QCOMPARE(shell()->searchInput()->text(), Shell::SEARCH_PROMPT);
    typeSearch(typed);
    QCOMPARE(shell()->searchInput()->text(), typed);
    // The button and the Return key must lead to the same result.
    if (button)
        click(m_stage->main(), shell()->searchButton());
    else
        QTest::keyClick(m_stage->main().viewport(), Qt::Key_Return);
    QCOMPARE(shell()->searchTerm(), term);
    QCOMPARE(searchShown(), !term.isEmpty());
    if (!term.isEmpty()) {
        // The search covers the module of the open entry, although the record opened here is a
        // region two levels below it.
        QCOMPARE(shell()->searchModule().attribute(QStringLiteral("id")), QStringLiteral("A"));
        // childItems() is sorted by stacking order, so the last child is the one drawn on top of
        // the others.
        QCOMPARE(shell()->childItems().last(), shell()->searchPage());
        QCOMPARE(shell()->searchPage()->searchTerm(), term);
        QCOMPARE(shell()->searchPage()->moduleXML(), shell()->searchModule());
    }
}

void TestShell::searchFromQuizAsksOnceUntilHome()
{
    open(regionRecord(QStringLiteral("A_1"), 0));
    // With the quiz in front, a search first raises a warning instead of opening the page.
    click(m_stage->main(), shell()->display()->tabButton(nav::Display::QuizTab));
    typeSearch(QStringLiteral("femur"));
    QTest::keyClick(m_stage->main().viewport(), Qt::Key_Return);
    QVERIFY(shell()->alertUp());
    QVERIFY(!searchShown());
    // While the warning is up, further keys must not reach the field.
    QVERIFY(!shell()->searchInput()->hasFocus());
    QCOMPARE(shell()->alert()->parentItem(), shell());

    // Confirming carries on with the search that was held back, so the term need not be entered
    // again.
    click(m_stage->main(), shell()->alert()->exit());
    QVERIFY(!shell()->alertUp());
    // The alert stays available through alert() after closing; it is only taken off the shell.
    QVERIFY(!shell()->alert()->parentItem());
    QVERIFY(searchShown());
    QCOMPARE(shell()->searchTerm(), QStringLiteral("femur"));

    click(m_stage->main(), shell()->searchInput());
    // The click may set the caret anywhere in "femur". End moves it behind the last letter, so
    // that the "s" makes "femurs".
    QTest::keyClick(m_stage->main().viewport(), Qt::Key_End);
    typeText(m_stage->main(), QStringLiteral("s"));
    QTest::keyClick(m_stage->main().viewport(), Qt::Key_Return);
    // The warning was confirmed once and is not shown again for this visit.
    QVERIFY(!shell()->alertUp());
    QCOMPARE(shell()->searchTerm(), QStringLiteral("femurs"));

    // Home by the breadcrumb asks nothing and makes the warning due again.
    click(m_stage->main(), shell()->crumb(1));
    QVERIFY(isShown(Osmira3::homeObject));
    open(regionRecord(QStringLiteral("A_1"), 0));
    click(m_stage->main(), shell()->display()->tabButton(nav::Display::QuizTab));
    typeSearch(QStringLiteral("ulna"));
    QTest::keyClick(m_stage->main().viewport(), Qt::Key_Return);
    QVERIFY(shell()->alertUp());
    click(m_stage->main(), shell()->alert()->cancel());
    QVERIFY(!searchShown());
    // Cancelling drops "ulna", so the term of the last search that ran is still in place.
    QCOMPARE(shell()->searchTerm(), QStringLiteral("femurs"));
}

void TestShell::moduleCodes_data()
{
    QTest::addColumn<QString>("title");
    QTest::addColumn<QString>("code");
    // The same code as the fallback, so this row alone cannot tell a recognised title from an
    // unknown one.
    QTest::newRow("cadaver") << "Human Cadaver"
                             << "A";
    QTest::newRow("models") << "Anatomical Models"
                            << "M";
    QTest::newRow("histology") << "Histology"
                               << "H";
    QTest::newRow("cat") << "Cat (including Sheep Organs and Cow Eyes)"
                         << "C";
    QTest::newRow("pig") << "Fetal Pig"
                         << "P";
    // Titles are compared with regard to case, so this one is not recognised and gets the
    // fallback.
    QTest::newRow("letter case differs") << "fetal pig"
                                         << "A";
    QTest::newRow("other") << "Sheep Brain"
                           << "A";
}

void TestShell::moduleCodes()
{
    QFETCH(QString, title);
    QFETCH(QString, code);
    QCOMPARE(Shell::moduleCode(title), code);
    // A missing title is treated like an unknown one.
    QCOMPARE(Shell::moduleCode(std::nullopt), QStringLiteral("A"));
}

void TestShell::rotationList()
{
    // The list is not sure to be there when the stage reports ready, so it is waited for.
    QVERIFY(waitFor([] { return !shell()->rotateImgs().isEmpty(); }));
    QCOMPARE(shell()->rotateImgs(), QStringList({"femur_01", "skull_2"}));
    // Each link gets "rotations/" in front and keeps the order of the ids, so one index serves
    // both lists.
    QCOMPARE(shell()->roateImgsLink(), QStringList({"rotations/femur/", "rotations/skull/"}));
}

void TestShell::entryContextReachesEveryImageView()
{
    // Waited for before the entry is opened, so that the contexts made for it can know the
    // rotations.
    QVERIFY(waitFor([] { return !shell()->rotateImgs().isEmpty(); }));
    LinkRecord axial = regionRecord(QStringLiteral("A_1"), 0);
    // Replaces the region's parent name, which becomes whichLinkClicked in the contexts. It is
    // also the name under which skeletonRegion() is expected to be true below.
    axial.prnVal = QStringLiteral("Axial Skeleton");
    open(axial);
    const SelfReview* review = shell()->display()->selfReview();
    QList<const EntryContext*> contexts = {&shell()->display()->entryContext(),
                                           &review->entryContext()};
    // Has to hold before the view's context is taken, as the next line goes through the pointer.
    QVERIFY(review->currentView());
    contexts << &review->currentView()->entryContext();
    // And every view made for the entry, the one on screen or one on its way out.
    for (const QGraphicsItem* child : review->childItems()) {
        // Other children of the review are skipped. The current view may be added a second time,
        // which merely repeats its checks.
        if (const auto* view = dynamic_cast<const Image*>(child))
            contexts << &view->entryContext();
    }
    for (const EntryContext* context : contexts) {
        QCOMPARE(context->whichLinkClicked, QStringLiteral("Axial Skeleton"));
        QVERIFY(context->skeletonRegion());
        QVERIFY(context->hasRotation(QStringLiteral("skull_2")));
        // An id that is not in rotate.xml, to show that hasRotation() really looks it up.
        QVERIFY(!context->hasRotation(QStringLiteral("skull_3")));
        QCOMPARE(context->overlayHost.data(), shell());
    }
    QCOMPARE(review->currentView()->mod(), QStringLiteral("A"));
}

QTEST_MAIN(TestShell)
#include "tst_shell.moc"
