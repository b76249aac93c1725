/*
 * Tests the first-start content download against a fault server: the screen's texts, the nine
 * archives in a row, damaged or missing answers, too little free space, and cancelling. A Fixture
 * serves good archives and a folder with a config.xml; a test may replace an answer, then makes a
 * DownloadRun on both, clicks the button and waits for completion or an error. The outcome is
 * judged by the storage listing, the recorded progress texts and the server's request counts.
 * Archives go by their index in ContentDownloader::ARCHIVES, so goodArchive(), fileOf() and
 * goodContents() must change together.
 */
#include "Catalogues.h"
#include "ContentFolder.h"
#include "DownloadRun.h"
#include "FaultServer.h"
#include "TestSupport.h"
#include "ZipWriter.h"
#include "app/ClickButton.h"
#include "app/ContentDownloader.h"
#include "app/OsmiraDownloadContentScreen.h"
#include "assets/Asset.h"
#include "core/Alert.h"
#include "nav/Home.h"
#include "util/Clock.h"
#include "util/TextField.h"

#include <QFile>
#include <QRegularExpression>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>

using namespace TestSupport;
using Screen = OsmiraDownloadContentScreen;

class TestDownload : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void init();
    void cleanup();
    void progressText_data();
    void progressText();
    void screenAsItFirstShows();
    void nineArchivesToDownloadComplete();
    void noContentLengthShowsUnzippingFromFirstReport();
    void faults_data();
    void faults();
    void tooLittleFreeSpaceShowsTheDialogAndDownloadsNothing();
    void cancelQuitsWithoutDownloading();
    void freeSpaceOfAStorageFolderNotYetMade();
};

namespace {

// 4 GB for tests in which space is not the point. The cast comes before the shift because 4 << 30
// does not fit in a 32-bit int.
constexpr qint64 ENOUGH = qint64(4) << 30;

// One small archive per name; the marker lies in the second animation archive, as a packer may
// put it.
QByteArray goodArchive(int index)
{
    const QString name = ContentDownloader::ARCHIVES.at(index);
    if (name == u"animations2.zip")
        return ZipWriter()
            .folder("animations/")
            .file(Osmira3::MARKER_FILE.toUtf8(), QByteArray(3000, 'v'))
            .bytes();
    // The folder follows from the archive's name, with thumb/ for whatever is left. The file's
    // name and its fill letter follow from the index, so archive 0 brings images/file0 full of 'a'
    // and archive 8 brings thumb/file8 full of 'i'.
    const QByteArray folder = name.startsWith(u"images")       ? "images/"
                              : name.startsWith(u"animations") ? "animations/"
                              : name == u"audio.zip"           ? "audio/"
                                                               : "thumb/";
    return ZipWriter()
        .folder(folder)
        .add({.name = folder + "file" + QByteArray::number(index),
              .data = QByteArray(20000, char('a' + index)),
              .deflate = true})
        .bytes();
}

// The storage folder after a complete download, with the marker under its final name. Tests
// compare the whole list, so the order counts and a stray file fails them.
QStringList goodContents()
{
    return {"animations/",  "animations/file5", "animations/wrist_fingers_4b.mp4",
            "audio/",       "audio/file7",      "images/",
            "images/file0", "images/file1",     "images/file2",
            "images/file3", "images/file4",     "thumb/",
            "thumb/file8"};
}

// The file that archive index brings; the marker waits under another name until the end.
QString fileOf(int index)
{
    // In the order of ContentDownloader::ARCHIVES. Index 6 carries the held name because this list
    // is used to look into a download that stopped half-way, when the marker must not be there
    // yet.
    static const QStringList files = {"images/file0",
                                      "images/file1",
                                      "images/file2",
                                      "images/file3",
                                      "images/file4",
                                      "animations/file5",
                                      "animations/.wrist_fingers_4b.mp4.held",
                                      "audio/file7",
                                      "thumb/file8"};
    return files.at(index);
}

QString pathOf(int index)
{
    return u'/' + ContentDownloader::ARCHIVES.at(index);
}

// Also called in the middle of a test, to put good answers back in place of a broken one.
void serveGood(FaultServer& server)
{
    for (int i = 0; i < ContentDownloader::ARCHIVES.size(); ++i)
        server.serve(pathOf(i), {.body = goodArchive(i)});
}

// Declared before the DownloadRun in each test that uses it, so the server and the folder are
// destroyed after the run that works with them.
struct Fixture
{
    FaultServer server;
    ContentFolder content;

