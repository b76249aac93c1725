/*
 * Starts the program: options are parsed, the platform, settings and one main window are built
 * from them, and the event loop runs until exit. Help and version end the run early with 0,
 * unusable options with 2. The window is either the full application or an image viewer, held
 * through the same base pointer so the steps after it serve both.
 */
#include "app/AppOptions.h"
#include "app/DeepLink.h"
#include "app/DisplayGuard.h"
#include "app/FirstFrameProbe.h"
#include "app/ImageViewerWindow.h"
#include "app/Osmira3.h"
#include "core/Platform.h"
#include "core/Settings.h"
#include "util/Allocator.h"
#include "util/Fonts.h"

#include <QApplication>
#include <cstdio>
#include <memory>
#include <optional>

int main(int argc, char* argv[])
{
    Allocator::configure();
    argc = AppOptions::takeOwnPlatform(argc, argv);
    // Help and version need no display. Qt's own options are only known once the application
    // object has taken them, so a first parse that fails is repeated after it.
    QStringList arguments;
    for (int i = 0; i < argc; ++i)
        arguments << QString::fromLocal8Bit(argv[i]);
    QString error;
    auto options = AppOptions::parse(arguments, &error);
    const auto print = [](const AppOptions& o) {
        std::fputs(qPrintable(o.help ? AppOptions::helpText() : AppOptions::versionText()), stdout);
    };
    if (options && (options->help || options->version)) {
        print(*options);
        return 0;
    }

    // Lives exactly as long as the construction of the application object, which is why it is an
    // optional that can be ended by hand.
    std::optional<DisplayGuard> guard(std::in_place);
    QApplication application(argc, argv);
    guard.reset();
    if (!options) {
        options = AppOptions::parse(QApplication::arguments(), &error);
        if (!options) {
            std::fprintf(stderr, "osmira: %s\n", qPrintable(error));
            return 2;
        }
        if (options->help || options->version) {
            print(*options);
            return 0;
        }
    }
    QApplication::setApplicationName(QStringLiteral("Osmira"));
    QApplication::setOrganizationName(QStringLiteral("Osmira"));
    if (options->contentFolder.isEmpty())
        options->contentFolder = AppOptions::defaultContentFolder();
    Fonts::startRegistering();

    // Declared before the window, which receives both objects, so they are destroyed after it.
    Platform platform(options->platform);
    Settings settings;
    // Overrides go in before the window is constructed, so its constructor already sees them.
    for (auto it = options->settings.cbegin(); it != options->settings.cend(); ++it)
        settings.override(it.key(), it.value());
    std::unique_ptr<Osmira3> main;
    if (options->viewImage.isEmpty()) {
        main = std::make_unique<Osmira3>(platform, settings, options->contentFolder);
        main->setWindowTitle(QStringLiteral("Osmira"));
    } else {
        main = std::make_unique<ImageViewerWindow>(platform, settings, options->contentFolder,
                                                   options->viewImage, options->assessmentHotspots);
    }
    // The probe and the deep links are attached before show(), so they are in place when the first
    // frame is drawn.
    if (options->exitAfterFirstFrame || options->exitAfterReadyFrame)
        new FirstFrameProbe(*main, options->exitAfterReadyFrame);
    if (!options->openEntry.isEmpty())
        DeepLink::openWhenReady(*main, options->openEntry, options->openImage, options->openTab);
    if (!options->searchTerm.isEmpty())
        DeepLink::searchWhenReady(*main, options->searchTerm, options->searchModule);
    main->show();
    return QApplication::exec();
}
