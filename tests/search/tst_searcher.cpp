/*
 * Runs searches over a small content folder and compares the rows, labels and completion state
 * they leave behind. Each test, and each data row, gets its own folder and stage from init, so a
 * test may overwrite a data file without touching the next one. All tests but the last start from
 * the shell's showSearch and read the result off its search page; the last drives a searcher
 * directly and counts its reports. Helpers fetch the page and the module anew on each call, so
 * they need a stage that is up.
 */
#include "ContentFolder.h"
#include "SearchFixture.h"
#include "TestSupport.h"
#include "app/App.h"
#include "app/Osmira3.h"
#include "assets/SearchAnimation.h"
#include "nav/Shell.h"
#include "search/Search.h"
#include "search/SearchCompleteEvent.h"
#include "search/SearchResult.h"
#include "search/SearchedSet.h"
#include "search/SelfReviewSearcher.h"
#include "util/Clock.h"
#include "util/TextField.h"
#include "util/Xml.h"

#include <QTest>
#include <QThreadPool>

using namespace TestSupport;

namespace {

Search* page()
{
    return shell()->searchPage();
}

// Takes the first mod element whose id equals the code exactly, and gives a null element when none
// does.
QDomElement module(const QString& code)
{
    for (const QDomElement& mod :
         Xml::childElements(Osmira3::appOjbect->xData().documentElement(), QStringLiteral("mod"))) {
        if (mod.attribute(QStringLiteral("id")) == code)
            return mod;
    }
    return {};
}

// One row as "image number, image, hotspot, structure name, caption".
QString describe(const SearchResult& row)
{
    // A row without an image number shows -1. Empty fields keep their separators, so a caption
    // match, which has neither hotspot nor structure name, reads "1 A1002   | Foramen magnum,
    // inferior view", with three blanks before the bar.
    return QStringLiteral("%1 %2 %3 %4 | %5")
        .arg(row.linkMC().imageNumber.value_or(-1))
        .arg(row.image(), row.hotspot(), row.hotspotName(), row.imageName());
}

// The rows of each entry, which must stand together: one searcher's rows arrive at once.
QMap<QString, QStringList> rowsByEntry(const Search& search)
{
    // The map sorts by entry, so the order in which sets report does not matter to a comparison;
    // the order of rows within one entry does.
    QMap<QString, QStringList> out;
    QString last;
    for (const auto& row : search.results()) {
        const QString entry = row->linkMC().id;
        // An entry that comes back after another one, as in A_1_0, A_3, A_1_0, replaces the whole
        // answer by a "split" key. No expected map holds that key, so the comparison fails and
        // names the entry.
        if (entry != last && out.contains(entry))
            return {{QStringLiteral("split"), {entry}}};
        out[entry].append(describe(*row));
        last = entry;
    }
    return out;
}

bool searchDone()
{
    return page()->allSearchesComplete();
}

} // namespace

class TestSearcher : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void init();
    void cleanup();
    void results_data();
    void results();
    void rowsOfEachKind_data();
    void rowsOfEachKind();
    void moduleWithoutSetsCompletesAtOnce();
    void setNamingMissingSystemGivesNoRowAndOneLine();
    void spacesOnlyTermReportsOnceWithNothing();

private:
    // Declared before the stage, so that even without cleanup the stage would be destroyed first
    // and the folder it was opened on after it.
    std::unique_ptr<ContentFolder> m_content;
    std::unique_ptr<TestStage> m_stage;
};

void TestSearcher::init()
{
    // The speed is set through a static call and outlasts the test, which is why cleanup puts it
    // back to 1.
    Clock::setSpeed(0);
    m_content = std::make_unique<ContentFolder>();
    // The files have to be there before the stage is built on the folder's path.
    SearchFixture::write(*m_content);
    m_stage = std::make_unique<TestStage>(m_content->path());
    QVERIFY(m_stage->waitUntilReady());
    Osmira3::appOjbect->homeHandler(Router::SHOW_SHELL);
}

void TestSearcher::cleanup()
{
    // The stage goes before its folder. The wait after them lets search workers still in the
    // global pool finish, so that none runs on into the next test.
    m_stage.reset();
    m_content.reset();
    QThreadPool::globalInstance()->waitForDone();
    Clock::setSpeed(1);
}

