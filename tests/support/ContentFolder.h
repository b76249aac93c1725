#pragma once

#include <QByteArray>
#include <QString>
#include <QTemporaryDir>

// A throw-away content folder that a test fills with just the files it needs.
class ContentFolder
{
public:
    ContentFolder();

    QString path() const { return m_dir.path(); }
    QString filePath(const QString& relative) const { return m_dir.filePath(relative); }
    // Writes the file, creating its folders.
    void write(const QString& relative, const QByteArray& bytes) const;
    // Copies a file or folder of the sample content pack.
    void copyFromSample(const QString& relative) const;

private:
    QTemporaryDir m_dir;
};
