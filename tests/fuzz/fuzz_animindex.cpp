#include "ContentFolder.h"
#include "FuzzTarget.h"
#include "TestSupport.h"
#include "app/Osmira3.h"
#include "media/MoviePlayBack.h"
#include "media/SlideMenu.h"
#include "media/ThreeDAnimation.h"
#include "util/FileLoader.h"

#include <QGraphicsRectItem>
#include <QGraphicsScene>

namespace {

constexpr int WAIT_MS = 10000;

// A page on a content folder without videos, in front of everything on the stage; each input
// takes the place of the animation index.
struct Bench
{
    ContentFolder folder;
    std::unique_ptr<TestSupport::TestStage> stage;
    QGraphicsRectItem* host = nullptr;

    Bench()
    {
        folder.write(QStringLiteral("config.xml"), "<config/>");
        stage = std::make_unique<TestSupport::TestStage>(folder.path());
        host = new QGraphicsRectItem;
        host->setPen(Qt::NoPen);
        host->setZValue(1);
        stage->main().scene()->addItem(host);
    }
};

Bench* bench = nullptr;

} // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***)
{
    FuzzTarget::startApplication();
    bench = new Bench;
    return 0;
}

// The page reads the index as the shell creates it; the pointer passes over every entry, each
// region sliding out its menu of muscles, and the first muscle of the last menu is pressed,
// which opens the player over the page until it fails and is closed.
extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    bench->folder.write(QStringLiteral("sdb/AX.xml"), FuzzTarget::bytes(data, size));
    auto page = std::make_unique<ThreeDAnimation>(bench->host);
    const FileLoader* loader = page->findChild<FileLoader*>();
    if (!TestSupport::waitFor([loader] { return !loader->isLoading(); }, WAIT_MS))
        qFatal("the index never answered");
    QGraphicsView& view = bench->stage->main();
    const QList<QGraphicsItem*> entries = page->subArray();
    for (const QGraphicsItem* entry : entries)
        TestSupport::hover(view, entry);
    if (QGraphicsItem* muscle =
            TestSupport::findView(page->slideMenu(), QStringLiteral("sub_menu_tr/0"))) {
        TestSupport::click(view, muscle);
        MoviePlayBack* player = page->videoPlay();
        if (page->playingVideo() &&
            !TestSupport::waitFor([player] { return player->failed(); }, WAIT_MS))
            qFatal("the muscle's video never answered");
        page->resize3D();
        page->closeVideo();
    }
    return 0;
}
