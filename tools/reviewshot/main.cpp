// Shows Self Review on a content pack through the real shell and tab host, in one state:
//   osmira-reviewshot [--content DIR] [--open ID] [--image N] [--gallery] [--fullscreen]
//                     [--next N] [--labels] [--zoom N] [--grab FILE]
// With --grab it saves the window once the state is reached and quits; otherwise it stays open.
// --view-image ID shows one image as osmira --view-image does; --page NAME with --grab saves the
// home page, the index, help or credits. --search TERM [--module CODE] [--scroll PX] shows the
// results of a search, scrolled down PX pixels; with --press-image ID it then presses the path of
// the first row found on that image and goes on as --open does.
#include "app/App.h"
#include "app/DeepLink.h"
#include "app/ImageViewerWindow.h"
#include "app/Osmira3.h"
#include "core/Platform.h"
#include "core/Router.h"
#include "core/Settings.h"
#include "image/Image.h"
#include "image/ImageGallery.h"
#include "media/SlideMenu.h"
#include "media/ThreeDAnimation.h"
#include "nav/Home.h"
#include "nav/Shell.h"
#include "review/SelfReview.h"
#include "search/Search.h"
#include "search/SearchResult.h"
#include "util/Fonts.h"
#include "util/TextField.h"
#include "widgets/ScrollPane.h"

#include <QApplication>
#include <QCommandLineParser>
#include <QGraphicsScene>
#include <QMouseEvent>
#include <QTimer>
#include <algorithm>
#include <cstdio>
#include <optional>

