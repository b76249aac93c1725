/*
 * Builds zip archives in memory, unpacks them into a temporary storage folder, and compares both
 * the result and the exact list of what is left on disk. The archives range from good ones to
 * entries with dangerous names, false checksums or false sizes, and to files that are no archive
 * at all. The storage folder lies inside an outer folder which is listed too, so a file that
 * escaped by one level would be noticed. The free space is passed to the unpacker as a number, so
 * a full disk can be tested without filling one.
 */
#include "ZipWriter.h"
#include "app/ArchiveUnpacker.h"

#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QTemporaryDir>
#include <QTest>

using Result = ArchiveUnpacker::Result;
// Makes the enumeration known to the meta-type system, which test data columns and QFETCH need.
// The macro has to stand at global scope and before the first use of the type in a column.
Q_DECLARE_METATYPE(ArchiveUnpacker::Result)

class TestUnpacker : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void archives_data();
    void archives();
    void bombLargerThanFreeSpaceWritesNothing();
    void replacesFilesAlreadyThere();
    void heldBackEntryWaitsUnderItsOtherName();
    void unopenableFiles_data();
    void unopenableFiles();
};

namespace {

// A storage folder inside a folder of its own, so that anything written beside it shows.
struct Storage
{
    // Removes the folder with everything in it when the Storage goes out of scope, so nothing is
    // carried from one row to the next.
    QTemporaryDir outer;
    QString root() const { return outer.filePath(QStringLiteral("storage")); }
    QString archive() const { return outer.filePath(QStringLiteral("archive.zip")); }

    Storage() { QDir().mkpath(root()); }

    void writeArchive(const QByteArray& bytes) const
    {
        // The file object is closed at the end of this function, which writes out what is
        // buffered, so the unpacker finds the archive complete.
        QFile file(archive());
        QVERIFY(file.open(QIODevice::WriteOnly));
        file.write(bytes);
    }

    // Every file and folder under the storage folder, relative, folders ending in "/".
    QStringList contents() const
    {
        QStringList found;
        // Hidden entries are included because a held-back file has a name that starts with a dot
        // and would otherwise be overlooked.
        QDirIterator it(root(), QDir::AllEntries | QDir::NoDotAndDotDot | QDir::Hidden,
                        QDirIterator::Subdirectories);
        const QDir base(root());
        while (it.hasNext()) {
            const QFileInfo info(it.next());
            found << base.relativeFilePath(info.filePath()) +
                         (info.isDir() ? QStringLiteral("/") : QString());
        }
        // The iterator promises no order, so the list is sorted to be comparable; the expected
        // lists in the tests must be in sorted order too.
        found.sort();
        return found;
    }

    // Nothing but the storage folder and the archive beside it.
    QStringList besideStorage() const
    {
        return QDir(outer.path())
            .entryList(QDir::AllEntries | QDir::NoDotAndDotDot | QDir::Hidden, QDir::Name);
    }
};

// One tebibyte, for the tests in which space must not matter. The conversion comes before the
// shift because 1 << 40 does not fit an int.
constexpr qint64 PLENTY = qint64(1) << 40;

} // namespace

