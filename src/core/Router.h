#pragma once

#include <QString>
#include <QVariant>

// The one routing operation every link calls, implemented by the root view. Views route through
// route() so that none of them needs to know the root view.
class Router
{
public:
    static inline const QString ON_MODULE_LINK_CLICK = QStringLiteral("onModuleLinkClick");
    static inline const QString SHOW_SHELL = QStringLiteral("showShell");
    static inline const QString TO_HOME = QStringLiteral("toHome");
    static inline const QString ON_LAUNCH_INDEX = QStringLiteral("onLaunchIndex");
    static inline const QString ON_LAUNCH_ANIMATION = QStringLiteral("onLaunchAnimation");
    static inline const QString SHOW_HELP = QStringLiteral("showHelp");
    static inline const QString SHOW_CREDITS = QStringLiteral("showCredits");

    virtual void homeHandler(const QString& command, const QVariant& argument = {}) = 0;

    // Routes through the root view; does nothing while there is none.
    static void route(const QString& command, const QVariant& argument = {});

protected:
    Router();
    ~Router();
    Router(const Router&) = delete;
    Router& operator=(const Router&) = delete;

private:
    static inline Router* s_current = nullptr;
};
