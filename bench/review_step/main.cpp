// Stepping through the longest self-review set of a content pack as the tab host does it: labels
// on, the home page hidden, the window shown and painted.
// (a) Fixed fades at zero length, the loading animation at its real frame rate: the wall time
//     from the press on the next button to the first frame painted after the next image is
//     ready, against one QImageReader load of the same photograph and one paint of it in a plain
//     QGraphicsPixmapItem scene of the same size; the two take turns in blocks.
// (b) Fades at their real length: the process CPU time of a whole step (a fixed window after the
//     press that holds every fade), labels on against labels off.
// Also the memory after 100 and after 600 steps. The final "ratio:" is the larger of (a) and (b).
// Usage: bench_review_step [content folder]; it starts itself under xvfb-run without a display.
#include "../BenchSupport.h"
#include "app/Osmira3.h"
#include "core/Common.h"
#include "core/LinkRecord.h"
#include "core/Platform.h"
#include "core/Settings.h"
#include "image/Image.h"
#include "review/SelfReview.h"
#include "util/Allocator.h"
#include "util/Clock.h"
#include "util/Xml.h"

#include <QApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QEventLoop>
#include <QFile>
#include <QGraphicsPixmapItem>
#include <QGraphicsRectItem>
#include <QGraphicsScene>
#include <QGraphicsView>
#include <QImageReader>
#include <QTest>
#include <algorithm>
#include <cstdio>

namespace {

constexpr int STEPS = 600;
constexpr int EARLY = 100;
constexpr int REFERENCE_ROUNDS = 3;
// The reference loads and the timed steps alternate in this many blocks.
constexpr int BLOCKS = 5;
constexpr int CPU_STEPS = 40;
// Longer than the longest fade of a step, with room for the decode.
constexpr int STEP_WINDOW_MS = 1200;
constexpr QSize WINDOW{1024, 768};

struct Set
{
    QString name;
    QDomDocument doc;
    QStringList pictures;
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
        const auto rows = Xml::childElements(doc->documentElement(), QStringLiteral("r"));
        if (qsizetype(rows.size()) <= best.pictures.size())
            continue;
        best = {name, *doc, {}};
        for (const QDomElement& row : rows)
            best.pictures << folder + QStringLiteral("/images/") +
                                 row.attribute(QStringLiteral("img")) + QStringLiteral(".jpg");
    }
    return best;
}

long residentKb()
{
    return long(BenchSupport::rssMiB() * 1024);
}

// Spins the event loop until the view's next "ENABLE_BUTTONS"; false after 20 s.
bool waitForEnable(Image* view)
{
    QEventLoop loop;
    bool enabled = false;
    QObject::connect(view, &Image::enableButtons, &loop, [&] {
        enabled = true;
        loop.quit();
    });
    QTimer::singleShot(20000, &loop, &QEventLoop::quit);
    loop.exec();
    return enabled;
}

// One load and one paint of a photograph at a time in a plain scene, the picture fitted as shown,
// in a window of the review window's size. Shown only while it loads, over the review window.
class Reference
{
public:
    explicit Reference(const Set& set)
        : m_set(set)
    {
        m_view.setFrameShape(QFrame::NoFrame);
        m_view.resize(WINDOW);
        m_item->setTransformationMode(Qt::SmoothTransformation);
    }

    // The next `count` photographs of the set, in turn.
    QList<double> loads(qsizetype count)
    {
        m_view.show();
        (void)QTest::qWaitForWindowExposed(&m_view);
        QList<double> times;
        for (qsizetype i = 0; i < count; ++i) {
            const QString& path = m_set.pictures[m_next++ % m_set.pictures.size()];
            BenchSupport::settle();
            QElapsedTimer timer;
            timer.start();
            const QImage image = QImageReader(path).read();
            m_view.viewport()->update();
            m_item->setPixmap(QPixmap::fromImage(image));
            const qreal fit = image.isNull() ? 1
                                             : std::min(qreal(WINDOW.width()) / image.width(),
                                                        qreal(WINDOW.height()) / image.height());
            m_item->setScale(fit);
            if (const std::optional<double> ms =
                    BenchSupport::frameDoneAt(m_view.viewport(), timer))
                times.append(*ms);
        }
        m_view.hide();
        return times;
    }

private:
    const Set& m_set;
    QGraphicsScene m_scene{0, 0, qreal(WINDOW.width()), qreal(WINDOW.height())};
    QGraphicsView m_view{&m_scene};
    QGraphicsPixmapItem* m_item = m_scene.addPixmap(QPixmap());
    qsizetype m_next = 0;
};

class Stepper
{
public:
    Stepper(Osmira3& main, SelfReview& review)
        : m_main(main)
        , m_review(review)
    {
        const QGraphicsItem* next = Common::childNamed(&review, QStringLiteral("sr_next_btn"));
        m_at = main.mapFromScene(next->mapToScene(next->boundingRect().center()));
    }

    void press() { QTest::mousePress(m_main.viewport(), Qt::LeftButton, {}, m_at); }
    void release()
    {
        QTest::mouseRelease(m_main.viewport(), Qt::LeftButton, {}, m_at);
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    }

    // Wall time of one step to its first painted frame, in milliseconds; negative on time-out.
    double timedStep()
    {
        // As before each reference load: what the last step left queued runs first, as it does
        // while the student looks at the image.
        BenchSupport::settle();
        QElapsedTimer timer;
        timer.start();
        press();
        bool ready = waitForEnable(m_review.currentView());
        // The frame that shows the ready image: the one pending, or one asked for when the
        // image was already painted before it reported ready. Either covers the image's area,
        // as the application's own frame does, and not the gallery and toolbar around it.
        const Image* view = m_review.currentView();
        m_main.viewport()->update(
            m_main.mapFromScene(view->mapToScene(view->boundingRect())).boundingRect());
        const std::optional<double> ms =
            ready ? BenchSupport::frameDoneAt(m_main.viewport(), timer) : std::nullopt;
        release();
        return ms.value_or(-1);
    }

