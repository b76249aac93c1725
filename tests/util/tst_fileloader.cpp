/*
 * Drives a loader that answers through signals from the event loop instead of from inside load(),
 * and checks its bytes, progress reports, failures and silence after abandon(). The tests attach
 * their spies before load() and then turn the event loop with QTRY_COMPARE until the answer is in.
 * Where silence is expected, settle() runs a larger load to its end first, so that a late signal
 * has had its chance to arrive. One folder member serves the whole run, so files made for one test
 * or its data rows can still be there for later ones.
 */
#include "ContentFolder.h"
#include "util/FileLoader.h"

#include <QSignalSpy>
#include <QTest>
#include <QTimer>
#include <QUrl>
#include <sys/stat.h>

using namespace Qt::StringLiterals;

class FileLoaderTest : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void answersOnTheEventLoop_data();
    void answersOnTheEventLoop();
    void failsWithoutAFile_data();
    void failsWithoutAFile();
    void abandonDropsTheLateAnswer();
    void abandonBetweenChunks();
    void newLoadReplacesThePrevious();
    void namedPipeFailsWhileTheEventLoopTurns();

private:
    // Lets every step a loader has queued run: a load started later, of a file with more chunks
    // than any other here, has finished.
    void settle();

    ContentFolder m_folder;
};

void FileLoaderTest::settle()
{
    m_folder.write(u"settle.bin"_s, QByteArray(FileLoader::CHUNK_BYTES * 4, 's'));
    // A second loader does the waiting, so its answer never reaches the spies on the loader under
    // test.
    FileLoader marker;
    QSignalSpy loaded(&marker, &FileLoader::loaded);
    marker.load(m_folder.filePath(u"settle.bin"_s));
    QTRY_COMPARE(loaded.size(), 1);
}

void FileLoaderTest::answersOnTheEventLoop_data()
{
    QTest::addColumn<bool>("asUrl");
    QTest::addColumn<QByteArray>("bytes");
    QTest::newRow("path") << false << QByteArray("<config/>");
    QTest::newRow("file: URL") << true << QByteArray("<config/>");
    QTest::newRow("empty file") << false << QByteArray();
    // Two full chunks and 17 bytes make a third read that comes up short, which covers a last
    // chunk that is not full.
    QTest::newRow("several chunks") << false << QByteArray(FileLoader::CHUNK_BYTES * 2 + 17, 'z');
}

void FileLoaderTest::answersOnTheEventLoop()
{
    QFETCH(bool, asUrl);
    QFETCH(QByteArray, bytes);
    m_folder.write(u"data/a.xml"_s, bytes);
    const QString path = m_folder.filePath(u"data/a.xml"_s);

    FileLoader loader;
    QSignalSpy loaded(&loader, &FileLoader::loaded);
    QSignalSpy progress(&loader, &FileLoader::progress);
    QSignalSpy failed(&loader, &FileLoader::failed);
    loader.load(asUrl ? QUrl::fromLocalFile(path).toString() : path);
    // Counts cannot be negative, so a sum of 0 means that none of the three signals came from
    // inside load().
    QCOMPARE(loaded.size() + progress.size() + failed.size(), 0);
    QVERIFY(loader.isLoading());

    QTRY_COMPARE(loaded.size(), 1);
    QCOMPARE(loaded[0][0].toByteArray(), bytes);
    QCOMPARE(failed.size(), 0);
    QVERIFY(!loader.isLoading());
    // This guards last() below, which needs a non-empty list. It also requires a report for the
    // empty file, whose last one must read 0 of 0.
    QVERIFY(!progress.isEmpty());
    QCOMPARE(progress.last()[0].toLongLong(), bytes.size());
    QCOMPARE(progress.last()[1].toLongLong(), bytes.size());
    // Read on the spot, as workers do.
    QCOMPARE(FileLoader::readNow(asUrl ? QUrl::fromLocalFile(path).toString() : path,
                                 FileLoader::DEFAULT_MAX_BYTES),
             bytes);
}

void FileLoaderTest::failsWithoutAFile_data()
{
    QTest::addColumn<QString>("address");
    QTest::addColumn<qint64>("maxBytes");
    QTest::newRow("missing file") << m_folder.filePath(u"nothing.xml"_s)
                                  << FileLoader::DEFAULT_MAX_BYTES;
    QTest::newRow("a folder") << m_folder.path() << FileLoader::DEFAULT_MAX_BYTES;
    QTest::newRow("web address") << u"http://example.com/config.xml"_s
                                 << FileLoader::DEFAULT_MAX_BYTES;
    // The data function runs once, ahead of its rows, so the files are made here. For the pipe
    // this matters: mkfifo fails on a path that already exists.
    m_folder.write(u"big.xml"_s, QByteArray(100, 'b'));
    // The file holds 100 bytes and the cap is 99, so it is too large by a single byte.
    QTest::newRow("over the size cap") << m_folder.filePath(u"big.xml"_s) << qint64(99);
    // Opening a pipe with no writer would wait for one forever.
    QVERIFY(::mkfifo(QFile::encodeName(m_folder.filePath(u"pipe.xml"_s)).constData(), 0600) == 0);
    QTest::newRow("a named pipe") << m_folder.filePath(u"pipe.xml"_s)
                                  << FileLoader::DEFAULT_MAX_BYTES;
}

