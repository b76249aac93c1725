#include "ArtworkLoader.h"

#include "artwork/Artwork.h"
#include "artwork/ArtworkBuilder.h"
#include "util/ContentLimits.h"
#include "util/FileLoader.h"

#include <QFileInfo>
#include <QFutureWatcher>
#include <QHash>
#include <QtConcurrent>
#include <optional>

// What a picture's worker tells the loader: a chunk read, the picture decoded, or a failure.
struct ArtworkLoader::PictureReport
{
    enum class Kind
    {
        Progress,
        Decoded,
        Failed
    };
    Kind kind = Kind::Failed;
    qint64 read = 0;
    qint64 total = 0;
    ArtworkPicture::Decoded decoded;
};

// One picture being read and decoded: a linked file, or one embedded in the artwork file.
struct ArtworkLoader::Picture
{
    QString path;
    QFutureWatcher<PictureReport>* watcher = nullptr; // child of the loader
    qint64 expected = 0;
    qint64 read = 0;
    ArtworkPicture::Decoded decoded;
    int reportsTaken = 0;
    bool done = false;
    bool dropped = false; // found by the scan, but the document does not draw it
};

// The parse and the model built from it, made in one pass on a worker.
struct ArtworkLoader::Built
{
    ArtworkParser::Result parsed;
    std::shared_ptr<Artwork> artwork; // null when the renderer rejects the document
};

// What the artwork file's worker tells the loader: a chunk read; the whole file read, with the
// pictures it links already on their way; the model built; or a failure to read.
struct ArtworkLoader::FileReport
{
    enum class Kind
    {
        Progress,
        Read,
        Built,
        Failed
    };
    struct Linked
    {
        QString path;
        qint64 bytes = 0;
        QFuture<PictureReport> future;
    };
    Kind kind = Kind::Failed;
    qint64 read = 0;
    qint64 total = 0;
    QList<Linked> pictures;
    Built built;
};

struct ArtworkLoader::Job
{
    // A watcher may be in the middle of a signal when its job ends; the work it watches is
    // told to stop.
    ~Job()
    {
        const auto drop = [](QFutureWatcherBase* watcher) {
            watcher->disconnect();
            watcher->cancel();
            watcher->deleteLater();
        };
        if (file)
            drop(file);
        for (const Picture& picture : pictures) {
            if (picture.watcher)
                drop(picture.watcher);
        }
    }

    quint64 ticket = 0;
    QString address;
    QString svgFolder;
    QString contentRoot;
    QSizeF shownIn;
    std::shared_ptr<ImageBuffers> buffers;
    QFutureWatcher<FileReport>* file = nullptr; // child of the loader
    qint64 fileBytes = 0;
    QList<Picture> pictures;
    QHash<QString, qsizetype> pictureByPath;
    // For each picture of the parsed document, its entry in `pictures`; set once parsed.
    std::optional<QList<qsizetype>> drawn;
    std::shared_ptr<Artwork> artwork;
    bool measuredTold = false;
    bool attached = false;
    qint64 reportedLoaded = -1;
    qint64 reportedTotal = -1;
    bool filesReadTold = false;
};

ArtworkLoader::ArtworkLoader(QObject* parent)
    : QObject(parent)
{}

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
    Job& job = *m_job;
    job.ticket = ++m_ticket;
    job.address = address;
    const QString path = localPath(address);
    job.svgFolder = QFileInfo(path).absolutePath();
    job.contentRoot = FileLoader::localPath(contentRoot);
    job.shownIn = shownIn;
    job.buffers = m_buffers;
    job.file = new QFutureWatcher<FileReport>(this);
    QFutureWatcher<FileReport>* watcher = job.file;
    connect(watcher, &QFutureWatcherBase::resultReadyAt, this, [this, watcher](int index) {
        if (m_job && m_job->file == watcher)
            onFileReport(watcher->resultAt(index));
    });
    watcher->setFuture(QtConcurrent::run(&ArtworkLoader::readArtwork, path, job.svgFolder,
                                         job.contentRoot, shownIn, job.buffers, thread()));
}

void ArtworkLoader::abandon()
{
    m_job.reset();
}

