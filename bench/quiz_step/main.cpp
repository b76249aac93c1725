// Stepping through a quiz: the time from a press on Next to the next question's
// "ENABLE_BUTTONS" (the screen capture of the question left included), against one image view
// loading the same question's image on its own, alternately in one run; medians, then
// "ratio: X". Then the memory after taking the same quiz to its summary once and ten times.
// Fixed fades run at zero duration throughout.
// Usage: bench_quiz_step [content folder] [quiz file, default A_1_0_quiz] [takes, default 10]
#include "../BenchSupport.h"
#include "app/Osmira3.h"
#include "assess/Quiz.h"
#include "assess/RadioButton.h"
#include "assess/ResultSummary.h"
#include "assets/Asset.h"
#include "core/Alert.h"
#include "core/Common.h"
#include "core/LinkRecord.h"
#include "core/Platform.h"
#include "core/Settings.h"
#include "image/Image.h"
#include "util/Allocator.h"
#include "util/Clock.h"
#include "util/Random.h"
#include "util/Xml.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QEventLoop>
#include <QFile>
#include <QGraphicsRectItem>
#include <QGraphicsScene>
#include <QTest>
#include <QTimer>
#include <algorithm>
#include <cstdio>
#include <malloc.h>
#include <vector>

namespace {

constexpr int ROUNDS = 5;
constexpr int TIMEOUT_MS = 30000;
constexpr int TAKES = 10;

// Sleeps in the event loop until the view's next "ENABLE_BUTTONS"; ms since the timer started.
double waitForEnable(Image* view, const QElapsedTimer& timer)
{
    QEventLoop loop;
    QObject::connect(view, &Image::enableButtons, &loop, &QEventLoop::quit);
    QTimer::singleShot(TIMEOUT_MS, &loop, &QEventLoop::quit);
    loop.exec();
    return double(timer.nsecsElapsed()) / 1e6;
}

// One fresh view in assessment mode loading question k on its own, as the reference.
double singleLoad(QGraphicsScene& scene, const LinkRecord& record, const QList<QDomElement>& rows,
                  int k)
{
    auto* view = new Image;
    view->setPos(Common::IMAGE_OFFSET_LEFT, Common::IMAGETOOLBAR_HEIGHT);
    scene.addItem(view);
    view->setDataQz(record, rows, Quiz::IMAGE_MODE);
    QElapsedTimer timer;
    timer.start();
    view->loadImg(k);
    const double ms = waitForEnable(view, timer);
    delete view;
    BenchSupport::settle(scene);
    return ms;
}

QPoint centre(const Osmira3& main, const QGraphicsItem* item)
{
    return main.mapFromScene(item->mapToScene(item->boundingRect().center()));
}

void press(Osmira3& main, const QGraphicsItem* item)
{
    const QPoint at = centre(main, item);
    QTest::mousePress(main.viewport(), Qt::LeftButton, {}, at);
    QTest::mouseRelease(main.viewport(), Qt::LeftButton, {}, at);
}

// Answers the shown question; the press on Next is timed to the next question's image.
double step(Osmira3& main, Quiz& quiz)
{
    press(main, quiz.radioButtons().at(quiz.correctIndx()));
    const QPoint at = centre(main, quiz.nextButton());
    QElapsedTimer timer;
    timer.start();
    QTest::mousePress(main.viewport(), Qt::LeftButton, {}, at);
    const double ms = waitForEnable(quiz.currentView(), timer);
    QTest::mouseRelease(main.viewport(), Qt::LeftButton, {}, at);
    return ms;
}

// Resident memory once the allocator has handed back what it keeps of freed blocks: what the
// run holds, not what glibc caches of the captures it freed.
double heldMiB()
{
    malloc_trim(0);
    return BenchSupport::rssMiB();
}

// From question 1 to the summary.
void takeToSummary(Osmira3& main, Quiz& quiz)
{
    for (int q = 0; q <= quiz.numQns(); ++q) {
        if (!quiz.buttonsArmed())
            waitForEnable(quiz.currentView(), QElapsedTimer());
        press(main, quiz.radioButtons().at(quiz.correctIndx()));
        press(main, quiz.nextButton());
    }
    press(main, quiz.alert()->submit());
    BenchSupport::settle(*main.scene());
}

} // namespace

