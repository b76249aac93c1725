#pragma once

#include <QFile>
#include <QObject>
#include <QUrl>
#include <memory>

class HttpBackend;
class HttpTransfer;
struct HttpOutcome;

// Streams one archive from the content server into a file as it arrives, so that memory stays
// flat whatever its size. Only a complete body with status 200 counts: a body shorter than
// announced, another status, a stall or a write that fails is a failure, and the partial file is
// removed.
class ArchiveDownload : public QObject
{
    Q_OBJECT

public:
    static constexpr int STALL_MS = 30000;

    explicit ArchiveDownload(HttpBackend* backend, QObject* parent = nullptr);
    ~ArchiveDownload() override;

    // Replaces any file at filePath; the answer comes on the event loop.
    void start(const QUrl& url, const QString& filePath);

Q_SIGNALS:
    void progress(qint64 loaded, qint64 total);
    void finished();
    void failed();

private:
    bool write(QByteArrayView bytes);
    void onFinished(const HttpOutcome& outcome);
    void fail();

    HttpBackend* m_backend;
    std::unique_ptr<HttpTransfer> m_transfer;
    QFile m_file;
};