void TestUnpacker::archives_data()
{
    QTest::addColumn<QByteArray>("zip");
    QTest::addColumn<Result>("result");
    QTest::addColumn<QStringList>("contents");

    const QByteArray picture(5000, 'p');
    // The archive has an entry for images/ but none for audio/, so the expected audio/ folder has
    // to be made on the way to its file.
    QTest::newRow("folders, stored and deflated files")
        << ZipWriter()
               .folder("images/")
               .file("images/A1.jpg", picture)
               .add({.name = "images/A1.svg", .data = QByteArray(20000, 's'), .deflate = true})
               .file("audio/Femur.mp3", "mp3")
               .bytes()
        << Result::Unpacked
        << QStringList{"audio/", "audio/Femur.mp3", "images/", "images/A1.jpg", "images/A1.svg"};
    QTest::newRow("__MACOSX folders and .DS_Store files are left out")
        << ZipWriter()
               .folder("__MACOSX/")
               .folder("__MACOSX/images/")
               .file("__MACOSX/images/._A1.jpg", "resource fork")
               .file(".DS_Store", "finder")
               .file("images/.DS_Store", "finder")
               .file("images/A1.jpg", picture)
               .bytes()
        << Result::Unpacked
        << QStringList{"__MACOSX/", "__MACOSX/images/", "__MACOSX/images/._A1.jpg", "images/",
                       "images/A1.jpg"};

    // Refused before a single byte is written, even where good entries come first.
    const auto refused = [&](const char* row, ZipWriter::Entry bad, Result why) {
        // The good picture precedes the bad entry, yet the expected list is empty. Checking an
        // entry just before writing it would leave the picture behind, so the entries have to be
        // checked in a first pass.
        QTest::newRow(row) << ZipWriter().file("images/A1.jpg", picture).add(bad).bytes() << why
                           << QStringList{};
    };
    refused("climbs out with ..", {.name = "../x", .data = "x"}, Result::UnsafeEntry);
    // The first .. leads from images back to the storage folder and the second leads out of it, so
    // looking at the start of the name is not enough.
    refused("climbs out in the middle", {.name = "images/../../x", .data = "x"},
            Result::UnsafeEntry);
    refused("absolute name", {.name = "/etc/x", .data = "x"}, Result::UnsafeEntry);
    refused("backslash", {.name = "a\\b", .data = "x"}, Result::UnsafeEntry);
    // What makes this entry a link is its mode; its data is the link's target. Its name alone
    // would be acceptable.
    refused("symbolic link",
            {.name = "images/link", .data = "/etc/passwd", .mode = ZipWriter::SYMLINK},
            Result::UnsafeEntry);
    refused("empty name", {.name = "", .data = "x"}, Result::UnsafeEntry);

    // Found while inflating: what was written before stays whole, the bad file never appears.
    QTest::newRow("wrong CRC") << ZipWriter()
                                      .file("images/A1.jpg", picture)
                                      .add({.name = "images/A2.jpg",
                                            .data = picture,
                                            .crc = 0x12345678})
                                      .bytes()
                               << Result::Corrupt << QStringList{"images/", "images/A1.jpg"};
    // 4 MiB of data is recorded as 1,000 bytes, so a check of the recorded sizes lets it pass and
    // the excess appears while inflating. The images/ folder has been made by then and stays.
    QTest::newRow("inflates to more than its recorded size")
        << ZipWriter()
               .add({.name = "images/A2.svg",
                     .data = QByteArray(4 << 20, 'z'),
                     .deflate = true,
                     .recordedSize = 1000})
               .bytes()
        << Result::Corrupt << QStringList{"images/"};
}

void TestUnpacker::archives()
{
    QFETCH(QByteArray, zip);
    QFETCH(Result, result);
    QFETCH(QStringList, contents);
    Storage storage;
    storage.writeArchive(zip);
    QCOMPARE(ArchiveUnpacker(storage.root()).unpack(storage.archive(), PLENTY), result);
    // The full list is compared, so a partly written file left after a failure would be found,
    // even under a temporary name.
    QCOMPARE(storage.contents(), contents);
    QCOMPARE(storage.besideStorage(), QStringList({"archive.zip", "storage"}));
    // An absolute name would be written outside the outer folder, where besideStorage() cannot see
    // it.
    QVERIFY(!QFile::exists(QStringLiteral("/etc/x")));
}

