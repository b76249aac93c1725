/*
 * Resolves names against one canonical root and remembers those that proved to be files, so that
 * find() has to come before read() and size(), which answer only for remembered names.
 */
#include "ContentFiles.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

ContentFiles::ContentFiles(const QString& root)
    : m_root(QFileInfo(root).canonicalFilePath())
{
    // Without the closing slash the prefix test in find() would accept a sibling: /data/set2/a
    // starts with /data/set but not with /data/set/.
    if (!m_root.endsWith(QLatin1Char('/')))
        m_root += QLatin1Char('/');
}

ContentFiles::Lookup ContentFiles::find(const QString& name)
{
    if (QDir::isAbsolutePath(name))
        return Lookup::Outside;
    const QString clean = QDir::cleanPath(name);
    if (clean == QLatin1String("..") || clean.startsWith(QLatin1String("../")))
        return Lookup::Outside;
    const QFileInfo info(m_root + clean);
    if (!info.exists())
        return Lookup::Missing;
    if (!info.canonicalFilePath().startsWith(m_root))
        return Lookup::Outside;
    if (!info.isFile())
        return Lookup::Missing;
    // Stored cleaned, so a/../b.svg and b.svg count once.
    m_found.insert(clean);
    return Lookup::Found;
}

std::optional<QByteArray> ContentFiles::read(const QString& name, qint64 limit) const
{
    if (!m_found.contains(QDir::cleanPath(name)))
        return std::nullopt;
    QFile file(absolute(name));
    if (!file.open(QIODevice::ReadOnly))
        return std::nullopt;
    return file.read(limit);
}

qint64 ContentFiles::size(const QString& name) const
{
    if (!m_found.contains(QDir::cleanPath(name)))
        return 0;
    return QFileInfo(absolute(name)).size();
}

QString ContentFiles::absolute(const QString& name) const
{
    return m_root + QDir::cleanPath(name);
}