namespace {

constexpr int GIVE_UP_MS = 60000;

SelfReview* findSelfReview(const Osmira3& main)
{
    const QList<QGraphicsItem*> items = main.scene()->items();
    for (QGraphicsItem* item : items) {
        if (auto* review = dynamic_cast<SelfReview*>(item->toGraphicsObject()))
            return review;
    }
    return nullptr;
}

struct Script
{
    int steps = 0;
    bool gallery = false;
    bool fullscreen = false;
    bool labels = false;
    int zoomSteps = 0;
    QString grab;
    // After everything else, one more step, and the grab this long after its press.
    std::optional<int> midStepMs;
};

// Polls until the shown row has loaded, then takes the next action of the script.
void drive(Osmira3& main, Script script)
{
    auto* timer = new QTimer(&main);
    timer->setInterval(200);
    QObject::connect(timer, &QTimer::timeout, &main, [&main, timer, script]() mutable {
        SelfReview* review = findSelfReview(main);
        if (!review || !review->isVisible() || review->buttonsStopped())
            return;
        if (script.steps > 0) {
            --script.steps;
            review->next();
        } else if (script.labels) {
            script.labels = false;
            review->pressHideLabel();
        } else if (script.zoomSteps > 0) {
            --script.zoomSteps;
            review->zoom(false);
        } else if (script.fullscreen) {
            script.fullscreen = false;
            review->enterFullScreen();
        } else if (script.gallery) {
            // The gallery answers its buttons once it has faded in.
            if (!review->gallery()->open())
                return;
            script.gallery = false;
            review->pressGalleryButton();
        } else {
            timer->stop();
            if (script.grab.isEmpty())
                return;
            if (script.midStepMs)
                review->next();
            QTimer::singleShot(script.midStepMs.value_or(1200), &main, [&main, script] {
                main.grab().save(script.grab);
                QApplication::quit();
            });
        }
    });
    timer->start();
}

// Saves the window once its image has loaded, then quits.
void grabWhenLoaded(ImageViewerWindow& window, const QString& file)
{
    auto* timer = new QTimer(&window);
    timer->setInterval(200);
    QObject::connect(timer, &QTimer::timeout, &window, [&window, timer, file] {
        if (!window.image() || !window.image()->loaded())
            return;
        timer->stop();
        QTimer::singleShot(1200, &window, [&window, file] {
            window.grab().save(file);
            QApplication::quit();
        });
    });
    timer->start();
}

// A mouse move, or a click, at the middle of a view, as the user's mouse gives it.
void mouseAt(Osmira3& main, const QGraphicsItem* item, bool click)
{
    if (!item)
        return;
    const QPoint at = main.mapFromScene(item->sceneBoundingRect().center());
    const QPoint global = main.viewport()->mapToGlobal(at);
    QMouseEvent move(QEvent::MouseMove, at, global, Qt::NoButton, Qt::NoButton, Qt::NoModifier);
    QCoreApplication::sendEvent(main.viewport(), &move);
    if (!click)
        return;
    QMouseEvent press(QEvent::MouseButtonPress, at, global, Qt::LeftButton, Qt::LeftButton,
                      Qt::NoModifier);
    QCoreApplication::sendEvent(main.viewport(), &press);
    QMouseEvent release(QEvent::MouseButtonRelease, at, global, Qt::LeftButton, Qt::NoButton,
                        Qt::NoModifier);
    QCoreApplication::sendEvent(main.viewport(), &release);
}

// On the 3D Animations page: points at region menu (0-based) and, with play, presses that muscle.
void driveAnimations(Osmira3& main, int menu, std::optional<int> play)
{
    ThreeDAnimation* page = Osmira3::shellObject->axPage();
    mouseAt(main, Common::childNamed(page, QStringLiteral("reg_mc%1").arg(menu)), false);
    if (!play)
        return;
    QTimer::singleShot(500, &main, [&main, page, play] {
        const QGraphicsItem* items =
            Common::childNamed(page->slideMenu(), QStringLiteral("sub_menu_tr"));
        mouseAt(main, items ? Common::childNamed(items, QString::number(*play)) : nullptr, true);
    });
}

// Shows a page of the shell ("index", "help", "credits", "animations") or the home page ("home")
// once the splash has gone, saves the window and quits.
void grabPage(Osmira3& main, const QString& page, const QString& file, int menu,
              std::optional<int> play, const QString& panel)
{
    QObject::connect(&main, &Osmira3::ready, &main, [&main, page, file, menu, play, panel] {
        if (page == u"animations") {
            Osmira3::appOjbect->homeHandler(Router::ON_LAUNCH_ANIMATION, QStringLiteral("AX"));
            QTimer::singleShot(4500, &main,
                               [&main, menu, play] { driveAnimations(main, menu, play); });
            QTimer::singleShot(play ? 7000 : 5500, &main, [&main, file] {
                main.grab().save(file);
                QApplication::quit();
            });
            return;
        }
        if (page == u"home" && !panel.isEmpty())
            Osmira3::homeObject->showEntry(panel, {});
        if (page == u"index")
            Osmira3::appOjbect->homeHandler(App::ON_LAUNCH_INDEX, page);
        else if (page == u"help")
            Osmira3::appOjbect->homeHandler(App::SHOW_HELP);
        else if (page == u"credits")
            Osmira3::appOjbect->homeHandler(App::SHOW_CREDITS);
        QTimer::singleShot(4500, &main, [&main, file] {
            main.grab().save(file);
            QApplication::quit();
        });
    });
}

// Once the search has found everything: scrolls its list, then either saves the window and quits
// or presses the path of one row, whose entry the script then drives.
void searchThen(Osmira3& main, qreal scroll, const QString& press, const Script& script)
{
    auto* timer = new QTimer(&main);
    timer->setInterval(200);
    QObject::connect(timer, &QTimer::timeout, &main, [&main, timer, scroll, press, script] {
        Shell* shell = Osmira3::shellObject;
        Search* page = shell ? shell->searchPage() : nullptr;
        if (!page || !page->allSearchesComplete())
            return;
        timer->stop();
        page->scrollBox()->scrollTo(scroll);
        if (press.isEmpty()) {
            QTimer::singleShot(1200, &main, [&main, script] {
                main.grab().save(script.grab);
                QApplication::quit();
            });
            return;
        }
        const auto& rows = page->results();
        const auto row = std::find_if(rows.cbegin(), rows.cend(),
                                      [&press](const auto& r) { return r->image() == press; });
        if (row == rows.cend()) {
            std::fprintf(stderr, "reviewshot: the search found nothing on %s\n", qPrintable(press));
            QApplication::quit();
            return;
        }
        const TextField* path = (*row)->breadcrumbField();
        const QPoint at = main.mapFromScene(path->mapToScene(path->boundingRect().center()));
        QMouseEvent pressEvent(QEvent::MouseButtonPress, at, main.viewport()->mapToGlobal(at),
                               Qt::LeftButton, Qt::LeftButton, Qt::NoModifier);
        QApplication::sendEvent(main.viewport(), &pressEvent);
        drive(main, script);
    });
    timer->start();
}

} // namespace