    Fixture()
    {
        content.write(QStringLiteral("config.xml"), Catalogues::twoModules);
        serveGood(server);
    }
};

// Looks for the two kinds of temporary name: files being written, which end in .osmira-part, and
// archives, which start with temp_. The prefix is compared with the start of the whole entry, so
// it is found at the top of the storage folder only. The held marker is a whole file and does not
// count.
bool noHalfFiles(const QStringList& contents)
{
    for (const QString& entry : contents) {
        if (entry.endsWith(u".osmira-part") || entry.startsWith(u"temp_"))
            return false;
    }
    return true;
}

} // namespace

// Qt Test calls this before each test function, and before each row of a data-driven one.
void TestDownload::init()
{
    Clock::setSpeed(1);
}

// Runs even after a failed check has left the test early, so the stall row's speed of 100 does not
// carry over to the next row.
void TestDownload::cleanup()
{
    Clock::setSpeed(1);
}

// Pins down when the text changes from a count of megabytes to "Unzipping content...": as soon as
// no more than 1 MB, rounded to two decimals, is left to load, or when the total is unknown.
void TestDownload::progressText_data()
{
    QTest::addColumn<int>("index");
    QTest::addColumn<qint64>("loaded");
    QTest::addColumn<qint64>("total");
    QTest::addColumn<QString>("text");
    const qint64 mb = 1024 * 1024;
    const QString unzipping3 = "<medium>Content downloaded 3 of 9: Unzipping content...</medium>";
    QTest::newRow("start") << 0 << qint64(0) << 20 * mb
                           << "<medium>Content download 1 of 9: 0.00 MB of 20.00 MB </medium>";
    // Index 8 reads as "9 of 9". 0.5 MB plus a hundredth is shown as 0.51, and with 4.74 MB to go
    // the count is still shown.
    QTest::newRow("two decimals")
        << 8 << mb / 2 + mb / 100 << 5 * mb + mb / 4
        << "<medium>Content download 9 of 9: 0.51 MB of 5.25 MB </medium>";
    // 1.01 MB to go, just above the limit.
    QTest::newRow("more than one MB to go") << 2 << 19 * mb - mb / 100 << 20 * mb
                                            << "<medium>Content download 3 of 9: 18.99 MB of 20.00 "
                                               "MB </medium>";
    QTest::newRow("one MB to go") << 2 << 19 * mb << 20 * mb << unzipping3;
    // About 1.001 MB to go. It is more than 1 MB in bytes but 1.00 after rounding, so the text has
    // already changed.
    QTest::newRow("rounds up to one MB to go") << 2 << 19 * mb - mb / 1000 << 20 * mb << unzipping3;
    // A total of -1 means that the server announced no length.
    QTest::newRow("no total") << 2 << qint64(0) << qint64(-1) << unzipping3;
    // Half a megabyte in all, so less than 1 MB is left from the very first report.
    QTest::newRow("small archive") << 2 << qint64(100) << mb / 2 << unzipping3;
}

void TestDownload::progressText()
{
    QFETCH(int, index);
    QFETCH(qint64, loaded);
    QFETCH(qint64, total);
    QFETCH(QString, text);
    QCOMPARE(Screen::progressText(index, loaded, total), text);
}

void TestDownload::screenAsItFirstShows()
{
    Fixture f;
    DownloadRun run(f.content.path(), f.server.baseAddress());
    const Screen* screen = run.screen();
    QVERIFY(screen);
    QCOMPARE(screen->titleField()->markup(),
             QStringLiteral("<big>Downloading Osmira3 Content</big>"));
    QVERIFY(screen->descriptionField()->markup().startsWith(
        u"<medium>Content must be downloaded before you can initially use the Osmira 3.0 app."));
    QCOMPARE(screen->progressField()->markup(), QString());
    QVERIFY(isShown(screen->downloadButton()) && isShown(screen->cancelButton()));
    // Over the home page, which cannot be reached through it.
    const QGraphicsItem* top = run.main().scene()->itemAt(QPointF(700, 700), QTransform());
    QVERIFY(top && screen->isAncestorOf(top));
    // A press that ends off the button is no click.
    press(run.main(), screen->downloadButton());
    release(run.main(), screen->downloadButton(), QPointF(-50, -50));
    // Gives a wrongly started download the time to reach the server before its requests are
    // counted.
    QTest::qWait(100);
    QVERIFY(isShown(screen->downloadButton()));
    QCOMPARE(f.server.totalRequests(), 0);
}