// The photograph's reading and decoding is the longest part: it starts right after a quick scan
// of the file's links, on workers of its own, while this worker parses and measures the
// document. No hand-over to the event thread lies between the reads and the decodes.
void ArtworkLoader::readArtwork(QPromise<FileReport>& promise, const QString& path,
                                const QString& folder, const QString& root, QSizeF shownIn,
                                const std::shared_ptr<ImageBuffers>& buffers, QThread* home)
{
    using Kind = FileReport::Kind;
    const std::optional<QByteArray> bytes = FileLoader::readInChunks(
        path, ContentLimits::MAX_XML_BYTES, [&promise](qint64 read, qint64 total) {
            promise.addResult(FileReport{Kind::Progress, read, total, {}, {}});
            return !promise.isCanceled();
        });
    if (!bytes) {
        if (!promise.isCanceled())
            promise.addResult(FileReport{});
        return;
    }
    FileReport read{Kind::Read, bytes->size(), bytes->size(), {}, {}};
    const QStringList files = ArtworkParser::linkedFiles(*bytes, folder, root);
    for (const QString& file : files) {
        read.pictures.append(
            {file, QFileInfo(file).size(),
             QtConcurrent::run(&ArtworkLoader::readPicture, file, shownIn, buffers)});
    }
    promise.addResult(read);
    Built built{ArtworkParser::parse(*bytes, folder, root), nullptr};
    if (!built.parsed.error && !promise.isCanceled())
        built.artwork = ArtworkBuilder::build(built.parsed, home);
    if (promise.isCanceled()) {
        for (FileReport::Linked& linked : read.pictures)
            linked.future.cancel();
        return;
    }
    promise.addResult(FileReport{Kind::Built, 0, 0, {}, std::move(built)});
}

void ArtworkLoader::readPicture(QPromise<PictureReport>& promise, const QString& path,
                                QSizeF shownIn, const std::shared_ptr<ImageBuffers>& buffers)
{
    using Kind = PictureReport::Kind;
    const std::optional<QByteArray> bytes =
        FileLoader::readInChunks(path, MAX_PICTURE_BYTES, [&promise](qint64 read, qint64 total) {
            promise.addResult(PictureReport{Kind::Progress, read, total, {}});
            return !promise.isCanceled();
        });
    if (promise.isCanceled())
        return;
    if (!bytes) {
        promise.addResult(PictureReport{});
        return;
    }
    promise.addResult(PictureReport{Kind::Decoded, 0, 0,
                                    ArtworkPicture::decodeToShow(*bytes, shownIn, buffers.get())});
}

bool ArtworkLoader::isCurrent(quint64 ticket) const
{
    return m_job && m_job->ticket == ticket;
}

void ArtworkLoader::onFileReport(const FileReport& report)
{
    switch (report.kind) {
    case FileReport::Kind::Progress:
        m_job->reportedLoaded = report.read;
        m_job->reportedTotal = report.total;
        Q_EMIT progress(report.read, report.total);
        return;
    case FileReport::Kind::Read:
        onFileRead(report);
        return;
    case FileReport::Kind::Built:
        onBuilt(report.built);
        return;
    case FileReport::Kind::Failed:
        fail(Failure::NotFound);
        return;
    }
}

void ArtworkLoader::onFileRead(const FileReport& report)
{
    m_job->fileBytes = report.read;
    for (const FileReport::Linked& linked : report.pictures)
        pictureFor(linked.path, linked.bytes, linked.future);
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
        if (!picture.path.isEmpty()) {
            drawn.append(pictureFor(picture.path, QFileInfo(picture.path).size(), {}));
            continue;
        }
        Picture embedded;
        embedded.watcher = new QFutureWatcher<PictureReport>(this);
        job.pictures.append(embedded);
        const qsizetype index = job.pictures.size() - 1;
        QFutureWatcher<PictureReport>* watcher = embedded.watcher;
        connect(watcher, &QFutureWatcherBase::resultReadyAt, this,
                [this, index] { takeReports(index); });
        watcher->setFuture(
            QtConcurrent::run([bytes = picture.data, box = job.shownIn, buffers = job.buffers] {
                return PictureReport{PictureReport::Kind::Decoded, 0, 0,
                                     ArtworkPicture::decodeToShow(bytes, box, buffers.get())};
            }));
        drawn.append(index);
    }
    for (qsizetype i = 0; i < job.pictures.size(); ++i) {
        Picture& p = job.pictures[i];
        p.dropped = !drawn.contains(i);
        if (p.dropped && p.watcher)
            p.watcher->cancel();
    }
    job.drawn = drawn;
    job.artwork = built.artwork;
    const quint64 ticket = job.ticket;
    // Pictures decoded while the document was built come with the measured model, so that the
    // view may work on them at once.
    for (const qsizetype index : drawn) {
        if (isCurrent(ticket))
            takeReports(index);
    }
    if (isCurrent(ticket))
        attachIfReady();
    if (!isCurrent(ticket))
        return;
    reportProgress();
    if (!isCurrent(ticket))
        return;
    m_job->measuredTold = true;
    Q_EMIT measured(built.artwork);
    if (isCurrent(ticket))
        finishIfReady();
}

