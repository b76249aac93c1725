// Image loading: the time from loadImg to the hotspots being processed (the fixed fades run in
// no time), against reading and decoding the same JPEG alone with QImageReader, alternately in
// one run; medians are printed, then "ratio: X". Then the memory of image views created and
// released one after another, as Self Review does when it steps.
#include "../BenchSupport.h"
#include "app/Osmira3.h"
#include "artwork/Artwork.h"
#include "core/LinkRecord.h"
#include "core/Platform.h"
#include "core/Settings.h"
#include "image/Image.h"
#include "util/Clock.h"
#include "util/Xml.h"

#include <QApplication>
#include <QBuffer>
#include <QCommandLineParser>
#include <QDomDocument>
#include <QElapsedTimer>
#include <QEventLoop>
#include <QFile>
#include <QFileInfo>
#include <QGraphicsScene>
#include <QImageReader>
#include <QTimer>
#include <algorithm>
#include <cstdio>
#include <memory>
#include <vector>

namespace {

constexpr int LOAD_TIMEOUT_MS = 30000;

// Reads and decodes the JPEG alone; the decoded size, or an empty size on failure.
QSize decodeAlone(const QString& file)
{
    QFile in(file);
    if (!in.open(QIODevice::ReadOnly))
        return {};
    QByteArray bytes = in.readAll();
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::ReadOnly);
    QImageReader reader(&buffer, "jpeg");
    return reader.read().size();
}

// One self-review row listing every hotspot of the data file.
QDomDocument setFor(const QString& id, const QString& dataFile)
{
    QStringList ids;
    QFile in(dataFile);
    if (in.open(QIODevice::ReadOnly)) {
        if (const auto data = Xml::parse(in.readAll())) {
            const auto elements = Xml::childElements(data->documentElement(), QStringLiteral("hs"));
            for (const QDomElement& element : elements)
                ids << element.attribute(QStringLiteral("id"));
        }
    }
    QDomDocument set;
    QDomElement root = set.createElement(QStringLiteral("sr"));
    QDomElement row = set.createElement(QStringLiteral("r"));
    row.setAttribute(QStringLiteral("img"), id);
    row.setAttribute(QStringLiteral("hs"), ids.join(u','));
    root.appendChild(row);
    set.appendChild(root);
    return set;
}

class Bench
{
public:
    Bench(Osmira3& main, const QString& id, const QDomDocument& set)
        : m_main(main)
        , m_set(set)
    {
        m_record.prnId = id.left(1);
    }

    // A new view on the stage, loaded; null when it did not answer in time.
    Image* load(double* ms = nullptr)
    {
        auto* image = new Image;
        image->setPos(Common::IMAGE_OFFSET_LEFT, Common::IMAGETOOLBAR_HEIGHT);
        m_main.scene()->addItem(image);
        bool enabled = false;
        // The wait sleeps until an event comes: a polling wait would take a core from the load.
        QEventLoop wait;
        const auto done = QObject::connect(image, &Image::enableButtons, image, [&enabled, &wait] {
            enabled = true;
            wait.quit();
        });
        QTimer::singleShot(LOAD_TIMEOUT_MS, &wait, &QEventLoop::quit);
        image->setDataSr(m_record, m_set);
        QElapsedTimer clock;
        clock.start();
        image->loadImg(0);
        wait.exec();
        QObject::disconnect(done);
        if (ms)
            *ms = double(clock.nsecsElapsed()) / 1e6;
        if (!enabled || !image->loaded()) {
            delete image;
            return nullptr;
        }
        return image;
    }

private:
    Osmira3& m_main;
    QDomDocument m_set;
    LinkRecord m_record;
};

} // namespace

int main(int argc, char** argv)
{
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    QCommandLineParser parser;
    parser.addOption(
        {QStringLiteral("content"),
         QStringLiteral("Content folder (the large pack: build target content-large)."),
         QStringLiteral("dir"), QStringLiteral(OSMIRA_CONTENT_LARGE)});
    parser.addOption({QStringLiteral("image"), QStringLiteral("Image id."), QStringLiteral("id"),
                      QStringLiteral("A5000")});
    parser.addOption({QStringLiteral("runs"), QStringLiteral("Runs of each."), QStringLiteral("n"),
                      QStringLiteral("15")});
    parser.addOption({QStringLiteral("views"), QStringLiteral("Views in the memory run."),
                      QStringLiteral("n"), QStringLiteral("50")});
    parser.process(app);
    const QString content = parser.value(QStringLiteral("content"));
    const QString id = parser.value(QStringLiteral("image"));
    const int runs = std::max(1, parser.value(QStringLiteral("runs")).toInt());
    const int views = std::max(10, parser.value(QStringLiteral("views")).toInt());
    const QString jpeg = content + QStringLiteral("/images/") + id + QStringLiteral(".jpg");
    if (!QFileInfo::exists(jpeg)) {
        std::fprintf(stderr, "image_load: %s is missing; build the target content-large\n",
                     qPrintable(jpeg));
        return 1;
    }

    Clock::setSpeed(0);
    Platform platform;
    Settings settings;
    Osmira3 main(platform, settings, content);
    Bench bench(main, id,
                setFor(id, content + QStringLiteral("/data/") + id + QStringLiteral(".xml")));

    // Warm both paths up once: file cache, decoders, fonts.
    const QSize decoded = decodeAlone(jpeg);
    std::unique_ptr<Image> first(bench.load());
    if (!first || decoded.isEmpty()) {
        std::fprintf(stderr, "image_load: %s did not load\n", qPrintable(id));
        return 1;
    }
    const QSizeF natural = first->artwork()->naturalSize();
    const auto hotspots = first->hotspotItems().size();
    first.reset();
    BenchSupport::settle();
    std::printf("image %s: artwork %g x %g, JPEG %d x %d, %lld hotspots\n", qPrintable(id),
                natural.width(), natural.height(), decoded.width(), decoded.height(),
                static_cast<long long>(hotspots));

    std::vector<double> ours;
    std::vector<double> reference;
    for (int i = 0; i < runs; ++i) {
        QElapsedTimer clock;
        clock.start();
        decodeAlone(jpeg);
        reference.push_back(double(clock.nsecsElapsed()) / 1e6);
        double ms = 0;
        std::unique_ptr<Image> image(bench.load(&ms));
        if (!image) {
            std::fprintf(stderr, "image_load: a load did not finish\n");
            return 1;
        }
        ours.push_back(ms);
        image.reset();
        BenchSupport::settle();
    }
    const double o = BenchSupport::median(ours);
    const double r = BenchSupport::median(reference);
    std::printf("loadImg to hotspots processed (median of %d): %.2f ms\n", runs, o);
    std::printf("QImageReader read and decode of the JPEG (median of %d): %.2f ms\n", runs, r);
    std::printf("ratio: %.2f\n", o / r);

    // Each view stays until the next one is up, then is released.
    std::unique_ptr<Image> shown;
    double after10 = 0;
    double last = 0;
    for (int n = 1; n <= views; ++n) {
        std::unique_ptr<Image> next(bench.load());
        if (!next) {
            std::fprintf(stderr, "image_load: view %d did not load\n", n);
            return 1;
        }
        shown = std::move(next);
        BenchSupport::settle();
        if (n == 1 || n % 10 == 0) {
            const double rss = BenchSupport::rssMiB();
            if (n == 10)
                after10 = rss;
            last = rss;
            std::printf("RSS after %d views: %.1f MiB\n", n, rss);
        }
    }
    std::printf("RSS growth from view 10 to view %d: %.1f MiB\n", views, last - after10);
    return 0;
}
