#include "TestSupport.h"
#include "app/App.h"
#include "app/Osmira3.h"
#include "assets/Asset.h"
#include "image/Image.h"
#include "nav/Breadcrumb.h"
#include "nav/Display.h"
#include "nav/Home.h"
#include "nav/MenuPanel.h"
#include "nav/PanelEntry.h"
#include "nav/SearchInput.h"
#include "nav/Shell.h"
#include "review/SelfReview.h"
#include "search/Search.h"
#include "search/SearchResult.h"
#include "util/Clock.h"
#include "util/TextField.h"
#include "widgets/LinkItem.h"

#include <QTest>
#include <QThreadPool>

using namespace TestSupport;

namespace {

QStringList crumbTexts()
{
    QStringList texts;
    for (int n = 1; n <= Breadcrumb::CRUMB_COUNT; ++n)
        texts << shell()->crumb(n)->label()->toPlainText();
    return texts;
}

} // namespace

// The student's road: from the home page into a region of the cadaver, a search for "foramen"
// typed into the shell's field, and a result opened at its image.
class TestSearchScenario : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void fromHomeToFoundImage();
};

void TestSearchScenario::fromHomeToFoundImage()
{
    Clock::setSpeed(0);
    TestStage stage(sampleContent());
    QVERIFY(stage.waitUntilReady());
    Osmira3& main = stage.main();
    Home* home = Osmira3::homeObject;
    QVERIFY(waitFor([home] { return !home->splashScreen(); }));

    // Module A's panel is open at start; unfold its skeleton and open the skull.
    MenuPanel* cadaver = home->mpanels().at(0);
    nav::PanelEntry* skeleton = nullptr;
    for (nav::PanelEntry* e : cadaver->links()) {
        if (e->id() == u"A_1")
            skeleton = e;
    }
    QVERIFY(skeleton);
    click(main, skeleton->button());
    widgets::LinkItem* skull = nullptr;
    for (widgets::LinkItem* r : skeleton->regions()) {
        if (r->objectName() == u"A_1_0")
            skull = r;
    }
    QVERIFY(skull);
    click(main, skull);
    QVERIFY(waitFor([] { return isShown(shell()->display()); }));

    click(main, shell()->newSearch());
    click(main, shell()->searchInput());
    typeText(main, QStringLiteral("foramen"));
    QTest::keyClick(main.viewport(), Qt::Key_Return);
    Search* page = shell()->searchPage();
    QVERIFY(isShown(page));
    QCOMPARE(page->moduleXML().attribute(QStringLiteral("id")), QStringLiteral("A"));
    QVERIFY(waitFor([page] { return page->allSearchesComplete(); }));
    QVERIFY(page->matches()->toPlainText().endsWith(u" matches found."));
    QVERIFY(page->results().size() > 2);

    // A structure of another entry than the skull, past the first image of its set.
    const SearchResult* chosen = nullptr;
    for (const auto& row : page->results()) {
        if (row->linkMC().id != u"A_1_0" && row->linkMC().imageNumber > 0 && row->isRealized()) {
            chosen = row.get();
            break;
        }
    }
    QVERIFY(chosen);
    QVERIFY(chosen->hotspotName().contains(u"foramen", Qt::CaseInsensitive));
    const LinkRecord record = chosen->linkMC();
    const QString image = chosen->image();
    const QStringList trail = {"Home", ">", "Human Cadaver : " + chosen->systemName(), ">",
                               chosen->regionName().isEmpty() ? chosen->systemName()
                                                              : chosen->regionName()};
    click(main, chosen->breadcrumbField());
    page = nullptr;

    SelfReview* review = shell()->display()->selfReview();
    QVERIFY(waitFor([review, &record] {
        return isShown(review) && review->record().id == record.id && !review->buttonsStopped() &&
               review->currentView() && review->currentView()->loaded();
    }));
    // The results page went with the press; a fresh one waits, out of the shell.
    QVERIFY(shell()->searchPage()->parentItem() != shell());
    QCOMPARE(review->curImg(), *record.imageNumber);
    const Image* view = review->currentView();
    QCOMPARE(view->currentEntry(), *record.imageNumber);
    QCOMPARE(view->imagetagsArray().at(view->currentEntry()).img, image);
    QCOMPARE(crumbTexts(), trail);
    QThreadPool::globalInstance()->waitForDone();
    Clock::setSpeed(1);
}

QTEST_MAIN(TestSearchScenario)
#include "tst_search_scenario.moc"