// A picture the scan did not find is read from here: its future is empty.
qsizetype ArtworkLoader::pictureFor(const QString& path, qint64 expected,
                                    QFuture<PictureReport> future)
{
    Job& job = *m_job;
    if (const auto known = job.pictureByPath.constFind(path); known != job.pictureByPath.cend())
        return *known;
    const qsizetype index = job.pictures.size();
    Picture picture;
    picture.path = path;
    picture.expected = expected;
    picture.watcher = new QFutureWatcher<PictureReport>(this);
    job.pictures.append(picture);
    job.pictureByPath.insert(path, index);

    QFutureWatcher<PictureReport>* watcher = picture.watcher;
    connect(watcher, &QFutureWatcherBase::resultReadyAt, this,
            [this, index] { takeReports(index); });
    if (!future.isValid())
        future = QtConcurrent::run(&ArtworkLoader::readPicture, path, job.shownIn, job.buffers);
    watcher->setFuture(future);
    return index;
}

// Every report its worker has made so far, in order: a report taken early is not taken again when
// its own signal comes.
void ArtworkLoader::takeReports(qsizetype index)
{
    const quint64 ticket = m_job->ticket;
    const QFuture<PictureReport> future = m_job->pictures[index].watcher->future();
    while (isCurrent(ticket)) {
        Picture& p = m_job->pictures[index];
        if (p.reportsTaken >= future.resultCount())
            return;
        onPictureReport(index, future.resultAt(p.reportsTaken++));
    }
}

void ArtworkLoader::onPictureReport(qsizetype index, const PictureReport& report)
{
    Picture& p = m_job->pictures[index];
    switch (report.kind) {
    case PictureReport::Kind::Progress:
        p.read = report.read;
        p.expected = report.total;
        reportProgress();
        return;
    case PictureReport::Kind::Decoded:
        p.decoded = report.decoded;
        p.done = true;
        finishIfReady();
        return;
    case PictureReport::Kind::Failed: {
        const quint64 ticket = m_job->ticket;
        p.expected = p.read;
        p.done = true;
        reportProgress();
        if (isCurrent(ticket))
            finishIfReady();
        return;
    }
    }
}

// Gives the model its pictures once all are in; pictures that leave it without a size fail the
// load.
void ArtworkLoader::attachIfReady()
{
    Job& job = *m_job;
    if (job.attached || !job.artwork || !job.drawn)
        return;
    QList<ArtworkPicture::Decoded> images;
    for (const qsizetype index : *job.drawn) {
        if (!job.pictures[index].done)
            return;
        images.append(job.pictures[index].decoded);
    }
    if (!ArtworkBuilder::attachPictures(*job.artwork, images)) {
        fail(Failure::Empty);
        return;
    }
    job.attached = true;
}

void ArtworkLoader::finishIfReady()
{
    if (!m_job->measuredTold)
        return;
    const quint64 ticket = m_job->ticket;
    attachIfReady();
    if (!isCurrent(ticket) || !m_job->attached)
        return;
    Job& job = *m_job;
    const std::shared_ptr<Artwork> artwork = std::move(job.artwork);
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
    const QString address = m_job ? m_job->address : QString();
    abandon();
    Q_EMIT failed(address, failure);
}