void TestDownload::nineArchivesToDownloadComplete()
{
    Fixture f;
    // The first archive arrives in two parts, so that progress is reported part-way; it also
    // holds what a Mac leaves in archives.
    const QByteArray first = ZipWriter()
                                 .folder("__MACOSX/")
                                 .folder("images/")
                                 .file("images/.DS_Store", "finder")
                                 .add({.name = "images/file0", .data = QByteArray(3 << 20, 'x')})
                                 .bytes();
    // The 3 MB are stored without deflating, so the total reads 3.00 MB. The pause after 1 MB
    // leaves about 2 MB to go, above the 1 MB limit, so the counting text must show up. This
    // answer replaces the fixture's archive 0.
    f.server.serve(pathOf(0), {.body = first, .pauseAfter = 1 << 20});
    DownloadRun run(f.content.path(), f.server.baseAddress());
    run.setFreeSpace(ENOUGH);
    run.clickDownload();
    QVERIFY(!isShown(run.screen()->downloadButton()) && !isShown(run.screen()->cancelButton()));
    QCOMPARE(run.screen()->descriptionField()->markup(), Screen::PLEASE_WAIT);
    QVERIFY(run.waitForCompletion());

    const QStringList& texts = run.progressTexts();
    static const QRegularExpression partWay(QStringLiteral(
        "^<medium>Content download 1 of 9: \\d\\.\\d\\d MB of 3\\.00 MB </medium>$"));
    QVERIFY2(texts.indexOf(partWay) >= 0, qPrintable(texts.join(u'\n')));
    for (int i = 0; i < 9; ++i) {
        const qsizetype saving = texts.indexOf(Screen::savingText(i));
        QVERIFY(saving >= 0);
        // The unzipping text must follow the saving text directly, with no other text between
        // them.
        QCOMPARE(texts.at(saving + 1), Screen::unzippingText(i));
    }
    QCOMPARE(texts.last(), QStringLiteral("<medium>Content downloaded successfully</medium>"));
    QCOMPARE(run.completions(), 1);
    // A second completion would arrive late, so the count is taken again after a short wait.
    QTest::qWait(100);
    QCOMPARE(run.completions(), 1);

    // The Mac's __MACOSX folder and .DS_Store are not in the expected list, so this also proves
    // that they were left out.
    QCOMPARE(run.storageContents(), goodContents());
    QCOMPARE(QFile(run.storage() + "/images/file0").size(), qint64(3 << 20));
    // The screen is gone and the home page beneath it answers.
    QVERIFY(!run.main().downloadScreen());
    const QGraphicsItem* top = run.main().scene()->itemAt(QPointF(700, 700), QTransform());
    QVERIFY(top && Osmira3::homeObject->isAncestorOf(top));
}

void TestDownload::noContentLengthShowsUnzippingFromFirstReport()
{
    Fixture f;
    // The pause after 100 bytes makes a report come in while the body is still incomplete.
    f.server.serve(pathOf(0), {.body = goodArchive(0), .announceLength = false, .pauseAfter = 100});
    DownloadRun run(f.content.path(), f.server.baseAddress());
    run.setFreeSpace(ENOUGH);
    run.clickDownload();
    QVERIFY(run.waitForCompletion());
    QCOMPARE(run.progressTexts().first(), Screen::unzippingText(0));
    QCOMPARE(run.storageContents(), goodContents());
}

