#pragma once

#include <QByteArray>
#include <QFutureWatcher>
#include <QObject>
#include <QPointer>
#include <QString>
#include <functional>
#include <memory>
#include <optional>

class QFile;

// Reads one local file asynchronously, on a worker thread: the answer always arrives on the event
// loop, never inside load(). Only regular files are read; a named pipe or a device fails like a
// missing file. A loader may be abandoned, after which a late answer is dropped; a new load()
// abandons the previous one.
class FileLoader : public QObject
{
    Q_OBJECT

public:
    static constexpr qint64 DEFAULT_MAX_BYTES = 256 * 1024 * 1024;
    static constexpr qint64 CHUNK_BYTES = 256 * 1024;

    explicit FileLoader(QObject* parent = nullptr);
    ~FileLoader() override;

    // address: a local path, or a file: URL (the storage folder's form).
    void load(const QString& address, qint64 maxBytes = DEFAULT_MAX_BYTES);
    void abandon();
    bool isLoading() const { return !m_watcher.isNull(); }
    QString address() const { return m_address; }

    // The local path an address names; empty for anything but a path or a file: URL.
    static QString localPath(const QString& address);
    // The whole file at once, on the calling thread (a worker's); nothing when it cannot be read,
    // is not a regular file or is larger than maxBytes.
    static std::optional<QByteArray> readNow(const QString& address, qint64 maxBytes);
    // readNow() in chunks of CHUNK_BYTES, telling chunkRead the bytes read and the file's size
    // after each; a false answer stops the read, which then gives nothing.
    static std::optional<QByteArray>
    readInChunks(const QString& address, qint64 maxBytes,
                 const std::function<bool(qint64 read, qint64 total)>& chunkRead);
    // For tests, which hold a read there: called with the path on the reading thread before a
    // file is opened; a null gate (the default) lets every read through.
    static void setReadGate(std::function<void(const QString& path)> gate);

    // What the worker tells the loader: a chunk read, the whole file, or a failure.
    struct Report
    {
        enum class Kind
        {
            Progress,
            Done,
            Failed
        };
        Kind kind = Kind::Failed;
        qint64 read = 0;
        qint64 total = 0;
        QByteArray data;
    };

Q_SIGNALS:
    void progress(qint64 bytesLoaded, qint64 bytesTotal);
    void loaded(const QByteArray& data);
    void failed(const QString& address);

private:
    // A regular file opened without waiting, or nothing.
    static std::unique_ptr<QFile> openRegular(const QString& path, qint64 maxBytes);
    void onReport(QFutureWatcher<Report>* watcher, int index);

    QPointer<QFutureWatcher<Report>> m_watcher;
    QString m_address;
};
