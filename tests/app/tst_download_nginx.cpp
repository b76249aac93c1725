/*
 * Packs the sample content with the real packing program, lets nginx serve the result and
 * downloads it through the application's own screen. The storage folder must then hold the same
 * files as the sample, byte for byte, and nothing else. At the end a module is opened, and its
 * artwork must load although the installation folder was given none of it. The order matters: the
 * pack must exist before nginx starts, and nginx must be up before the DownloadRun is made.
 */
#include "ContentFolder.h"
#include "DownloadRun.h"
#include "NginxServer.h"
#include "TestSupport.h"
#include "app/App.h"
#include "app/DeepLink.h"
#include "app/OsmiraDownloadContentScreen.h"
#include "core/Router.h"
#include "image/Image.h"
#include "nav/Display.h"
#include "nav/Home.h"
#include "nav/Shell.h"
#include "review/SelfReview.h"

#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QProcess>
#include <QTest>

using namespace TestSupport;

// The sample pack, packed by osmira-pack and served by nginx, downloaded as the tablet does.
class TestDownloadNginx : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void samplePackDownloadedOpensFromStorage();
};

namespace {

// The folders the download fills; the module panel pictures are installed with the application.
const QStringList CONTENT_ROOT_FOLDERS = {"images", "animations", "audio", "thumb"};

// Paths are relative to the root and sorted, so the lists of two different roots can be compared
// directly. Hidden files are included, so a leftover dot file shows up as a difference.
QStringList contentRootFiles(const QString& root)
{
    QStringList files;
    const QDir base(root);
    for (const QString& folder : CONTENT_ROOT_FOLDERS) {
        QDirIterator it(base.filePath(folder), QDir::Files | QDir::Hidden,
                        QDirIterator::Subdirectories);
        while (it.hasNext()) {
            const QString relative = base.relativeFilePath(it.next());
            if (!relative.startsWith(u"images/ui/"))
                files << relative;
        }
    }
    files.sort();
    return files;
}

// A file that cannot be opened gives an empty array, which differs from any sample file that has
// content.
QByteArray bytesOf(const QString& path)
{
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

} // namespace

void TestDownloadNginx::samplePackDownloadedOpensFromStorage()
{
    const QString sample = sampleContent();
    QTemporaryDir pack;
    // execute() returns the program's exit code, or a negative number if it crashed or could not
    // be started, so 0 stands for a finished pack.
    QCOMPARE(QProcess::execute(QStringLiteral(OSMIRA_PACK_BINARY), {sample, pack.path()}), 0);
    NginxServer nginx(pack.path());
    QString error;
    QVERIFY2(nginx.start(&error), qPrintable(error));

    // The installation folder holds only what is installed with the application: the artwork
    // an entry shows can come from the storage folder alone.
    ContentFolder installed;
    // Of the pictures only images/ui is copied, the same part that contentRootFiles() leaves out.
    const QStringList installedParts = {"config.xml", "rotate.xml", "data",
                                        "sdb",        "rotations",  "images/ui"};
    for (const QString& part : installedParts)
        installed.copyFromSample(part);

    DownloadRun run(installed.path(), nginx.baseAddress());
    QVERIFY(run.screen());
    run.clickDownload();
    QVERIFY(run.waitForCompletion(60000));
    QCOMPARE(run.completions(), 1);
    QCOMPARE(run.progressTexts().last(), OsmiraDownloadContentScreen::SUCCESS);

    const QStringList expected = contentRootFiles(sample);
    QCOMPARE(contentRootFiles(run.storage()), expected);
    for (const QString& file : expected) {
        // QVERIFY2 with the path names the differing file, where a comparison of the bytes would
        // not.
        QVERIFY2(bytesOf(run.storage() + u'/' + file) == bytesOf(sample + u'/' + file),
                 qPrintable(file));
    }
    // Nothing else: no temporary archive, no file under a temporary name.
    QStringList everything;
    // Walks the whole storage folder and not just the four content folders, so files at its top
    // are found too.
    QDirIterator it(run.storage(), QDir::Files | QDir::Hidden, QDirIterator::Subdirectories);
    while (it.hasNext())
        everything << QDir(run.storage()).relativeFilePath(it.next());
    everything.sort();
    QCOMPARE(everything, expected);

    QVERIFY(run.main().isReady() || waitFor([&run] { return run.main().isReady(); }));
    // Opened as a module panel's click opens it.
    const auto record = DeepLink::recordFor(run.main().app()->xData(), QStringLiteral("A_1_0"),
                                            std::nullopt, &error);
    QVERIFY2(record, qPrintable(error));
    run.main().app()->homeHandler(Router::ON_MODULE_LINK_CLICK, QVariant::fromValue(*record));
    QVERIFY(waitFor(
        [] {
            // Polled while the page is still being built, so the shell, the review and its view
            // may each be null at first.
            const SelfReview* review =
                Osmira3::shellObject ? Osmira3::shellObject->display()->selfReview() : nullptr;
            const Image* image = review ? review->currentView() : nullptr;
            return image && image->loaded() && image->artwork();
        },
        20000));
    QVERIFY(isShown(Osmira3::shellObject->display()));
}

QTEST_MAIN(TestDownloadNginx)
#include "tst_download_nginx.moc"
