/*
 * Works through the archive list with one index and a busy flag: each archive is downloaded on the
 * event loop and unpacked on a worker thread, then its temporary file is deleted and the index
 * moves on. A failure clears the flag but keeps the index, so start() fetches the same archive
 * again. The marker entry is written under a hidden name and renamed as the last step.
 */
#include "ContentDownloader.h"

#include "app/ArchiveDownload.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QStorageInfo>
#include <QtConcurrent>
#include <filesystem>

ContentDownloader::ContentDownloader(HttpBackend* backend, const QString& storageFolder,
                                     const QUrl& server, const QString& marker, QObject* parent)
    : QObject(parent)
    , m_backend(backend)
    , m_storage(QDir(storageFolder).absolutePath())
    , m_server(server)
    , m_marker(marker)
{
    connect(&m_unpack, &QFutureWatcher<ArchiveUnpacker::Result>::finished, this,
            &ContentDownloader::onUnpacked);
}

ContentDownloader::~ContentDownloader()
{
    // The worker reads m_cancelled, a member, so it must have ended before the members go.
    m_cancelled = true;
    m_unpack.waitForFinished();
}

qint64 ContentDownloader::freeSpace() const
{
    if (m_freeSpace)
        return m_freeSpace(m_storage);
    // At the first start the storage folder may not exist yet: its nearest existing folder lies
    // on the same device.
    QString folder = m_storage;
    while (!QFileInfo(folder).isDir()) {
        const QString parent = QFileInfo(folder).path();
        // The root is its own parent, which ends the climb.
        if (parent == folder)
            break;
        folder = parent;
    }
    return QStorageInfo(folder).bytesAvailable();
}

QString ContentDownloader::temporaryFile(int index) const
{
    return m_storage + QDir::separator() + QStringLiteral("temp_%1.zip").arg(index);
}

QString ContentDownloader::heldMarker() const
{
    // The held name stays in the marker's own folder: "data/x.xml" waits as "data/.x.xml.held".
    const QFileInfo marker(m_marker);
    return marker.path() + QStringLiteral("/.") + marker.fileName() + QStringLiteral(".held");
}

void ContentDownloader::start()
{
    if (m_busy || m_index >= ARCHIVES.size())
        return;
    m_busy = true;
    if (!QDir().mkpath(m_storage)) {
        QMetaObject::invokeMethod(this, &ContentDownloader::fail, Qt::QueuedConnection);
        return;
    }
    // start() can be called from a slot on the old download's failed(), so that object must not be
    // deleted on the spot.
    if (m_download)
        m_download->deleteLater();
    m_download = new ArchiveDownload(m_backend, this);
    const int index = m_index;
    connect(m_download, &ArchiveDownload::progress, this,
            [this, index](qint64 loaded, qint64 total) { Q_EMIT progress(index, loaded, total); });
    connect(m_download, &ArchiveDownload::finished, this, &ContentDownloader::onDownloaded);
    connect(m_download, &ArchiveDownload::failed, this, &ContentDownloader::fail);
    // The two strings are simply joined: the base address must bring its own final slash.
    m_download->start(QUrl(m_server.toString() + ARCHIVES.at(index)), temporaryFile(index));
}

void ContentDownloader::onDownloaded()
{
    Q_EMIT saving(m_index);
    Q_EMIT unpacking(m_index);
    ArchiveUnpacker unpacker(m_storage);
    unpacker.holdBack(m_marker, heldMarker());
    unpacker.setCancelFlag(&m_cancelled);
    const QString archive = temporaryFile(m_index);
    const qint64 free = freeSpace();
    // The worker gets copies, so it shares just the cancel flag with this object.
    m_unpack.setFuture(
        QtConcurrent::run([unpacker, archive, free] { return unpacker.unpack(archive, free); }));
}

void ContentDownloader::onUnpacked()
{
    QFile::remove(temporaryFile(m_index));
    if (m_unpack.result() != ArchiveUnpacker::Result::Unpacked) {
        fail();
        return;
    }
    if (m_index + 1 < ARCHIVES.size()) {
        ++m_index;
        m_busy = false;
        start();
        return;
    }
    std::error_code error;
    std::filesystem::rename(QFile::encodeName(m_storage + u'/' + heldMarker()).toStdString(),
                            QFile::encodeName(m_storage + u'/' + m_marker).toStdString(), error);
    if (error) {
        fail();
        return;
    }
    m_busy = false;
    // The index now equals the archive count, 9, so a further start() does nothing.
    ++m_index;
    Q_EMIT completed();
}

void ContentDownloader::fail()
{
    m_busy = false;
    Q_EMIT failed(m_index);
}
