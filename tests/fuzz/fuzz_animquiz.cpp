#include "ContentFolder.h"
#include "FuzzTarget.h"
#include "TestSupport.h"
#include "app/Osmira3.h"
#include "assess/Animations.h"
#include "assess/RadioButton.h"
#include "assess/ResultSummary.h"
#include "media/MoviePlayBack.h"
#include "nav/ActivityFileReader.h"
#include "util/Random.h"

#include <QGraphicsScene>

namespace {

constexpr int WAIT_MS = 10000;
constexpr quint32 SEED = 19;
constexpr qreal PAGE_Y = 65;

// An animation quiz where the tab host places it, with its embedded player and its summary, on
// a content folder without videos: each question's video fails at once, as a missing one does.
struct Bench
{
    ContentFolder folder;
    std::unique_ptr<TestSupport::TestStage> stage;
    Animations* view = nullptr;

    Bench()
    {
        folder.write(QStringLiteral("config.xml"), "<config/>");
        stage = std::make_unique<TestSupport::TestStage>(folder.path());
        view = new Animations;
        view->setY(PAGE_Y);
        stage->main().scene()->addItem(view);
        view->setPlayer(new MoviePlayBack);
        auto* summary = new ResultSummary;
        summary->setY(PAGE_Y);
        summary->hide();
        stage->main().scene()->addItem(summary);
        view->setSummary(summary);
    }
};

Bench* bench = nullptr;

void waitArmed()
{
    if (!TestSupport::waitFor([] { return bench->view->buttonsArmed(); }, WAIT_MS))
        qFatal("the question's video never answered");
}

} // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***)
{
    FuzzTarget::startApplication();
    bench = new Bench;
    return 0;
}

// An animation quiz file as the shell reads it and the tab host hands it on: the questions
// drawn, each one answered (a different choice each time) and graded, Back once, and the
// result summary filled after the last one.
extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    const std::optional<QDomDocument> file = ActivityFileReader::parse(
        ActivityFileReader::ActKind::Animation, FuzzTarget::bytes(data, size));
    if (!file)
        return 0;
    Random::seed(SEED);
    Animations& view = *bench->view;
    view.show();
    view.reloadAn({}, *file);
    if (view.numQns() >= 0) {
        for (int n = 0;; ++n) {
            waitArmed();
            view.choose(n % std::max<int>(1, int(view.radioButtons().size())));
            view.checkAnswer();
            if (view.curQn() == view.numQns())
                break;
            view.next();
        }
        view.back();
        waitArmed();
        while (view.curQn() < view.numQns()) {
            view.next();
            waitArmed();
        }
        view.next();
        view.closeAlertBox(true);
    }
    view.resetAn();
    return 0;
}
