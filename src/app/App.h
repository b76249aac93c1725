#pragma once

#include "core/Common.h"
#include "core/LinkRecord.h"
#include "core/Router.h"

#include <QDomDocument>
#include <QVariant>

class Home;
class QGraphicsItem;
class Shell;

// The root view: keeps the catalogue, owns the home page and the activity shell, and switches
// between them through the one routing operation every link calls.
class App : public Common, public Router
{
    Q_OBJECT

public:
    // border: the main view's outer border, shown with the home page only.
    explicit App(QGraphicsItem* border, QGraphicsItem* parent = nullptr);
    ~App() override;

    // The catalogue reaches the panels and the index once the pages are built.
    void setData(const QDomDocument& catalogue);
    // The home page beneath its splash; then the activity shell, also built at the first route
    // that needs it, which has the home page read its panel pictures.
    void buildHome();
    void buildShell();
    const QDomDocument& xData() const { return m_xData; }

    void appPageReSize();
    void homeHandler(const QString& command, const QVariant& argument = {}) override;

    Home* home() const { return m_home; }
    Shell* shell() const { return m_shell; }

private:
    void openEntry(const QVariant& argument);
    void showShell();
    // With a link record, the home page opens on the record's module and system.
    void toHome(const QVariant& argument);
    void launchIndex();
    void launchAnimation();
    void showHelp();
    void showCredits();
    void setBorderVisible(bool visible);
    void handCatalogueToShell();

    QGraphicsItem* m_border;
    QDomDocument m_xData;
    Shell* m_shell = nullptr;
    Home* m_home = nullptr;
    bool m_homeBuilt = false;
};
