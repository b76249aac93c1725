#include "ContentFolder.h"
#include "FuzzTarget.h"
#include "ImageFixture.h"
#include "TestSupport.h"
#include "app/Osmira3.h"
#include "image/Image.h"
#include "search/SearchedImage.h"

using namespace ImageFixture;

namespace {

const QString ID = QStringLiteral("A2031");

// One picture with two structures; each input takes the place of its data file.
struct Bench
{
    ContentFolder folder;
    std::unique_ptr<Harness> harness;

    Bench()
    {
        Picture picture{.id = ID};
        picture.structures = {structure(QStringLiteral("01"), QStringLiteral("Radius"), {100, 100}),
                              structure(QStringLiteral("02"), QStringLiteral("Ulna"), {300, 200})};
        write(folder, picture);
        harness = std::make_unique<Harness>(folder.path());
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

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    const QByteArray bytes = FuzzTarget::bytes(data, size);
    // The search reads the same file on its own.
    SearchedImage::read(bytes);
    bench->folder.write(QStringLiteral("data/A2031.xml"), bytes);
    Image& image = bench->harness->image();
    image.setDataSr(record(QStringLiteral("A")), selfReviewSet({{ID, QStringLiteral("01,02,03")}}));
    image.loadImg(0);
    if (!bench->harness->waitForEnable())
        qFatal("the image view never answered");
    // The pointer passes over the image, as hit tests of its hotspots follow it.
    const QRectF area = image.boundingRect();
    for (int i = 1; i < 4; ++i) {
        TestSupport::hover(bench->harness->stage().main(), &image,
                           area.topLeft() + QPointF(area.width() * i / 4, area.height() * i / 4));
    }
    return 0;
}
