/*
 * Runs the pack tool as a separate process and checks its exit code and the archives it leaves in
 * a temporary folder. For the sample pack the archives are opened with libzip, and their entries
 * are gathered into one map from entry name to archive, which is then compared with the files on
 * disk. A second run on a folder the tool refuses must leave nothing behind.
 */
#include "ContentFolder.h"
#include "TestSupport.h"

#include <QDir>
#include <QDirIterator>
#include <QFileInfo>
#include <QProcess>
#include <QTemporaryDir>
#include <QTest>
#include <zip.h>

// osmira-pack over the sample pack and over a folder that cannot make a download.
class TestPack : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void sampleSpreadOverNineArchives();
    void folderWithoutMarkerIsRefused();
};

namespace {

// Exact set of files expected in the output folder. The order here is not alphabetical, so the
// test sorts a copy before comparing it with the directory listing.
const QStringList ARCHIVES = {"images1.zip",     "images2.zip", "images3.zip",
                              "images4.zip",     "images5.zip", "animations1.zip",
                              "animations2.zip", "audio.zip",   "thumb.zip"};

// Entry names of one archive, in archive order.
QStringList entries(const QString& archive)
{
    // An archive that can't be opened gives an empty list, which the caller's check on the number
    // of names turns into a failure.
    int error = 0;
    zip_t* zip = zip_open(QFile::encodeName(archive).constData(), ZIP_RDONLY, &error);
    if (!zip)
        return {};
    QStringList names;
    for (zip_int64_t i = 0; i < zip_get_num_entries(zip, 0); ++i)
        names << QString::fromUtf8(zip_get_name(zip, zip_uint64_t(i), 0));
    // Closes the archive without writing. The names are copied into QStrings before this, as
    // libzip's own strings go away with the archive.
    zip_discard(zip);
    return names;
}

// Gives the tool's exit code, or -1 after a crash, which matches neither of the codes the tests
// expect.
int pack(const QString& content, const QString& out)
{
    QProcess tool;
    tool.start(QStringLiteral(OSMIRA_PACK_TOOL), {content, out});
    tool.waitForFinished(60000);
    return tool.exitStatus() == QProcess::NormalExit ? tool.exitCode() : -1;
}

} // namespace

void TestPack::sampleSpreadOverNineArchives()
{
    QTemporaryDir out;
    QCOMPARE(pack(TestSupport::sampleContent(), out.path()), 0);
    QStringList sorted = ARCHIVES;
    sorted.sort();
    QCOMPARE(QDir(out.path()).entryList(QDir::Files, QDir::Name), sorted);

    QHash<QString, QString> archiveOf;
    for (const QString& archive : ARCHIVES) {
        const QString folder =
            QString::fromLatin1(archive.startsWith(u"images")       ? "images/"
                                : archive.startsWith(u"animations") ? "animations/"
                                : archive == u"audio.zip"           ? "audio/"
                                                                    : "thumb/");
        const QStringList names = entries(out.filePath(archive));
        QVERIFY2(names.size() > 1, qPrintable(archive));
        for (const QString& name : names) {
            // Entry names use forward slashes and must stay inside the archive's own content
            // folder when unpacked; the pictures in images/ui/ are not to be packed.
            QVERIFY2(name.startsWith(folder) && !name.contains(u'\\') && !name.contains(u"..") &&
                         !name.startsWith(u"images/ui/"),
                     qPrintable(archive + u' ' + name));
            // Names ending in a slash are folder entries and have no file to compare with.
            if (!name.endsWith(u'/'))
                archiveOf.insert(name, archive);
        }
    }
    QVERIFY(archiveOf.value("animations/wrist_fingers_4b.mp4").startsWith(u"animations"));
    // Every content-root file of the pack is in exactly one archive; an image's artwork and its
    // photograph travel together.
    QStringList files;
    const QDir sample(TestSupport::sampleContent());
    const QStringList folders = {"images", "animations", "audio", "thumb"};
    for (const QString& folder : folders) {
        QDirIterator it(sample.filePath(folder), QDir::Files, QDirIterator::Subdirectories);
        while (it.hasNext()) {
            // Gives the same form as the entry names, such as "audio/x.mp3", so the two lists can
            // be compared directly.
            const QString relative = sample.relativeFilePath(it.next());
            if (!relative.startsWith(u"images/ui/"))
                files << relative;
        }
    }
    files.sort();
    QStringList packed = archiveOf.keys();
    packed.sort();
    // Both lists are sorted, so a file left out and an entry with no file behind it both show up.
    QCOMPARE(packed, files);
    for (const QString& file : files) {
        if (file.startsWith(u"images/") && file.endsWith(u".svg")) {
            // Swaps the four characters ".svg" for ".jpg"; artwork with no packed photograph is
            // passed over.
            const QString photo = file.chopped(4) + QStringLiteral(".jpg");
            if (archiveOf.contains(photo))
                QCOMPARE(archiveOf.value(photo), archiveOf.value(file));
        }
    }
}

void TestPack::folderWithoutMarkerIsRefused()
{
    // The folder holds an image and a video, so it is not refused for being empty.
    ContentFolder content;
    content.write(QStringLiteral("images/A1.svg"), "<svg/>");
    content.write(QStringLiteral("animations/other.mp4"), "video");
    QTemporaryDir out;
    QCOMPARE(pack(content.path(), out.path()), 1);
    QCOMPARE(QDir(out.path()).entryList(QDir::Files), QStringList());
}

QTEST_GUILESS_MAIN(TestPack)
#include "tst_pack.moc"
