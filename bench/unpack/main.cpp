// Unpacking the nine archives of the sample pack (made by osmira-pack) into an empty folder,
// against "unzip -q -o" of the same archives in one run, alternately; medians are printed, then
// the peak memory while one 300 MB archive is downloaded from nginx on loopback and unpacked,
// above the process's memory before the download; then "ratio: X".
#include "../BenchSupport.h"
#include "NginxServer.h"
#include "app/ArchiveDownload.h"
#include "app/ArchiveUnpacker.h"
#include "app/ContentDownloader.h"
#include "app/HttpBackend.h"

#include <QCoreApplication>
#include <QDeadlineTimer>
#include <QDir>
#include <QDirIterator>
#include <QElapsedTimer>
#include <QEventLoop>
#include <QFile>
#include <QFutureWatcher>
#include <QProcess>
#include <QRandomGenerator>
#include <QStorageInfo>
#include <QTemporaryDir>
#include <QTimer>
#include <QtConcurrent>
#include <cstdio>
#include <vector>
#include <zip.h>

namespace {

constexpr int RUNS = 7;
constexpr qint64 LARGE_ARCHIVE_BYTES = qint64(300) << 20;
// Has to divide LARGE_ARCHIVE_BYTES evenly and be a whole number of the 1 MiB blocks written
// below: 300 MiB / 10 MiB gives 30 entries of 10 blocks each. With a remainder, the total unpacked
// would no longer equal LARGE_ARCHIVE_BYTES and the last check in main would fail.
constexpr qint64 LARGE_ENTRY_BYTES = qint64(10) << 20;
// Milliseconds, so five minutes. It bounds each unzip run on its own, and the download and
// unpacking of the large archive together.
constexpr int TIMEOUT_MS = 300000;

// Milliseconds to unpack the archives one after another on the calling thread. A failure ends the
// process, so no time of a partial run reaches the median.
double oursMs(const QString& pack, const QString& out)
{
    QElapsedTimer timer;
    timer.start();
    // Read once, inside the timed part; every archive gets this same figure, not one lowered by
    // what the archives before it took.
    const qint64 free = QStorageInfo(out).bytesAvailable();
    for (const QString& name : ContentDownloader::ARCHIVES) {
        if (ArchiveUnpacker(out).unpack(pack + u'/' + name, free) !=
            ArchiveUnpacker::Result::Unpacked) {
            std::fprintf(stderr, "bench_unpack: %s did not unpack\n", qPrintable(name));
            std::exit(1);
        }
    }
    return double(timer.nsecsElapsed()) / 1e6;
}

// Milliseconds for one unzip process, its start and exit included.
double unzipMs(const QString& pack, const QString& out)
{
    QElapsedTimer timer;
    timer.start();
    // unzip expands the quoted wildcard itself: all nine archives in one run.
    QProcess unzip;
    unzip.setStandardOutputFile(QProcess::nullDevice());
    unzip.start(QStringLiteral("unzip"),
                {QStringLiteral("-q"), QStringLiteral("-o"), pack + QStringLiteral("/*.zip"),
                 QStringLiteral("-d"), out});
    // False on a timeout and also when the program could not be started, so a machine without
    // unzip ends in the same error branch. The exit code means something only after a normal exit,
    // hence the three conditions.
    const bool finished = unzip.waitForFinished(TIMEOUT_MS);
    const int status = unzip.exitCode();
    if (!finished || unzip.exitStatus() != QProcess::NormalExit || status != 0) {
        std::fprintf(stderr, "bench_unpack: unzip failed (%d)\n", status);
        std::exit(1);
    }
    return double(timer.nsecsElapsed()) / 1e6;
}

// Sums file sizes through all subfolders; whatever else lies in the folder counts too, so the
// caller has to remove the downloaded archive first.
qint64 bytesUnder(const QString& folder)
{
    qint64 total = 0;
    QDirIterator it(folder, QDir::Files, QDirIterator::Subdirectories);
    while (it.hasNext())
        total += QFileInfo(it.next()).size();
    return total;
}

// Also works for a folder that does not exist yet, as on the first run. Callers do this before the
// timed functions, so that deleting old files is not measured.
void fresh(const QString& folder)
{
    QDir(folder).removeRecursively();
    QDir().mkpath(folder);
}

// Incompressible entries, stored: the archive is as large as what it holds.
bool writeLargeArchive(const QString& path, const QString& scratch)
{
    // libzip reads the source files only in zip_close, so the part files must stay in scratch
    // until this function returns; the caller empties that folder afterwards.
    int error = 0;
    zip_t* zip = zip_open(QFile::encodeName(path).constData(), ZIP_CREATE | ZIP_TRUNCATE, &error);
    if (!zip)
        return false;
    // A fixed seed gives the same bytes on every run of the benchmark.
    QRandomGenerator random(42);
    QByteArray block(1 << 20, Qt::Uninitialized);
    for (qint64 i = 0; i < LARGE_ARCHIVE_BYTES / LARGE_ENTRY_BYTES; ++i) {
        const QString source = scratch + QStringLiteral("/part%1").arg(i);
        QFile file(source);
        if (!file.open(QIODevice::WriteOnly))
            return false;
        for (qint64 written = 0; written < LARGE_ENTRY_BYTES; written += block.size()) {
            // fillRange counts 32-bit words, not bytes: 1048576 / 4 = 262144 words fill the block.
            random.fillRange(reinterpret_cast<quint32*>(block.data()), block.size() / 4);
            file.write(block);
        }
        // Closing flushes what QFile still buffers, so libzip later finds the full 10 MiB.
        file.close();
        zip_source_t* entry = zip_source_file(zip, QFile::encodeName(source).constData(), 0, 0);
        const QByteArray name = "animations/large" + QByteArray::number(i) + ".mp4";
        const zip_int64_t index = zip_file_add(zip, name.constData(), entry, ZIP_FL_ENC_UTF_8);
        if (index < 0 || zip_set_file_compression(zip, zip_uint64_t(index), ZIP_CM_STORE, 0) != 0)
            return false;
    }
    return zip_close(zip) == 0;
}

double peakRssMiB()
{
    QFile status(QStringLiteral("/proc/self/status"));
    if (!status.open(QIODevice::ReadOnly))
        return -1;
    for (const QByteArray& line : status.readAll().split('\n')) {
        // The kernel gives this peak in kB: "VmHWM:   123456 kB" loses its six-character label,
        // then its unit, and 123456 / 1024 gives 120.6 MiB.
        if (line.startsWith("VmHWM:"))
            return line.mid(6).trimmed().split(' ').first().toDouble() / 1024.0;
    }
    return -1;
}

// The peak from here on; false where the kernel does not let it be reset.
bool resetPeakRss()
{
    // Writing 5 sets VmHWM back to the present resident size, so that the memory used by the
    // earlier runs and by writing the archive stays out of the peak.
    QFile clear(QStringLiteral("/proc/self/clear_refs"));
    return clear.open(QIODevice::WriteOnly) && clear.write("5") == 1;
}

} // namespace

