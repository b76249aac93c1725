/*
 * Answers platform questions from a kind fixed at construction, with three replaceable parts: the
 * screen bounds, the storage folder and the opening of web pages. A part that was not set falls
 * back to Qt's own answer. The bounds function counts only in Android mode, the other two in
 * either mode.
 */
#include "Platform.h"

#include <QCoreApplication>
#include <QDesktopServices>
#include <QDir>
#include <QGuiApplication>
#include <QScreen>
#include <QStandardPaths>
#include <QSysInfo>
#include <QUrl>

Platform::Platform(Kind kind)
    : m_kind(kind)
{}

QString Platform::manufacturer() const
{
    if (m_kind == Kind::Android)
        return QStringLiteral("Android Linux");
    return QSysInfo::prettyProductName();
}

bool Platform::supportsOrientationChange() const
{
    return m_kind == Kind::Android;
}

QRectF Platform::visibleScreenBounds() const
{
    // An empty std::function tests false, so Android mode without a bounds function also uses the
    // primary screen. Without a screen the result is a null rectangle.
    if (m_kind == Kind::Android && m_stageBounds)
        return m_stageBounds();
    if (const QScreen* screen = QGuiApplication::primaryScreen())
        return screen->availableGeometry();
    return {};
}

void Platform::setStageBounds(std::function<QRectF()> stageBounds)
{
    m_stageBounds = std::move(stageBounds);
}

void Platform::setKeepAwake(bool on)
{
    // A desktop never dims an application window on its own; the flag is what the tablet asks for.
    m_keepAwake = on;
}

QString Platform::storageFolder() const
{
    QString folder = m_storageFolder;
    if (folder.isEmpty())
        folder = QStandardPaths::writableLocation(QStandardPaths::AppDataLocation);
    // Callers can append a file name directly: "/data/app" becomes "/data/app/", and a folder
    // already ending in a slash is left alone.
    if (!folder.endsWith(u'/'))
        folder += u'/';
    return folder;
}

void Platform::setStorageFolder(const QString& folder)
{
    m_storageFolder = folder;
}

void Platform::quit()
{
    QCoreApplication::quit();
}

bool Platform::openUrl(const QUrl& url)
{
    // Only web addresses pass: a file: or mailto: URL returns false before it reaches the browser
    // function or the desktop. QUrl lower-cases the scheme, so "HTTPS:" passes too.
    if (!url.isValid() || (url.scheme() != u"https" && url.scheme() != u"http"))
        return false;
    return m_browser ? m_browser(url) : QDesktopServices::openUrl(url);
}

void Platform::setBrowser(std::function<bool(const QUrl&)> browser)
{
    m_browser = std::move(browser);
}
