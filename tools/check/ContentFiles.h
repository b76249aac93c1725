#pragma once

#include <QByteArray>
#include <QSet>
#include <QString>
#include <optional>

// Read-only access to a content folder by names relative to it. A name never reaches a file
// outside the folder, neither by "..", nor as an absolute path, nor through a symbolic link.
class ContentFiles
{
public:
    enum class Lookup
    {
        Found,
        Missing,
        Outside
    };

    explicit ContentFiles(const QString& root);

    // Whether name is a file inside the folder; every name found counts as checked.
    Lookup find(const QString& name);
    // Up to limit bytes of a file that find() has found; nothing for any other name.
    std::optional<QByteArray> read(const QString& name, qint64 limit) const;
    // Size of a file that find() has found, else 0.
    qint64 size(const QString& name) const;

    int filesFound() const { return int(m_found.size()); }

private:
    QString absolute(const QString& name) const;

    QString m_root;
    QSet<QString> m_found;
};
