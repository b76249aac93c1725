/*
 * Extracts a ZIP archive with libzip bound at run time, in two passes over the same open handle:
 * the first judges names, attributes, methods and the total size, the second writes. The second
 * pass relies on the first, for it neither repeats the name checks nor tests whether size and CRC
 * were recorded. Result::Unpacked doubles as the go-on value between the steps, and the first
 * other value ends the run. Files already renamed into place stay there after a later failure or
 * cancellation.
 */
#include "ArchiveUnpacker.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QLibrary>
#include <filesystem>
#include <optional>
#include <type_traits>
#include <zip.h>
#include <zlib.h>

namespace {

// The file type bits of a Unix mode: 0120777 masked gives 0120000, a symbolic link, while 0100644
// gives 0100000, a plain file.
constexpr quint32 UNIX_TYPE_MASK = 0170000;
constexpr quint32 UNIX_SYMLINK = 0120000;

const QString MACOSX = QStringLiteral("__MACOSX");
const QString DS_STORE = QStringLiteral(".DS_Store");

// The soname version of the libzip the header belongs to (libzip.so.4).
constexpr int LIBZIP_SONAME_VERSION = 4;

bool isFolderEntry(const QString& name)
{
    return name.endsWith(u'/');
}

// The calls made into libzip. Only the tablet build's first start unpacks anything: the library
// is loaded then, so that no other start pays for binding it and the libraries it pulls in.
struct Zip
{
    // decltype takes just the signature from zip.h and evaluates nothing, so these members create
    // no link-time reference to libzip.
    decltype(&zip_open) open = nullptr;
    decltype(&zip_discard) discard = nullptr;
    decltype(&zip_get_name) getName = nullptr;
    decltype(&zip_get_num_entries) numEntries = nullptr;
    decltype(&zip_file_get_external_attributes) externalAttributes = nullptr;
    decltype(&zip_stat_init) statInit = nullptr;
    decltype(&zip_stat_index) statIndex = nullptr;
    decltype(&zip_compression_method_supported) methodSupported = nullptr;
    decltype(&zip_fopen_index) fopenIndex = nullptr;
    decltype(&zip_fread) fread = nullptr;
    decltype(&zip_fclose) fclose = nullptr;

    // Every call resolved, or nothing when the library cannot be loaded.
    static std::optional<Zip> load()
    {
        // Destroying a QLibrary does not unload it, so the resolved pointers stay valid after this
        // local is gone.
        QLibrary library(QStringLiteral("zip"), LIBZIP_SONAME_VERSION);
        if (!library.load())
            return std::nullopt;
        Zip zip;
        const auto resolve = [&library](auto& call, const char* name) {
            // call is a reference here, so decltype(call) must lose its reference to name the
            // function pointer type.
            call = reinterpret_cast<std::remove_reference_t<decltype(call)>>(library.resolve(name));
            return call != nullptr;
        };
        if (!resolve(zip.open, "zip_open") || !resolve(zip.discard, "zip_discard") ||
            !resolve(zip.getName, "zip_get_name") ||
            !resolve(zip.numEntries, "zip_get_num_entries") ||
            !resolve(zip.externalAttributes, "zip_file_get_external_attributes") ||
            !resolve(zip.statInit, "zip_stat_init") || !resolve(zip.statIndex, "zip_stat_index") ||
            !resolve(zip.methodSupported, "zip_compression_method_supported") ||
            !resolve(zip.fopenIndex, "zip_fopen_index") || !resolve(zip.fread, "zip_fread") ||
            !resolve(zip.fclose, "zip_fclose"))
            return std::nullopt;
        return zip;
    }
};

} // namespace