int main(int argc, char* argv[])
{
    // The heap set up as the application sets it up, first thing.
    Allocator::configure();
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication application(argc, argv);
    const QString folder =
        argc > 1 ? QString::fromLocal8Bit(argv[1]) : QStringLiteral(OSMIRA_CONTENT);
    const QString name = argc > 2 ? QString::fromLocal8Bit(argv[2]) : QStringLiteral("A_1_0_quiz");
    QFile file(folder + QStringLiteral("/data/") + name + QStringLiteral(".xml"));
    const std::optional<QDomDocument> quizFile =
        file.open(QIODevice::ReadOnly) ? Xml::parse(file.readAll()) : std::nullopt;
    if (!quizFile) {
        std::fprintf(stderr, "no quiz file %s in %s\n", qPrintable(name), qPrintable(folder));
        return 1;
    }
    Clock::setSpeed(0);
    Random::seed(1);
    const int takes = argc > 3 ? std::max(2, QString::fromLocal8Bit(argv[3]).toInt()) : TAKES;
    Platform platform;
    Settings settings;
    Osmira3 main(platform, settings, folder);
    main.resize(1024, 768);
    main.show();
    LinkRecord record;
    record.prnId = quizFile->documentElement().attribute(QStringLiteral("mod"));

    // Placed as the tab host places them in the shell.
    auto* host = new QGraphicsRectItem;
    host->setPen(Qt::NoPen);
    host->setY(Common::SHELL_HEADERBAR_HEIGHT + 6);
    host->setZValue(1);
    main.scene()->addItem(host);
    auto* quiz = new Quiz(host);
    quiz->setY(Common::IMAGE_OFFSET_TOP);
    auto* summary = new ResultSummary(host);
    summary->setY(Common::IMAGE_OFFSET_TOP);
    quiz->setSummary(summary);

    std::vector<double> reference;
    std::vector<double> ours;
    for (int round = 0; round < ROUNDS; ++round) {
        quiz->reloadQz(record, *quizFile);
        waitForEnable(quiz->currentView(), QElapsedTimer());
        const QList<QDomElement> rows = quiz->records().randomQsDB;
        std::vector<double> refRound;
        std::vector<double> oursRound;
        for (int q = 0; q < quiz->numQns(); ++q) {
            refRound.push_back(singleLoad(*main.scene(), record, rows, q + 1));
            oursRound.push_back(step(main, *quiz));
            BenchSupport::settle(*main.scene());
        }
        std::printf("round %d: single load median %.2f ms, step median %.2f ms\n", round + 1,
                    BenchSupport::median(refRound), BenchSupport::median(oursRound));
        reference.insert(reference.end(), refRound.begin(), refRound.end());
        ours.insert(ours.end(), oursRound.begin(), oursRound.end());
    }

    // The same quiz to its summary, once and then ten times (or as often as asked) in all.
    quiz->reloadQz(record, *quizFile);
    takeToSummary(main, *quiz);
    const double once = heldMiB();
    for (int take = 2; take <= takes; ++take) {
        press(main, summary->takeQuizAgain());
        takeToSummary(main, *quiz);
    }
    const double tenTimes = heldMiB();

    const double ref = BenchSupport::median(reference);
    const double mine = BenchSupport::median(ours);
    std::printf("quiz: %s, %d questions\n", qPrintable(name), quiz->numQns() + 1);
    std::printf("single load median: %.2f ms over %zu loads\n", ref, reference.size());
    std::printf("Next to ENABLE_BUTTONS median: %.2f ms over %zu steps\n", mine, ours.size());
    std::printf("memory after the quiz to its summary once: %.1f MiB, %d times: %.1f MiB "
                "(%+.1f %%)\n",
                once, takes, tenTimes, once > 0 ? 100.0 * (tenTimes - once) / once : 0.0);
    std::printf("ratio: %.3f\n", ref > 0 ? mine / ref : 0.0);
    return 0;
}