int main(int argc, char* argv[])
{
    QApplication application(argc, argv);
    QCommandLineParser parser;
    parser.addOptions(
        {{QStringLiteral("content"), QStringLiteral("Content folder."), QStringLiteral("dir"),
          QStringLiteral(OSMIRA_CONTENT)},
         {QStringLiteral("open"), QStringLiteral("Entry id."), QStringLiteral("id"),
          QStringLiteral("A_11")},
         {QStringLiteral("image"), QStringLiteral("Start row."), QStringLiteral("n")},
         {QStringLiteral("next"), QStringLiteral("Steps."), QStringLiteral("n")},
         {QStringLiteral("gallery"), QStringLiteral("Raise the gallery.")},
         {QStringLiteral("labels"), QStringLiteral("Show all labels.")},
         {QStringLiteral("zoom"), QStringLiteral("Zoom steps in."), QStringLiteral("n")},
         {QStringLiteral("fullscreen"), QStringLiteral("Enter full screen.")},
         {QStringLiteral("view-image"), QStringLiteral("Show one image instead."),
          QStringLiteral("id")},
         {QStringLiteral("page"),
          QStringLiteral("Show home, index, help, credits or animations instead."),
          QStringLiteral("name")},
         {QStringLiteral("search"), QStringLiteral("Show the results for a term instead."),
          QStringLiteral("term")},
         {QStringLiteral("module"), QStringLiteral("Module searched."), QStringLiteral("code")},
         {QStringLiteral("scroll"), QStringLiteral("Scroll the results."), QStringLiteral("px")},
         {QStringLiteral("press-image"), QStringLiteral("Open the first row on an image."),
          QStringLiteral("id")},
         {QStringLiteral("menu"), QStringLiteral("Animations: the region pointed at."),
          QStringLiteral("n"), QStringLiteral("0")},
         {QStringLiteral("play"), QStringLiteral("Animations: the muscle pressed."),
          QStringLiteral("n")},
         {QStringLiteral("panel"), QStringLiteral("Home: the module whose panel is open."),
          QStringLiteral("id")},
         {QStringLiteral("size"), QStringLiteral("Window size."), QStringLiteral("WxH"),
          QStringLiteral("1024x768")},
         {QStringLiteral("grab"), QStringLiteral("Save and quit."), QStringLiteral("file")},
         {QStringLiteral("mid-step"),
          QStringLiteral("Take one more step last and save this long after its press."),
          QStringLiteral("ms")}});
    parser.process(application);
    // A state that is never reached (an id the pack lacks, a load that fails) ends the grab.
    if (parser.isSet(QStringLiteral("grab"))) {
        QTimer::singleShot(GIVE_UP_MS, &application, [] {
            std::fprintf(stderr, "osmira-reviewshot: the state was not reached in %d s\n",
                         GIVE_UP_MS / 1000);
            QCoreApplication::exit(1);
        });
    }
    Fonts::startRegistering();
    const QStringList size = parser.value(QStringLiteral("size")).split(u'x');
    const int width = size.value(0).toInt();
    const int height = size.value(1).toInt();

    Platform platform(Platform::Kind::Desktop);
    Settings settings;
    if (parser.isSet(QStringLiteral("view-image"))) {
        ImageViewerWindow window(platform, settings, parser.value(QStringLiteral("content")),
                                 parser.value(QStringLiteral("view-image")), {});
        window.resize(width, height);
        if (parser.isSet(QStringLiteral("grab")))
            grabWhenLoaded(window, parser.value(QStringLiteral("grab")));
        window.show();
        return QApplication::exec();
    }
    Osmira3 main(platform, settings, parser.value(QStringLiteral("content")));
    main.resize(width, height);
    if (parser.isSet(QStringLiteral("page"))) {
        std::optional<int> play;
        if (parser.isSet(QStringLiteral("play")))
            play = parser.value(QStringLiteral("play")).toInt();
        grabPage(main, parser.value(QStringLiteral("page")), parser.value(QStringLiteral("grab")),
                 parser.value(QStringLiteral("menu")).toInt(), play,
                 parser.value(QStringLiteral("panel")));
        main.show();
        return QApplication::exec();
    }
    const Script script{.steps = parser.value(QStringLiteral("next")).toInt(),
                        .gallery = parser.isSet(QStringLiteral("gallery")),
                        .fullscreen = parser.isSet(QStringLiteral("fullscreen")),
                        .labels = parser.isSet(QStringLiteral("labels")),
                        .zoomSteps = parser.value(QStringLiteral("zoom")).toInt(),
                        .grab = parser.value(QStringLiteral("grab")),
                        .midStepMs =
                            parser.isSet(QStringLiteral("mid-step"))
                                ? std::optional(parser.value(QStringLiteral("mid-step")).toInt())
                                : std::nullopt};
    if (parser.isSet(QStringLiteral("search"))) {
        DeepLink::searchWhenReady(main, parser.value(QStringLiteral("search")),
                                  parser.value(QStringLiteral("module")));
        searchThen(main, parser.value(QStringLiteral("scroll")).toDouble(),
                   parser.value(QStringLiteral("press-image")), script);
        main.show();
        return QApplication::exec();
    }
    std::optional<int> image;
    if (parser.isSet(QStringLiteral("image")))
        image = parser.value(QStringLiteral("image")).toInt();
    DeepLink::openWhenReady(main, parser.value(QStringLiteral("open")), image);
    drive(main, script);
    main.show();
    return QApplication::exec();
}
