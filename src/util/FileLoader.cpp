/*
 * Reads local files whole, under a size limit, either on the calling thread or on a pool thread
 * with progress. load starts readInChunks on a worker, which posts Reports through a promise; the
 * watcher delivers them on the loader's thread to onReport, which turns them into signals.
 * m_watcher marks the current load, and abandon clears it so that older reports are ignored. Both
 * ways of reading open the file through openRegular, which checks its type and size.
 */
#include "FileLoader.h"

#include <QFile>
#include <QFutureWatcher>
#include <QMutex>
#include <QPromise>
#include <QUrl>
#include <QtConcurrent/QtConcurrentRun>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace {

using Report = FileLoader::Report;

// Guards readGate, which reading threads copy while another may set it.
QMutex gateMutex;
std::function<void(const QString&)> readGate;

} // namespace

void FileLoader::setReadGate(std::function<void(const QString& path)> gate)
{
    const QMutexLocker lock(&gateMutex);
    readGate = std::move(gate);
}

FileLoader::FileLoader(QObject* parent)
    : QObject(parent)
{}

FileLoader::~FileLoader()
{
    abandon();
}

// A plain path comes back unchanged, so load can resolve an address here and readInChunks can do
// it again.
QString FileLoader::localPath(const QString& address)
{
    if (address.startsWith(u"file:")) {
        const QUrl url(address);
        return url.isLocalFile() ? url.toLocalFile() : QString();
    }
    if (address.contains(u"://"))
        return {};
    return address;
}

std::unique_ptr<QFile> FileLoader::openRegular(const QString& path, qint64 maxBytes)
{
    if (path.isEmpty())
        return nullptr;
    std::function<void(const QString&)> gate;
    {
        const QMutexLocker lock(&gateMutex);
        // Copied under the lock but called after it is released: a gate that blocks a read must
        // not block setReadGate or other reads.
        gate = readGate;
    }
    if (gate)
        gate(path);
    // Opening without waiting and then asking the open file what it is leaves no gap in which a
    // pipe could take the place of the file.
    const int fd = ::open(QFile::encodeName(path).constData(), O_RDONLY | O_NONBLOCK | O_CLOEXEC);
    if (fd < 0)
        return nullptr;
    struct stat info = {};
    // A file of exactly maxBytes passes. O_NONBLOCK was needed only for the opening, so it is
    // cleared before the reads.
    if (::fstat(fd, &info) != 0 || !S_ISREG(info.st_mode) || info.st_size > maxBytes ||
        ::fcntl(fd, F_SETFL, ::fcntl(fd, F_GETFL) & ~O_NONBLOCK) != 0) {
        ::close(fd);
        return nullptr;
    }
    auto file = std::make_unique<QFile>();
    // With AutoCloseHandle the QFile closes the descriptor from here on; only when this open fails
    // is it still ours to close.
    if (!file->open(fd, QIODevice::ReadOnly, QFileDevice::AutoCloseHandle)) {
        ::close(fd);
        return nullptr;
    }
    return file;
}

std::optional<QByteArray> FileLoader::readNow(const QString& address, qint64 maxBytes)
{
    const std::unique_ptr<QFile> file = openRegular(localPath(address), maxBytes);
    if (!file)
        return std::nullopt;
    QByteArray data = file->readAll();
    // The size is checked again because the file may have grown since it was opened.
    if (file->error() != QFileDevice::NoError || data.size() > maxBytes)
        return std::nullopt;
    return data;
}

std::optional<QByteArray>
FileLoader::readInChunks(const QString& address, qint64 maxBytes,
                         const std::function<bool(qint64 read, qint64 total)>& chunkRead)
{
    const std::unique_ptr<QFile> file = openRegular(localPath(address), maxBytes);
    if (!file)
        return std::nullopt;
    const qint64 total = file->size();
    QByteArray data;
    data.reserve(total);
    for (;;) {
        const QByteArray chunk = file->read(CHUNK_BYTES);
        // An empty chunk before the end is a failed read. An empty file is at its end at once, so
        // it passes, reports 0 of 0 and gives empty data.
        if ((chunk.isEmpty() && !file->atEnd()) || data.size() + chunk.size() > maxBytes)
            return std::nullopt;
        data.append(chunk);
        if (!chunkRead(data.size(), total))
            return std::nullopt;
        // Stops at the size found at the start, even if the file is still growing. A file of 600
        // KiB takes three chunks, reported as 256, 512 and 600 KiB.
        if (file->atEnd() || data.size() >= total)
            return data;
    }
}

void FileLoader::load(const QString& address, qint64 maxBytes)
{
    abandon();
    m_address = address;
    auto* watcher = new QFutureWatcher<Report>(this);
    m_watcher = watcher;
    // Connected before the future is set, so that no early report is missed.
    connect(watcher, &QFutureWatcherBase::resultReadyAt, this,
            [this, watcher](int index) { onReport(watcher, index); });
    const QString path = localPath(address);
    watcher->setFuture(QtConcurrent::run([path, maxBytes](QPromise<Report>& promise) {
        std::optional<QByteArray> data =
            readInChunks(path, maxBytes, [&promise](qint64 read, qint64 total) {
                promise.addResult(Report{Report::Kind::Progress, read, total, {}});
                // Cancelling takes effect after the current chunk: false makes readInChunks return
                // nothing.
                return !promise.isCanceled();
            });
        if (data)
            promise.addResult(Report{Report::Kind::Done, data->size(), data->size(), *data});
        else if (!promise.isCanceled())
            promise.addResult(Report{});
    }));
}

void FileLoader::onReport(QFutureWatcher<Report>* watcher, int index)
{
    // A report counts only while its watcher is the current one.
    if (watcher != m_watcher)
        return;
    const Report report = watcher->resultAt(index);
    switch (report.kind) {
    case Report::Kind::Progress:
        Q_EMIT progress(report.read, report.total);
        return;
    case Report::Kind::Done:
        // Let go before the signal, so a listener sees isLoading() false and may call load() at
        // once.
        abandon();
        Q_EMIT loaded(report.data);
        return;
    case Report::Kind::Failed:
        abandon();
        Q_EMIT failed(m_address);
        return;
    }
}

void FileLoader::abandon()
{
    if (!m_watcher)
        return;
    QFutureWatcher<Report>* watcher = m_watcher;
    m_watcher.clear();
    watcher->disconnect(this);
    watcher->cancel();
    // Deleted later, not here: onReport calls this while the watcher is still emitting its signal.
    watcher->deleteLater();
}
