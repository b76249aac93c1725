/*
 * Drives the search page through the shell and checks its layout, the arrival of rows, scrolling,
 * and the entry that a pressed row opens. A test calls start to write the content and bring up the
 * stage. Tests that need an unfinished search leave out the face's file and hold its reader with a
 * HeldFile until they supply the bytes. Workers hand rows over through queued calls, so rows reach
 * the page only when the test lets events run. The page is fetched anew at each use because
 * routing replaces it.
 */
#include "ContentFolder.h"
#include "SearchFixture.h"
#include "TestSupport.h"
#include "app/App.h"
#include "app/Osmira3.h"
#include "assets/SearchAnimation.h"
#include "image/Image.h"
#include "nav/Display.h"
#include "nav/Shell.h"
#include "review/SelfReview.h"
#include "search/ResultList.h"
#include "search/Search.h"
#include "search/SearchResult.h"
#include "util/Clock.h"
#include "util/FileLoader.h"
#include "util/TextField.h"
#include "util/Xml.h"
#include "widgets/LinkItem.h"
#include "widgets/ScrollPane.h"

#include <QFileInfo>
#include <QGraphicsRectItem>
#include <QMutex>
#include <QPointer>
#include <QTest>
#include <QThreadPool>
#include <QWaitCondition>
#include <QWheelEvent>

using namespace TestSupport;

namespace {

Search* page()
{
    return shell()->searchPage();
}

QDomElement module(const QString& code)
{
    for (const QDomElement& mod :
         Xml::childElements(Osmira3::appOjbect->xData().documentElement(), QStringLiteral("mod"))) {
        if (mod.attribute(QStringLiteral("id")) == code)
            return mod;
    }
    return {};
}

bool searchDone()
{
    return page()->allSearchesComplete();
}

// Lists the rows in page order, which is the order of arrival. A row that matched by its caption
// has no structure name and is listed by the caption, as with "Foramen magnum, inferior view".
QStringList names(const Search& search)
{
    QStringList out;
    for (const auto& row : search.results())
        out.append(row->hotspotName().isEmpty() ? row->imageName() : row->hotspotName());
    return out;
}

// A data file that keeps its reader waiting, at the file loader's gate, until the test hands it
// its bytes.
class HeldFile
{
public:
    // Installs the gate, so it has to be built before the search that reads the file. The gate
    // holds its own copy of the path and a share of the state, so a reader still inside it has a
    // valid mutex even when this object is gone.
    explicit HeldFile(QString path)
        : m_path(std::move(path))
        , m_state(std::make_shared<State>())
    {
        FileLoader::setReadGate([path = m_path, state = m_state](const QString& read) {
            // Readers of other files pass at once; only the one path is held.
            if (read != path)
                return;
            QMutexLocker lock(&state->mutex);
            state->waiting = true;
            // A loop because a wait may end without a wake. A reader that comes after the opening
            // finds the flag set and does not wait at all.
            while (!state->open)
                state->opened.wait(&state->mutex);
        });
    }
    // Also runs when a failing check leaves the test early. Without it the held worker would never
    // end, and cleanup's wait for the thread pool would hang.
    ~HeldFile() { giveUp(); }
    // True while the path has no file, which is what start(false) leaves behind. The tests check
    // it before they search.
    bool made() const { return !QFileInfo::exists(m_path); }

    // Waits until a reader is held, then writes the bytes and lets it read them.
    bool release(const QByteArray& bytes)
    {
        // Polls under the lock, since the reader sets the flag on its own thread. If no reader
        // comes in time, nothing is written and the gate stays shut until the destructor.
        if (!waitFor([this] {
                const QMutexLocker lock(&m_state->mutex);
                return m_state->waiting;
            }))
            return false;
        QFile file(m_path);
        const bool written = file.open(QIODevice::WriteOnly) && file.write(bytes) == bytes.size();
        // Closing writes out buffered bytes, so it has to come before the gate opens; otherwise
        // the reader could find a file cut short. The gate opens even when the write failed, so
        // the reader goes on in either case.
        file.close();
        open();
        return written;
    }

private:
    // The mutex guards both flags: the reader sets waiting, the test's thread sets open.
    struct State
    {
        QMutex mutex;
        QWaitCondition opened;
        bool waiting = false;
        bool open = false;
    };

