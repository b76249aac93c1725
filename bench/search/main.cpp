// Searching module A of the large pack for "bone": from searchForTerm to the frame that shows the
// count line, against reading and parsing the same set and image files one after another with
// QXmlStreamReader in one loop, alternately in one run. Also the time to the first frame that
// shows a row, and the time to lay out and paint a list of 2,000 rows against 2,000 plain
// QGraphicsSimpleTextItems. Medians are printed, then "ratio: X" for the search.
// Usage: bench_search [--content DIR] [--runs N]; the large pack is made by the target
// content-large. Without a display it starts itself under xvfb-run.
#include "../BenchSupport.h"
#include "app/App.h"
#include "app/Osmira3.h"
#include "core/Platform.h"
#include "core/Settings.h"
#include "nav/Shell.h"
#include "search/ResultList.h"
#include "search/Search.h"
#include "search/SearchResult.h"
#include "util/Allocator.h"
#include "util/Clock.h"
#include "util/Xml.h"

#include <QApplication>
#include <QCommandLineParser>
#include <QDeadlineTimer>
#include <QElapsedTimer>
#include <QFile>
#include <QGraphicsScene>
#include <QGraphicsSimpleTextItem>
#include <QTimer>
#include <QXmlStreamReader>
#include <cstdio>
#include <functional>
#include <memory>
#include <sys/resource.h>
#include <vector>

