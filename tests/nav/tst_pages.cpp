/*
 * Checks the help and credits pages of the shell: their fixed size, the support link, scrolling,
 * and an image holder asked for a kind it does not know. Pages are opened by sending commands to
 * homeHandler(), as the rest of the program can do, and are then used with simulated clicks and
 * wheel events. Links to https addresses are caught by a URL handler, so no browser starts during
 * the test.
 */
#include "ContentFolder.h"
#include "NavFixtures.h"
#include "TestSupport.h"
#include "app/App.h"
#include "app/Osmira3.h"
#include "assets/Asset.h"
#include "core/Settings.h"
#include "nav/OsmiraImageScroller.h"
#include "nav/Shell.h"
#include "util/Clock.h"
#include "widgets/ScrollPane.h"

#include <QDesktopServices>
#include <QGraphicsScene>
#include <QTest>

using namespace TestSupport;

namespace {

// Takes over https addresses for as long as it lives. Qt calls the slot by its name, so "open" has
// to match the slot below, and the destructor unregisters it so that no handler is left pointing
// at a dead object.
class BrowserSpy : public QObject
{
    Q_OBJECT

public:
    BrowserSpy() { QDesktopServices::setUrlHandler(QStringLiteral("https"), this, "open"); }
    ~BrowserSpy() override { QDesktopServices::unsetUrlHandler(QStringLiteral("https")); }
    QList<QUrl> opened;

public Q_SLOTS:
    void open(const QUrl& url) { opened.append(url); }
};

// Null when the item found is not a ScrollPane, which creditsScroll() checks before using it.
widgets::ScrollPane* scroller()
{
    return dynamic_cast<widgets::ScrollPane*>(
        findView(Osmira3::shellObject->creditsPage(), QStringLiteral("Credits/scroller")));
}

} // namespace

class TestPages : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void init();
    void cleanup();
    void pagesKeepStartSize();
    void helpLinkOpensSupportPage();
    void creditsScroll();
    void unknownKindAddsNothing();

private:
    std::unique_ptr<ContentFolder> m_content;
    std::unique_ptr<TestStage> m_stage;
};

void TestPages::init()
{
    Clock::setSpeed(0);
    m_content = std::make_unique<ContentFolder>();
    m_content->write(QStringLiteral("config.xml"), NavFixtures::modules(1));
    m_stage = std::make_unique<TestStage>(m_content->path());
    QVERIFY(m_stage->waitUntilReady());
}

void TestPages::cleanup()
{
    m_stage.reset();
    m_content.reset();
    Clock::setSpeed(1);
}

void TestPages::pagesKeepStartSize()
{
    // That is 1024 by 712. The scroller is 8 shorter, 704, and both must stay so when the window
    // grows.
    const QRectF page(0, 0, 1024, 768 - 56);
    QCOMPARE(Osmira3::shellObject->helpPage()->boundingRect(), page);
    QCOMPARE(scroller()->height(), page.height() - 8);
    m_stage->resize({1300, 1000});
    QCOMPARE(Osmira3::shellObject->helpPage()->boundingRect(), page);
    QCOMPARE(Osmira3::shellObject->creditsPage()->boundingRect(), page);
    QCOMPARE(scroller()->height(), page.height() - 8);
}

void TestPages::helpLinkOpensSupportPage()
{
    BrowserSpy browser;
    Osmira3::appOjbect->homeHandler(App::SHOW_HELP);
    const OsmiraImageScroller* help = Osmira3::shellObject->helpPage();
    QVERIFY(isShown(help));
    QCOMPARE(help->pos(), QPointF(0, Shell::PAGE_Y));
    auto* art = dynamic_cast<Asset*>(help->content());
    QVERIFY(art);
    Asset* link = art->part(QStringLiteral("helpLink"));
    QVERIFY(link);
    // The spy has to exist before this click, or the address would go to the desktop's browser.
    click(m_stage->main(), link);
    QCOMPARE(browser.opened,
             QList<QUrl>{QUrl(m_stage->main().settings().value(Settings::SUPPORT_PAGE))});
    // Elsewhere on the page nothing opens.
    click(m_stage->main(), art, QPointF(30, 30));
    QCOMPARE(browser.opened.size(), 1);
}

void TestPages::creditsScroll()
{
    Osmira3::appOjbect->homeHandler(App::SHOW_CREDITS);
    widgets::ScrollPane* pane = scroller();
    QVERIFY(pane && isShown(pane));
    QVERIFY(pane->maxScroll() > 0);
    // Wheel events are delivered to the viewport, so the point goes from the pane to the scene and
    // from there to view coordinates.
    const QPointF inside = m_stage->main().mapFromScene(pane->mapToScene(QPointF(100, 100)));
    // One wheel notch is 120, so -240 is two notches down and moves the pane by two steps.
    QWheelEvent wheel(inside, m_stage->main().viewport()->mapToGlobal(inside), {}, {0, -240},
                      Qt::NoButton, {}, Qt::NoScrollPhase, false);
    QCoreApplication::sendEvent(m_stage->main().viewport(), &wheel);
    QCOMPARE(pane->scrollPosition(), 2 * widgets::ScrollPane::WHEEL_STEP);
    // The content moves up by exactly the distance scrolled.
    QCOMPARE(pane->content()->y(), -2 * widgets::ScrollPane::WHEEL_STEP);
    // Targets beyond either end are held at the end: 1e6 gives maxScroll() and -5 gives 0.
    pane->scrollTo(1e6);
    QCOMPARE(pane->scrollPosition(), pane->maxScroll());
    pane->scrollTo(-5);
    QCOMPARE(pane->scrollPosition(), 0.0);
}

void TestPages::unknownKindAddsNothing()
{
    OsmiraImageScroller holder;
    holder.drawBackground(300, 200);
    holder.addImage(QStringLiteral("help"));
    // Also shows that drawBackground() adds no child item, since it was called first and the list
    // is still empty.
    QVERIFY(holder.childItems().isEmpty());
    QVERIFY(!holder.content());
}

QTEST_MAIN(TestPages)
#include "tst_pages.moc"