int main(int argc, char* argv[])
{
    QCoreApplication application(argc, argv);
    QCoreApplication::addLibraryPath(QStringLiteral(OSMIRA_MODULE_DIR));
    QTemporaryDir work;
    const QString pack = work.filePath(QStringLiteral("pack"));
    if (QProcess::execute(QStringLiteral(OSMIRA_PACK_BINARY),
                          {QStringLiteral(OSMIRA_CONTENT), pack}) != 0) {
        std::fprintf(stderr, "bench_unpack: osmira-pack failed\n");
        return 1;
    }
    const QString out = work.filePath(QStringLiteral("out"));
    std::vector<double> ours;
    std::vector<double> reference;
    // Taking turns spreads a slow change in the machine's load over both medians.
    for (int run = 0; run < RUNS; ++run) {
        fresh(out);
        ours.push_back(oursMs(pack, out));
        fresh(out);
        reference.push_back(unzipMs(pack, out));
    }
    const double oursMedian = BenchSupport::median(ours);
    const double referenceMedian = BenchSupport::median(reference);
    std::printf(
        "nine archives of the sample pack, median of %d: ours %.1f ms, unzip -q -o %.1f ms\n", RUNS,
        oursMedian, referenceMedian);

    const QString large = work.filePath(QStringLiteral("serve"));
    QDir().mkpath(large);
    fresh(out);
    // The output folder doubles as scratch for the 30 part files.
    if (!writeLargeArchive(large + QStringLiteral("/large.zip"), out)) {
        std::fprintf(stderr, "bench_unpack: cannot write the 300 MB archive\n");
        return 1;
    }
    // Removes the part files, which would otherwise add another 300 MiB to the bytes counted at
    // the end.
    fresh(out);
    NginxServer nginx(large);
    QString error;
    if (!nginx.start(&error)) {
        std::fprintf(stderr, "bench_unpack: %s\n", qPrintable(error));
        return 1;
    }
    HttpBackend* backend = NetworkModule::backend();
    if (!backend) {
        std::fprintf(stderr, "bench_unpack: the network module does not load\n");
        return 1;
    }
    BenchSupport::settle();
    const double before = BenchSupport::rssMiB();
    const bool peakReset = resetPeakRss();
    QEventLoop loop;
    bool ok = false;
    ArchiveDownload download(backend);
    const QString temporary = out + QStringLiteral("/temp_0.zip");
    QFutureWatcher<ArchiveUnpacker::Result> unpacking;
    QObject::connect(&download, &ArchiveDownload::failed, &loop, &QEventLoop::quit);
    // Unpacking runs on a pool thread while the event loop goes on. Free space is read only now,
    // when the downloaded archive already takes its share of the disk.
    QObject::connect(&download, &ArchiveDownload::finished, &loop, [&] {
        const qint64 free = QStorageInfo(out).bytesAvailable();
        unpacking.setFuture(QtConcurrent::run(
            [&out, temporary, free] { return ArchiveUnpacker(out).unpack(temporary, free); }));
    });
    // Connected before the download starts, so the watcher's signal cannot be missed. A failed
    // download or the timeout quits the loop with ok still false.
    QObject::connect(&unpacking, &QFutureWatcher<ArchiveUnpacker::Result>::finished, &loop, [&] {
        ok = unpacking.result() == ArchiveUnpacker::Result::Unpacked;
        loop.quit();
    });
    QElapsedTimer timer;
    timer.start();
    download.start(QUrl(nginx.baseAddress() + QStringLiteral("large.zip")), temporary);
    QTimer::singleShot(TIMEOUT_MS, &loop, &QEventLoop::quit);
    loop.exec();
    const double seconds = double(timer.elapsed()) / 1000.0;
    // Without the reset, VmHWM would still hold the highest value since the process started, so
    // the resident size after unpacking stands in for it.
    const double peak = peakReset ? peakRssMiB() : BenchSupport::rssMiB();
    // The archive lies in the folder about to be counted and would double the total.
    QFile::remove(temporary);
    if (!ok || bytesUnder(out) != LARGE_ARCHIVE_BYTES) {
        std::fprintf(stderr, "bench_unpack: the 300 MB archive did not download and unpack\n");
        return 1;
    }
    std::printf("300 MB archive from nginx on loopback, downloaded and unpacked in %.1f s: "
                "memory before %.1f MiB, peak %.1f MiB, %.1f MiB above (target at most 64)%s\n",
                seconds, before, peak, peak - before,
                peakReset ? "" : " (peak not resettable: the resident size after)");
    // Below 1 means faster than unzip: 90 ms against 60 ms would print 1.50.
    std::printf("ratio: %.2f\n", oursMedian / referenceMedian);
    return 0;
}
