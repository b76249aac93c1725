// Opening an entry: from the press on a region link in its module panel to the first frame painted
// with the first image up in Self Review (the fixed fades run in no time), in a shown window,
// opening different entries in turn, against one image view loading and painting the same row on
// its own, alternately in one run; medians are printed, then "ratio: X".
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
#include "util/Allocator.h"
#include "util/Clock.h"
#include "util/Xml.h"
#include "widgets/LinkItem.h"

#include <QApplication>
#include <QCommandLineParser>
#include <QDeadlineTimer>
#include <QElapsedTimer>
#include <QFile>
#include <QGraphicsScene>
#include <QTest>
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

constexpr QSize WINDOW{1024, 768};

// The first region link of each entry of the module panels, up to count.
QList<widgets::LinkItem*> regionLinks(qsizetype count)
{
    QList<widgets::LinkItem*> links;
    for (MenuPanel* panel : Osmira3::homeObject->mpanels()) {
        for (nav::PanelEntry* entry : panel->links()) {
            if (links.size() < count && !entry->isSeparator() && entry->hasRegions() &&
                !entry->regions().isEmpty())
                links << entry->regions().first();
        }
    }
    return links;
}

// Milliseconds on clock when the frame that shows what is ready is handed on: the one pending, or
// one asked for when it was painted before it reported ready; negative on time-out.
double painted(QWidget* viewport, const QElapsedTimer& clock)
{
    viewport->update();
    return BenchSupport::frameDoneAt(viewport, clock).value_or(-1);
}

// Milliseconds from the press to the first image's frame; negative on failure.
double openEntry(Osmira3& main, widgets::LinkItem* link)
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
    const double ms = opened ? painted(main.viewport(), clock) : -1;
    Osmira3::appOjbect->homeHandler(App::TO_HOME);
    BenchSupport::settle(*review->scene());
    return ms;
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
    const double ms = loaded ? painted(main.viewport(), clock) : -1;
    image.reset();
    BenchSupport::settle(*main.scene());
    return ms;
}

} // namespace

int main(int argc, char** argv)
{
    if (const std::optional<int> code = BenchSupport::rerunUnderXvfb(argc, argv))
        return *code;
    Allocator::configure();
    QApplication app(argc, argv);
    QCommandLineParser parser;
    parser.addOption({QStringLiteral("content"), QStringLiteral("Content folder."),
                      QStringLiteral("dir"), QStringLiteral(OSMIRA_CONTENT)});
    parser.addOption({QStringLiteral("entries"), QStringLiteral("Entries opened in turn."),
                      QStringLiteral("n"), QStringLiteral("6")});
    parser.addOption({QStringLiteral("runs"), QStringLiteral("Runs of each."), QStringLiteral("n"),
                      QStringLiteral("60")});
    parser.process(app);
    const QString content = parser.value(QStringLiteral("content"));
    const int entries = std::max(1, parser.value(QStringLiteral("entries")).toInt());
    const int runs = std::max(1, parser.value(QStringLiteral("runs")).toInt());

    Clock::setSpeed(0);
    Platform platform;
    Settings settings;
    Osmira3 main(platform, settings, content);
    main.resize(WINDOW);
    main.show();
    (void)QTest::qWaitForWindowExposed(&main);
    if (!waitFor([&main] { return main.isReady(); })) {
        std::fputs("open_entry: the catalogue did not load\n", stderr);
        return 1;
    }
    // Each entry with the first row of its set.
    struct Entry
    {
        widgets::LinkItem* link;
        LinkRecord record;
        QDomDocument set;
    };
    QList<Entry> opened;
    const QList<widgets::LinkItem*> links = regionLinks(entries);
    for (widgets::LinkItem* link : links) {
        const LinkRecord record = link->record();
        QFile file(content + QStringLiteral("/data/%1_sr.xml").arg(record.id));
        if (const auto set =
                file.open(QIODevice::ReadOnly) ? Xml::parse(file.readAll()) : std::nullopt)
            opened.append({link, record, *set});
    }
    if (opened.isEmpty()) {
        std::fputs("open_entry: no module panel has a region with a self-review set\n", stderr);
        return 1;
    }

    // Warm both paths up once for each entry: file cache, decoders, fonts.
    QStringList names;
    for (const Entry& entry : opened) {
        if (openEntry(main, entry.link) < 0 || loadAlone(main, entry.record, entry.set) < 0) {
            std::fprintf(stderr, "open_entry: %s did not open\n", qPrintable(entry.record.id));
            return 1;
        }
        names << QStringLiteral("%1 (%2)").arg(entry.record.id, entry.record.value);
    }
    std::vector<double> ours;
    std::vector<double> reference;
    for (int i = 0; i < runs; ++i) {
        const Entry& entry = opened[i % opened.size()];
        const double alone = loadAlone(main, entry.record, entry.set);
        const double ms = openEntry(main, entry.link);
        if (alone < 0 || ms < 0) {
            std::fputs("open_entry: a run did not finish\n", stderr);
            return 1;
        }
        reference.push_back(alone);
        ours.push_back(ms);
    }
    const double o = BenchSupport::median(ours);
    const double r = BenchSupport::median(reference);
    std::printf("entries in turn: %s; %s; window %d x %d\n", qPrintable(names.join(u", ")),
                qPrintable(content), WINDOW.width(), WINDOW.height());
    std::printf("press to the first image's painted frame (median of %d): %.2f ms\n", runs, o);
    std::printf("the same image loaded and painted on its own (median of %d): %.2f ms\n", runs, r);
    std::printf("ratio: %.2f\n", o / r);
    return 0;
}
