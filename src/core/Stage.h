#pragma once

#include <QString>

class Platform;
class Settings;

// The process-wide values that every view reads: the stage size, the platform flags and the two
// content roots. The main view fills them; views below the application frame read them here.
class Stage
{
public:
    static inline qreal DStageWidth = 0;
    static inline qreal DStageHeight = 0;
    static inline bool isMobile = false;
    static inline bool isAndroid = false;
    static inline bool needToDownloadContent = false;

    // The installation folder of content, ending in "/".
    static const QString& path() { return s_path; }
    // The storage folder as a file: URL ending in "/".
    static const QString& androidPath() { return s_androidPath; }
    // Where artwork, audio, videos and thumbnails are read: androidPath on Android, else path.
    static QString contentRoot() { return isAndroid ? s_androidPath : s_path; }

    // The platform services and settings of the running main view; null without one.
    static Platform* platform() { return s_platform; }
    static Settings* settings() { return s_settings; }

    static void setContentRoots(const QString& path, const QString& androidPath)
    {
        s_path = path;
        s_androidPath = androidPath;
    }
    static void setServices(Platform* platform, Settings* settings)
    {
        s_platform = platform;
        s_settings = settings;
    }

private:
    static inline QString s_path;
    static inline QString s_androidPath;
    static inline Platform* s_platform = nullptr;
    static inline Settings* s_settings = nullptr;
};
