// Image loading as the student sees it: the time from loadImg to the first frame painted with the
// picture up (the fixed fades run in no time), in a shown window, opening different 1600 x 1200
// photographs in turn, against reading and decoding the same JPEG at full size with QImageReader,
// alternately in one run; medians are printed, then "ratio: X". Then the memory of image views
// created and released one after another, as Self Review does when it steps.
#include "../BenchSupport.h"
#include "app/Osmira3.h"
#include "artwork/Artwork.h"
#include "core/LinkRecord.h"
#include "core/Platform.h"
#include "core/Settings.h"
#include "image/Image.h"
#include "util/Allocator.h"
#include "util/Clock.h"
#include "util/Xml.h"

#include <QApplication>
#include <QBuffer>
#include <QCommandLineParser>
#include <QDir>
#include <QDirIterator>
#include <QDomDocument>
#include <QElapsedTimer>
#include <QEventLoop>
#include <QFile>
#include <QFileInfo>
#include <QGraphicsScene>
#include <QImageReader>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>
#include <algorithm>
#include <cstdio>
#include <functional>
#include <memory>
#include <vector>

namespace {

constexpr int LOAD_TIMEOUT_MS = 30000;
constexpr QSize WINDOW{1024, 768};
constexpr QSize PHOTOGRAPH{1600, 1200};
constexpr int JPEG_QUALITY = 90;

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

bool copyTree(const QString& from, const QString& to)
{
    QDirIterator it(from, QDir::Files, QDirIterator::Subdirectories);
    while (it.hasNext()) {
        const QString file = it.next();
        const QString target = to + file.mid(from.size());
        if (!QDir().mkpath(QFileInfo(target).absolutePath()) || !QFile::copy(file, target))
            return false;
    }
    return true;
}

// A pack of its own with `count` photographs of module A at 1600 x 1200: the pack's own
// photographs, enlarged where they are smaller, each with its artwork and data file. The
// catalogue is copied so that the application starts as usual. The ids, or none on failure.
QStringList makePack(const QString& content, const QString& pack, int count)
{
    for (const QString& part : {QStringLiteral("/config.xml"), QStringLiteral("/rotate.xml")}) {
        if (QFile::exists(content + part) && !QFile::copy(content + part, pack + part))
            return {};
    }
    if (!copyTree(content + QStringLiteral("/sdb"), pack + QStringLiteral("/sdb")) ||
        !QDir().mkpath(pack + QStringLiteral("/images")) ||
        !QDir().mkpath(pack + QStringLiteral("/data")))
        return {};
    QStringList ids;
    QDir images(content + QStringLiteral("/images"));
    const QStringList jpegs = images.entryList({QStringLiteral("A*.jpg")}, QDir::Files, QDir::Name);
    for (const QString& name : jpegs) {
        if (ids.size() == count)
            break;
        const QString id = QFileInfo(name).completeBaseName();
        const QString svg = QStringLiteral("/images/") + id + QStringLiteral(".svg");
        const QString data = QStringLiteral("/data/") + id + QStringLiteral(".xml");
        if (!QFile::exists(content + svg) || !QFile::exists(content + data))
            continue;
        QImage picture(images.filePath(name));
        if (picture.isNull())
            continue;
        if (picture.size() != PHOTOGRAPH)
            picture = picture.scaled(PHOTOGRAPH, Qt::IgnoreAspectRatio, Qt::SmoothTransformation);
        if (!picture.save(pack + QStringLiteral("/images/") + name, "jpeg", JPEG_QUALITY) ||
            !QFile::copy(content + svg, pack + svg) || !QFile::copy(content + data, pack + data))
            return {};
        ids << id;
    }
    return ids;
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
    explicit Bench(Osmira3& main)
        : m_main(main)
    {
        m_record.prnId = QStringLiteral("A");
    }

    // A new view on the stage, loaded and painted; null when it did not answer in time.
    Image* load(const QDomDocument& set, double* ms = nullptr)
    {
        auto* image = new Image;
        image->setPos(Common::IMAGE_OFFSET_LEFT, Common::IMAGETOOLBAR_HEIGHT);
        m_main.scene()->addItem(image);
        bool enabled = false;
        bool painted = false;
        QElapsedTimer clock;
        // The wait sleeps until an event comes: a polling wait would take a core from the load.
        QEventLoop wait;
        BenchSupport::FrameWatch watch(
            m_main.viewport(), [image] { return image->loaded(); },
            [&] {
                painted = true;
                if (ms)
                    *ms = double(clock.nsecsElapsed()) / 1e6;
                wait.quit();
            });
        // A frame is asked for when the view reports ready, in case none is pending.
        const auto done = QObject::connect(image, &Image::enableButtons, image, [this, &enabled] {
            enabled = true;
            m_main.viewport()->update();
        });
        QTimer::singleShot(LOAD_TIMEOUT_MS, &wait, &QEventLoop::quit);
        image->setDataSr(m_record, set);
        clock.start();
        image->loadImg(0);
        wait.exec();
        QObject::disconnect(done);
        if (!enabled || !painted || !image->loaded()) {
            delete image;
            return nullptr;
        }
        return image;
    }

private:
    Osmira3& m_main;
    LinkRecord m_record;
};

} // namespace

