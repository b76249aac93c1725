#pragma once

#include "core/Platform.h"

#include <QHash>
#include <QString>
#include <QStringList>
#include <optional>

// What the command line and the environment ask of one run.
struct AppOptions
{
    QString contentFolder;
    Platform::Kind platform = Platform::Kind::Desktop;
    QHash<QString, QString> settings;
    QString viewImage;
    QStringList assessmentHotspots;
    QString openEntry;
    std::optional<int> openImage;
    // "quiz" or "lab": the tab the opened entry starts on; empty for Self Review.
    QString openTab;
    // --search: the term with its outer spaces removed; --module: its module code, or empty for
    // the first module.
    QString searchTerm;
    QString searchModule;
    bool exitAfterFirstFrame = false;
    // Print the help or the version and stop, before any display is needed.
    bool help = false;
    bool version = false;

    // Parses arguments (argv as QStringList); on a usage error returns nothing and fills error.
    // Needs no application object: without --content, contentFolder stays empty until
    // defaultContentFolder() can be asked.
    static std::optional<AppOptions> parse(const QStringList& arguments, QString* error);
    // Qt takes "-platform NAME" and "--platform NAME" for its own platform plugin, and fails on
    // ours. Before the application object is made, ours (desktop, android) move from argv to
    // OSMIRA_PLATFORM; other values stay for Qt. Returns the new argc.
    static int takeOwnPlatform(int argc, char* argv[]);
    // The content folder of a run without --content: OSMIRA_CONTENT, else the installed pack
    // beside the executable, else the pack the build made. Needs the application object.
    static QString defaultContentFolder();
    // What --help prints.
    static QString helpText();
    // What --version prints: the name and the version of this build.
    static QString versionText();
};