// Owns the open handle, so that every return from unpack() closes it; zip_discard closes without
// writing to the archive.
struct ArchiveUnpacker::Archive
{
    Zip api;
    zip_t* zip = nullptr;
    ~Archive()
    {
        if (zip)
            api.discard(zip);
    }
    QString name(qint64 index) const
    {
        // libzip converts the name to UTF-8 if needed. A null result becomes an empty name, which
        // isSafeName() refuses.
        const char* raw = api.getName(zip, zip_uint64_t(index), ZIP_FL_ENC_GUESS);
        return raw ? QString::fromUtf8(raw) : QString();
    }
};

ArchiveUnpacker::ArchiveUnpacker(const QString& storageFolder)
    : m_root(QDir(storageFolder).absolutePath())
{}

void ArchiveUnpacker::holdBack(const QString& entryName, const QString& writtenAs)
{
    m_heldBack.insert(entryName, writtenAs);
}

// Splits the name at each slash and refuses empty, "." and ".." parts: "a/b/" and "a/..b" pass,
// "a//b" and "a/../b" do not.
bool ArchiveUnpacker::isSafeName(const QString& name)
{
    if (name.isEmpty() || name.startsWith(u'/') || name.contains(u'\\') || name.contains(u'\0'))
        return false;
    QStringView rest(name);
    if (rest.endsWith(u'/'))
        rest.chop(1);
    for (QStringView part : rest.split(u'/')) {
        if (part.isEmpty() || part == u"." || part == u"..")
            return false;
    }
    return true;
}

ArchiveUnpacker::Result ArchiveUnpacker::unpack(const QString& archivePath, qint64 freeBytes) const
{
    const std::optional<Zip> api = Zip::load();
    if (!api)
        return Result::CannotOpen;
    Archive archive{*api};
    int error = 0;
    archive.zip = archive.api.open(QFile::encodeName(archivePath).constData(),
                                   ZIP_RDONLY | ZIP_CHECKCONS, &error);
    if (!archive.zip)
        return Result::CannotOpen;
    if (const Result checked = check(archive, freeBytes); checked != Result::Unpacked)
        return checked;
    const zip_int64_t count = archive.api.numEntries(archive.zip, 0);
    for (zip_int64_t i = 0; i < count; ++i) {
        if (cancelled())
            return Result::Cancelled;
        if (const Result done = extract(archive, i); done != Result::Unpacked)
            return done;
    }
    return Result::Unpacked;
}

// Every entry is looked at before the first byte is written.
ArchiveUnpacker::Result ArchiveUnpacker::check(Archive& archive, qint64 freeBytes) const
{
    const zip_int64_t count = archive.api.numEntries(archive.zip, 0);
    if (count < 0)
        return Result::CannotOpen;
    quint64 total = 0;
    for (zip_int64_t i = 0; i < count; ++i) {
        const QString name = archive.name(i);
        if (!isSafeName(name))
            return Result::UnsafeEntry;
        zip_uint8_t system = 0;
        zip_uint32_t attributes = 0;
        if (archive.api.externalAttributes(archive.zip, zip_uint64_t(i), 0, &system, &attributes) !=
            0)
            return Result::Corrupt;
        // For entries made on Unix the upper 16 bits of the attributes hold the file mode. The
        // test comes before the skip below, so even a .DS_Store entry may not be a link.
        if (system == ZIP_OPSYS_UNIX && ((attributes >> 16) & UNIX_TYPE_MASK) == UNIX_SYMLINK)
            return Result::UnsafeEntry;
        // Neither kind writes file data in extract(), so neither counts towards the total.
        if (isFolderEntry(name) || name.contains(DS_STORE))
            continue;
        zip_stat_t stat;
        archive.api.statInit(&stat);
        if (archive.api.statIndex(archive.zip, zip_uint64_t(i), 0, &stat) != 0)
            return Result::Corrupt;
        // writeFile() compares against the recorded size and CRC without testing for them, so an
        // entry lacking either is refused here.
        constexpr zip_uint64_t needed =
            ZIP_STAT_SIZE | ZIP_STAT_CRC | ZIP_STAT_COMP_METHOD | ZIP_STAT_ENCRYPTION_METHOD;
        if ((stat.valid & needed) != needed || stat.encryption_method != ZIP_EM_NONE ||
            !archive.api.methodSupported(stat.comp_method, 0))
            return Result::Corrupt;
        total += stat.size;
        // With 100 bytes free, files of 60 and 40 fit, while 60 and 50 give 110 and fail. A
        // negative free space counts as zero.
        if (total > quint64(std::max<qint64>(freeBytes, 0)))
            return Result::TooLarge;
    }
    return Result::Unpacked;
}