    void open()
    {
        const QMutexLocker lock(&m_state->mutex);
        // Set under the lock and before the wake, so a reader that has just seen the gate shut is
        // already waiting when the wake comes.
        m_state->open = true;
        m_state->opened.wakeAll();
    }
    // A reader still held gets no file, so that no worker is left waiting.
    void giveUp()
    {
        // First lets go any reader inside the gate, then takes the gate off the loader, which
        // would otherwise keep it for later tests.
        open();
        FileLoader::setReadGate(nullptr);
    }

    QString m_path;
    std::shared_ptr<State> m_state;
};

} // namespace

class TestSearchPage : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void init();
    void cleanup();
    void layoutFollowsStage_data();
    void layoutFollowsStage();
    void rowsShowBeforeLastSetReports();
    void newSearchDropsLateRows();
    void setsFinishedMeanwhileComeInOneHandOver();
    void pageDroppedWhileSetsAreRead();
    void longListScrollsInPane();
    void rowOpensEntryAtItsImage();
    void rowMadeBelowLongListOpensOnceScrolledTo();

private:
    // Called by each test instead of init, because the tests differ in whether the face's file
    // exists from the start.
    void start(bool withFace = true);
    std::unique_ptr<ContentFolder> m_content;
    std::unique_ptr<TestStage> m_stage;
};

void TestSearchPage::init()
{
    Clock::setSpeed(0);
    m_content = std::make_unique<ContentFolder>();
}

void TestSearchPage::start(bool withFace)
{
    SearchFixture::write(*m_content, withFace);
    // Gives the two entries quiz and lab files that hold no more than a root element. Like the
    // rest of the content they are written before the stage is built.
    for (const QString& entry : {QStringLiteral("A_1_0"), QStringLiteral("A_3")}) {
        m_content->write(QStringLiteral("data/%1_quiz.xml").arg(entry), "<qz/>");
        m_content->write(QStringLiteral("data/%1_lab.xml").arg(entry), "<lp/>");
    }
    m_stage = std::make_unique<TestStage>(m_content->path());
    QVERIFY(m_stage->waitUntilReady());
    Osmira3::appOjbect->homeHandler(Router::SHOW_SHELL);
}

void TestSearchPage::cleanup()
{
    m_stage.reset();
    m_content.reset();
    // By now any HeldFile of the test is destroyed and its reader let go, so this wait can end.
    QThreadPool::globalInstance()->waitForDone();
    Clock::setSpeed(1);
}

void TestSearchPage::layoutFollowsStage_data()
{
    QTest::addColumn<QSize>("size");
    QTest::newRow("1024 x 768") << QSize(1024, 768);
    QTest::newRow("1280 x 900") << QSize(1280, 900);
}

