#include "app/HttpBackend.h"

#include <QNetworkAccessManager>
#include <QNetworkReply>
#include <QNetworkRequest>
#include <QObject>
#include <QPointer>
#include <QTimer>
#include <QUrl>

namespace {

// Enough to keep the socket busy while the body is written out; the body is never held whole.
constexpr qint64 READ_BUFFER_BYTES = 256 * 1024;
constexpr int MAX_REDIRECTS = 5;

class QtHttpTransfer final : public HttpTransfer
{
public:
    QtHttpTransfer(QNetworkAccessManager& manager, const QUrl& url, int stallMs,
                   HttpHandlers handlers)
        : m_handlers(std::move(handlers))
    {
        QNetworkRequest request(url);
        // The announced length must be the length of the bytes handed over.
        request.setRawHeader("Accept-Encoding", "identity");
        request.setMaximumRedirectsAllowed(MAX_REDIRECTS);
        m_reply = manager.get(request);
        m_reply->setReadBufferSize(READ_BUFFER_BYTES);
        // Qt has no transfer time-out of its own unless asked; this one counts silence only.
        m_stall.setSingleShot(true);
        m_stall.setInterval(stallMs);
        QObject::connect(&m_stall, &QTimer::timeout, m_reply, [this] {
            m_outcome.stalled = true;
            m_reply->abort();
        });
        QObject::connect(m_reply, &QNetworkReply::readyRead, m_reply, [this] { readBody(); });
        QObject::connect(m_reply, &QNetworkReply::downloadProgress, m_reply,
                         [this](qint64 loaded, qint64 total) {
                             m_stall.start();
                             if (m_handlers.progress)
                                 m_handlers.progress(loaded, total);
                         });
        QObject::connect(m_reply, &QNetworkReply::finished, m_reply, [this] { finish(); });
        m_stall.start();
    }

    ~QtHttpTransfer() override
    {
        m_stall.stop();
        if (m_reply) {
            m_reply->disconnect();
            m_reply->abort();
            m_reply->deleteLater();
        }
    }

private:
    void readBody()
    {
        m_stall.start();
        while (m_reply->bytesAvailable() > 0 && !m_outcome.refused) {
            const QByteArray piece = m_reply->read(READ_BUFFER_BYTES);
            m_outcome.received += piece.size();
            if (m_handlers.data && !m_handlers.data(piece)) {
                m_outcome.refused = true;
                m_reply->abort();
            }
        }
    }

    void finish()
    {
        m_stall.stop();
        if (!m_outcome.refused)
            readBody();
        m_outcome.status = m_reply->attribute(QNetworkRequest::HttpStatusCodeAttribute).toInt();
        const QVariant length = m_reply->header(QNetworkRequest::ContentLengthHeader);
        m_outcome.announced = length.isValid() ? length.toLongLong() : -1;
        m_outcome.networkError = m_reply->error() != QNetworkReply::NoError;
        QNetworkReply* reply = std::exchange(m_reply, nullptr);
        reply->disconnect();
        reply->deleteLater();
        // The handler may drop this transfer.
        if (auto finished = std::exchange(m_handlers.finished, nullptr))
            finished(m_outcome);
    }

    HttpHandlers m_handlers;
    QNetworkReply* m_reply = nullptr;
    QTimer m_stall;
    HttpOutcome m_outcome;
};

} // namespace

// HTTP through Qt Network.
class QtHttpBackend : public QObject, public HttpBackend
{
    Q_OBJECT
    Q_PLUGIN_METADATA(IID OSMIRA_HTTP_BACKEND_IID)
    Q_INTERFACES(HttpBackend)

public:
    std::unique_ptr<HttpTransfer> get(const QUrl& url, int stallMs, HttpHandlers handlers) override
    {
        return std::make_unique<QtHttpTransfer>(m_manager, url, stallMs, std::move(handlers));
    }

private:
    QNetworkAccessManager m_manager;
};

#include "QtHttpBackend.moc"
