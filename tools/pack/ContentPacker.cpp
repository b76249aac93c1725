/*
 * Packs a content folder into zip archives with libzip. After checking the folder, write lists the
 * files of each top folder, balances images and animations over several archives by size, and
 * passes each list to writeArchive. Paths relative to m_root serve both to find a file on disk and
 * to name its entry. The first failure ends the run with its text in error, and archives finished
 * before it stay in the output folder.
 */
#include "ContentPacker.h"

#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QFileInfo>
#include <QMap>
#include <algorithm>
#include <sys/stat.h>
#include <zip.h>

namespace {

// Already compressed: stored as they are, which also unpacks fastest.
const QStringList STORED_SUFFIXES = {QStringLiteral("jpg"), QStringLiteral("jpeg"),
                                     QStringLiteral("mp4"), QStringLiteral("mp3"),
                                     QStringLiteral("png")};

// Zip entries made on Unix carry the file mode in the upper 16 bits of the external attributes:
// octal 100644 is 0x81A4, which becomes 0x81A40000.
constexpr zip_uint32_t REGULAR_FILE = (S_IFREG | 0644) << 16;
constexpr zip_uint32_t FOLDER = (S_IFDIR | 0755) << 16;

// Path without its suffix, the key that keeps files of one image together: "images/a/b.jpg" gives
// "images/a/b". A dot before the last slash belongs to a folder name, so "images/a.b/c" comes back
// whole.
QString stem(const QString& relative)
{
    const qsizetype dot = relative.lastIndexOf(u'.');
    const qsizetype slash = relative.lastIndexOf(u'/');
    return dot > slash ? relative.left(dot) : relative;
}

} // namespace

// Made absolute once, so a later change of the working directory does not move the root.
ContentPacker::ContentPacker(const QString& contentFolder)
    : m_root(QDir(contentFolder).absolutePath())
{}

QStringList ContentPacker::filesUnder(const QString& folder) const
{
    QStringList files;
    QDirIterator it(m_root + u'/' + folder, QDir::Files | QDir::NoSymLinks,
                    QDirIterator::Subdirectories);
    const QDir root(m_root);
    while (it.hasNext()) {
        const QString relative = root.relativeFilePath(it.next());
        if (!relative.startsWith(u"images/ui/") && !relative.endsWith(u".DS_Store"))
            files << relative;
    }
    // Directory iteration has no dependable order; sorting makes the entry order repeatable.
    std::sort(files.begin(), files.end());
    return files;
}

// Returns one list per archive, some of them empty when there are fewer groups than archives. With
// any files to place, archives must be at least 1, since the smallest is looked up for each group.
QList<QStringList> ContentPacker::spread(const QStringList& files, qsizetype archives) const
{
    QMap<QString, QStringList> groups;
    for (const QString& file : files)
        groups[stem(file)] << file;
    struct Group
    {
        QStringList files;
        qint64 bytes = 0;
    };
    QList<Group> sorted;
    for (const QStringList& group : std::as_const(groups)) {
        Group g{group, 0};
        for (const QString& file : group)
            g.bytes += QFileInfo(m_root + u'/' + file).size();
        sorted << g;
    }
    // Groups of equal size keep the path order of the map, so the same content is spread the same
    // way each time.
    std::stable_sort(sorted.begin(), sorted.end(),
                     [](const Group& a, const Group& b) { return a.bytes > b.bytes; });
    QList<QStringList> spreadFiles(archives);
    QList<qint64> sizes(archives, 0);
    // Groups of 9, 6, 5 and 3 MB over two archives go to the first, second, second and first,
    // ending at 12 and 11 MB. On a tie the earlier archive wins.
    for (const Group& group : std::as_const(sorted)) {
        const auto smallest = std::min_element(sizes.begin(), sizes.end()) - sizes.begin();
        spreadFiles[smallest] << group.files;
        sizes[smallest] += group.bytes;
    }
    for (QStringList& list : spreadFiles)
        std::sort(list.begin(), list.end());
    return spreadFiles;
}

// Owns an open libzip handle, so that each early return in writeArchive drops the unfinished
// archive without writing its changes.
struct ContentPacker::Archive
{
    zip_t* zip = nullptr;
    ~Archive()
    {
        if (zip)
            zip_discard(zip);
    }
};

