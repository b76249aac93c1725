/*
 * Shows an alert on a test stage and checks which buttons appear, where the box and its contents
 * stand, what the owner is told and that the dimmed background blocks clicks. init() gives each
 * test its own content folder, stage and alert. Most tests then call setData(), whose two flags
 * choose the buttons, and read positions back relative to boxPos(). The box is 500 by 300 and
 * centred on the stage, which is where the 250 in the expected positions comes from.
 */
#include "ContentFolder.h"
#include "TestSupport.h"
#include "app/Osmira3.h"
#include "assets/Asset.h"
#include "assets/AssetFactory.h"
#include "core/Alert.h"
#include "core/AlertOwner.h"
#include "util/TextField.h"

#include <QGraphicsRectItem>
#include <QGraphicsScene>
#include <QSignalSpy>
#include <QTest>

using namespace TestSupport;

namespace {

// Keeps the answers in the order they arrive, true for confirmed and false for cancelled.
struct RecordingOwner final : AlertOwner
{
    QList<bool> answers;
    void closeAlertBox(bool confirmed) override { answers.append(confirmed); }
    virtual ~RecordingOwner() = default;
};

} // namespace

class TestAlert : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void init();
    void cleanup();
    void buttons_data();
    void buttons();
    void layout();
    void recentresOnResize();
    void cancelFollowsTheShownButtonOfAnyWidth_data();
    void cancelFollowsTheShownButtonOfAnyWidth();
    void buttonsCallOwner();
    void noOwnerNoCall();
    void dimLayerSwallowsPresses();

private:
    std::unique_ptr<ContentFolder> m_content;
    std::unique_ptr<TestStage> m_stage;
    // A plain pointer, because the scene takes ownership of an item added to it; cleanup() deletes
    // the alert before the stage.
    Alert* m_alert = nullptr;
};

void TestAlert::init()
{
    m_content = std::make_unique<ContentFolder>();
    // The stage is built on the folder's path, so the folder is made first and released last.
    m_stage = std::make_unique<TestStage>(m_content->path());
    m_alert = new Alert;
    m_stage->main().scene()->addItem(m_alert);
}

void TestAlert::cleanup()
{
    // Deleting an item takes it out of its scene, so the scene does not delete it a second time
    // when the stage goes.
    delete m_alert;
    m_stage.reset();
    m_content.reset();
}

void TestAlert::buttons_data()
{
    QTest::addColumn<bool>("warning");
    QTest::addColumn<bool>("okPopup");
    QTest::addColumn<QString>("shown");
    QTest::newRow("submit") << false << false << "submit cancel";
    QTest::newRow("warning") << true << false << "exit cancel";
    QTest::newRow("ok popup") << false << true << "cancel";
    // With both flags set the popup flag decides: one button, and no exit.
    QTest::newRow("ok popup wins over warning") << true << true << "cancel";
}

void TestAlert::buttons()
{
    QFETCH(bool, warning);
    QFETCH(bool, okPopup);
    QFETCH(QString, shown);
    m_alert->setData(QStringLiteral("ALERT"), QStringLiteral("Text"), warning, okPopup);
    QStringList visible;
    // The fixed order submit, exit, cancel is what the strings in the data table rely on.
    for (Asset* b : {m_alert->submit(), m_alert->exit(), m_alert->cancel()}) {
        if (b->isVisible())
            visible << b->objectName();
    }
    QCOMPARE(visible.join(u' '), shown);
    if (okPopup) {
        // Alone in the box, the cancel button is centred instead of starting at the middle as it
        // does beside another button.
        const qreal centred = m_alert->boxPos().x() + (500 - m_alert->cancel()->width()) / 2;
        QCOMPARE(m_alert->cancel()->x(), centred);
    }
}

void TestAlert::layout()
{
    m_alert->setData(QStringLiteral("WARNING !!"), QStringLiteral("One<br/>Two"), true);
    const QPointF box = m_alert->boxPos();
    // On a 1024 by 768 stage this is (262, 234).
    QCOMPARE(box, QPointF((1024 - 500) / 2.0, (768 - 300) / 2.0));
    Asset* submit = m_alert->submit();
    Asset* exit = m_alert->exit();
    Asset* cancel = m_alert->cancel();
    // The exit button's right edge is 20 pixels left of the box's middle, and its lower edge 20
    // pixels above the box's bottom.
    QCOMPARE(exit->x(), box.x() + 250 - exit->width() - 20);
    QCOMPARE(exit->y(), box.y() + 300 - exit->height() - 20);
    // Beside where the hidden submit button would stand.
    QCOMPARE(cancel->x(), submit->x() + submit->width() + 20);
    QCOMPARE(cancel->y(), submit->y());
    TextField* title = m_alert->titleField();
    QCOMPARE(title->x(), box.x() + (500 - title->width()) / 2);
    QCOMPARE(title->y(), box.y() + 5);
    // The message follows the title's height, so a taller title pushes it down.
    QCOMPARE(m_alert->messageField()->pos(),
             QPointF(box.x() + 10, title->y() + title->height() + 5));
    QVERIFY(title->toPlainText().contains(u"WARNING !!"));
    QVERIFY(m_alert->messageField()->toPlainText().contains(u"One"));
}

