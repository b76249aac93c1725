// Parsing the artwork files of a content pack as a load does on its worker (the parse, then the
// model built from it), against one QXmlStreamReader pass over the same bytes. The files are read
// into memory first and taken in turn, round after round; each file's median over the rounds is
// kept, and the medians over the files are printed, then "ratio: X" (parse ÷ reader).
// Usage: bench_artwork_parse [--content DIR] [--prefix A] [--runs N]; the large pack is made by
// the target content-large.
#include "../BenchSupport.h"
#include "artwork/ArtworkBuilder.h"
#include "artwork/ArtworkParser.h"

#include <QCommandLineParser>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QGuiApplication>
#include <QThread>
#include <QXmlStreamReader>
#include <cstdio>
#include <vector>

namespace {

struct Input
{
    QString name;
    QByteArray bytes;
    std::vector<double> parse;
    std::vector<double> reader;
};

double elapsedMs(const QElapsedTimer& clock)
{
    return double(clock.nsecsElapsed()) / 1e6;
}

double parseOnce(const Input& input, const QString& folder, const QString& root)
{
    QElapsedTimer clock;
    clock.start();
    const ArtworkParser::Result parsed = ArtworkParser::parse(input.bytes, folder, root);
    const bool built =
        !parsed.error && ArtworkBuilder::build(parsed, QThread::currentThread()) != nullptr;
    const double ms = elapsedMs(clock);
    if (!built)
        std::fprintf(stderr, "%s was refused\n", qPrintable(input.name));
    return ms;
}

double readOnce(const Input& input)
{
    QElapsedTimer clock;
    clock.start();
    QXmlStreamReader reader(input.bytes);
    qsizetype elements = 0;
    while (!reader.atEnd()) {
        if (reader.readNext() == QXmlStreamReader::StartElement)
            ++elements;
    }
    const double ms = elapsedMs(clock);
    if (reader.hasError() || elements == 0)
        std::fprintf(stderr, "%s did not read\n", qPrintable(input.name));
    return ms;
}

struct Spread
{
    double median = 0;
    double min = 0;
    double max = 0;
};

Spread spread(std::vector<double> values)
{
    std::sort(values.begin(), values.end());
    return {BenchSupport::median(values), values.front(), values.back()};
}

} // namespace

int main(int argc, char** argv)
{
    QGuiApplication app(argc, argv);
    QCommandLineParser parser;
    parser.addOption({QStringLiteral("content"), QStringLiteral("Content folder."),
                      QStringLiteral("dir"), QStringLiteral(OSMIRA_CONTENT_LARGE)});
    parser.addOption({QStringLiteral("prefix"), QStringLiteral("Artwork files starting so."),
                      QStringLiteral("text"), QStringLiteral("A")});
    parser.addOption({QStringLiteral("runs"), QStringLiteral("Rounds over the files."),
                      QStringLiteral("n"), QStringLiteral("15")});
    parser.addHelpOption();
    parser.process(app);
    const QString root = parser.value(QStringLiteral("content"));
    const QString folder = root + QStringLiteral("/images");
    const int runs = std::max(1, parser.value(QStringLiteral("runs")).toInt());

    std::vector<Input> inputs;
    qint64 bytes = 0;
    const QStringList names =
        QDir(folder).entryList({parser.value(QStringLiteral("prefix")) + QStringLiteral("*.svg")},
                               QDir::Files, QDir::Name);
    for (const QString& name : names) {
        QFile file(folder + u'/' + name);
        if (!file.open(QIODevice::ReadOnly))
            continue;
        inputs.push_back({name, file.readAll(), {}, {}});
        bytes += inputs.back().bytes.size();
    }
    if (inputs.empty()) {
        std::fprintf(stderr, "no artwork files in %s\n", qPrintable(folder));
        return 1;
    }
    std::printf("inputs: %zu artwork files from %s, %.1f KiB on average; %d rounds\n",
                inputs.size(), qPrintable(folder), double(bytes) / double(inputs.size()) / 1024,
                runs);

    // One round unmeasured, so that fonts and caches are warm for both.
    for (const Input& input : inputs) {
        parseOnce(input, folder, root);
        readOnce(input);
    }
    for (int round = 0; round < runs; ++round) {
        for (Input& input : inputs) {
            input.parse.push_back(parseOnce(input, folder, root));
            input.reader.push_back(readOnce(input));
        }
    }
    std::vector<double> parse;
    std::vector<double> reader;
    for (const Input& input : inputs) {
        parse.push_back(BenchSupport::median(input.parse));
        reader.push_back(BenchSupport::median(input.reader));
    }
    const Spread p = spread(parse);
    const Spread r = spread(reader);
    std::printf("parse and build, per file (median of %d per file): median %.3f ms, "
                "min %.3f, max %.3f\n",
                runs, p.median, p.min, p.max);
    std::printf("QXmlStreamReader pass, per file (median of %d per file): median %.3f ms, "
                "min %.3f, max %.3f\n",
                runs, r.median, r.min, r.max);
    std::printf("ratio: %.2f\n", p.median / r.median);
    return 0;
}
