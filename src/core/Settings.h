#pragma once

#include <QHash>
#include <QString>

// The few values that name outside services. Built-in defaults, overridden by the user's
// QSettings, overridden in turn by values given on the command line.
class Settings
{
public:
    static inline const QString CONTENT_SERVER = QStringLiteral("content/server");
    static inline const QString LEGAL_NOTICE = QStringLiteral("web/legalNotice");
    static inline const QString PRIVACY_POLICY = QStringLiteral("web/privacyPolicy");
    static inline const QString PERMISSIONS = QStringLiteral("web/permissions");
    static inline const QString SUPPORT_PAGE = QStringLiteral("web/support");

    QString value(const QString& key) const;
    // Values given on the command line, for this run only.
    void override(const QString& key, const QString& value);

private:
    QHash<QString, QString> m_overrides;
};