// Each row breaks one archive, given by its index in broken. In cutAfter, stallAfter and
// announced, -1 leaves that fault out.
void TestDownload::faults_data()
{
    QTest::addColumn<int>("broken");
    QTest::addColumn<QByteArray>("body");
    QTest::addColumn<int>("status");
    QTest::addColumn<qint64>("cutAfter");
    QTest::addColumn<qint64>("stallAfter");
    QTest::addColumn<qint64>("announced");

    const QByteArray good = goodArchive(1);
    // The good file images/fine comes before the bad entry, so the fault is met when unpacking may
    // already have written something.
    const auto archive = [](ZipWriter::Entry bad) {
        return ZipWriter().folder("images/").file("images/fine", "fine").add(bad).bytes();
    };
    // The whole archive arrives, but the server has promised 500 bytes more.
    QTest::newRow("body shorter than announced")
        << 1 << good << 200 << qint64(-1) << qint64(-1) << good.size() + 500;
    QTest::newRow("body cut short")
        << 1 << good << 200 << good.size() / 2 << qint64(-1) << qint64(-1);
    QTest::newRow("stall") << 1 << good << 200 << qint64(-1) << qint64(40) << qint64(-1);
    QTest::newRow("404") << 1 << QByteArray("no such file") << 404 << qint64(-1) << qint64(-1)
                         << qint64(-1);
    // The body alone would unpack well, so only the status can give the fault away.
    QTest::newRow("500 with an archive for a body")
        << 1 << good << 500 << qint64(-1) << qint64(-1) << qint64(-1);
    QTest::newRow("corrupt archive")
        << 1 << QByteArray(5000, '\x17') << 200 << qint64(-1) << qint64(-1) << qint64(-1);
    QTest::newRow("entry ../x") << 1 << archive({.name = "../x", .data = "x"}) << 200 << qint64(-1)
                                << qint64(-1) << qint64(-1);
    QTest::newRow("entry /etc/x") << 1 << archive({.name = "/etc/x", .data = "x"}) << 200
                                  << qint64(-1) << qint64(-1) << qint64(-1);
    QTest::newRow("entry a\\b") << 1 << archive({.name = "a\\b", .data = "x"}) << 200 << qint64(-1)
                                << qint64(-1) << qint64(-1);
    QTest::newRow("symbolic link")
        << 1 << archive({.name = "images/l", .data = "../../x", .mode = ZipWriter::SYMLINK}) << 200
        << qint64(-1) << qint64(-1) << qint64(-1);
    QTest::newRow("wrong CRC") << 1 << archive({.name = "images/c", .data = "abc", .crc = 7}) << 200
                               << qint64(-1) << qint64(-1) << qint64(-1);
    // Eight entries of 128 MB of zeros, about 1 GB inflated: more than the free space.
    const QByteArray zeros(128 << 20, '\0');
    // Deflated once and reused for the eight entries, as the contents are the same.
    const QByteArray deflated = ZipWriter::rawDeflate(zeros);
    ZipWriter bomb;
    for (int i = 0; i < 8; ++i)
        bomb.add({.name = "images/b" + QByteArray::number(i), .data = zeros, .deflated = deflated});
    QTest::newRow("zip bomb larger than the free space")
        << 1 << bomb.bytes() << 200 << qint64(-1) << qint64(-1) << qint64(-1);
    // The last 10 bytes belong to the zip end record, which is at least 22 bytes long. With
    // archive 6 broken, the marker must not appear under its held name either.
    QTest::newRow("the marker's archive cut short")
        << 6 << goodArchive(6) << 200 << goodArchive(6).size() - 10 << qint64(-1) << qint64(-1);
    // The eight archives before it are complete by then, and the marker must still be held back.
    QTest::newRow("last archive missing")
        << 8 << QByteArray() << 404 << qint64(-1) << qint64(-1) << qint64(-1);
}

void TestDownload::faults()
{
    QFETCH(int, broken);
    QFETCH(QByteArray, body);
    QFETCH(int, status);
    QFETCH(qint64, cutAfter);
    QFETCH(qint64, stallAfter);
    QFETCH(qint64, announced);
    // 30 seconds of silence in 300 ms; the other rows keep real time, so that no healthy
    // transfer is taken for a stalled one.
    if (stallAfter >= 0)
        Clock::setSpeed(100);
    Fixture f;
    f.server.serve(pathOf(broken), {.status = status,
                                    .body = body,
                                    .announced = announced,
                                    .cutAfter = cutAfter,
                                    .stallAfter = stallAfter});
    DownloadRun run(f.content.path(), f.server.baseAddress());
    // Exactly the required space is enough; one byte less is the case of the free space test
    // below.
    run.setFreeSpace(ContentDownloader::REQUIRED_FREE_SPACE);
    run.clickDownload();
    QVERIFY(run.waitForError());

    QCOMPARE(run.progressTexts().last(), Screen::SAVE_ERROR);
    const QStringList contents = run.storageContents();
    QVERIFY2(noHalfFiles(contents), qPrintable(contents.join(u' ')));
    // The marker may only appear after the last archive, so it is missing whichever archive is
    // broken.
    QVERIFY(!contents.contains(Osmira3::MARKER_FILE));
    QVERIFY(!contents.contains(u"x") && !contents.contains(u"images/c"));
    // An entry such as ../x would land next to the storage folder, so that folder must be alone
    // there.
    QCOMPARE(run.besideStorage(), QStringList{"storage"});
    QVERIFY(!QFile::exists(QStringLiteral("/etc/x")));
    // The archives before the broken one stay; the screen offers to go on.
    for (int i = 0; i < broken; ++i)
        QVERIFY(contents.contains(fileOf(i)));
    QVERIFY(!contents.contains(fileOf(broken)));
    QVERIFY(isShown(run.screen()->downloadButton()) && isShown(run.screen()->cancelButton()));
    QVERIFY(run.screen()->downloadButton()->isReacting());
    QCOMPARE(run.screen()->downloader().index(), broken);

    // Once the server is mended, the download goes on from the archive that failed.
    serveGood(f.server);
    run.clickDownload();
    QVERIFY(run.waitForCompletion());
    // Whole files of the broken archive that came before its bad entry may stay.
    QStringList after = run.storageContents();
    // Only rows built with the archive lambda have this file; for the others removeOne finds
    // nothing and changes nothing.
    after.removeOne(QStringLiteral("images/fine"));
    QCOMPARE(after, goodContents());
    // Request counts include the failed attempt. With archive 1 broken, archive 1 is asked for
    // twice and archives 0 and 2 to 8 once each, so finished archives are not loaded again.
    for (int i = 0; i < ContentDownloader::ARCHIVES.size(); ++i)
        QCOMPARE(f.server.requests(pathOf(i)), i == broken ? 2 : 1);
    QCOMPARE(run.completions(), 1);
}