void TestUnpacker::bombLargerThanFreeSpaceWritesNothing()
{
    // 16 entries of 64 MB of zeros, 64 KB each in the archive: 1 GB inflated.
    const QByteArray zeros(64 << 20, '\0');
    // Deflated once and shared by the 16 entries, which saves compressing the same 64 MB again for
    // each of them.
    const QByteArray deflated = ZipWriter::rawDeflate(zeros);
    ZipWriter bomb;
    for (int i = 0; i < 16; ++i) {
        bomb.add(
            {.name = "images/bomb" + QByteArray::number(i), .data = zeros, .deflated = deflated});
    }
    Storage storage;
    storage.writeArchive(bomb.bytes());
    // Any single entry would fit into 900 MB. Fourteen make 896 MB and the fifteenth brings the
    // sum to 960 MB, so the sizes have to be added up, and before writing, as the empty folder
    // below requires.
    QCOMPARE(ArchiveUnpacker(storage.root()).unpack(storage.archive(), 900 << 20),
             Result::TooLarge);
    QCOMPARE(storage.contents(), QStringList());
}

void TestUnpacker::replacesFilesAlreadyThere()
{
    Storage storage;
    QDir(storage.root()).mkpath(QStringLiteral("images"));
    QFile old(storage.root() + QStringLiteral("/images/A1.jpg"));
    QVERIFY(old.open(QIODevice::WriteOnly));
    // Longer than the new content on purpose: if the file were overwritten without being cut to
    // length, the end of the old text would follow "new".
    old.write("an older, longer picture");
    old.close();
    storage.writeArchive(ZipWriter().file("images/A1.jpg", "new").bytes());
    QCOMPARE(ArchiveUnpacker(storage.root()).unpack(storage.archive(), PLENTY), Result::Unpacked);
    // Opened again by name after unpacking, so this reads whatever file now has that name, whether
    // it was rewritten or replaced.
    QVERIFY(old.open(QIODevice::ReadOnly));
    QCOMPARE(old.readAll(), QByteArray("new"));
}

void TestUnpacker::heldBackEntryWaitsUnderItsOtherName()
{
    Storage storage;
    storage.writeArchive(ZipWriter().file("animations/marker.mp4", "video").bytes());
    ArchiveUnpacker unpacker(storage.root());
    // Has to be called before unpack(), which then writes the entry under the second name.
    unpacker.holdBack(QStringLiteral("animations/marker.mp4"),
                      QStringLiteral("animations/.marker.held"));
    QCOMPARE(unpacker.unpack(storage.archive(), PLENTY), Result::Unpacked);
    // The entry's own name must be absent, so that code looking for the marker does not find it
    // yet.
    QCOMPARE(storage.contents(), QStringList({"animations/", "animations/.marker.held"}));
}

void TestUnpacker::unopenableFiles_data()
{
    QTest::addColumn<QByteArray>("bytes");
    const QByteArray good = ZipWriter().file("images/A1.jpg", QByteArray(3000, 'p')).bytes();
    QTest::newRow("empty") << QByteArray();
    QTest::newRow("not a zip") << QByteArray("<html>503 Service Unavailable</html>");
    // A zip file has its directory at the end, so the first half alone has lost it.
    QTest::newRow("cut short") << good.left(good.size() / 2);
    QByteArray scrambled = good;
    // The last 40 bytes belong to the directory, so the picture's data stays intact and the
    // failure comes from the directory. The pattern is computed, not random, so the bytes are the
    // same on every run.
    for (qsizetype i = scrambled.size() - 40; i < scrambled.size(); ++i)
        scrambled[i] = char(i * 37);
    QTest::newRow("scrambled directory") << scrambled;
}

void TestUnpacker::unopenableFiles()
{
    QFETCH(QByteArray, bytes);
    Storage storage;
    storage.writeArchive(bytes);
    const Result result = ArchiveUnpacker(storage.root()).unpack(storage.archive(), PLENTY);
    // The damage may be noticed on opening or on reading the directory, so both results are
    // accepted; what counts is that nothing is written.
    QVERIFY(result == Result::CannotOpen || result == Result::Corrupt);
    QCOMPARE(storage.contents(), QStringList());
}

// No window is needed, so the tests run with a core application and without a display.
QTEST_GUILESS_MAIN(TestUnpacker)
#include "tst_unpacker.moc"