namespace {

constexpr int TIMEOUT_MS = 30000;
constexpr int LIST_ROWS = 2000;
const QString TERM = QStringLiteral("bone");

// Sleeps between events, so that no polling takes a core from the work measured.
bool waitFor(const std::function<bool()>& done)
{
    const QDeadlineTimer deadline(TIMEOUT_MS);
    QTimer wake;
    wake.start(TIMEOUT_MS);
    while (!done() && !deadline.hasExpired())
        QCoreApplication::processEvents(QEventLoop::WaitForMoreEvents);
    return done();
}

// Processor time of the calling thread, in milliseconds.
double threadCpuMs()
{
    timespec t{};
    clock_gettime(CLOCK_THREAD_CPUTIME_ID, &t);
    return double(t.tv_sec) * 1e3 + double(t.tv_nsec) / 1e6;
}

// Processor time of the whole process, every thread, in milliseconds.
double cpuMs()
{
    rusage usage{};
    getrusage(RUSAGE_SELF, &usage);
    const auto ms = [](const timeval& t) {
        return double(t.tv_sec) * 1e3 + double(t.tv_usec) / 1e3;
    };
    return ms(usage.ru_utime) + ms(usage.ru_stime);
}

QDomElement moduleNamed(const QDomDocument& catalogue, const QString& code)
{
    for (const QDomElement& mod :
         Xml::childElements(catalogue.documentElement(), QStringLiteral("mod"))) {
        if (mod.attribute(QStringLiteral("id")) == code)
            return mod;
    }
    return {};
}

struct SearchTimes
{
    double firstRow = -1;
    double count = -1;
    // Processor time of every thread until the count was shown.
    double cpu = -1;
    // Processor time of the interface thread alone.
    double uiCpu = -1;
    size_t rows = 0;
};

// From searchForTerm to the frames that show the first row and the count.
SearchTimes searchOnce(Osmira3& main, Shell& shell, const QDomElement& mod)
{
    SearchTimes times;
    const double cpuBefore = cpuMs();
    const double uiBefore = threadCpuMs();
    QElapsedTimer clock;
    Search* page = nullptr;
    const QMetaObject::Connection painted =
        QObject::connect(&main, &Osmira3::framePainted, &main, [&] {
            if (!page)
                return;
            const double ms = double(clock.nsecsElapsed()) / 1e6;
            if (times.firstRow < 0 && !page->results().empty())
                times.firstRow = ms;
            if (times.count < 0 && page->allSearchesComplete()) {
                times.count = ms;
                times.cpu = cpuMs() - cpuBefore;
                times.uiCpu = threadCpuMs() - uiBefore;
            }
        });
    clock.start();
    shell.showSearch(TERM, mod);
    page = shell.searchPage();
    waitFor([&times] { return times.count >= 0; });
    QObject::disconnect(painted);
    times.rows = page->results().size();
    shell.destroyAndResetSearch();
    BenchSupport::settle(*main.scene());
    return times;
}

QString firstText(QXmlStreamReader& reader)
{
    QString text;
    while (!reader.atEnd()) {
        const auto token = reader.readNext();
        if (token == QXmlStreamReader::Characters && !reader.isWhitespace())
            text += reader.text();
        else if (token == QXmlStreamReader::EndElement)
            break;
    }
    return text;
}

// The same files read and parsed one after another in one loop, the structures and captions
// matched as the search matches them; milliseconds, and the matches through count.
double referenceOnce(const QString& folder, const QStringList& setIds, size_t* count)
{
    QElapsedTimer clock;
    clock.start();
    size_t found = 0;
    for (const QString& setId : setIds) {
        QFile setFile(folder + QStringLiteral("/data/") + setId + QStringLiteral(".xml"));
        if (!setFile.open(QIODevice::ReadOnly))
            continue;
        QXmlStreamReader set(setFile.readAll());
        QStringList images;
        while (set.readNextStartElement() || !set.atEnd()) {
            if (set.isStartElement() && set.name() == u"r")
                images.append(set.attributes().value(QStringLiteral("img")).toString());
        }
        for (const QString& img : std::as_const(images)) {
            QFile file(folder + QStringLiteral("/data/") + img + QStringLiteral(".xml"));
            if (!file.open(QIODevice::ReadOnly))
                continue;
            QXmlStreamReader reader(file.readAll());
            QString caption;
            bool matched = false;
            while (!reader.atEnd()) {
                if (reader.readNext() != QXmlStreamReader::StartElement)
                    continue;
                if (reader.name() == u"cap") {
                    caption = firstText(reader);
                } else if (reader.name() == u"hs" && firstText(reader).toLower().contains(TERM)) {
                    matched = true;
                    ++found;
                }
            }
            if (!matched && caption.toLower().contains(TERM))
                ++found;
        }
    }
    *count = found;
    return double(clock.nsecsElapsed()) / 1e6;
}

// Rows as the search makes them, from the fields of the rows found.
std::vector<std::unique_ptr<SearchResult>> listRows(const std::vector<SearchResult*>& found)
{
    std::vector<std::unique_ptr<SearchResult>> rows;
    rows.reserve(LIST_ROWS);
    for (int i = 0; i < LIST_ROWS; ++i) {
        const SearchResult& from = *found.at(size_t(i) % found.size());
        auto row = std::make_unique<SearchResult>();
        row->setModuleName(from.moduleName());
        row->setSystemName(from.systemName());
        row->setRegionName(from.regionName());
        row->setImageName(from.imageName());
        row->setHotspotName(from.hotspotName());
        row->setLinkMC(from.linkMC());
        rows.push_back(std::move(row));
    }
    return rows;
}

// Rows made, laid out in a results page and painted; milliseconds.
double listOnce(Osmira3& main, const std::vector<SearchResult*>& found)
{
    auto page = std::make_unique<Search>();
    main.scene()->addItem(page.get());
    page->setZValue(10);
    page->resize();
    main.viewport()->repaint();
    QElapsedTimer clock;
    clock.start();
    page->appendResults(listRows(found));
    main.viewport()->repaint();
    const double ms = double(clock.nsecsElapsed()) / 1e6;
    page.reset();
    BenchSupport::settle(*main.scene());
    return ms;
}

// The same number of plain text items, one line each, in a column, painted; milliseconds.
double simpleListOnce(Osmira3& main, const std::vector<SearchResult*>& found)
{
    auto column = std::make_unique<QGraphicsRectItem>();
    column->setPen(Qt::NoPen);
    column->setBrush(Qt::white);
    column->setRect(0, 0, main.width(), main.height());
    column->setZValue(10);
    main.scene()->addItem(column.get());
    main.viewport()->repaint();
    QElapsedTimer clock;
    clock.start();
    qreal y = 0;
    for (int i = 0; i < LIST_ROWS; ++i) {
        const SearchResult& from = *found.at(size_t(i) % found.size());
        auto* item = new QGraphicsSimpleTextItem(from.hotspotName(), column.get());
        item->setPos(10, y);
        y += item->boundingRect().height() + ResultList::ROW_GAP;
    }
    main.viewport()->repaint();
    const double ms = double(clock.nsecsElapsed()) / 1e6;
    column.reset();
    BenchSupport::settle(*main.scene());
    return ms;
}

} // namespace

