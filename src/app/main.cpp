#include "app/AppOptions.h"
#include "app/DeepLink.h"
#include "app/FirstFrameProbe.h"
#include "app/ImageViewerWindow.h"
#include "app/Osmira3.h"
#include "core/Platform.h"
#include "core/Settings.h"
#include "util/Fonts.h"

#include <QApplication>
#include <cstdio>
#include <memory>

int main(int argc, char* argv[])
{
    argc = AppOptions::takeOwnPlatform(argc, argv);
    QApplication application(argc, argv);
    QApplication::setApplicationName(QStringLiteral("Osmira"));
    QApplication::setOrganizationName(QStringLiteral("Osmira"));

    QString error;
    const auto options = AppOptions::parse(QApplication::arguments(), &error);
    if (!options) {
        std::fprintf(stderr, "osmira: %s\n", qPrintable(error));
        return 2;
    }
    Fonts::startRegistering();

    Platform platform(options->platform);
    Settings settings;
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
    if (options->exitAfterFirstFrame)
        new FirstFrameProbe(*main);
    if (!options->openEntry.isEmpty())
        DeepLink::openWhenReady(*main, options->openEntry, options->openImage, options->openTab);
    if (!options->searchTerm.isEmpty())
        DeepLink::searchWhenReady(*main, options->searchTerm, options->searchModule);
    main->show();
    return QApplication::exec();
}
