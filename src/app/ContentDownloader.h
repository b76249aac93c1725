#pragma once

#include "app/ArchiveUnpacker.h"

#include <QFutureWatcher>
#include <QObject>
#include <QStringList>
#include <QUrl>
#include <atomic>
#include <functional>

class ArchiveDownload;
class HttpBackend;

// Fetches the nine content archives one after another from the content server, each streamed to
// its temporary file, unpacked into the storage folder and deleted. The content marker is put in
// place only after the ninth archive, so that a download stopped part-way is never taken for a
// complete one. After a failure, start() goes on from the archive that failed.
class ContentDownloader : public QObject
{
    Q_OBJECT

public:
    static inline const QStringList ARCHIVES = {
        QStringLiteral("images1.zip"),     QStringLiteral("images2.zip"),
        QStringLiteral("images3.zip"),     QStringLiteral("images4.zip"),
        QStringLiteral("images5.zip"),     QStringLiteral("animations1.zip"),
        QStringLiteral("animations2.zip"), QStringLiteral("audio.zip"),
        QStringLiteral("thumb.zip"),
    };
    static constexpr qint64 REQUIRED_FREE_SPACE = 943718400;

    using FreeSpaceProbe = std::function<qint64(const QString& folder)>;

    // storageFolder: a local path; server: the base address the archive names are appended to;
    // marker: the relative name of the content marker.
    ContentDownloader(HttpBackend* backend, const QString& storageFolder, const QUrl& server,
                      const QString& marker, QObject* parent = nullptr);
    ~ContentDownloader() override;

    // The free space of the storage folder (QStorageInfo unless replaced).
    qint64 freeSpace() const;
    void setFreeSpaceProbe(FreeSpaceProbe probe) { m_freeSpace = std::move(probe); }

    // Starts, or after a failure resumes, with the current archive.
    void start();
    int index() const { return m_index; }
    QString temporaryFile(int index) const;
    // Where the marker waits for the ninth archive.
    QString heldMarker() const;

Q_SIGNALS:
    void progress(int index, qint64 loaded, qint64 total);
    void saving(int index);
    void unpacking(int index);
    void failed(int index);
    void completed();

private:
    void onDownloaded();
    void onUnpacked();
    void fail();

    HttpBackend* m_backend;
    QString m_storage;
    QUrl m_server;
    QString m_marker;
    FreeSpaceProbe m_freeSpace;
    ArchiveDownload* m_download = nullptr;
    QFutureWatcher<ArchiveUnpacker::Result> m_unpack;
    std::atomic<bool> m_cancelled = false;
    int m_index = 0;
    bool m_busy = false;
};