int main(int argc, char** argv)
{
    if (const std::optional<int> code = BenchSupport::rerunUnderXvfb(argc, argv))
        return *code;
    // The heap set up as the application sets it up, first thing.
    Allocator::configure();
    QApplication app(argc, argv);
    QCommandLineParser parser;
    parser.addOption({QStringLiteral("content"), QStringLiteral("Content folder."),
                      QStringLiteral("dir"), QStringLiteral(OSMIRA_CONTENT_LARGE)});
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
    main.show();
    if (!waitFor([&main] { return main.isReady(); })) {
        std::fputs("search: the catalogue did not load\n", stderr);
        return 1;
    }
    App& root = *main.app();
    Shell& shell = *root.shell();
    const QDomElement mod = moduleNamed(root.xData(), QStringLiteral("A"));
    QStringList setIds;
    const QDomNodeList acts = mod.elementsByTagName(QStringLiteral("act"));
    for (int i = 0; i < acts.size(); ++i) {
        const QString id = acts.at(i).toElement().attribute(QStringLiteral("id"));
        if (id.contains(u"sr"))
            setIds.append(id);
    }
    if (mod.isNull() || setIds.isEmpty()) {
        std::fputs("search: module A has no self-review sets\n", stderr);
        return 1;
    }
    root.homeHandler(Router::SHOW_SHELL);
    // The splash has been skipped; the spinner turns at its own pace, as the student sees it.
    Clock::setSpeed(1);

    // Warm both up once: file cache, fonts, the thread pool.
    size_t referenceCount = 0;
    const SearchTimes warm = searchOnce(main, shell, mod);
    referenceOnce(content, setIds, &referenceCount);
    if (warm.count < 0 || warm.rows != referenceCount) {
        std::fprintf(stderr, "search: %zu rows found, the reference found %zu\n", warm.rows,
                     referenceCount);
        return 1;
    }
    std::vector<double> counts;
    std::vector<double> firstRows;
    std::vector<double> references;
    std::vector<double> cpu;
    std::vector<double> uiCpu;
    std::vector<double> referenceCpu;
    for (int i = 0; i < runs; ++i) {
        const double before = cpuMs();
        references.push_back(referenceOnce(content, setIds, &referenceCount));
        referenceCpu.push_back(cpuMs() - before);
        const SearchTimes t = searchOnce(main, shell, mod);
        cpu.push_back(t.cpu);
        uiCpu.push_back(t.uiCpu);
        if (t.count < 0) {
            std::fputs("search: a run did not finish\n", stderr);
            return 1;
        }
        counts.push_back(t.count);
        firstRows.push_back(t.firstRow);
    }

    // Rows to copy for the long list: those of one more search, kept.
    shell.showSearch(TERM, mod);
    Search* page = shell.searchPage();
    waitFor([page] { return page->allSearchesComplete(); });
    std::vector<SearchResult*> found;
    for (const auto& row : page->results())
        found.push_back(row.get());
    std::vector<double> lists;
    std::vector<double> simpleLists;
    listOnce(main, found);
    simpleListOnce(main, found);
    for (int i = 0; i < runs; ++i) {
        simpleLists.push_back(simpleListOnce(main, found));
        lists.push_back(listOnce(main, found));
    }

    const double count = BenchSupport::median(counts);
    const double reference = BenchSupport::median(references);
    const double list = BenchSupport::median(lists);
    const double simple = BenchSupport::median(simpleLists);
    QFile load(QStringLiteral("/proc/loadavg"));
    if (load.open(QIODevice::ReadOnly))
        std::printf("load average at the end: %s\n", load.readLine(64).trimmed().constData());
    std::printf("module A: %lld sets, \"%s\": %zu matches\n", static_cast<long long>(setIds.size()),
                qPrintable(TERM), warm.rows);
    std::printf("searchForTerm to the count shown (median of %d): %.2f ms\n", runs, count);
    std::printf("searchForTerm to the first row shown (median of %d): %.2f ms\n", runs,
                BenchSupport::median(firstRows));
    std::printf("the same files read and parsed in one loop (median of %d): %.2f ms\n", runs,
                reference);
    std::printf("processor time of all threads to the count shown: %.2f ms, reference %.2f ms "
                "(medians)\n",
                BenchSupport::median(cpu), BenchSupport::median(referenceCpu));
    std::printf("processor time of the interface thread to the count shown: %.2f ms (median)\n",
                BenchSupport::median(uiCpu));
    std::printf("%d rows laid out and painted (median of %d): %.2f ms\n", LIST_ROWS, runs, list);
    std::printf("%d plain text items laid out and painted (median of %d): %.2f ms\n", LIST_ROWS,
                runs, simple);
    std::printf("list ratio: %.2f\n", simple > 0 ? list / simple : 0.0);
    std::printf("ratio: %.2f\n", reference > 0 ? count / reference : 0.0);
    return 0;
}
