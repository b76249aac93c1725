#pragma once

#include "artwork/ArtworkParser.h"
#include "artwork/ArtworkPicture.h"

#include <QFuture>
#include <QObject>
#include <QPromise>
#include <QString>
#include <memory>

class Artwork;
class ImageBuffers;
class QThread;

// Loads an artwork file (images/{id}.svg) and the pictures it links, asynchronously: the file
// is read afresh on every load, parsed and measured on a worker thread, and each linked picture
// read and decoded on a worker of its own, started by the one that read the file. Every answer
// arrives on the loader's thread, never inside load(). A new load() or abandon() drops the
// answer of the previous one.
class ArtworkLoader : public QObject
{
    Q_OBJECT

public:
    enum class Failure
    {
        NotFound,
        NotWellFormed,
        Empty
    };
    Q_ENUM(Failure)

    static constexpr qint64 MAX_PICTURE_BYTES = 64 * 1024 * 1024;

    explicit ArtworkLoader(QObject* parent = nullptr);
    ~ArtworkLoader() override;

    // address: a local path or a file: URL; a query such as "?nf=123" is ignored. Linked pictures
    // are followed only when they lie inside contentRoot (a path or a file: URL). shownIn: the
    // most device pixels a picture is shown in across and down; JPEGs are decoded reduced to
    // what that needs (ArtworkPicture::decodeToShow), and empty means at full size.
    void load(const QString& address, const QString& contentRoot, QSizeF shownIn = {});
    void abandon();
    // Where the loads from now on decode their photographs; none: fresh images.
    void setPictureBuffers(std::shared_ptr<ImageBuffers> buffers)
    {
        m_buffers = std::move(buffers);
    }
    const std::shared_ptr<ImageBuffers>& pictureBuffers() const { return m_buffers; }
    bool isLoading() const { return m_job != nullptr; }

    // The local file an address names, without its query; empty for anything but a local path
    // or a file: URL.
    static QString localPath(const QString& address);

Q_SIGNALS:
    // Bytes of the artwork file and of the pictures it links; bytesTotal grows once the file is
    // read and its links are known, and the last report has bytesLoaded == bytesTotal.
    void progress(qint64 bytesLoaded, qint64 bytesTotal);
    // The artwork file and the pictures known so far are read: what remains is work on workers.
    // Once per load, after the file is read.
    void filesRead();
    // The model is measured, with the pictures already decoded, and the others may still be on
    // their way: the hotspots are final, sizes that depend on pictures not yet in are not.
    // Always before loaded() for the same load.
    void measured(const std::shared_ptr<const Artwork>& artwork);
    void loaded(const std::shared_ptr<const Artwork>& artwork);
    void failed(const QString& address, ArtworkLoader::Failure failure);

private:
    struct Picture;
    struct PictureReport;
    struct Built;
    struct FileReport;
    struct Job;

    static void readArtwork(QPromise<FileReport>& promise, const QString& path,
                            const QString& folder, const QString& root, QSizeF shownIn,
                            const std::shared_ptr<ImageBuffers>& buffers, QThread* home);
    static void readPicture(QPromise<PictureReport>& promise, const QString& path, QSizeF shownIn,
                            const std::shared_ptr<ImageBuffers>& buffers);
    bool isCurrent(quint64 ticket) const;
    void onFileReport(const FileReport& report);
    void onFileRead(const FileReport& report);
    void onBuilt(const Built& built);
    qsizetype pictureFor(const QString& path, qint64 expected, QFuture<PictureReport> future);
    void takeReports(qsizetype index);
    void onPictureReport(qsizetype index, const PictureReport& report);
    void attachIfReady();
    void finishIfReady();
    std::pair<qint64, qint64> bytesSoFar() const;
    void reportProgress();
    void fail(Failure failure);

    std::unique_ptr<Job> m_job;
    quint64 m_ticket = 0;
    std::shared_ptr<ImageBuffers> m_buffers;
};