void TestSearchPage::layoutFollowsStage()
{
    QFETCH(QSize, size);
    start();
    m_stage->resize(size);
    shell()->showSearch(QStringLiteral("foramen"), module(QStringLiteral("A")));
    QVERIFY(waitFor(searchDone));
    // Child items are listed in stacking order, so being last means that the page covers the
    // shell's other items.
    QCOMPARE(shell()->childItems().last(), page());
    QCOMPARE(page()->pos(), QPointF(0, 0));
    const qreal w = size.width();
    const qreal h = size.height();
    const TextField* header = page()->header();
    const TextField* matches = page()->matches();
    const widgets::ScrollPane* pane = page()->scrollBox();
    QCOMPARE(header->pos(), QPointF(10, 56));
    // The parts hang on one another: the count sits 15 below the heading's foot and the pane 5
    // below the count, so a taller heading pushes both down.
    QCOMPARE(matches->pos(), QPointF(10, 56 + header->height() + 15));
    QCOMPARE(pane->pos(), QPointF(10, matches->y() + matches->height() + 5));
    // The pane leaves 10 pixels at the left, right and bottom. On a 1024 x 768 stage it is 1004
    // wide and ends at 758.
    QCOMPARE(pane->width(), w - 20);
    QCOMPARE(pane->y() + pane->height(), h - 10);
    const SearchAnimation* spinner = page()->searchSpinner();
    QCOMPARE(spinner->pos(), QPointF(10 + header->width() + 5, 56 + 4));
    QCOMPARE(spinner->boundingRect().size(), QSizeF(20, 20));
    // The white page below 106, and the band behind the heading.
    QList<QRectF> white;
    for (QGraphicsItem* child : page()->childItems()) {
        if (auto* rect = qgraphicsitem_cast<QGraphicsRectItem*>(child))
            white.append(rect->rect());
    }
    // The page fills what lies below 106, which is 1024 by 662 on the smaller stage. The band
    // keeps its 700 by 111 at either stage size.
    QVERIFY(white.contains(QRectF(0, 106, w, h - 106)));
    QVERIFY(white.contains(QRectF(0, 56, 700, 111)));

    // Rows one under the other, 5 pixels apart, each its texts' height.
    const auto& rows = page()->results();
    QCOMPARE(rows.size(), size_t(3));
    // Written as i + 1 < size because size() - 1 would wrap round for an empty list of unsigned
    // size.
    for (size_t i = 0; i + 1 < rows.size(); ++i) {
        QVERIFY(rows.at(i)->isRealized());
        QCOMPARE(rows.at(i + 1)->y(), rows.at(i)->y() + rows.at(i)->rowHeight() + 5);
    }
    // The page's running position is where the next row would go: below the last row, with the gap
    // already added.
    QCOMPARE(page()->yPos(), rows.back()->y() + rows.back()->rowHeight() + 5);
}

void TestSearchPage::rowsShowBeforeLastSetReports()
{
    start(false);
    HeldFile face(m_content->filePath(QStringLiteral("data/A1003.xml")));
    QVERIFY(face.made());
    shell()->showSearch(QStringLiteral("foramen"), module(QStringLiteral("A")));
    // Read before any event has run, so the text and the spinner must be set by showSearch itself.
    QCOMPARE(page()->matches()->toPlainText(), QStringLiteral("Searching..."));
    QVERIFY(isShown(page()->searchSpinner()));
    QVERIFY(page()->searchSpinner()->isRunning());
    // The spinal cord's set reports while the skull's waits for its third image.
    QVERIFY(waitFor([] { return !page()->results().empty(); }));
    QCOMPARE(names(*page()), QStringList{"Vertebral foramen"});
    QVERIFY(isShown(page()->results().front()->breadcrumbField()));
    QCOMPARE(page()->matches()->toPlainText(), QStringLiteral("Searching..."));
    // Rows on the page do not mean the search is over; the count and the spinner change only with
    // the last set.
    QVERIFY(!searchDone());
    QVERIFY(isShown(page()->searchSpinner()));

    QVERIFY(face.release(SearchFixture::skullFace));
    QVERIFY(waitFor(searchDone));
    // The skull's rows come after the spinal cord's because they arrived later. The face itself
    // adds none, yet both skull rows had to wait for it, since a set reports all its rows
    // together.
    QCOMPARE(names(*page()), (QStringList{"Vertebral foramen", "Supraorbital foramen",
                                          "Foramen magnum, inferior view"}));
    QCOMPARE(page()->matches()->toPlainText(), QStringLiteral("3 matches found."));
    QVERIFY(!page()->searchSpinner()->isVisible());
    QVERIFY(!page()->searchSpinner()->isRunning());
}

