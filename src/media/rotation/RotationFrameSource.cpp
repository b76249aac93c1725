/*
 * Loads frames on worker threads and reports them by signal on this object's thread. request
 * checks the path and starts read with the current budget; the watcher's finished signal then
 * leads to finish, which emits loaded or failed. Workers share ownership of their budget, so
 * cancel and the destructor need not wait for them. The generation number tells current answers
 * from those of cancelled requests.
 */
#include "RotationFrameSource.h"

#include "artwork/ArtworkPicture.h"
#include "media/rotation/RotationFrameMemory.h"
#include "util/FileLoader.h"

#include <QBuffer>
#include <QDir>
#include <QFileInfo>
#include <QImageReader>
#include <QtConcurrent/QtConcurrentRun>
#include <atomic>

// Shared by the workers started between two cancels, which change it at the same time, hence the
// atomics. A worker still running keeps it alive after cancel has replaced it.
struct RotationFrameSource::Budget
{
    std::atomic<qint64> used{0};
    std::atomic<bool> cancelled{false};
    RotationFrameMemory memory;

    explicit Budget(std::shared_ptr<RotationFramePool> pool)
        : memory(std::move(pool))
    {}
};

namespace {

// A colour JPEG is decoded straight into the rotation's frame memory, in the painting format;
// anything else as any picture is.
QImage decodeInto(QImageReader& reader, const QByteArray& bytes, QSize size,
                  RotationFrameMemory& memory)
{
    if (reader.format() == "jpeg") {
        QImage image = memory.image(size, QImage::Format_RGB32);
        // The reader may put an image of another format in place of the one given, as for a grey
        // JPEG; that result is dropped and the bytes are decoded afresh.
        if (!image.isNull() && reader.read(&image) && image.format() == QImage::Format_RGB32 &&
            image.size() == size)
            return image;
    }
    return ArtworkPicture::decode(bytes);
}

} // namespace

RotationFrameSource::RotationFrameSource(QObject* parent)
    : QObject(parent)
    , m_budget(std::make_shared<Budget>(nullptr))
{}

RotationFrameSource::~RotationFrameSource()
{
    cancel();
}

void RotationFrameSource::setContentFolder(const QString& folder)
{
    m_folder = folder;
}

void RotationFrameSource::setFramePool(std::shared_ptr<RotationFramePool> pool)
{
    m_pool = std::move(pool);
    if (m_watchers.isEmpty())
        m_budget = std::make_shared<Budget>(m_pool);
}

QString RotationFrameSource::plainPath(const QString& path, const QString& folder)
{
    if (path.isEmpty() || path.startsWith(u'/') || path.contains(u'\\') ||
        path.contains(QChar(u'\0')) || path.contains(u':'))
        return {};
    const QStringList parts = path.split(u'/');
    for (const QString& part : parts) {
        // Empty parts are refused too, as in "a//b" or "a/".
        if (part.isEmpty() || part.startsWith(u'.'))
            return {};
    }
    return QDir(folder.isEmpty() ? QDir::currentPath() : folder).absoluteFilePath(path);
}

void RotationFrameSource::request(int index, const QString& path)
{
    const QString file = plainPath(path, m_folder);
    const quint64 generation = m_generation;
    if (file.isEmpty()) {
        // Queued so that this failure also arrives after request has returned; a cancel in between
        // silences it.
        QMetaObject::invokeMethod(
            this,
            [this, index, path, generation] {
                if (generation == m_generation)
                    Q_EMIT failed(index, path);
            },
            Qt::QueuedConnection);
        return;
    }
    const QString root = m_folder.isEmpty() ? QDir::currentPath() : m_folder;
    auto* watcher = new QFutureWatcher<Result>(this);
    // A second request for an index replaces the first, whose answer is dropped although its
    // worker may run on.
    delete m_watchers.take(index);
    m_watchers.insert(index, watcher);
    // Connected before the future is set, or a quick finish could be missed.
    connect(watcher, &QFutureWatcher<Result>::finished, this,
            [this, index, path, generation] { finish(index, path, generation); });
    watcher->setFuture(QtConcurrent::run(&RotationFrameSource::read, file, root, m_budget));
}

void RotationFrameSource::cancel()
{
    // Set on the old budget before it is replaced, because the running workers look at that one.
    m_budget->cancelled = true;
    m_budget = std::make_shared<Budget>(m_pool);
    ++m_generation;
    for (QFutureWatcher<Result>* watcher : std::as_const(m_watchers)) {
        watcher->disconnect(this);
        delete watcher;
    }
    m_watchers.clear();
}

RotationFrameSource::Result RotationFrameSource::read(const QString& file, const QString& root,
                                                      const std::shared_ptr<Budget>& budget)
{
    if (budget->cancelled)
        return {};
    // Symbolic links must not lead out of the content folder either.
    const QString canonicalRoot = QFileInfo(root).canonicalFilePath();
    const QString canonical = QFileInfo(file).canonicalFilePath();
    // The added slash keeps a root "/a/rot" from admitting "/a/rot2/x.jpg". A missing file has an
    // empty canonical path and fails here too.
    if (canonicalRoot.isEmpty() || !canonical.startsWith(canonicalRoot + u'/'))
        return {};
    const auto bytes = FileLoader::readNow(canonical, MAX_FRAME_FILE_BYTES);
    if (!bytes || budget->cancelled)
        return {};
    QBuffer buffer;
    buffer.setData(*bytes);
    buffer.open(QIODevice::ReadOnly);
    QImageReader reader(&buffer);
    const QSize size = reader.size();
    if (!size.isValid())
        return {};
    const qint64 cost = qint64(size.width()) * size.height() * 4;
    // Charged before decoding, from the size in the file's header: 4000 x 3000 costs 48,000,000
    // bytes. fetch_add returns the total before this frame, so two workers cannot both take the
    // last room. A decoded frame's charge stays for the life of the budget.
    if (budget->used.fetch_add(cost) + cost > MAX_DECODED_BYTES) {
        budget->used -= cost;
        return {};
    }
    QImage image = decodeInto(reader, *bytes, size, budget->memory);
    if (image.isNull()) {
        budget->used -= cost;
        return {};
    }
    return {std::move(image), true};
}

void RotationFrameSource::finish(int index, const QString& path, quint64 generation)
{
    // Taken out before the signals, so a receiver may request the same index again.
    QFutureWatcher<Result>* watcher = m_watchers.take(index);
    if (!watcher || generation != m_generation)
        return;
    const Result result = watcher->result();
    // Not deleted at once, because this runs inside the watcher's own signal.
    watcher->deleteLater();
    if (result.ok)
        Q_EMIT loaded(index, result.image);
    else
        Q_EMIT failed(index, path);
}
