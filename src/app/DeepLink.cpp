/*
 * Turns command-line requests into the calls a user's clicks would make: catalogue lookups build a
 * record or find a module, and one-time connections to Osmira3::ready hand the result to the app.
 * The lookups wait for that signal because the catalogue comes from the App object. A lookup that
 * fails prints its error and leaves the display untouched.
 */
#include "DeepLink.h"

#include "app/App.h"
#include "app/Osmira3.h"
#include "assets/Asset.h"
#include "core/Common.h"
#include "nav/Display.h"
#include "nav/Shell.h"
#include "util/Xml.h"

#include <cstdio>

namespace DeepLink {
namespace {

QString titleOf(const QDomElement& element)
{
    return Common::getValue(element).value_or(QString());
}

QString idOf(const QDomElement& element)
{
    return element.attribute(QStringLiteral("id"));
}

// An entry without activities would never open: its files are what opening waits for.
bool hasActivities(const QDomElement& entry)
{
    return !entry.firstChildElement(QStringLiteral("act")).isNull();
}

// Without an image the module is the parent, and pprnVal and pprnId keep their defaults. With one,
// the system is its own parent and the module moves up into the pprn fields.
LinkRecord systemRecord(const QDomElement& sys, const QDomElement& mod, std::optional<int> image)
{
    LinkRecord r;
    r.value = titleOf(sys);
    r.node = sys;
    r.id = idOf(sys);
    // Presence is tested, not the value, so an image number of 0 counts as given.
    if (!image) {
        r.prnVal = titleOf(mod);
        r.prnId = idOf(mod);
        return r;
    }
    // A search hit on a system names the system as its own parent, and always the module.
    r.prnVal = r.value;
    r.prnId = r.id;
    r.pprnVal = titleOf(mod);
    r.pprnId = idOf(mod);
    r.imageNumber = image;
    return r;
}

// A region has a system above it in either case, so an image changes nothing here but imageNumber.
LinkRecord regionRecord(const QDomElement& reg, const QDomElement& sys, const QDomElement& mod,
                        std::optional<int> image)
{
    LinkRecord r;
    r.value = titleOf(reg);
    r.node = reg;
    r.id = idOf(reg);
    r.prnVal = titleOf(sys);
    r.prnId = idOf(sys);
    r.pprnVal = titleOf(mod);
    r.pprnId = idOf(mod);
    r.imageNumber = image;
    return r;
}

void openTabOnLoad(nav::Display* display, const QString& id, const QString& name)
{
    const auto tab = name == u"quiz" ? nav::Display::QuizTab : nav::Display::LabTab;
    // The connection ends with the first entryLoaded, whichever entry that was, and display as
    // context drops it if the display goes first.
    QObject::connect(
        display, &nav::Display::entryLoaded, display,
        [display, id, name, tab] {
            // An entry that did not open leaves the tab to the student's next entry.
            if (display->record().id != id)
                return;
            // isVisibleTo() asks whether the button is hidden within the display, so the answer
            // holds even before the window is shown.
            if (display->tabButton(tab)->isVisibleTo(display)) {
                display->chooseTab(tab);
                return;
            }
            std::fprintf(stderr, "osmira: --tab %s: entry %s has no %s\n", qPrintable(name),
                         qPrintable(id), tab == nav::Display::QuizTab ? "quiz" : "lab practical");
        },
        Qt::SingleShotConnection);
}

} // namespace

// Walks modules, systems and regions in document order and decides at the first matching id; a
// later duplicate is never looked at. error must point to a string, since each failing path writes
// to it.
std::optional<LinkRecord> recordFor(const QDomDocument& catalogue, const QString& id,
                                    std::optional<int> image, QString* error)
{
    const auto modules = Xml::childElements(catalogue.documentElement(), QStringLiteral("mod"));
    for (const QDomElement& mod : modules) {
        const auto systems = Xml::childElements(mod, QStringLiteral("sys"));
        for (const QDomElement& sys : systems) {
            const auto regions = Xml::childElements(sys, QStringLiteral("reg"));
            // The system is compared before its regions, so on an equal id the system wins.
            if (idOf(sys) == id) {
                if (regions.isEmpty() && hasActivities(sys))
                    return systemRecord(sys, mod, image);
                if (regions.isEmpty()) {
                    *error = QStringLiteral("--open %1: that system has no activities").arg(id);
                    return std::nullopt;
                }
                *error = QStringLiteral("--open %1: that system is divided into regions; open "
                                        "one of its regions")
                             .arg(id);
                return std::nullopt;
            }
            for (const QDomElement& reg : regions) {
                if (idOf(reg) != id)
                    continue;
                if (hasActivities(reg))
                    return regionRecord(reg, sys, mod, image);
                *error = QStringLiteral("--open %1: that region has no activities").arg(id);
                return std::nullopt;
            }
        }
    }
    *error = QStringLiteral("--open %1: no system or region of that id in the catalogue").arg(id);
    return std::nullopt;
}

// id, image and tab are captured by copy because the lambda runs after this call has returned;
// main is also the context, so the connection cannot outlive the reference.
void openWhenReady(Osmira3& main, const QString& id, std::optional<int> image, const QString& tab)
{
    QObject::connect(
        &main, &Osmira3::ready, &main,
        [&main, id, image, tab] {
            App* app = main.app();
            if (!app)
                return;
            QString error;
            const auto record = recordFor(app->xData(), id, image, &error);
            if (!record) {
                std::fprintf(stderr, "osmira: %s\n", qPrintable(error));
                return;
            }
            // Connected before the click is sent, so that entryLoaded cannot be missed if it comes
            // at once.
            if (!tab.isEmpty())
                openTabOnLoad(app->shell()->display(), id, tab);
            app->homeHandler(Router::ON_MODULE_LINK_CLICK, QVariant::fromValue(*record));
        },
        Qt::SingleShotConnection);
}

// The returned element is a handle on the catalogue's own node, not a detached copy.
std::optional<QDomElement> searchModule(const QDomDocument& catalogue, const QString& code,
                                        QString* error)
{
    const auto modules = Xml::childElements(catalogue.documentElement(), QStringLiteral("mod"));
    for (const QDomElement& mod : modules) {
        if (code.isEmpty() || idOf(mod) == code)
            return mod;
    }
    *error = code.isEmpty() ? QStringLiteral("--search: the catalogue has no module")
                            : QStringLiteral("--module %1: no module of that code").arg(code);
    return std::nullopt;
}

void searchWhenReady(Osmira3& main, const QString& term, const QString& moduleCode)
{
    QObject::connect(
        &main, &Osmira3::ready, &main,
        [&main, term, moduleCode] {
            App* app = main.app();
            if (!app)
                return;
            QString error;
            // The lookup precedes SHOW_SHELL, for once the shell is in front a failure could no
            // longer leave the home page there.
            const auto mod = searchModule(app->xData(), moduleCode, &error);
            if (!mod) {
                std::fprintf(stderr, "osmira: %s\n", qPrintable(error));
                return;
            }
            app->homeHandler(Router::SHOW_SHELL);
            app->shell()->showSearch(term, *mod);
        },
        Qt::SingleShotConnection);
}

} // namespace DeepLink