void TestSearchPage::newSearchDropsLateRows()
{
    start(false);
    HeldFile face(m_content->filePath(QStringLiteral("data/A1003.xml")));
    QVERIFY(face.made());
    shell()->showSearch(QStringLiteral("foramen"), module(QStringLiteral("A")));
    QVERIFY(waitFor([] { return !page()->results().empty(); }));
    QVERIFY(!searchDone());

    // The first search still has a worker held at the gate. Its one row must go at once, and the
    // new search must finish without waiting for that worker.
    shell()->showSearch(QStringLiteral("brachi"), module(QStringLiteral("M")));
    QVERIFY(page()->results().empty());
    QCOMPARE(page()->matches()->toPlainText(), QStringLiteral("Searching..."));
    QVERIFY(waitFor(searchDone));
    QCOMPARE(names(*page()), (QStringList{"Biceps brachii", "Brachialis"}));

    // The first search's skull set can finish now: nothing of it may show.
    QVERIFY(face.release(SearchFixture::skullFace));
    QThreadPool::globalInstance()->waitForDone();
    // The pool being done only means that the old worker has finished. Running the event loop for
    // a moment gives a hand-over from it the chance to arrive, so that the checks after this mean
    // something.
    QTest::qWait(20);
    QCOMPARE(names(*page()), (QStringList{"Biceps brachii", "Brachialis"}));
    // The count must stay at 2; the two skull rows of the old search would have made it 4.
    QCOMPARE(page()->matches()->toPlainText(), QStringLiteral("2 matches found."));
    QCOMPARE(page()->header()->toPlainText(), QStringLiteral("Search results for \"brachi\":"));
}

void TestSearchPage::setsFinishedMeanwhileComeInOneHandOver()
{
    start();
    // The page's hand-overs from the workers are queued calls, events of its own.
    struct CallCounter : QObject
    {
        int calls = 0;
        bool eventFilter(QObject*, QEvent* event) override
        {
            // A queued call reaches its receiver as a MetaCall event. Returning false lets the
            // event through, so the filter counts without changing what the page does.
            calls += event->type() == QEvent::MetaCall ? 1 : 0;
            return false;
        }
    } counter;
    page()->installEventFilter(&counter);
    shell()->showSearch(QStringLiteral("foramen"), module(QStringLiteral("A")));
    // Every set of the module is read and searched before the page gets to any of them.
    QThreadPool::globalInstance()->waitForDone();
    QVERIFY(page()->results().empty());
    // Delivers only the events posted to the page, so the single call that follows has to bring
    // the rows of all sets.
    QCoreApplication::sendPostedEvents(page());
    QCOMPARE(counter.calls, 1);
    QCOMPARE(page()->results().size(), size_t(3));
    QCOMPARE(page()->matches()->toPlainText(), QStringLiteral("3 matches found."));
    QVERIFY(!page()->searchSpinner()->isVisible());
    page()->removeEventFilter(&counter);
}

void TestSearchPage::pageDroppedWhileSetsAreRead()
{
    start(false);
    HeldFile face(m_content->filePath(QStringLiteral("data/A1003.xml")));
    QVERIFY(face.made());
    shell()->showSearch(QStringLiteral("foramen"), module(QStringLiteral("A")));
    QVERIFY(waitFor([] { return !page()->results().empty(); }));
    // Turns null when the page is destroyed, so it can be tested without touching a deleted
    // object.
    const QPointer<Search> dropped = page();
    // Any routing replaces the page; the skull's set is still being read.
    Osmira3::appOjbect->homeHandler(Router::SHOW_SHELL);
    // Carries out pending deferred deletes now. The old page is then truly gone while the worker
    // is still held, which is the case under test.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    QVERIFY(dropped.isNull());
    QVERIFY(face.release(SearchFixture::skullFace));
    QThreadPool::globalInstance()->waitForDone();
    QCoreApplication::processEvents();
    // The late set must not land on the page that replaced the old one. That page has not
    // searched, and a page without a search does not count as complete.
    QVERIFY(page()->results().empty());
    QVERIFY(!page()->allSearchesComplete());
    QVERIFY(page()->searchTerm().isEmpty());
}

