#pragma once

#include <QRectF>
#include <QString>
#include <functional>

class QUrl;

// Platform facts and services. On the desktop they come from Qt; the Android mode makes a desktop
// build behave as the tablet build does, so that path runs and is tested here.
class Platform
{
public:
    enum class Kind
    {
        Desktop,
        Android
    };

    explicit Platform(Kind kind = Kind::Desktop);

    Kind kind() const { return m_kind; }
    QString manufacturer() const;
    bool supportsOrientationChange() const;
    // The main screen less the system's bars. In Android mode on a desktop, the stage's own area
    // stands in for the screen, which the window would otherwise overflow.
    QRectF visibleScreenBounds() const;
    void setStageBounds(std::function<QRectF()> stageBounds);

    void setKeepAwake(bool on);
    bool keepAwake() const { return m_keepAwake; }
    // The private storage folder, as a local path ending in "/".
    QString storageFolder() const;
    void setStorageFolder(const QString& folder);

    void quit();
    bool openUrl(const QUrl& url);
    // What opens web pages in place of the system's browser; false from it means none was found.
    void setBrowser(std::function<bool(const QUrl&)> browser);

private:
    Kind m_kind;
    std::function<QRectF()> m_stageBounds;
    std::function<bool(const QUrl&)> m_browser;
    QString m_storageFolder;
    bool m_keepAwake = false;
};
