// Opening an entry: from the press on a region link in its module panel to the first image's
// "ENABLE_BUTTONS" in Self Review (the fixed fades run in no time), against one image view
// loading the same row on its own, alternately in one run; medians are printed, then "ratio: X".
#include "../BenchSupport.h"
#include "app/App.h"
#include "app/Osmira3.h"
#include "core/LinkRecord.h"
#include "core/Platform.h"
#include "core/Settings.h"
#include "image/Image.h"
#include "nav/Display.h"
#include "nav/Home.h"
#include "nav/MenuPanel.h"
#include "nav/PanelEntry.h"
#include "nav/Shell.h"
#include "review/SelfReview.h"
#include "util/Clock.h"
#include "util/Xml.h"
#include "widgets/LinkItem.h"

#include <QApplication>
#include <QCommandLineParser>
#include <QDeadlineTimer>
#include <QElapsedTimer>
#include <QFile>
#include <QGraphicsScene>
#include <QTimer>
#include <algorithm>
#include <cstdio>
#include <functional>
#include <memory>
#include <vector>

namespace {

constexpr int TIMEOUT_MS = 30000;

// Sleeps between events: processEvents with a time limit drops WaitForMoreEvents, and a polling
// wait would take a core from the work being measured.
bool waitFor(const std::function<bool()>& done)
{
    const QDeadlineTimer deadline(TIMEOUT_MS);
    QTimer wake;
    wake.start(TIMEOUT_MS);
    while (!done() && !deadline.hasExpired())
        QCoreApplication::processEvents(QEventLoop::WaitForMoreEvents);
    return done();
}

// The first region link of the first module panel that has one.
widgets::LinkItem* firstRegionLink()
{
    for (MenuPanel* panel : Osmira3::homeObject->mpanels()) {
        for (nav::PanelEntry* entry : panel->links()) {
            if (!entry->isSeparator() && entry->hasRegions() && !entry->regions().isEmpty())
                return entry->regions().first();
        }
    }
    return nullptr;
}

// Milliseconds from the press to the first image's buttons; negative on failure.
double openEntry(widgets::LinkItem* link)
{
    SelfReview* review = Osmira3::shellObject->display()->selfReview();
    const Image* before = review->currentView();
    QElapsedTimer clock;
    clock.start();
    Q_EMIT link->pressed();
    // The image may be ready before the page shows: the entry is open once both are.
    const bool opened = waitFor([review, before] {
        const Image* view = review->currentView();
        return view && view != before && view->loaded() && !review->buttonsStopped() &&
               review->isVisible();
    });
    const double ms = double(clock.nsecsElapsed()) / 1e6;
    Osmira3::appOjbect->homeHandler(App::TO_HOME);
    BenchSupport::settle(*review->scene());
    return opened ? ms : -1;
}

// Milliseconds for a view of its own to load the set's first row; negative on failure.
double loadAlone(Osmira3& main, const LinkRecord& record, const QDomDocument& set)
{
    auto image = std::make_unique<Image>();
    image->setPos(Common::IMAGE_OFFSET_LEFT, Common::IMAGETOOLBAR_HEIGHT);
    main.scene()->addItem(image.get());
    bool enabled = false;
    QObject::connect(image.get(), &Image::enableButtons, image.get(),
                     [&enabled] { enabled = true; });
    image->setDataSr(record, set);
    QElapsedTimer clock;
    clock.start();
    image->loadImg(0);
    const bool loaded = waitFor([&] { return enabled && image->loaded(); });
    const double ms = double(clock.nsecsElapsed()) / 1e6;
    image.reset();
    BenchSupport::settle(*main.scene());
    return loaded ? ms : -1;
}

} // namespace

int main(int argc, char** argv)
{
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    QCommandLineParser parser;
    parser.addOption({QStringLiteral("content"), QStringLiteral("Content folder."),
                      QStringLiteral("dir"), QStringLiteral(OSMIRA_CONTENT)});
    parser.addOption({QStringLiteral("runs"), QStringLiteral("Runs of each."), QStringLiteral("n"),
                      QStringLiteral("15")});
    parser.process(app);
    const QString content = parser.value(QStringLiteral("content"));
    const int runs = std::max(1, parser.value(QStringLiteral("runs")).toInt());

    Clock::setSpeed(0);
    Platform platform;
    Settings settings;
    Osmira3 main(platform, settings, content);
    main.resize(1024, 768);
    if (!waitFor([&main] { return main.isReady(); })) {
        std::fputs("open_entry: the catalogue did not load\n", stderr);
        return 1;
    }
    widgets::LinkItem* link = firstRegionLink();
    if (!link) {
        std::fputs("open_entry: no module panel has a region\n", stderr);
        return 1;
    }
    const LinkRecord record = link->record();
    QFile file(content + QStringLiteral("/data/%1_sr.xml").arg(record.id));
    const auto set = file.open(QIODevice::ReadOnly) ? Xml::parse(file.readAll()) : std::nullopt;
    if (!set) {
        std::fprintf(stderr, "open_entry: no self-review set for %s\n", qPrintable(record.id));
        return 1;
    }

    // Warm both paths up once: file cache, decoders, fonts.
    if (openEntry(link) < 0 || loadAlone(main, record, *set) < 0) {
        std::fprintf(stderr, "open_entry: %s did not open\n", qPrintable(record.id));
        return 1;
    }
    std::vector<double> ours;
    std::vector<double> reference;
    for (int i = 0; i < runs; ++i) {
        const double alone = loadAlone(main, record, *set);
        const double opened = openEntry(link);
        if (alone < 0 || opened < 0) {
            std::fputs("open_entry: a run did not finish\n", stderr);
            return 1;
        }
        reference.push_back(alone);
        ours.push_back(opened);
    }
    const double o = BenchSupport::median(ours);
    const double r = BenchSupport::median(reference);
    std::printf("entry %s (%s)\n", qPrintable(record.id), qPrintable(record.value));
    std::printf("press to first image's buttons (median of %d): %.2f ms\n", runs, o);
    std::printf("the same image loaded on its own (median of %d): %.2f ms\n", runs, r);
    std::printf("ratio: %.2f\n", o / r);
    return 0;
}
