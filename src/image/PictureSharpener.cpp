/*
 * Turns the view's list of wanted pictures into background decodes and hands each result to the
 * artwork. A request starts a worker per picture not already under way, and the result comes back
 * through a watcher owned by this object. Whether it is used is decided on arrival, against the
 * latest artwork and wanted list, because a running decode is not interrupted.
 */
#include "PictureSharpener.h"

#include "artwork/Artwork.h"
#include "artwork/ArtworkPicture.h"

#include <QFutureWatcher>
#include <QThreadPool>
#include <QtConcurrent>

PictureSharpener::PictureSharpener(QObject* parent)
    : QObject(parent)
{}

PictureSharpener::~PictureSharpener() = default;

void PictureSharpener::want(const std::shared_ptr<const Artwork>& artwork,
                            const QList<qsizetype>& pictures)
{
    if (artwork != m_artwork) {
        m_artwork = artwork;
        // Picture indices repeat between artworks: without a new generation, a late decode of
        // picture 2 of the last artwork would pass for picture 2 of this one.
        ++m_generation;
        const bool wasDecoding = isDecoding();
        m_decoding.clear();
        if (wasDecoding)
            Q_EMIT settled();
    }
    m_wanted = pictures;
    if (!m_artwork)
        return;
    for (const qsizetype picture : pictures) {
        const QByteArray source = m_artwork->pictureSource(picture);
        if (source.isEmpty() || m_decoding.contains(picture))
            continue;
        m_decoding.append(picture);
        // The watcher dies with the sharpener: a decode still running then is never answered.
        auto* watcher = new QFutureWatcher<QImage>(this);
        connect(watcher, &QFutureWatcherBase::finished, this,
                [this, watcher, picture, generation = m_generation] {
                    watcher->deleteLater();
                    arrived(picture, generation, watcher->result());
                });
        QThreadPool* pool = m_pool ? m_pool : QThreadPool::globalInstance();
        // Set after the connection, so that a quick decode cannot finish unheard. The worker holds
        // its own copy of the source bytes and touches neither this object nor the artwork.
        watcher->setFuture(
            QtConcurrent::run(pool, [source] { return ArtworkPicture::decode(source); }));
    }
}

void PictureSharpener::arrived(qsizetype picture, quint64 generation, const QImage& full)
{
    if (generation != m_generation)
        return;
    m_decoding.removeOne(picture);
    // Zoomed back out meanwhile: the reduced picture is what the view needs.
    if (m_wanted.contains(picture) && m_artwork->sharpen(picture, full))
        Q_EMIT sharpened();
    if (!isDecoding())
        Q_EMIT settled();
}