ArchiveUnpacker::Result ArchiveUnpacker::extract(Archive& archive, qint64 index) const
{
    const QString name = archive.name(index);
    if (isFolderEntry(name)) {
        if (name.contains(MACOSX) || QDir(m_root).mkpath(name))
            return Result::Unpacked;
        return Result::WriteFailed;
    }
    if (name.contains(DS_STORE))
        return Result::Unpacked;
    const QString target = m_root + u'/' + m_heldBack.value(name, name);
    // An archive need not list its folders, so the parents are made for each file.
    if (!QDir().mkpath(QFileInfo(target).path()))
        return Result::WriteFailed;
    return writeFile(archive, index, target);
}

ArchiveUnpacker::Result ArchiveUnpacker::writeFile(Archive& archive, qint64 index,
                                                   const QString& target) const
{
    zip_stat_t stat;
    archive.api.statInit(&stat);
    archive.api.statIndex(archive.zip, zip_uint64_t(index), 0, &stat);
    QFile part(target + PART_SUFFIX);
    if (!part.open(QIODevice::WriteOnly | QIODevice::Truncate))
        return Result::WriteFailed;
    // Every failure once the part file is open leaves through here, so that no partial file
    // remains beside the target.
    const auto discard = [&part](Result result) {
        part.close();
        part.remove();
        return result;
    };
    zip_file_t* entry = archive.api.fopenIndex(archive.zip, zip_uint64_t(index), 0);
    if (!entry)
        return discard(Result::Corrupt);
    QByteArray buffer(CHUNK_BYTES, Qt::Uninitialized);
    quint64 written = 0;
    uLong crc = crc32(0, nullptr, 0);
    Result result = Result::Unpacked;
    for (;;) {
        if (cancelled()) {
            result = Result::Cancelled;
            break;
        }
        const zip_int64_t got =
            archive.api.fread(entry, buffer.data(), zip_uint64_t(buffer.size()));
        if (got < 0) {
            result = Result::Corrupt;
            break;
        }
        if (got == 0)
            break;
        written += quint64(got);
        // More than recorded is a lie about the size: stop before it fills the device.
        if (written > stat.size) {
            result = Result::Corrupt;
            break;
        }
        // The CRC runs on from piece to piece; got never exceeds CHUNK_BYTES, so it fits uInt.
        crc = crc32(crc, reinterpret_cast<const Bytef*>(buffer.constData()), uInt(got));
        if (part.write(buffer.constData(), got) != got) {
            result = Result::WriteFailed;
            break;
        }
    }
    archive.api.fclose(entry);
    if (result != Result::Unpacked)
        return discard(result);
    // The loop caught an excess; this catches a short entry, such as 900 bytes of a recorded 1000,
    // and altered data.
    if (written != stat.size || crc != stat.crc)
        return discard(Result::Corrupt);
    // Buffered bytes reach the system here, so a failing write shows before the rename rather than
    // after it.
    if (!part.flush())
        return discard(Result::WriteFailed);
    part.close();
    std::error_code error;
    // This rename replaces an existing target, which QFile::rename() would refuse, so an archive
    // can be unpacked again over its earlier files.
    std::filesystem::rename(QFile::encodeName(part.fileName()).toStdString(),
                            QFile::encodeName(target).toStdString(), error);
    if (error)
        return discard(Result::WriteFailed);
    return Result::Unpacked;
}