void TestDownload::tooLittleFreeSpaceShowsTheDialogAndDownloadsNothing()
{
    Fixture f;
    DownloadRun run(f.content.path(), f.server.baseAddress());
    // One byte below the limit, the closest value that must be refused.
    run.setFreeSpace(ContentDownloader::REQUIRED_FREE_SPACE - 1);
    run.clickDownload();
    const Alert* alert = run.screen()->alert();
    QVERIFY(alert && isShown(alert));
    QVERIFY(alert->titleField()->markup().contains(u"<b>Download Error</b>"));
    QCOMPARE(alert->messageField()->markup(),
             QStringLiteral("<p>It appears that you don\u2019t have enough free storage space on "
                            "your device to install this application. Please try re-installing "
                            "the Osmira 3.0 app on your SD card.</p>"));
    QVERIFY(!alert->submit()->isVisible() && !alert->exit()->isVisible());
    QVERIFY(alert->cancel()->isVisible());
    QVERIFY(!isShown(run.screen()->downloadButton()));
    // Leaves time for a request that should not be made.
    QTest::qWait(200);
    QCOMPARE(f.server.totalRequests(), 0);
    QCOMPARE(run.storageContents(), QStringList());

    // Closing the dialog offers the download again; with room made, it completes.
    press(run.main(), alert->cancel());
    QVERIFY(!isShown(alert));
    QVERIFY(isShown(run.screen()->downloadButton()));
    run.setFreeSpace(ContentDownloader::REQUIRED_FREE_SPACE);
    run.clickDownload();
    QVERIFY(run.waitForCompletion());
    QCOMPARE(run.storageContents(), goodContents());
}

void TestDownload::cancelQuitsWithoutDownloading()
{
    Fixture f;
    DownloadRun run(f.content.path(), f.server.baseAddress());
    // The application's own loop, which is what quitting ends.
    QTimer::singleShot(0, &run.main(), [&] { click(run.main(), run.screen()->cancelButton()); });
    // Ends the loop with 99 if cancelling does not, so the test fails instead of hanging. With the
    // main window as its context, the timer is dropped with the run and cannot stop a later test's
    // loop.
    QTimer::singleShot(5000, &run.main(), [] { QCoreApplication::exit(99); });
    QCOMPARE(QCoreApplication::exec(), 0);
    QCOMPARE(f.server.totalRequests(), 0);
    QCOMPARE(run.storageContents(), QStringList());
}

void TestDownload::freeSpaceOfAStorageFolderNotYetMade()
{
    // At the first start the application's data folder does not exist yet.
    QTemporaryDir outer;
    // Neither of the two folder levels exists below the temporary folder, so the answer has to
    // come from a folder further up.
    const QString storage = outer.filePath(QStringLiteral("Osmira/Osmira"));
    const ContentDownloader downloader(nullptr, storage, QUrl(), Osmira3::MARKER_FILE);
    // QStorageInfo answers -1 for a folder that does not exist.
    QVERIFY(downloader.freeSpace() > 0);
}

QTEST_MAIN(TestDownload)
#include "tst_download.moc"
