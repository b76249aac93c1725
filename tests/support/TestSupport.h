#pragma once

#include "core/Platform.h"
#include "core/Settings.h"

#include <QByteArray>
#include <QPointF>
#include <QSize>
#include <QString>
#include <functional>
#include <memory>
#include <optional>

class App;
class MenuPanel;
class Osmira3;
class QColor;
class QGraphicsItem;
class QGraphicsView;
class Shell;
class TextField;
namespace nav {
class PanelEntry;
} // namespace nav

namespace TestSupport {

// The sample content pack the build made.
QString sampleContent();

// A main window of a given size on a content folder, shown offscreen.
class TestStage
{
public:
    explicit TestStage(const QString& contentFolder, QSize size = {1024, 768},
                       Platform::Kind kind = Platform::Kind::Desktop,
                       const QString& storageFolder = {});
    ~TestStage();

    Osmira3& main() const { return *m_main; }
    Platform& platform() { return m_platform; }
    // Waits until the catalogue has loaded and the root view has built its pages.
    bool waitUntilReady(int timeoutMs = 5000) const;
    App* app() const;
    void resize(QSize size) const;

private:
    Platform m_platform;
    Settings m_settings;
    std::unique_ptr<Osmira3> m_main;
};

// The view at a path of instance names ("Osmira3_Main/shell_mc/index_mc") below the scene's top
// level items, or below root when given.
QGraphicsItem* findView(const Osmira3& main, const QString& path);
QGraphicsItem* findView(const QGraphicsItem* root, const QString& path);
// The view at the path below root when it is a T.
template <typename T> T* findView(const QGraphicsItem* root, const QString& path)
{
    return dynamic_cast<T*>(findView(root, path));
}

// The shell of the running main view.
Shell* shell();
// The entry line with that id, in any module panel of the running main view or in one.
nav::PanelEntry* entry(const QString& id);
nav::PanelEntry* entry(const MenuPanel* panel, const QString& id);

// The colour of a field's first character.
QColor textColor(const TextField* field);

// Whether the item and all its ancestors are visible.
bool isShown(const QGraphicsItem* item);

// Pointer input through the view's viewport, as a user's mouse gives it; at the item's centre
// unless a point in the item's coordinates is given.
void press(QGraphicsView& view, const QGraphicsItem* item, std::optional<QPointF> at = {});
void release(QGraphicsView& view, const QGraphicsItem* item, std::optional<QPointF> at = {});
void click(QGraphicsView& view, const QGraphicsItem* item, std::optional<QPointF> at = {});
void hover(QGraphicsView& view, const QGraphicsItem* item, std::optional<QPointF> at = {});
void pressAt(QGraphicsView& view, QPointF scenePoint);
void typeText(QGraphicsView& view, const QString& text);

// Spins the event loop until done() or the timeout; true when done.
bool waitFor(const std::function<bool()>& done, int timeoutMs = 5000);
// Waits until the worker threads have run every task given them, then delivers their answers;
// false on the timeout.
bool settleWorkers(int timeoutMs = 5000);

// What the code under test writes on standard error while fn runs.
QByteArray standardError(const std::function<void()>& fn);

} // namespace TestSupport