void TestAlert::recentresOnResize()
{
    m_alert->setData(QStringLiteral("ALERT"), QStringLiteral("m"), false, true);
    m_stage->resize({1400, 1000});
    // The test calls this itself after changing the stage size. It has to move the box, to (1400 -
    // 500) / 2 = 450 and (1000 - 300) / 2 = 350, and stretch the dim layer over the whole new
    // stage.
    m_alert->resizeArt();
    QCOMPARE(m_alert->boxPos(), QPointF(450, 350));
    QCOMPARE(m_alert->dimLayer()->rect(), QRectF(0, 0, 1400, 1000));
}

void TestAlert::cancelFollowsTheShownButtonOfAnyWidth_data()
{
    QTest::addColumn<bool>("warning");
    QTest::addColumn<qreal>("widen");
    QTest::newRow("exit wider") << true << 40.0;
    QTest::newRow("exit narrower") << true << -30.0;
    QTest::newRow("submit wider") << false << 40.0;
}

// Submit and exit both end 20 pixels left of the box's middle, whatever their artwork's width;
// the cancel button starts 20 pixels right of that, at the middle.
void TestAlert::cancelFollowsTheShownButtonOfAnyWidth()
{
    QFETCH(bool, warning);
    QFETCH(qreal, widen);
    m_alert->setData(QStringLiteral("WARNING !!"), QStringLiteral("Text"), warning);
    Asset* shown = warning ? m_alert->exit() : m_alert->submit();
    // The width changes after setData() has placed the buttons, so resizeArt() must work from the
    // present width. An exit button 40 pixels wider starts 40 further left, and the cancel button
    // stays put.
    shown->setSize({shown->width() + widen, shown->height()});
    m_alert->resizeArt();
    const qreal middle = m_alert->boxPos().x() + 250;
    QCOMPARE(shown->x() + shown->width(), middle - 20);
    QCOMPARE(m_alert->cancel()->x(), middle);
    QCOMPARE(m_alert->cancel()->y(), shown->y());
}

void TestAlert::buttonsCallOwner()
{
    RecordingOwner owner;
    m_alert->setRetCallObj(&owner);
    m_alert->setData(QStringLiteral("QUIZ COMPLETE"), QStringLiteral("m"), false);
    click(m_stage->main(), m_alert->submit());
    // This click gets through only because submitting leaves the alert up; closing it is left to
    // the owner.
    click(m_stage->main(), m_alert->cancel());
    m_alert->setData(QStringLiteral("WARNING !!"), QStringLiteral("m"), true);
    click(m_stage->main(), m_alert->exit());
    QCOMPARE(owner.answers, (QList<bool>{true, false, true}));
}

void TestAlert::noOwnerNoCall()
{
    m_alert->setData(QStringLiteral("ALERT"), QStringLiteral("m"), false, true);
    press(m_stage->main(), m_alert->cancel()); // must not crash
    QVERIFY(!m_alert->retCallObj());
}

void TestAlert::dimLayerSwallowsPresses()
{
    Asset* under = AssetFactory::create(QStringLiteral("SubmitBtn"));
    under->setInteractive(true);
    under->setPos(20, 20);
    // Puts the button beneath the alert, so that the dim layer is hit first.
    under->setZValue(-1);
    m_stage->main().scene()->addItem(under);
    QSignalSpy pressed(under, &Asset::pressed);
    click(m_stage->main(), under);
    QCOMPARE(pressed.count(), 0);
    // The same click now arrives, which shows that the first one was swallowed by the alert and
    // did not simply miss the button.
    m_alert->hide();
    click(m_stage->main(), under);
    QCOMPARE(pressed.count(), 1);
    // Removed by hand, so the scene has nothing left to delete for it.
    delete under;
}

QTEST_MAIN(TestAlert)
#include "tst_alert.moc"
