/*
 * Routes every navigation command to either the home page or the activity shell. A command enters
 * through homeHandler(), which drops it until the home page is built, makes sure the shell exists
 * and then runs one route method that sets the visibility of the pages it affects. The catalogue
 * may arrive before or after the pages: setData() stores it and hands it to whatever is built, and
 * buildHome() and buildShell() pass on a stored one. The static pointers in Osmira3 are set here
 * as the objects appear and cleared on destruction.
 */
#include "App.h"

#include "app/Osmira3.h"
#include "assets/Asset.h"
#include "nav/Home.h"
#include "nav/Index.h"
#include "nav/Shell.h"

App::App(QGraphicsItem* border, QGraphicsItem* parent)
    : Common(parent)
    , m_border(border)
{
    Osmira3::appOjbect = this;
    m_home = new Home(this);
    m_home->setObjectName(QStringLiteral("home_mc"));
    Osmira3::homeObject = m_home;
}

App::~App()
{
    // Each pointer is cleared only while it still names this object, so destroying one App leaves
    // the pointers of another that has replaced it.
    if (Osmira3::appOjbect == this)
        Osmira3::appOjbect = nullptr;
    if (Osmira3::homeObject == m_home)
        Osmira3::homeObject = nullptr;
    if (m_shell && Osmira3::shellObject == m_shell)
        Osmira3::shellObject = nullptr;
}

void App::buildHome()
{
    if (m_homeBuilt)
        return;
    // Raised before buildPage(), so a nested call returns at once, and a route or a setData() that
    // arrives during the build is let through.
    m_homeBuilt = true;
    m_home->buildPage();
    if (!m_xData.isNull())
        m_home->setData(m_xData);
}

void App::buildShell()
{
    // Stands ahead of the guard, so it runs on every route and not only on the one that creates
    // the shell.
    m_home->readPanelPictures();
    if (m_shell)
        return;
    m_shell = new Shell(this);
    Osmira3::shellObject = m_shell;
    m_shell->setObjectName(QStringLiteral("shell_mc"));
    m_shell->hide();
    // Among siblings of equal Z value this draws the shell beneath the home page.
    m_shell->stackBefore(m_home);
    if (!m_xData.isNull())
        handCatalogueToShell();
}

void App::setData(const QDomDocument& catalogue)
{
    // QDomDocument copies are shallow, so the stored catalogue shares its nodes with the caller's
    // document.
    m_xData = catalogue;
    if (m_homeBuilt)
        m_home->setData(m_xData);
    if (m_shell)
        handCatalogueToShell();
}

void App::handCatalogueToShell()
{
    m_shell->setCatalogue(m_xData);
    m_shell->index_mc()->setXMLData(m_xData);
}

void App::appPageReSize() {}

void App::homeHandler(const QString& command, const QVariant& argument)
{
    // Nothing can be pressed before the home page exists but the splash, which passes presses on.
    if (!m_homeBuilt)
        return;
    // The route methods use m_shell without a null check and rely on this call. An unknown command
    // still builds the shell, then does nothing more.
    buildShell();
    if (command == ON_MODULE_LINK_CLICK)
        openEntry(argument);
    else if (command == SHOW_SHELL)
        showShell();
    else if (command == TO_HOME)
        toHome(argument);
    else if (command == ON_LAUNCH_INDEX)
        launchIndex();
    else if (command == ON_LAUNCH_ANIMATION)
        launchAnimation();
    else if (command == SHOW_HELP)
        showHelp();
    else if (command == SHOW_CREDITS)
        showCredits();
}

void App::openEntry(const QVariant& argument)
{
    if (!argument.canConvert<LinkRecord>())
        return;
    m_shell->destroyAndResetSearch();
    m_shell->show(argument.value<LinkRecord>());
}

void App::showShell()
{
    m_shell->destroyAndResetSearch();
    m_home->hide();
    m_shell->switchOffAx();
    m_shell->switchOffIdx();
    m_shell->setVisible(true);
    m_shell->hideCredits();
    m_shell->hideHelp();
    setBorderVisible(false);
    m_shell->newSearch()->setVisible(true);
}

void App::toHome(const QVariant& argument)
{
    m_shell->destroyAndResetSearch();
    m_home->setVisible(true);
    m_shell->hide();
    m_shell->switchOffAx();
    m_shell->switchOffIdx();
    m_shell->hideCredits();
    m_shell->hideHelp();
    setBorderVisible(true);
    m_shell->resetShell();
    // Without a link record the home page is shown as it stands. With one, prnId is passed on only
    // if pprnId is set; otherwise showEntry() gets the module code and an empty string.
    if (argument.canConvert<LinkRecord>()) {
        const auto record = argument.value<LinkRecord>();
        m_home->showEntry(record.moduleCode(), record.pprnId ? record.prnId : QString());
    }
}

void App::launchIndex()
{
    m_shell->destroyAndResetSearch();
    m_home->hide();
    m_shell->setVisible(true);
    m_shell->switchOffAx();
    m_shell->showIdxPage();
    m_shell->hideCredits();
    m_shell->hideHelp();
    m_shell->newSearch()->setVisible(false);
}

void App::launchAnimation()
{
    m_shell->destroyAndResetSearch();
    m_home->hide();
    m_shell->setVisible(true);
    m_shell->switchOffIdx();
    m_shell->showAxPage();
    m_shell->hideCredits();
    m_shell->hideHelp();
    m_shell->newSearch()->setVisible(false);
}

void App::showHelp()
{
    m_shell->destroyAndResetSearch();
    m_home->hide();
    m_shell->setVisible(true);
    m_shell->showHelp();
    m_shell->hideCredits();
    m_shell->switchOffAx();
    m_shell->switchOffIdx();
    m_shell->newSearch()->setVisible(false);
}

void App::showCredits()
{
    m_shell->destroyAndResetSearch();
    m_home->hide();
    m_shell->setVisible(true);
    m_shell->showCredits();
    m_shell->hideHelp();
    m_shell->switchOffAx();
    m_shell->switchOffIdx();
    m_shell->newSearch()->setVisible(false);
}

void App::setBorderVisible(bool visible)
{
    if (m_border)
        m_border->setVisible(visible);
}