void TestSearchPage::longListScrollsInPane()
{
    start();
    shell()->showSearch(QStringLiteral("bone"), module(QStringLiteral("A")));
    QVERIFY(waitFor(searchDone));
    const SearchResult& model = *page()->results().front();
    std::vector<std::unique_ptr<SearchResult>> more;
    // Eighty more rows make the list taller than the pane. They borrow their names from a found
    // row, so their texts have the usual form, and the number in the title tells them apart.
    for (int i = 0; i < 80; ++i) {
        auto row = std::make_unique<SearchResult>();
        row->setModuleName(model.moduleName());
        row->setSystemName(model.systemName());
        row->setRegionName(model.regionName());
        row->setImageName(model.imageName());
        row->setHotspotName(QStringLiteral("Row %1").arg(i));
        more.push_back(std::move(row));
    }
    page()->appendResults(std::move(more));
    widgets::ScrollPane* pane = page()->scrollBox();
    QVERIFY(pane->maxScroll() > 0);
    // Taken before scrolling, to show afterwards that only the rows move while heading, count and
    // spinner stay in place.
    const QPointF header = page()->header()->scenePos();
    const QPointF matches = page()->matches()->scenePos();
    const QPointF spinner = page()->searchSpinner()->scenePos();

    // Wheel events go to the view's viewport, so a point inside the pane is mapped to the scene
    // and from there to the view.
    const QPoint inside = m_stage->main().mapFromScene(pane->mapToScene(QPointF(100, 100)));
    QWheelEvent wheel(inside, m_stage->main().viewport()->mapToGlobal(inside), {}, {0, -240},
                      Qt::NoButton, {}, Qt::NoScrollPhase, false);
    QCoreApplication::sendEvent(m_stage->main().viewport(), &wheel);
    // A wheel notch is 120 units, so -240 is two notches towards the end of the list and moves it
    // two steps.
    QCOMPARE(pane->scrollPosition(), 2 * widgets::ScrollPane::WHEEL_STEP);
    pane->scrollTo(pane->maxScroll());
    // The content moves up by exactly the scrolled distance, hence the minus sign.
    QCOMPARE(page()->scrollContent()->y(), -pane->maxScroll());
    QCOMPARE(page()->header()->scenePos(), header);
    QCOMPARE(page()->matches()->scenePos(), matches);
    QCOMPARE(page()->searchSpinner()->scenePos(), spinner);

    // The rows scrolled into the window show their texts, at their places in the list.
    const auto& rows = page()->results();
    const SearchResult& last = *rows.back();
    QVERIFY(last.isRealized());
    QCOMPARE(last.hotspotTitle()->toPlainText(), QStringLiteral("Row 79"));
    const QRectF window = pane->mapRectToScene(QRectF(0, 0, pane->width(), pane->height()));
    // Tests a point just inside the last row's path line, so at full scroll even the lower of its
    // two texts has come into the window.
    QVERIFY(window.contains(last.breadcrumbField()->mapToScene(QPointF(1, 1))));
    for (size_t i = 0; i + 1 < rows.size(); ++i)
        QCOMPARE(rows.at(i + 1)->y(), rows.at(i)->y() + rows.at(i)->rowHeight() + 5);
    // Rows added after the search had finished are counted as well.
    QCOMPARE(page()->matches()->toPlainText(),
             QStringLiteral("%1 matches found.").arg(rows.size()));
}

