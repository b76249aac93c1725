#include "FileLoader.h"

#include <QFile>
#include <QTimer>
#include <QUrl>

struct FileLoader::Reading
{
    QFile file;
    QByteArray data;
    qint64 total = 0;
};

FileLoader::FileLoader(QObject* parent)
    : QObject(parent)
{}

FileLoader::~FileLoader() = default;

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

std::optional<QByteArray> FileLoader::readNow(const QString& address, qint64 maxBytes)
{
    QFile file(localPath(address));
    if (file.fileName().isEmpty() || !file.open(QIODevice::ReadOnly) || file.size() > maxBytes)
        return std::nullopt;
    QByteArray data = file.readAll();
    if (file.error() != QFileDevice::NoError)
        return std::nullopt;
    return data;
}

void FileLoader::load(const QString& address, qint64 maxBytes)
{
    abandon();
    const quint64 ticket = ++m_ticket;
    m_address = address;
    m_busy = true;
    m_reading = std::make_unique<Reading>();
    m_reading->file.setFileName(localPath(address));
    QTimer::singleShot(0, this, [this, ticket, maxBytes] {
        if (ticket != m_ticket)
            return;
        Reading& r = *m_reading;
        if (r.file.fileName().isEmpty() || !r.file.open(QIODevice::ReadOnly) ||
            r.file.size() > maxBytes) {
            finish(ticket, false);
            return;
        }
        r.total = r.file.size();
        r.data.reserve(r.total);
        readChunk(ticket);
    });
}

void FileLoader::readChunk(quint64 ticket)
{
    Reading& r = *m_reading;
    const QByteArray chunk = r.file.read(CHUNK_BYTES);
    if (chunk.isEmpty() && !r.file.atEnd()) {
        finish(ticket, false);
        return;
    }
    r.data.append(chunk);
    Q_EMIT progress(r.data.size(), r.total);
    if (ticket != m_ticket)
        return;
    if (r.file.atEnd() || r.data.size() >= r.total) {
        finish(ticket, true);
        return;
    }
    QTimer::singleShot(0, this, [this, ticket] {
        if (ticket == m_ticket)
            readChunk(ticket);
    });
}

void FileLoader::finish(quint64 ticket, bool ok)
{
    m_busy = false;
    QByteArray data = std::move(m_reading->data);
    m_reading.reset();
    if (ok)
        Q_EMIT loaded(data);
    else if (ticket == m_ticket)
        Q_EMIT failed(m_address);
}

void FileLoader::abandon()
{
    ++m_ticket;
    m_busy = false;
    m_reading.reset();
}
