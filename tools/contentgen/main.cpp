/*
 * Turns a catalogue description into a content pack in the folder named on the command line. The
 * description is read and parsed into a catalogue, swapped for a larger one derived from it when
 * asked, then handed to the generator with a thread count. A stage that fails ends the run with
 * status 1 and a message on stderr, so the generator starts only once the description has parsed
 * and the job count has been checked.
 */
#include "ContentGenerator.h"
#include "DescriptionParser.h"
#include "LargeCatalogue.h"

#include <QCommandLineParser>
#include <QCoreApplication>
#include <QElapsedTimer>
#include <QFile>
#include <QThread>
#include <cstdio>

namespace {

int fail(const QString& message)
{
    std::fprintf(stderr, "osmira-contentgen: %s\n", qPrintable(message));
    return 1;
}

// Pictures must come out byte for byte the same on every x86-64 machine: keep the rasterizer,
// the image scaler and the JPEG encoder on their baseline code paths.
void pinCodePaths()
{
    qputenv("QT_NO_CPU_FEATURE",
            "sse3 ssse3 sse4.1 sse4.2 avx avx2 fma f16c avx512f avx512bw avx512vl avx512dq "
            "avx512cd avx512vbmi avx512vbmi2");
    // The switch of libjpeg-turbo, which holds its SIMD code to SSE2, present on every x86-64
    // processor.
    qputenv("JSIMD_FORCESSE2", "1");
}

} // namespace

int main(int argc, char* argv[])
{
    // Has to stay ahead of the application object: Qt reads its variable when it first detects the
    // processor's features and keeps that result.
    pinCodePaths();
    QCoreApplication app(argc, argv);
    QCoreApplication::setApplicationName(QStringLiteral("osmira-contentgen"));
    QCommandLineParser cli;
    cli.setApplicationDescription(
        QStringLiteral("Writes the Osmira sample content pack from its catalogue description."));
    cli.addHelpOption();
    const QCommandLineOption description(
        QStringLiteral("description"), QStringLiteral("Catalogue description file."),
        QStringLiteral("file"), QStringLiteral(OSMIRA_DEFAULT_DESCRIPTION));
    const QCommandLineOption large(QStringLiteral("large"),
                                   QStringLiteral("Write the large benchmark pack."));
    const QCommandLineOption jobs(QStringLiteral("jobs"),
                                  QStringLiteral("Parallel jobs (default: the usable cores)."),
                                  QStringLiteral("n"));
    const QCommandLineOption verbose(QStringLiteral("verbose"),
                                     QStringLiteral("Print how long each step took."));
    cli.addOptions({description, large, jobs, verbose});
    cli.addPositionalArgument(QStringLiteral("out"), QStringLiteral("Folder to write."));
    cli.process(app);
    if (cli.positionalArguments().size() != 1)
        return fail(QStringLiteral("give exactly one output folder"));

    QElapsedTimer timer;
    timer.start();
    QFile file(cli.value(description));
    if (!file.open(QIODevice::ReadOnly))
        return fail(QStringLiteral("cannot read %1").arg(file.fileName()));
    QString error;
    std::optional<Catalogue> catalogue =
        DescriptionParser::parse(QString::fromUtf8(file.readAll()), &error);
    if (!catalogue)
        return fail(file.fileName() + QStringLiteral(": ") + error);
    // The large pack grows out of the parsed catalogue, so --large still needs a readable, valid
    // description.
    if (cli.isSet(large))
        catalogue = LargeCatalogue::make(*catalogue);
    // toInt gives 0 for text that is not a number, so "--jobs abc" is refused by the check below
    // just as "--jobs 0" and "--jobs -2" are.
    const int threads = cli.isSet(jobs) ? cli.value(jobs).toInt() : QThread::idealThreadCount();
    if (threads < 1)
        return fail(QStringLiteral("--jobs needs a positive number"));

    ContentGenerator generator(*catalogue, cli.positionalArguments().first(), threads);
    // An empty string from run means success.
    error = generator.run();
    if (!error.isEmpty())
        return fail(error);
    if (cli.isSet(verbose))
        std::printf("osmira-contentgen: %s\n",
                    qPrintable(generator.phases().join(QStringLiteral(", "))));
    // The time includes reading and parsing the description, and a megabyte is 1024 * 1024 bytes
    // here: 5242880 bytes print as 5.0 MB.
    std::printf("osmira-contentgen: generated %d files, %.1f MB in %.2f s (%d jobs)\n",
                generator.files(), double(generator.bytes()) / (1024.0 * 1024.0),
                double(timer.elapsed()) / 1000.0, threads);
    return 0;
}