void TestSearchPage::rowOpensEntryAtItsImage()
{
    start();
    shell()->showSearch(QStringLiteral("magnum"), module(QStringLiteral("A")));
    QVERIFY(waitFor(searchDone));
    QCOMPARE(page()->results().size(), size_t(1));
    const SearchResult& row = *page()->results().front();
    // The caption belongs to A1002, the second image of the skull's set; numbers start at 0. The
    // checks of the review further down expect this same 1.
    QCOMPARE(row.linkMC().imageNumber, 1);
    press(m_stage->main(), row.breadcrumbField());
    release(m_stage->main(), row.breadcrumbField());
    // The page goes at once; a fresh, empty one waits for the next search.
    QVERIFY(page()->parentItem() != shell());
    QVERIFY(page()->results().empty());
    SelfReview* review = shell()->display()->selfReview();
    // Opening an entry takes time. Its image and crumbs are compared only once the review is
    // visible and its buttons are no longer stopped.
    QVERIFY(waitFor([review] { return isShown(review) && !review->buttonsStopped(); }));
    QCOMPARE(shell()->display()->record().id, QStringLiteral("A_1_0"));
    QCOMPARE(review->curImg(), 1);
    const Image* view = review->currentView();
    QCOMPARE(view->currentEntry(), 1);
    QCOMPARE(view->imagetagsArray().at(1).img, QStringLiteral("A1002"));
    // One crumb joins module and system with a colon; the region has a crumb of its own.
    QCOMPARE(shell()->crumb(3)->label()->toPlainText(),
             QStringLiteral("Human Cadaver : Skeletal System"));
    QCOMPARE(shell()->crumb(5)->label()->toPlainText(), QStringLiteral("Skull"));
}

void TestSearchPage::rowMadeBelowLongListOpensOnceScrolledTo()
{
    start(false);
    HeldFile face(m_content->filePath(QStringLiteral("data/A1003.xml")));
    QVERIFY(face.made());
    shell()->showSearch(QStringLiteral("foramen"), module(QStringLiteral("A")));
    QVERIFY(waitFor([] { return !page()->results().empty(); }));
    std::vector<std::unique_ptr<SearchResult>> filler;
    for (int i = 0; i < 80; ++i) {
        auto row = std::make_unique<SearchResult>();
        row->setHotspotName(QStringLiteral("Row %1").arg(i));
        filler.push_back(std::move(row));
    }
    // Added between the two reports, so that the skull's rows land far below the visible part of
    // the pane.
    page()->appendResults(std::move(filler));
    // The skull's set reports below the long list, out of view.
    QVERIFY(face.release(SearchFixture::skullFace));
    QVERIFY(waitFor(searchDone));
    const auto& rows = page()->results();
    // One row from the spinal cord, 80 fillers and two from the skull.
    QCOMPARE(rows.size(), size_t(83));
    SearchResult& magnum = *rows.back();
    QCOMPARE(magnum.imageName(), QStringLiteral("Foramen magnum, inferior view"));
    // A row outside the window has no texts yet, but it already has its names and its place in the
    // list.
    QVERIFY(!magnum.isRealized());

    widgets::ScrollPane* pane = page()->scrollBox();
    pane->scrollTo(pane->maxScroll());
    // Scrolling to it makes the texts. The press further down needs them, since it is aimed at the
    // row's path line.
    QVERIFY(magnum.isRealized());
    // The gaps must still be right once rows have been made late; a height that changed then would
    // show here as an overlap or a hole.
    for (size_t i = 0; i + 1 < rows.size(); ++i)
        QCOMPARE(rows.at(i + 1)->y(), rows.at(i)->y() + rows.at(i)->rowHeight() + 5);
    const QRectF window = pane->mapRectToScene(QRectF(0, 0, pane->width(), pane->height()));
    QVERIFY(window.contains(magnum.breadcrumbField()->mapToScene(QPointF(1, 1))));
    press(m_stage->main(), magnum.breadcrumbField());
    release(m_stage->main(), magnum.breadcrumbField());
    SelfReview* review = shell()->display()->selfReview();
    QVERIFY(waitFor([review] { return isShown(review) && !review->buttonsStopped(); }));
    QCOMPARE(shell()->display()->record().id, QStringLiteral("A_1_0"));
    // The same entry and image as for a row that was in view from the start, so making the texts
    // late loses nothing of the row's target.
    QCOMPARE(review->curImg(), 1);
}

QTEST_MAIN(TestSearchPage)
#include "tst_searchpage.moc"
