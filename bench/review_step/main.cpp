// Stepping through the longest self-review set of a content pack: the time from a press on the
// next button to the new image's "ENABLE_BUTTONS", against one image view loading the same rows
// on its own, and the memory after 20 and after 200 steps. Fixed fades run at zero duration in
// both. Usage: bench_review_step [content folder]
#include "app/Osmira3.h"
#include "core/Common.h"
#include "core/LinkRecord.h"
#include "core/Platform.h"
#include "core/Settings.h"
#include "image/Image.h"
#include "review/SelfReview.h"
#include "util/Clock.h"
#include "util/Xml.h"

#include <QApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QEventLoop>
#include <QFile>
#include <QGraphicsRectItem>
#include <QGraphicsScene>
#include <QTest>
#include <algorithm>
#include <cstdio>

namespace {

constexpr int STEPS = 200;
constexpr int EARLY = 20;
constexpr int ROUNDS = 3;

struct Set
{
    QString name;
    QDomDocument doc;
    int rows = 0;
};

Set longestSet(const QString& folder)
{
    Set best;
    const QStringList files =
        QDir(folder + QStringLiteral("/data")).entryList({QStringLiteral("*_sr.xml")});
    for (const QString& name : files) {
        QFile file(folder + QStringLiteral("/data/") + name);
        if (!file.open(QIODevice::ReadOnly))
            continue;
        const std::optional<QDomDocument> doc = Xml::parse(file.readAll());
        if (!doc)
            continue;
        const int rows =
            int(Xml::childElements(doc->documentElement(), QStringLiteral("r")).size());
        if (rows > best.rows)
            best = {name, *doc, rows};
    }
    return best;
}

double median(QList<double> values)
{
    std::sort(values.begin(), values.end());
    return values.isEmpty() ? 0 : values.at(values.size() / 2);
}

long residentKb()
{
    QFile status(QStringLiteral("/proc/self/status"));
    if (!status.open(QIODevice::ReadOnly))
        return 0;
    for (const QByteArray& line : status.readAll().split('\n')) {
        if (line.startsWith("VmRSS:"))
            return line.mid(6).trimmed().split(' ').constFirst().toLong();
    }
    return 0;
}

// Spins the event loop until the view's next "ENABLE_BUTTONS"; milliseconds since timer start.
double waitForEnable(Image* view, const QElapsedTimer& timer)
{
    QEventLoop loop;
    QObject::connect(view, &Image::enableButtons, &loop, &QEventLoop::quit);
    loop.exec();
    return double(timer.nsecsElapsed()) / 1e6;
}

// One image view per row, created, loaded and dropped as an activity does it.
QList<double> singleLoads(QGraphicsScene& scene, const LinkRecord& record, const Set& set)
{
    QList<double> times;
    for (int row = 0; row < set.rows; ++row) {
        auto* view = new Image;
        view->setPos(Common::IMAGE_OFFSET_LEFT, Common::IMAGETOOLBAR_HEIGHT);
        scene.addItem(view);
        view->setDataSr(record, set.doc);
        QElapsedTimer timer;
        timer.start();
        view->loadImg(row);
        times.append(waitForEnable(view, timer));
        delete view;
    }
    return times;
}

struct Steps
{
    QList<double> times;
    long earlyKb = 0;
    long lateKb = 0;
};

Steps stepNext(Osmira3& main, SelfReview& review)
{
    Steps out;
    const QGraphicsItem* next = Common::childNamed(&review, QStringLiteral("sr_next_btn"));
    const QPoint at = main.mapFromScene(next->mapToScene(next->boundingRect().center()));
    for (int step = 1; step <= STEPS; ++step) {
        QElapsedTimer timer;
        timer.start();
        QTest::mousePress(main.viewport(), Qt::LeftButton, {}, at);
        Image* view = review.currentView();
        out.times.append(waitForEnable(view, timer));
        QTest::mouseRelease(main.viewport(), Qt::LeftButton, {}, at);
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        if (step == EARLY)
            out.earlyKb = residentKb();
    }
    out.lateKb = residentKb();
    return out;
}

} // namespace

int main(int argc, char* argv[])
{
    qputenv("QT_QPA_PLATFORM",
            qgetenv("QT_QPA_PLATFORM").isEmpty() ? "offscreen" : qgetenv("QT_QPA_PLATFORM"));
    QApplication application(argc, argv);
    const QString folder =
        argc > 1 ? QString::fromLocal8Bit(argv[1]) : QStringLiteral(OSMIRA_CONTENT_LARGE);
    const Set set = longestSet(folder);
    if (set.rows == 0) {
        std::fprintf(stderr, "no self-review set in %s\n", qPrintable(folder));
        return 1;
    }
    Clock::setSpeed(0);
    Platform platform;
    Settings settings;
    Osmira3 main(platform, settings, folder);
    main.resize(1024, 768);
    main.show();
    LinkRecord record;
    record.prnId = set.doc.documentElement().attribute(QStringLiteral("mod"));

    // Placed as the tab host places it in the shell.
    auto* host = new QGraphicsRectItem;
    host->setPen(Qt::NoPen);
    host->setY(Common::SHELL_HEADERBAR_HEIGHT + 6);
    host->setZValue(1);
    main.scene()->addItem(host);
    auto* review = new SelfReview(host);
    review->setY(Common::IMAGE_OFFSET_TOP);
    review->resizeSr();

    std::printf("set: %s, %d rows\n", qPrintable(set.name), set.rows);
    QList<double> reference;
    QList<double> ours;
    Steps steps;
    for (int round = 0; round < ROUNDS; ++round) {
        reference += singleLoads(*main.scene(), record, set);
        review->reloadSr(record, set.doc);
        waitForEnable(review->currentView(), QElapsedTimer());
        steps = stepNext(main, *review);
        ours += steps.times;
        std::printf("round %d: single load median %.2f ms, step median %.2f ms\n", round + 1,
                    median(reference.mid(reference.size() - set.rows)), median(steps.times));
    }
    const double ref = median(reference);
    const double step = median(ours);
    std::printf("single load median: %.2f ms over %lld loads\n", ref,
                static_cast<long long>(reference.size()));
    std::printf("step median: %.2f ms over %lld steps\n", step,
                static_cast<long long>(ours.size()));
    std::printf("memory after %d steps: %ld kB, after %d steps: %ld kB (%+.1f %%)\n", EARLY,
                steps.earlyKb, STEPS, steps.lateKb,
                steps.earlyKb ? 100.0 * double(steps.lateKb - steps.earlyKb) / double(steps.earlyKb)
                              : 0.0);
    std::printf("ratio: %.3f\n", ref > 0 ? step / ref : 0.0);
    return 0;
}