using RowMap = QMap<QString, QStringList>;

// Each row gives the module searched, the term as typed, the expected rows by entry and the text
// of the match count.
void TestSearcher::results_data()
{
    QTest::addColumn<QString>("code");
    QTest::addColumn<QString>("term");
    QTest::addColumn<RowMap>("rows");
    QTest::addColumn<QString>("count");
    // "Nasal bone" holds both words and still gives one row; the face's caption matches too but
    // one of its structures did.
    QTest::newRow("words of a term") << "A"
                                     << "nasal bone"
                                     << RowMap{{"A_1_0",
                                                {"0 A1001 01 Frontal bone | Skull, anterior view",
                                                 "0 A1001 02 Nasal bone | Skull, anterior view",
                                                 "2 A1003 01 Zygomatic bone | Bones of the face"}}}
                                     << "3 matches found.";
    // The magnum's caption is tested because none of its structures matched.
    QTest::newRow("caption where no structure matched")
        << "A"
        << "foramen"
        << RowMap{{"A_1_0",
                   {"0 A1001 03 Supraorbital foramen | Skull, anterior view",
                    "1 A1002   | Foramen magnum, inferior view"}},
                  {"A_3", {"0 A3001 02 Vertebral foramen | Spinal cord, cross section"}}}
        << "3 matches found.";
    // Capitals find "Biceps brachii" and "Brachialis" alike, and the beginning of a word is
    // enough. Both structures lie on image 0, so one image gives two rows. The module searched is
    // A, yet the rows belong to entry M_3_0.
    QTest::newRow("letter case, two structures of one image")
        << "A"
        << "BRACHI"
        << RowMap{{"M_3_0",
                   {"0 M3001 01 Biceps brachii | Arm model, anterior",
                    "0 M3001 02 Brachialis | Arm model, anterior"}}}
        << "2 matches found.";
    // The image has no caption, so the description ends right after the bar and its blank.
    QTest::newRow("one match, an image without caption")
        << "A"
        << "cauda" << RowMap{{"A_3", {"1 A3002 01 Cauda equina | "}}} << "1 matches found.";
    QTest::newRow("nothing found") << "A"
                                   << "zzz" << RowMap{} << "0 matches found.";
    // The same word finds rows in module A, so the zero here comes from the module having no sets
    // and not from the term.
    QTest::newRow("module without sets") << "H"
                                         << "bone" << RowMap{} << "0 matches found.";
}

void TestSearcher::results()
{
    QFETCH(QString, code);
    QFETCH(QString, term);
    // The alias is needed by the macro: the comma in QMap<QString, QStringList> would split the
    // type into two arguments.
    QFETCH(RowMap, rows);
    QFETCH(QString, count);
    shell()->showSearch(term, module(code));
    QVERIFY(waitFor(searchDone));
    QCOMPARE(rowsByEntry(*page()), rows);
    QCOMPARE(page()->matches()->toPlainText(), count);
    // The heading repeats the term as it was typed, so BRACHI stays in capitals although the match
    // ignores case.
    QCOMPARE(page()->header()->toPlainText(),
             QStringLiteral("Search results for \"%1\":").arg(term));
}

