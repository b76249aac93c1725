/*
 * Fills a test's content folder with given bytes or with copies from the sample content, under the
 * same relative paths. A file that cannot be opened ends the run through qFatal.
 */
#include "ContentFolder.h"

#include "TestSupport.h"

#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QFileInfo>

ContentFolder::ContentFolder() = default;

void ContentFolder::write(const QString& relative, const QByteArray& bytes) const
{
    const QString target = filePath(relative);
    QDir().mkpath(QFileInfo(target).absolutePath());
    QFile file(target);
    if (!file.open(QIODevice::WriteOnly | QIODevice::Truncate))
        qFatal("cannot write %s", qPrintable(target));
    file.write(bytes);
}

void ContentFolder::copyFromSample(const QString& relative) const
{
    const QString source = QDir(TestSupport::sampleContent()).filePath(relative);
    const QFileInfo info(source);
    if (info.isFile()) {
        QFile file(source);
        if (!file.open(QIODevice::ReadOnly))
            qFatal("cannot read %s", qPrintable(source));
        write(relative, file.readAll());
        return;
    }
    // A folder is copied file by file: each path is made relative to the sample root and passed
    // back to this method.
    QDirIterator it(source, QDir::Files, QDirIterator::Subdirectories);
    while (it.hasNext()) {
        const QString file = it.next();
        copyFromSample(QDir(TestSupport::sampleContent()).relativeFilePath(file));
    }
}