    // CPU seconds of one whole step with its fades.
    double cpuStep()
    {
        const double start = BenchSupport::cpuSeconds();
        press();
        release();
        BenchSupport::runFor(STEP_WINDOW_MS);
        return BenchSupport::cpuSeconds() - start;
    }

private:
    Osmira3& m_main;
    SelfReview& m_review;
    QPoint m_at;
};

} // namespace

int main(int argc, char* argv[])
{
    if (const std::optional<int> code = BenchSupport::rerunUnderXvfb(argc, argv))
        return *code;
    // As the application sets its heap up.
    Allocator::configure();
    QApplication application(argc, argv);
    const QString folder =
        argc > 1 ? QString::fromLocal8Bit(argv[1]) : QStringLiteral(OSMIRA_CONTENT_LARGE);
    const Set set = longestSet(folder);
    if (set.pictures.isEmpty()) {
        std::fprintf(stderr, "no self-review set in %s\n", qPrintable(folder));
        return 1;
    }
    Platform platform;
    Settings settings;
    Osmira3 main(platform, settings, folder);
    main.resize(WINDOW);
    main.show();
    (void)QTest::qWaitForWindowExposed(&main);
    BenchSupport::settle();
    // The tab host covers the home page, which is then hidden.
    for (QGraphicsItem* item : main.scene()->items()) {
        if (!item->parentItem())
            item->hide();
    }
    LinkRecord record;
    record.prnId = set.doc.documentElement().attribute(QStringLiteral("mod"));
    auto* host = new QGraphicsRectItem;
    host->setPen(Qt::NoPen);
    host->setY(Common::SHELL_HEADERBAR_HEIGHT + 6);
    host->setZValue(1);
    main.scene()->addItem(host);
    auto* review = new SelfReview(host);
    review->setY(Common::IMAGE_OFFSET_TOP);
    review->resizeSr();
    // Fades take no time from here on; the loading animation, made above, keeps its real frame
    // rate, as the student sees it, rather than repainting every millisecond.
    Clock::setSpeed(0);
    review->resetSr();
    review->reloadSr(record, set.doc);
    waitForEnable(review->currentView());
    Stepper stepper(main, *review);

    std::printf("set: %s, %lld rows, %s, window %dx%d\n", qPrintable(set.name),
                static_cast<long long>(set.pictures.size()), qPrintable(folder), WINDOW.width(),
                WINDOW.height());
    // The reference and the steps take turns, so that a change in the machine's speed during
    // the run weighs on both sides of the ratio alike.
    Reference plain(set);
    QList<double> reference;
    QList<double> steps;
    long earlyKb = 0;
    for (int block = 0; block < BLOCKS; ++block) {
        reference += plain.loads(REFERENCE_ROUNDS * set.pictures.size() / BLOCKS);
        BenchSupport::settle();
        for (int i = 0; i < STEPS / BLOCKS; ++i) {
            steps.append(stepper.timedStep());
            const qsizetype step = steps.size();
            if (step % 100 == 0)
                std::fprintf(stderr, "step %lld: %.1f ms\n", static_cast<long long>(step),
                             steps.constLast());
            if (step == EARLY)
                earlyKb = residentKb();
        }
    }
    const long lateKb = residentKb();
    const double ref = BenchSupport::median(reference);
    const double wall = BenchSupport::median(steps);
    const double firstHalf = BenchSupport::median(steps.mid(0, STEPS / 2));
    const double secondHalf = BenchSupport::median(steps.mid(STEPS / 2));
    std::printf("(a) reference load and paint median: %.2f ms over %lld loads, in %d blocks "
                "between those of the steps\n",
                ref, static_cast<long long>(reference.size()), BLOCKS);
    std::printf("(a) step to painted frame, labels on, median: %.2f ms over %d steps (halves "
                "%.2f, %.2f)\n",
                wall, STEPS, firstHalf, secondHalf);
    std::printf("memory after %d steps: %ld kB, after %d steps: %ld kB (%+.1f %%)\n", EARLY,
                earlyKb, STEPS, lateKb,
                earlyKb ? 100.0 * double(lateKb - earlyKb) / double(earlyKb) : 0.0);

    Clock::setSpeed(1);
    QList<double> cpuOn;
    QList<double> cpuOff;
    for (int round = 0; round < 2; ++round) {
        review->pressHideLabel();
        for (int i = 0; i < CPU_STEPS / 2; ++i)
            cpuOn.append(stepper.cpuStep());
        review->pressShowLabel();
        for (int i = 0; i < CPU_STEPS / 2; ++i)
            cpuOff.append(stepper.cpuStep());
    }
    const double on = BenchSupport::median(cpuOn) * 1000;
    const double off = BenchSupport::median(cpuOff) * 1000;
    std::printf("(b) CPU of a whole step (%d ms window, real fades), labels on: %.1f ms, labels "
                "off: %.1f ms, median over %d steps each\n",
                STEP_WINDOW_MS, on, off, CPU_STEPS);
    const double ratioA = ref > 0 ? wall / ref : 0.0;
    const double ratioB = off > 0 ? on / off : 0.0;
    std::printf("ratio (a): %.3f\nratio (b): %.3f\n", ratioA, ratioB);
    std::printf("ratio: %.3f\n", std::max(ratioA, ratioB));
    return 0;
}
