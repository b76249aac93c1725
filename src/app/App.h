#pragma once

#include "app/Common.h"
#include "app/LinkRecord.h"

#include <QDomDocument>
#include <QVariant>

class Home;
class QGraphicsItem;
class Shell;

// The root view: keeps the catalogue, owns the home page and the activity shell, and switches
// between them through the one routing operation every link calls.
class App : public Common
{
    Q_OBJECT

public:
    static inline const QString ON_MODULE_LINK_CLICK = QStringLiteral("onModuleLinkClick");
    static inline const QString SHOW_SHELL = QStringLiteral("showShell");
    static inline const QString TO_HOME = QStringLiteral("toHome");
    static inline const QString ON_LAUNCH_INDEX = QStringLiteral("onLaunchIndex");
    static inline const QString ON_LAUNCH_ANIMATION = QStringLiteral("onLaunchAnimation");
    static inline const QString SHOW_HELP = QStringLiteral("showHelp");
    static inline const QString SHOW_CREDITS = QStringLiteral("showCredits");

    // border: the main view's outer border, shown with the home page only.
    explicit App(QGraphicsItem* border, QGraphicsItem* parent = nullptr);
    ~App() override;

    // The catalogue reaches the panels and the index once the pages are built.
    void setData(const QDomDocument& catalogue);
    // The home page beneath its splash, and the activity shell.
    void buildPages();
    const QDomDocument& xData() const { return m_xData; }

    void appPageReSize();
    void homeHandler(const QString& command, const QVariant& argument = {});

    Home* home() const { return m_home; }
    Shell* shell() const { return m_shell; }

private:
    void openEntry(const QVariant& argument);
    void showShell();
    void toHome();
    void launchIndex();
    void launchAnimation();
    void showHelp();
    void showCredits();
    void setBorderVisible(bool visible);
    void handOverCatalogue();

    QGraphicsItem* m_border;
    QDomDocument m_xData;
    Shell* m_shell = nullptr;
    Home* m_home = nullptr;
};