void FileLoaderTest::failsWithoutAFile()
{
    QFETCH(QString, address);
    QFETCH(qint64, maxBytes);
    FileLoader loader;
    QSignalSpy loaded(&loader, &FileLoader::loaded);
    QSignalSpy failed(&loader, &FileLoader::failed);
    loader.load(address, maxBytes);
    // Failures wait for the event loop as well, even for an address that could be turned down at
    // once.
    QCOMPARE(failed.size(), 0);

    QTRY_COMPARE(failed.size(), 1);
    QCOMPARE(failed[0][0].toString(), address);
    QCOMPARE(loaded.size(), 0);
    QVERIFY(!loader.isLoading());
    // The direct read has to refuse the same rows. For the pipe that means returning at all, not
    // waiting for a writer.
    QVERIFY(!FileLoader::readNow(address, maxBytes));
}

// Abandons one load that would succeed and one that would fail, so either kind of late answer
// would show up in a spy. The event loop does not turn between load() and abandon(), and the
// second load() shows that an abandoned loader can be used again.
void FileLoaderTest::abandonDropsTheLateAnswer()
{
    m_folder.write(u"a.xml"_s, "<a/>");
    FileLoader loader;
    QSignalSpy loaded(&loader, &FileLoader::loaded);
    QSignalSpy failed(&loader, &FileLoader::failed);
    QSignalSpy progress(&loader, &FileLoader::progress);
    loader.load(m_folder.filePath(u"a.xml"_s));
    loader.abandon();
    QVERIFY(!loader.isLoading());
    loader.load(m_folder.filePath(u"missing.xml"_s));
    loader.abandon();
    settle();
    QCOMPARE(loaded.size() + failed.size() + progress.size(), 0);
}

// Calls abandon() from inside the loader's own progress signal, with most of a three-chunk file
// still unread. The loader must notice this once its emit returns; if it read on, progressCalls
// would pass 1 or loaded would arrive.
void FileLoaderTest::abandonBetweenChunks()
{
    m_folder.write(u"big.bin"_s, QByteArray(FileLoader::CHUNK_BYTES * 3, 'x'));
    FileLoader loader;
    QSignalSpy loaded(&loader, &FileLoader::loaded);
    QSignalSpy failed(&loader, &FileLoader::failed);
    int progressCalls = 0;
    connect(&loader, &FileLoader::progress, &loader, [&] {
        ++progressCalls;
        loader.abandon();
    });
    loader.load(m_folder.filePath(u"big.bin"_s));
    QTRY_COMPARE(progressCalls, 1);
    settle();
    QCOMPARE(progressCalls, 1);
    QCOMPARE(loaded.size() + failed.size(), 0);
}

void FileLoaderTest::newLoadReplacesThePrevious()
{
    m_folder.write(u"first.xml"_s, "<first/>");
    m_folder.write(u"second.xml"_s, "<second/>");
    FileLoader loader;
    QSignalSpy loaded(&loader, &FileLoader::loaded);
    loader.load(m_folder.filePath(u"first.xml"_s));
    loader.load(m_folder.filePath(u"second.xml"_s));
    QTRY_COMPARE(loaded.size(), 1);
    // The wait above ends at the first answer. Settling gives the replaced load time to deliver a
    // second one before the count is checked again.
    settle();
    QCOMPARE(loaded.size(), 1);
    QCOMPARE(loaded[0][0].toByteArray(), QByteArray("<second/>"));
    QCOMPARE(loader.address(), m_folder.filePath(u"second.xml"_s));
}

void FileLoaderTest::namedPipeFailsWhileTheEventLoopTurns()
{
    const QString pipe = m_folder.filePath(u"data/A2031.xml"_s);
    // mkfifo makes no parent folders, so a plain file is written into data/ first.
    m_folder.write(u"data/other.xml"_s, {});
    QVERIFY(::mkfifo(QFile::encodeName(pipe).constData(), 0600) == 0);
    int ticks = 0;
    QTimer timer;
    connect(&timer, &QTimer::timeout, this, [&] { ++ticks; });
    timer.start(5);
    FileLoader loader;
    QSignalSpy failed(&loader, &FileLoader::failed);
    loader.load(pipe);
    QTRY_COMPARE(failed.size(), 1);
    // The failure may arrive before the timer has fired three times, which takes about 15 ms at 5
    // ms a tick, so the ticks are waited for too. An open that blocked this thread would stop
    // them.
    QTRY_VERIFY(ticks >= 3);
    QVERIFY(!loader.isLoading());
}

QTEST_MAIN(FileLoaderTest)
#include "tst_fileloader.moc"
