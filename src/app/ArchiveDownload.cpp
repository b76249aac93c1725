/*
 * Fetches one URL into a file through a transfer object whose callbacks write each piece, relay
 * progress and judge the final outcome. An attempt ends by closing the file, which is then either
 * kept whole or removed, so an open file marks an attempt still under way.
 */
#include "ArchiveDownload.h"

#include "app/HttpBackend.h"
#include "util/Clock.h"

#include <QTimer>

ArchiveDownload::ArchiveDownload(HttpBackend* backend, QObject* parent)
    : QObject(parent)
    , m_backend(backend)
{}

ArchiveDownload::~ArchiveDownload()
{
    // The transfer goes first because its handlers hold this object. A file still open belongs to
    // an unfinished attempt; a finished one is already closed and stays.
    m_transfer.reset();
    if (m_file.isOpen()) {
        m_file.close();
        m_file.remove();
    }
}

void ArchiveDownload::start(const QUrl& url, const QString& filePath)
{
    m_transfer.reset();
    m_file.close();
    m_file.setFileName(filePath);
    const bool schemeOk = url.scheme() == u"http" || url.scheme() == u"https";
    if (!m_backend || !schemeOk || !m_file.open(QIODevice::WriteOnly | QIODevice::Truncate)) {
        // Queued, so that this failure arrives after start() has returned.
        QTimer::singleShot(0, this, &ArchiveDownload::fail);
        return;
    }
    HttpHandlers handlers;
    handlers.data = [this](QByteArrayView bytes) { return write(bytes); };
    handlers.progress = [this](qint64 loaded, qint64 total) { Q_EMIT progress(loaded, total); };
    handlers.finished = [this](const HttpOutcome& outcome) { onFinished(outcome); };
    m_transfer = m_backend->get(url, Clock::ms(STALL_MS), std::move(handlers));
}

bool ArchiveDownload::write(QByteArrayView bytes)
{
    return m_file.write(bytes.data(), bytes.size()) == bytes.size();
}

void ArchiveDownload::onFinished(const HttpOutcome& outcome)
{
    // A negative announced length skips the comparison: 900 bytes received pass with -1 announced
    // but fail with 1000.
    const bool complete = !outcome.networkError && !outcome.stalled && !outcome.refused &&
                          outcome.status == 200 &&
                          (outcome.announced < 0 || outcome.received == outcome.announced);
    if (!complete || !m_file.flush()) {
        fail();
        return;
    }
    m_file.close();
    // Closing can itself fail after a good flush, so the error is read once more.
    if (m_file.error() != QFileDevice::NoError) {
        fail();
        return;
    }
    Q_EMIT finished();
}

void ArchiveDownload::fail()
{
    m_file.close();
    m_file.remove();
    Q_EMIT failed();
}
