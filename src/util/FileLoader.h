#pragma once

#include <QByteArray>
#include <QObject>
#include <QString>
#include <memory>
#include <optional>

// Reads one local file asynchronously: the answer always arrives on the event loop, never inside
// load(). A loader may be abandoned, after which a late answer is dropped; a new load() abandons
// the previous one.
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
    bool isLoading() const { return m_ticket != 0 && m_busy; }
    QString address() const { return m_address; }

    // The local path an address names; empty for anything but a path or a file: URL.
    static QString localPath(const QString& address);
    // The whole file at once, on the calling thread (a worker's); nothing when it cannot be read
    // or is larger than maxBytes.
    static std::optional<QByteArray> readNow(const QString& address, qint64 maxBytes);

Q_SIGNALS:
    void progress(qint64 bytesLoaded, qint64 bytesTotal);
    void loaded(const QByteArray& data);
    void failed(const QString& address);

private:
    void readChunk(quint64 ticket);
    void finish(quint64 ticket, bool ok);

    struct Reading;
    std::unique_ptr<Reading> m_reading;
    QString m_address;
    quint64 m_ticket = 0;
    bool m_busy = false;
};
