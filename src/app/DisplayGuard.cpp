/*
 * Swaps in a Qt message handler for the guard's lifetime. A fatal message ends the process at once
 * with the display line; the others wait in m_held until the destructor restores the earlier
 * handler and replays them through it in arrival order. The static handler reaches its guard
 * through one file-level pointer, so guards must not overlap.
 */
#include "DisplayGuard.h"

#include <cstdio>
#include <cstdlib>

namespace {

// The message handler is a plain function: it finds the guard of the moment here.
DisplayGuard* active = nullptr;

} // namespace

DisplayGuard::DisplayGuard()
{
    // Set first: handle() dereferences it unchecked from the moment the handler is installed.
    active = this;
    m_previous = qInstallMessageHandler(&DisplayGuard::handle);
}

DisplayGuard::~DisplayGuard()
{
    qInstallMessageHandler(m_previous);
    active = nullptr;
    for (const Message& message : m_held) {
        const QMessageLogContext context(nullptr, 0, nullptr, message.category.constData());
        m_previous(message.type, context, message.text);
    }
}

QString DisplayGuard::noDisplayLine()
{
    const QString x11 = qEnvironmentVariable("DISPLAY");
    const QString wayland = qEnvironmentVariable("WAYLAND_DISPLAY");
    // With DISPLAY alone set to :0, the second form leaves WAYLAND_DISPLAY= blank.
    const QString which = x11.isEmpty() && wayland.isEmpty()
                              ? QStringLiteral("DISPLAY and WAYLAND_DISPLAY are not set")
                              : QStringLiteral("DISPLAY=%1 WAYLAND_DISPLAY=%2").arg(x11, wayland);
    return QStringLiteral("osmira: cannot open a display (%1); QT_QPA_PLATFORM=offscreen runs "
                          "without one")
        .arg(which);
}

void DisplayGuard::handle(QtMsgType type, const QMessageLogContext& context, const QString& text)
{
    if (type == QtFatalMsg) {
        std::fprintf(stderr, "%s\n", qPrintable(noDisplayLine()));
        std::fflush(stderr);
        // The half-built application object cannot be taken down in order.
        std::_Exit(EXIT_NO_DISPLAY);
    }
    // The category is copied because the context's pointer need not outlive the call.
    active->m_held.push_back({type, QByteArray(context.category ? context.category : ""), text});
}
