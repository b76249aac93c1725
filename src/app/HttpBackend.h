#pragma once

#include <QByteArrayView>
#include <QString>
#include <QtPlugin>
#include <functional>
#include <memory>

class QUrl;

// How one HTTP transfer ended, as the server and the connection left it.
struct HttpOutcome
{
    int status = 0;
    // The Content-Length the server announced; -1 without one.
    qint64 announced = -1;
    qint64 received = 0;
    // The connection failed or was cut; a body cut short can still carry status 200.
    bool networkError = false;
    // Nothing arrived for the stall time-out.
    bool stalled = false;
    // The data handler refused a piece of the body.
    bool refused = false;
};

// What a transfer reports, always on the event loop, never inside get().
struct HttpHandlers
{
    // A piece of the body as it arrives; false stops the transfer.
    std::function<bool(QByteArrayView bytes)> data;
    // Bytes received so far and the total (-1 while unknown).
    std::function<void(qint64 loaded, qint64 total)> progress;
    // Once, after the last piece; never after the transfer has been dropped.
    std::function<void(const HttpOutcome& outcome)> finished;
};

// One GET under way; dropping it aborts it without another report.
class HttpTransfer
{
public:
    virtual ~HttpTransfer() = default;
};

// The network module's entry point. Qt Network lives in that module, so that only the first
// start of the tablet build, which downloads the content, loads it.
class HttpBackend
{
public:
    virtual ~HttpBackend() = default;

    // Streams url's body to handlers.data; a transfer that receives nothing for stallMs ends
    // with outcome.stalled.
    virtual std::unique_ptr<HttpTransfer> get(const QUrl& url, int stallMs,
                                              HttpHandlers handlers) = 0;
};

#define OSMIRA_HTTP_BACKEND_IID "org.osmira.HttpBackend/1.0"
Q_DECLARE_INTERFACE(HttpBackend, OSMIRA_HTTP_BACKEND_IID)

namespace NetworkModule {

// The module's backend, loaded on the first call; null when the module cannot be loaded.
HttpBackend* backend();

} // namespace NetworkModule
