/*
 * Looks a key up in layers and returns the first hit. Presence decides, not content: an override
 * holding an empty string still hides the layers below it.
 */
#include "Settings.h"

#include <QSettings>

namespace {

QString builtIn(const QString& key)
{
    static const QHash<QString, QString> defaults = {
        {Settings::CONTENT_SERVER, QStringLiteral("https://content.osmira.example/v1/")},
        {Settings::LEGAL_NOTICE, QStringLiteral("https://www.osmira.example/legal")},
        {Settings::PRIVACY_POLICY, QStringLiteral("https://www.osmira.example/privacy")},
        {Settings::PERMISSIONS, QStringLiteral("https://www.osmira.example/permissions")},
        {Settings::SUPPORT_PAGE, QStringLiteral("https://www.osmira.example/support")},
    };
    // An unknown key gives a null string, which value() passes on as empty text when QSettings
    // lacks the key too.
    return defaults.value(key);
}

} // namespace

QString Settings::value(const QString& key) const
{
    if (auto it = m_overrides.constFind(key); it != m_overrides.cend())
        return it.value();
    // A default-constructed QSettings finds its store by the organization and application names
    // set on QCoreApplication, so those must be set before the first lookup.
    return QSettings().value(key, builtIn(key)).toString();
}

void Settings::override(const QString& key, const QString& value)
{
    m_overrides.insert(key, value);
}