// Each term is chosen to match a single row, so the test can look at the first row alone. The rows
// differ in where the match lies: in a structure, in a caption, in a system without regions, or in
// a set listed by another module.
void TestSearcher::rowsOfEachKind_data()
{
    QTest::addColumn<QString>("term");
    // module, system, region, moduleName, systemName, regionName
    QTest::addColumn<QStringList>("fields");
    // id, node id, value, prnId, prnVal, pprnId, pprnVal
    QTest::addColumn<QStringList>("record");
    QTest::addColumn<QString>("title");
    QTest::addColumn<QString>("path");
    QTest::newRow("region") << "frontal"
                            << QStringList{"A",    "1", "0", "Human Cadaver", "Skeletal System",
                                           "Skull"}
                            << QStringList{"A_1_0",           "A_1_0", "Skull",        "A_1",
                                           "Skeletal System", "A",     "Human Cadaver"}
                            << "Frontal bone"
                            << "Human Cadaver > Skeletal System > Skull > Skull, anterior view ";
    // With no structure matched, the caption serves as the title and still closes the path.
    QTest::newRow("caption")
        << "magnum" << QStringList{"A", "1", "0", "Human Cadaver", "Skeletal System", "Skull"}
        << QStringList{"A_1_0", "A_1_0", "Skull", "A_1", "Skeletal System", "A", "Human Cadaver"}
        << "Foramen magnum, inferior view"
        << "Human Cadaver > Skeletal System > Skull > Foramen magnum, inferior view ";
    // Without a region the row has region -1 and an empty region name. The record then names the
    // system twice, A_3 as its own id and as prnId, and the path goes from the system straight to
    // the caption.
    QTest::newRow("system without regions")
        << "ganglion" << QStringList{"A", "3", "-1", "Human Cadaver", "Nervous System", ""}
        << QStringList{"A_3", "A_3",          "Nervous System", "A_3", "Nervous System",
                       "A",   "Human Cadaver"}
        << "Dorsal root ganglion"
        << "Human Cadaver > Nervous System > Spinal cord, cross section ";
    // The set is the models' own: it opens their entry, under the title of the module searched.
    QTest::newRow("set of another module")
        << "biceps"
        << QStringList{"M", "3", "0", "Human Cadaver", "Muscular System", "Muscles of the Arm"}
        << QStringList{"M_3_0",           "M_3_0", "Muscles of the Arm", "M_3",
                       "Muscular System", "M",     "Human Cadaver"}
        << "Biceps brachii"
        << "Human Cadaver > Muscular System > Muscles of the Arm > Arm model, anterior ";
}

void TestSearcher::rowsOfEachKind()
{
    QFETCH(QString, term);
    QFETCH(QStringList, fields);
    QFETCH(QStringList, record);
    QFETCH(QString, title);
    QFETCH(QString, path);
    shell()->showSearch(term, module(QStringLiteral("A")));
    QVERIFY(waitFor(searchDone));
    QCOMPARE(page()->results().size(), size_t(1));
    const SearchResult& row = *page()->results().front();
    // Comparing lists makes one check of six fields, and a failure names the first index that
    // differs. The extra parentheses keep the commas of the braces away from the macro.
    QCOMPARE((QStringList{row.module(), row.system(), row.region(), row.moduleName(),
                          row.systemName(), row.regionName()}),
             fields);
    const LinkRecord& r = row.linkMC();
    // A dash marks an optional that holds nothing, so a missing pprnId is told apart from an empty
    // one.
    QCOMPARE((QStringList{r.id, r.node.attribute(QStringLiteral("id")), r.value, r.prnId, r.prnVal,
                          r.pprnId.value_or(QStringLiteral("-")),
                          r.pprnVal.value_or(QStringLiteral("-"))}),
             record);
    // The record's node is the lowest level the row has: a reg element when there is a region
    // name, otherwise the sys element.
    QCOMPARE(r.node.tagName(), row.regionName().isEmpty() ? u"sys" : u"reg");
    // A lone row lies in view, so its texts exist by now; the checks of its text fields rest on
    // this.
    QVERIFY(row.isRealized());
    QCOMPARE(row.hotspotTitle()->toPlainText(), title);
    // Blanks at the ends are left out of this comparison. The markup check after it covers the
    // closing blank, which must stand inside the link.
    QCOMPARE(row.breadcrumbField()->toPlainText().trimmed(), path.trimmed());
    QVERIFY(row.pathMarkup().contains(QStringLiteral(">%1</a>").arg(path)));
    QCOMPARE(row.breadcrumbField()->y(), row.hotspotTitle()->height() + 5);
}

// With no sets there is no searcher whose report could end the search, so showSearch has to finish
// it itself. Otherwise the page would go on showing "Searching..." and its spinner.
void TestSearcher::moduleWithoutSetsCompletesAtOnce()
{
    shell()->showSearch(QStringLiteral("bone"), module(QStringLiteral("H")));
    // Nothing to wait for: no event loop has run.
    QVERIFY(page()->allSearchesComplete());
    QCOMPARE(page()->matches()->toPlainText(), QStringLiteral("0 matches found."));
    QVERIFY(!page()->searchSpinner()->isVisible());
    QVERIFY(page()->results().empty());
}

