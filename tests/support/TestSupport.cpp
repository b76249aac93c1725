/*
 * Drives the real main window from tests. TestStage builds an Osmira3 on a content folder,
 * findView() and entry() locate parts of it, the mouse and key helpers send events to the view's
 * viewport, and waitFor() and settleWorkers() let pending work finish. shell() and the entry()
 * without a panel go through static pointers of Osmira3, so they need a running main view.
 */
#include "TestSupport.h"

#include "app/App.h"
#include "app/Osmira3.h"
#include "core/Common.h"
#include "nav/Home.h"
#include "nav/MenuPanel.h"
#include "nav/PanelEntry.h"
#include "util/TextField.h"

#include <QCoreApplication>
#include <QDeadlineTimer>
#include <QGraphicsItem>
#include <QGraphicsScene>
#include <QGraphicsView>
#include <QTest>
#include <QTextCursor>
#include <QThreadPool>
#include <cstdio>
#include <unistd.h>

namespace TestSupport {

QString sampleContent()
{
    // Empty when the variable is not set.
    return qEnvironmentVariable("OSMIRA_TEST_CONTENT");
}

TestStage::TestStage(const QString& contentFolder, QSize size, Platform::Kind kind,
                     const QString& storageFolder)
    : m_platform(kind)
{
    // Set before the window is built, as its constructor already receives the platform. Platform
    // and settings are declared before m_main and so outlive it.
    m_platform.setStorageFolder(storageFolder);
    m_main = std::make_unique<Osmira3>(m_platform, m_settings, contentFolder);
    m_main->resize(size);
    m_main->show();
    // Delivers the pending resize and show events before the test looks at the window.
    QCoreApplication::processEvents();
}

// Defined here because unique_ptr needs the complete Osmira3 to delete it.
TestStage::~TestStage() = default;

bool TestStage::waitUntilReady(int timeoutMs) const
{
    return waitFor([this] { return m_main->isReady(); }, timeoutMs);
}

App* TestStage::app() const
{
    return m_main->app();
}

void TestStage::resize(QSize size) const
{
    m_main->resize(size);
    QCoreApplication::processEvents();
}

QGraphicsItem* findView(const QGraphicsItem* root, const QString& path)
{
    // Descends one name per step, so a missing link anywhere gives null. An empty path gives root
    // itself.
    const QStringList names = path.split(u'/', Qt::SkipEmptyParts);
    const QGraphicsItem* current = root;
    for (const QString& name : names) {
        current = Common::childNamed(current, name);
        if (!current)
            return nullptr;
    }
    return const_cast<QGraphicsItem*>(current);
}

QGraphicsItem* findView(const Osmira3& main, const QString& path)
{
    const QString first = path.section(u'/', 0, 0);
    const QString rest = path.section(u'/', 1);
    const auto items = main.scene()->items();
    for (QGraphicsItem* item : items) {
        const QGraphicsObject* object = item->toGraphicsObject();
        // Only items without a parent can match the first name. The first match decides: if the
        // rest of the path is not below it, the answer is null and no further item is tried.
        if (!item->parentItem() && object && object->objectName() == first)
            return rest.isEmpty() ? item : findView(item, rest);
    }
    return nullptr;
}

bool isShown(const QGraphicsItem* item)
{
    // isVisible() is already false when an ancestor is hidden; scene() rules out an item that has
    // been taken off the stage.
    return item && item->isVisible() && item->scene();
}

namespace {

QPoint viewportPoint(QGraphicsView& view, const QGraphicsItem* item, std::optional<QPointF> at)
{
    const QPointF local = at.value_or(item->boundingRect().center());
    // Goes from item to scene to viewport coordinates, so the scaling of item and view is
    // accounted for.
    return view.mapFromScene(item->mapToScene(local));
}

} // namespace

void press(QGraphicsView& view, const QGraphicsItem* item, std::optional<QPointF> at)
{
    QTest::mousePress(view.viewport(), Qt::LeftButton, {}, viewportPoint(view, item, at));
}

void release(QGraphicsView& view, const QGraphicsItem* item, std::optional<QPointF> at)
{
    QTest::mouseRelease(view.viewport(), Qt::LeftButton, {}, viewportPoint(view, item, at));
}

void click(QGraphicsView& view, const QGraphicsItem* item, std::optional<QPointF> at)
{
    press(view, item, at);
    release(view, item, at);
}

void hover(QGraphicsView& view, const QGraphicsItem* item, std::optional<QPointF> at)
{
    QTest::mouseMove(view.viewport(), viewportPoint(view, item, at));
}

void pressAt(QGraphicsView& view, QPointF scenePoint)
{
    QTest::mousePress(view.viewport(), Qt::LeftButton, {}, view.mapFromScene(scenePoint));
    QTest::mouseRelease(view.viewport(), Qt::LeftButton, {}, view.mapFromScene(scenePoint));
}

void typeText(QGraphicsView& view, const QString& text)
{
    QTest::keyClicks(view.viewport(), text);
}

Shell* shell()
{
    return Osmira3::shellObject;
}

nav::PanelEntry* entry(const MenuPanel* panel, const QString& id)
{
    for (nav::PanelEntry* e : panel->links()) {
        if (e->id() == id)
            return e;
    }
    return nullptr;
}

nav::PanelEntry* entry(const QString& id)
{
    for (const MenuPanel* panel : Osmira3::homeObject->mpanels()) {
        if (nav::PanelEntry* e = entry(panel, id))
            return e;
    }
    return nullptr;
}

QColor textColor(const TextField* field)
{
    QTextCursor cursor(field->document());
    // charFormat() describes the character before the cursor, so the cursor has to step over the
    // first one.
    cursor.movePosition(QTextCursor::NextCharacter);
    return cursor.charFormat().foreground().color();
}

bool settleWorkers(int timeoutMs)
{
    if (!QThreadPool::globalInstance()->waitForDone(timeoutMs))
        return false;
    // The tasks are done, but signals they queued for this thread are still waiting to be
    // delivered.
    QCoreApplication::processEvents();
    return true;
}

bool waitFor(const std::function<bool()>& done, int timeoutMs)
{
    QDeadlineTimer deadline(timeoutMs);
    // The condition is tested before the deadline, so a timeout of 0 still checks it once.
    while (!done()) {
        if (deadline.hasExpired())
            return false;
        QCoreApplication::processEvents(QEventLoop::AllEvents, 10);
        QTest::qWait(1);
    }
    return true;
}

QByteArray standardError(const std::function<void()>& fn)
{
    // Flushing before and after fn keeps earlier text out of the capture and gets buffered text of
    // fn into it.
    std::fflush(stderr);
    const int saved = dup(STDERR_FILENO);
    FILE* capture = std::tmpfile();
    // Redirects the descriptor rather than the stream, so output that bypasses stdio is caught
    // too.
    dup2(fileno(capture), STDERR_FILENO);
    fn();
    std::fflush(stderr);
    dup2(saved, STDERR_FILENO);
    close(saved);
    std::rewind(capture);
    QByteArray text;
    char buffer[512];
    while (const size_t n = std::fread(buffer, 1, sizeof buffer, capture))
        text.append(buffer, qsizetype(n));
    // Closing also deletes the file, as tmpfile() promises.
    std::fclose(capture);
    return text;
}

} // namespace TestSupport
