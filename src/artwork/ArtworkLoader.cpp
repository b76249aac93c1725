#include "ArtworkLoader.h"

#include "artwork/Artwork.h"
#include "artwork/ArtworkBuilder.h"
#include "artwork/ArtworkPicture.h"
#include "util/Xml.h"

#include <QFileInfo>
#include <QFutureWatcher>
#include <QHash>
#include <QtConcurrent>
#include <optional>

// One picture being read and decoded: a linked file, or one embedded in the artwork file.
struct ArtworkLoader::Picture
{
    QString path;
    FileLoader* reader = nullptr; // child of the loader
    qint64 expected = 0;
    qint64 read = 0;
    ArtworkPicture::Decoded decoded;
    bool done = false;
    bool dropped = false; // found by the scan, but the document does not draw it
};

// The parse and the model built from it, made in one pass on a worker.
struct ArtworkLoader::Built
{
    ArtworkParser::Result parsed;
    std::shared_ptr<Artwork> artwork; // null when the renderer rejects the document
};

struct ArtworkLoader::Job
{
    // A reader may be in the middle of a signal when its job ends.
    ~Job()
    {
        for (const Picture& picture : pictures) {
            if (picture.reader) {
                picture.reader->abandon();
                picture.reader->deleteLater();
            }
        }
    }

    quint64 ticket = 0;
    QString address;
    QString svgFolder;
    QString contentRoot;
    QSizeF shownIn;
    qint64 fileBytes = 0;
    QList<Picture> pictures;
    QHash<QString, qsizetype> pictureByPath;
    // For each picture of the parsed document, its entry in `pictures`; set once parsed.
    std::optional<QList<qsizetype>> drawn;
    std::shared_ptr<Artwork> artwork;
    qint64 reportedLoaded = -1;
    qint64 reportedTotal = -1;
    bool filesReadTold = false;
};

ArtworkLoader::ArtworkLoader(QObject* parent)
    : QObject(parent)
{
    connect(&m_file, &FileLoader::progress, this, &ArtworkLoader::onFileProgress);
    connect(&m_file, &FileLoader::loaded, this, &ArtworkLoader::onFileLoaded);
    connect(&m_file, &FileLoader::failed, this, [this] { fail(Failure::NotFound); });
}

ArtworkLoader::~ArtworkLoader() = default;

QString ArtworkLoader::localPath(const QString& address)
{
    if (address.startsWith(u"file:"))
        return FileLoader::localPath(address);
    return FileLoader::localPath(address.section(u'?', 0, 0));
}

void ArtworkLoader::load(const QString& address, const QString& contentRoot, QSizeF shownIn)
{
    abandon();
    m_job = std::make_unique<Job>();
    m_job->ticket = ++m_ticket;
    m_job->address = address;
    const QString path = localPath(address);
    m_job->svgFolder = QFileInfo(path).absolutePath();
    m_job->contentRoot = FileLoader::localPath(contentRoot);
    m_job->shownIn = shownIn;
    m_file.load(path, ContentLimits::MAX_XML_BYTES);
}

void ArtworkLoader::abandon()
{
    m_file.abandon();
    m_job.reset();
}

// The answer comes through the event loop, always after the call that asked for it; a watcher
// dies with the loader, so that work still running then is never answered.
template <typename Work, typename Done> void ArtworkLoader::offThread(Work work, Done done)
{
    using Result = std::invoke_result_t<Work>;
    const quint64 ticket = m_job->ticket;
    auto* watcher = new QFutureWatcher<Result>(this);
    connect(watcher, &QFutureWatcherBase::finished, this, [this, watcher, ticket, done] {
        watcher->deleteLater();
        if (isCurrent(ticket))
            done(watcher->result());
    });
    watcher->setFuture(QtConcurrent::run(std::move(work)));
}

bool ArtworkLoader::isCurrent(quint64 ticket) const
{
    return m_job && m_job->ticket == ticket;
}

void ArtworkLoader::onFileProgress(qint64 bytesLoaded, qint64 bytesTotal)
{
    if (!m_job)
        return;
    m_job->reportedLoaded = bytesLoaded;
    m_job->reportedTotal = bytesTotal;
    Q_EMIT progress(bytesLoaded, bytesTotal);
}

// The photograph's reading and decoding is the longest part: it starts from a quick scan of
// the links, while the document is parsed and then measured. Parsing and measuring share one
// worker, so that no hand-over waits for a busy event thread in between.
void ArtworkLoader::onFileLoaded(const QByteArray& bytes)
{
    if (!m_job)
        return;
    m_job->fileBytes = bytes.size();
    const QString folder = m_job->svgFolder;
    const QString root = m_job->contentRoot;
    // Here rather than on a worker: the scan is quicker than the hand-over would be.
    const QStringList files = ArtworkParser::linkedFiles(bytes, folder, root);
    for (const QString& file : files)
        pictureFor(file);
    // Parsing starts first: a listener of the progress may drop this load.
    offThread(
        [bytes, folder, root, home = thread()] {
            Built built{ArtworkParser::parse(bytes, folder, root), nullptr};
            if (!built.parsed.error)
                built.artwork = ArtworkBuilder::build(built.parsed, home);
            return built;
        },
        [this](const Built& built) { onBuilt(built); });
    reportProgress();
}