void TestSearcher::setNamingMissingSystemGivesNoRowAndOneLine()
{
    // The set of A_9 lists A3001, whose vertebral foramen would match.
    m_content->write(QStringLiteral("data/A_9_sr.xml"), SearchFixture::misnamedSet());
    // The whole search runs inside the capture, since the message appears while the sets are read
    // and searched. A failing QVERIFY in the lambda leaves only the lambda; the test is still
    // marked as failed.
    const QByteArray said = standardError([] {
        shell()->showSearch(QStringLiteral("foramen"), module(QStringLiteral("A")));
        QVERIFY(waitFor(searchDone));
    });
    QCOMPARE(said.count('\n'), 1);
    // The one line has to name both the set, A_9_sr, and the system it wrongly points to, A_8.
    QVERIFY2(said.contains("A_9_sr") && said.contains("A_8"), said.constData());
    for (const auto& row : page()->results())
        QVERIFY(row->system() != u"8");
    // These are the three rows a search for "foramen" gives without the bad set, so that set
    // neither adds a row nor costs the others theirs.
    QCOMPARE(page()->results().size(), size_t(3));
}

void TestSearcher::spacesOnlyTermReportsOnceWithNothing()
{
    // The set is parsed straight from the fixture's text, so no page or file takes part. It lists
    // the image A1001 only.
    const auto set = SearchedSet::read(SearchFixture::set(
        QStringLiteral("A"), QStringLiteral("1"), QStringLiteral("0"), {QStringLiteral("A1001")}));
    QVERIFY(set);
    SelfReviewSearcher searcher;
    searcher.setProperties(*set, QStringLiteral("   "), QStringLiteral("Human Cadaver"),
                           Osmira3::appOjbect->xData());
    QVERIFY(searcher.searchTerms().isEmpty());
    int completed = 0;
    // Starts at a number the search cannot give, so a later 0 must have come from the event.
    size_t rows = 99;
    connect(&searcher, &SelfReviewSearcher::searchCompleted, this,
            [&rows, &completed](SearchCompleteEvent* event) {
                ++completed;
                rows = event->searchResults().size();
            });
    searcher.doSearch();
    // Even with no terms, doSearch does not report from within the call. The report needs the
    // event loop, so a caller sees the same order of events with and without work to do.
    QCOMPARE(completed, 0);
    QVERIFY(waitFor([&completed] { return completed > 0; }));
    QVERIFY(searcher.finishedSearching());
    QCOMPARE(rows, size_t(0));
    // Once, also after every worker has finished.
    QThreadPool::globalInstance()->waitForDone();
    // Delivers whatever the finished workers may have queued; a second report would show up in the
    // count here.
    QCoreApplication::processEvents();
    QCOMPARE(completed, 1);

    // The same set with a term reports its rows, once.
    SelfReviewSearcher words;
    // Blanks at the ends and doubled blanks between words give no empty terms.
    words.setProperties(*set, QStringLiteral("  nasal  bone "), QStringLiteral("Human Cadaver"),
                        Osmira3::appOjbect->xData());
    QCOMPARE(words.searchTerms(), QStringList({"nasal", "bone"}));
    // Both handlers share this counter, so it goes back to 0 before the second search.
    completed = 0;
    connect(&words, &SelfReviewSearcher::searchCompleted, this,
            [&rows, &completed](SearchCompleteEvent* event) {
                ++completed;
                rows = event->searchResults().size();
            });
    words.doSearch();
    QVERIFY(!words.finishedSearching());
    QVERIFY(waitFor([&completed] { return completed > 0; }));
    // "Frontal bone" and "Nasal bone" on A1001. "Zygomatic bone" matches as well, but it is on
    // A1003, which this set does not list.
    QCOMPARE(rows, size_t(2));
    QThreadPool::globalInstance()->waitForDone();
    QCoreApplication::processEvents();
    QCOMPARE(completed, 1);
}

QTEST_MAIN(TestSearcher)
#include "tst_searcher.moc"