int main(int argc, char** argv)
{
    if (const std::optional<int> code = BenchSupport::rerunUnderXvfb(argc, argv))
        return *code;
    Allocator::configure();
    QApplication app(argc, argv);
    QCommandLineParser parser;
    parser.addOption(
        {QStringLiteral("content"),
         QStringLiteral("Content folder (the large pack: build target content-large)."),
         QStringLiteral("dir"), QStringLiteral(OSMIRA_CONTENT_LARGE)});
    parser.addOption({QStringLiteral("images"), QStringLiteral("Photographs taken in turn."),
                      QStringLiteral("n"), QStringLiteral("8")});
    parser.addOption({QStringLiteral("runs"), QStringLiteral("Runs of each."), QStringLiteral("n"),
                      QStringLiteral("150")});
    parser.addOption({QStringLiteral("views"), QStringLiteral("Views in the memory run."),
                      QStringLiteral("n"), QStringLiteral("50")});
    parser.process(app);
    const QString content = parser.value(QStringLiteral("content"));
    const int count = std::max(1, parser.value(QStringLiteral("images")).toInt());
    const int runs = std::max(1, parser.value(QStringLiteral("runs")).toInt());
    const int views = std::max(10, parser.value(QStringLiteral("views")).toInt());
    QTemporaryDir pack;
    const QStringList ids = pack.isValid() ? makePack(content, pack.path(), count) : QStringList();
    if (ids.isEmpty()) {
        std::fprintf(stderr,
                     "image_load: no photograph of module A in %s; build the target "
                     "content-large\n",
                     qPrintable(content));
        return 1;
    }
    std::vector<QDomDocument> sets;
    std::vector<QString> jpegs;
    for (const QString& id : ids) {
        sets.push_back(
            setFor(id, pack.path() + QStringLiteral("/data/") + id + QStringLiteral(".xml")));
        jpegs.push_back(pack.path() + QStringLiteral("/images/") + id + QStringLiteral(".jpg"));
    }

    Clock::setSpeed(0);
    Platform platform;
    Settings settings;
    Osmira3 main(platform, settings, pack.path());
    main.resize(WINDOW);
    main.show();
    (void)QTest::qWaitForWindowExposed(&main);
    BenchSupport::settle();
    // The view is shown on its own, as Self Review shows it over a hidden home page.
    for (QGraphicsItem* item : main.scene()->items()) {
        if (!item->parentItem())
            item->hide();
    }
    Bench bench(main);

    // Warm both paths up once for each picture: file cache, decoders, fonts.
    for (qsizetype i = 0; i < ids.size(); ++i) {
        const QSize decoded = decodeAlone(jpegs[size_t(i)]);
        std::unique_ptr<Image> first(bench.load(sets[size_t(i)]));
        if (!first || decoded.isEmpty()) {
            std::fprintf(stderr, "image_load: %s did not load\n", qPrintable(ids[i]));
            return 1;
        }
        if (i == 0) {
            const QSizeF natural = first->artwork()->naturalSize();
            std::printf("photographs %s, JPEG %d x %d at quality %d (%s); artwork of the first "
                        "%g x %g, %lld hotspots; window %d x %d, device pixel ratio %g\n",
                        qPrintable(ids.join(QStringLiteral(", "))), decoded.width(),
                        decoded.height(), JPEG_QUALITY, qPrintable(content), natural.width(),
                        natural.height(), static_cast<long long>(first->hotspotItems().size()),
                        WINDOW.width(), WINDOW.height(), main.devicePixelRatioF());
        }
        first.reset();
        BenchSupport::settle(*main.scene());
    }

    std::vector<double> ours;
    std::vector<double> reference;
    for (int run = 0; run < runs; ++run) {
        const size_t i = size_t(run) % jpegs.size();
        QElapsedTimer clock;
        clock.start();
        decodeAlone(jpegs[i]);
        reference.push_back(double(clock.nsecsElapsed()) / 1e6);
        double ms = 0;
        std::unique_ptr<Image> image(bench.load(sets[i], &ms));
        if (!image) {
            std::fprintf(stderr, "image_load: a load did not finish\n");
            return 1;
        }
        ours.push_back(ms);
        image.reset();
        BenchSupport::settle(*main.scene());
    }
    const double o = BenchSupport::median(ours);
    const double r = BenchSupport::median(reference);
    std::printf("loadImg to the first frame painted with the picture (median of %d): %.2f ms\n",
                runs, o);
    std::printf("QImageReader read and full-size decode of the JPEG (median of %d): %.2f ms\n",
                runs, r);

    // Each view stays until the next one is up, then is released.
    std::unique_ptr<Image> shown;
    double after10 = 0;
    double last = 0;
    for (int n = 1; n <= views; ++n) {
        std::unique_ptr<Image> next(bench.load(sets[size_t(n) % sets.size()]));
        if (!next) {
            std::fprintf(stderr, "image_load: view %d did not load\n", n);
            return 1;
        }
        shown = std::move(next);
        BenchSupport::settle(*main.scene());
        if (n == 1 || n % 10 == 0) {
            const double rss = BenchSupport::rssMiB();
            if (n == 10)
                after10 = rss;
            last = rss;
            std::printf("RSS after %d views: %.1f MiB\n", n, rss);
        }
    }
    std::printf("RSS growth from view 10 to view %d: %.1f MiB\n", views, last - after10);
    std::printf("ratio: %.2f\n", o / r);
    return 0;
}
