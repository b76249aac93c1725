#include "app/HttpBackend.h"

#include <QNetworkAccessManager>
#include <QNetworkReply>
#include <QNetworkRequest>
#include <QObject>
#include <QTimer>
#include <QUrl>

namespace {

// Enough to keep the socket busy while the body is written out; the body is never held whole.
constexpr qint64 READ_BUFFER_BYTES = 256 * 1024;
constexpr int MAX_REDIRECTS = 5;

class QtHttpTransfer final : public HttpTransfer
{
public:
    QtHttpTransfer(const QUrl& url, int stallMs, HttpHandlers handlers)
        : m_handlers(std::move(handlers))
    {
        QNetworkRequest request(url);
        // The announced length must be the length of the bytes handed over.
        request.setRawHeader("Accept-Encoding", "identity");
        request.setMaximumRedirectsAllowed(MAX_REDIRECTS);
        m_reply = m_manager.get(request);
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
        // The answer goes out once the reply has finished its own signal, so that a handler that
        // drops this transfer never deletes the reply inside it.
        QObject::connect(m_reply, &QNetworkReply::finished, m_reply, [this] { m_stall.stop(); });
        QObject::connect(
            m_reply, &QNetworkReply::finished, m_reply, [this] { finish(); }, Qt::QueuedConnection);
        m_stall.start();
    }

    // The manager, and with it the reply, goes with the transfer: nothing outlives it.
    ~QtHttpTransfer() override
    {
        m_stall.stop();
        m_reply->disconnect();
        m_reply->abort();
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
        m_reply->disconnect();
        // The handler may drop this transfer.
        if (auto finished = std::exchange(m_handlers.finished, nullptr))
            finished(m_outcome);
    }

    HttpHandlers m_handlers;
    QNetworkAccessManager m_manager;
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
        return std::make_unique<QtHttpTransfer>(url, stallMs, std::move(handlers));
    }
};

#include "QtHttpBackend.moc"