bool ContentPacker::write(const QString& outFolder, QString* error) const
{
    if (!QFileInfo(m_root + u'/' + MARKER).isFile()) {
        *error = QStringLiteral("%1 has no %2").arg(m_root, MARKER);
        return false;
    }
    if (!QDir().mkpath(outFolder)) {
        *error = QStringLiteral("cannot create %1").arg(outFolder);
        return false;
    }
    const QDir out(outFolder);
    // The 5 here and the 2 for animations must not exceed the lengths of the name lists, which are
    // indexed by the same i.
    const QList<QStringList> images = spread(filesUnder(QStringLiteral("images")), 5);
    for (qsizetype i = 0; i < images.size(); ++i) {
        if (!writeArchive(out.filePath(IMAGE_ARCHIVES.at(i)), QStringLiteral("images/"),
                          images.at(i), error))
            return false;
    }
    const QList<QStringList> animations = spread(filesUnder(QStringLiteral("animations")), 2);
    for (qsizetype i = 0; i < animations.size(); ++i) {
        if (!writeArchive(out.filePath(ANIMATION_ARCHIVES.at(i)), QStringLiteral("animations/"),
                          animations.at(i), error))
            return false;
    }
    return writeArchive(out.filePath(QStringLiteral("audio.zip")), QStringLiteral("audio/"),
                        filesUnder(QStringLiteral("audio")), error) &&
           writeArchive(out.filePath(QStringLiteral("thumb.zip")), QStringLiteral("thumb/"),
                        filesUnder(QStringLiteral("thumb")), error);
}

bool ContentPacker::writeArchive(const QString& path, const QString& folder,
                                 const QStringList& files, QString* error) const
{
    const auto failed = [&](const QString& what) {
        *error = QStringLiteral("%1: %2").arg(path, what);
        return false;
    };
    Archive archive;
    int code = 0;
    archive.zip = zip_open(QFile::encodeName(path).constData(), ZIP_CREATE | ZIP_TRUNCATE, &code);
    if (!archive.zip)
        return failed(QStringLiteral("cannot be created"));
    // The folder entry keeps an archive whose folder is empty from being no archive at all.
    QStringList folders{folder};
    for (const QString& file : files) {
        // Starts past the top folder, already listed: "images/a/b/c.jpg" adds "images/a/" and
        // "images/a/b/".
        for (qsizetype slash = file.indexOf(u'/', folder.size()); slash >= 0;
             slash = file.indexOf(u'/', slash + 1))
            folders << file.left(slash + 1);
    }
    // Files in one folder repeat its name, and libzip refuses to add a folder entry that already
    // exists.
    folders.removeDuplicates();
    for (const QString& name : std::as_const(folders)) {
        const zip_int64_t index =
            zip_dir_add(archive.zip, name.toUtf8().constData(), ZIP_FL_ENC_UTF_8);
        if (index < 0 || zip_file_set_external_attributes(archive.zip, zip_uint64_t(index), 0,
                                                          ZIP_OPSYS_UNIX, FOLDER) != 0)
            return failed(QString::fromUtf8(zip_strerror(archive.zip)));
    }
    for (const QString& file : files) {
        // The two zeros take the file from its start to its end. Its data is read when the archive
        // is closed, so the file must stay in place until then.
        zip_source_t* source =
            zip_source_file(archive.zip, QFile::encodeName(m_root + u'/' + file).constData(), 0, 0);
        if (!source)
            return failed(QString::fromUtf8(zip_strerror(archive.zip)));
        const zip_int64_t index =
            zip_file_add(archive.zip, file.toUtf8().constData(), source, ZIP_FL_ENC_UTF_8);
        if (index < 0) {
            // libzip takes over the source only when the add succeeds; after a failure it still
            // has to be freed here.
            zip_source_free(source);
            return failed(QString::fromUtf8(zip_strerror(archive.zip)));
        }
        const bool stored = STORED_SUFFIXES.contains(QFileInfo(file).suffix().toLower());
        if (zip_set_file_compression(archive.zip, zip_uint64_t(index),
                                     stored ? ZIP_CM_STORE : ZIP_CM_DEFLATE, 0) != 0 ||
            zip_file_set_external_attributes(archive.zip, zip_uint64_t(index), 0, ZIP_OPSYS_UNIX,
                                             REGULAR_FILE) != 0)
            return failed(QString::fromUtf8(zip_strerror(archive.zip)));
    }
    // The archive is written out here, so errors such as a full disk can first show at this point.
    // A failed close leaves the handle open for the destructor to discard.
    if (zip_close(archive.zip) != 0)
        return failed(QString::fromUtf8(zip_strerror(archive.zip)));
    // A successful close has freed the handle; clearing it keeps the destructor from discarding it
    // again.
    archive.zip = nullptr;
    return true;
}