void ArtworkLoader::onBuilt(const Built& built)
{
    const ArtworkParser::Result& parsed = built.parsed;
    if (parsed.error) {
        fail(*parsed.error == ArtworkParser::Error::Empty ? Failure::Empty
                                                          : Failure::NotWellFormed);
        return;
    }
    if (!built.artwork) {
        fail(Failure::NotWellFormed);
        return;
    }
    Job& job = *m_job;
    QList<qsizetype> drawn;
    for (const ArtworkParser::Picture& picture : parsed.pictures) {
        if (picture.path.isEmpty()) {
            job.pictures.append(Picture());
            decodePicture(job.pictures.size() - 1, picture.data);
            drawn.append(job.pictures.size() - 1);
        } else {
            drawn.append(pictureFor(picture.path));
        }
    }
    for (qsizetype i = 0; i < job.pictures.size(); ++i) {
        Picture& p = job.pictures[i];
        p.dropped = !drawn.contains(i);
        if (p.dropped && p.reader)
            p.reader->abandon();
    }
    job.drawn = drawn;
    job.artwork = built.artwork;
    const quint64 ticket = job.ticket;
    reportProgress();
    if (isCurrent(ticket))
        Q_EMIT measured(built.artwork);
    if (isCurrent(ticket))
        finishIfReady();
}

qsizetype ArtworkLoader::pictureFor(const QString& path)
{
    Job& job = *m_job;
    if (const auto known = job.pictureByPath.constFind(path); known != job.pictureByPath.cend())
        return *known;
    const qsizetype index = job.pictures.size();
    Picture picture;
    picture.path = path;
    picture.expected = QFileInfo(path).size();
    picture.reader = new FileLoader(this);
    job.pictures.append(picture);
    job.pictureByPath.insert(path, index);

    const quint64 ticket = job.ticket;
    FileLoader* reader = picture.reader;
    connect(reader, &FileLoader::progress, this, [this, index](qint64 done, qint64 total) {
        m_job->pictures[index].read = done;
        m_job->pictures[index].expected = total;
        reportProgress();
    });
    connect(reader, &FileLoader::loaded, this,
            [this, index](const QByteArray& bytes) { decodePicture(index, bytes); });
    connect(reader, &FileLoader::failed, this, [this, index, ticket] {
        Picture& p = m_job->pictures[index];
        p.expected = p.read;
        p.done = true;
        reportProgress();
        if (isCurrent(ticket))
            finishIfReady();
    });
    reader->load(path, MAX_PICTURE_BYTES);
    return index;
}

void ArtworkLoader::decodePicture(qsizetype index, const QByteArray& bytes)
{
    offThread([bytes, box = m_job->shownIn] { return ArtworkPicture::decodeToShow(bytes, box); },
              [this, index](const ArtworkPicture::Decoded& decoded) {
                  Picture& p = m_job->pictures[index];
                  p.decoded = decoded;
                  p.done = true;
                  finishIfReady();
              });
}

void ArtworkLoader::finishIfReady()
{
    Job& job = *m_job;
    if (!job.artwork || !job.drawn)
        return;
    QList<ArtworkPicture::Decoded> images;
    for (const qsizetype index : *job.drawn) {
        if (!job.pictures[index].done)
            return;
        images.append(job.pictures[index].decoded);
    }
    const std::shared_ptr<Artwork> artwork = std::move(job.artwork);
    if (!ArtworkBuilder::attachPictures(*artwork, images)) {
        fail(Failure::Empty);
        return;
    }
    const quint64 ticket = job.ticket;
    const auto [bytes, total] = bytesSoFar();
    if (job.reportedLoaded != bytes || job.reportedTotal != bytes)
        Q_EMIT progress(bytes, bytes);
    if (!isCurrent(ticket))
        return;
    m_job.reset();
    Q_EMIT loaded(artwork);
}

std::pair<qint64, qint64> ArtworkLoader::bytesSoFar() const
{
    qint64 read = m_job->fileBytes;
    qint64 expected = m_job->fileBytes;
    for (const Picture& p : m_job->pictures) {
        if (!p.dropped) {
            read += p.read;
            expected += p.expected;
        }
    }
    return {read, expected};
}

void ArtworkLoader::reportProgress()
{
    const auto [read, expected] = bytesSoFar();
    const quint64 ticket = m_job->ticket;
    if (read != m_job->reportedLoaded || expected != m_job->reportedTotal) {
        m_job->reportedLoaded = read;
        m_job->reportedTotal = expected;
        Q_EMIT progress(read, expected);
    }
    if (read == expected && isCurrent(ticket) && !std::exchange(m_job->filesReadTold, true))
        Q_EMIT filesRead();
}

void ArtworkLoader::fail(Failure failure)
{
    const QString address = m_job ? m_job->address : m_file.address();
    abandon();
    Q_EMIT failed(address, failure);
}
