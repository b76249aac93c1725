/*
 * Drives one input through the artwork pipeline: parse, build, decode and attach the pictures,
 * then hit-test and paint. Each stage needs the result of the one before, so a refusal ends the
 * run early with 0, which counts as a normal outcome. Nothing is compared; a run fails by crashing
 * or by a sanitizer report.
 */
#include "FuzzTarget.h"
#include "artwork/Artwork.h"
#include "artwork/ArtworkBuilder.h"
#include "artwork/ArtworkParser.h"
#include "artwork/ArtworkPicture.h"

#include <QDir>
#include <QImage>
#include <QPainter>
#include <QThread>

namespace {

constexpr int GRID = 8;
constexpr int CANVAS = 64;

// A content folder of its own, empty: links lead nowhere.
const QString& folder()
{
    // The static is initialised once, so the folder is created on the first input and reused
    // afterwards.
    static const QString path = [] {
        const QString p = QDir::temp().filePath(QStringLiteral("osmira-fuzz-artwork"));
        QDir().mkpath(p);
        return p;
    }();
    return path;
}

void hitTest(const Artwork& artwork)
{
    const QSizeF size = artwork.naturalSize();
    for (const Artwork::Hotspot& hotspot : artwork.hotspots()) {
        if (!hotspot.shape)
            continue;
        // The centre of the bounds is tested as well, because a small shape can lie between the
        // grid points or outside the frame.
        const QRectF bounds = hotspot.shape->bounds;
        // Both ends are included, giving 81 points with the frame's edges among them: a width of
        // 800 is probed at 0, 100 and so on up to 800.
        for (int i = 0; i <= GRID; ++i) {
            for (int j = 0; j <= GRID; ++j) {
                const QPointF at(size.width() * i / GRID, size.height() * j / GRID);
                (void)hotspot.shape->contains(at);
            }
        }
        (void)hotspot.shape->contains(bounds.center());
        (void)hotspot.shape->intersects(QRectF(QPointF(0, 0), size / 2));
    }
}

void paint(const Artwork& artwork)
{
    const QSizeF size = artwork.naturalSize();
    // An empty size would make the scale below divide by zero.
    if (size.isEmpty())
        return;
    QImage canvas(CANVAS, CANVAS, QImage::Format_ARGB32_Premultiplied);
    canvas.fill(Qt::white);
    QPainter painter(&canvas);
    // Fits the whole frame to the canvas, each axis on its own: a width of 640 scales by 0.1.
    painter.scale(CANVAS / size.width(), CANVAS / size.height());
    for (qsizetype i = 0; i < artwork.itemCount(); ++i)
        artwork.paintItem(&painter, i);
}

} // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***)
{
    FuzzTarget::startApplication();
    return 0;
}

// An artwork file as the image view gets it: parsed, measured, its embedded pictures decoded,
// painted small and hit-tested over its frame.
extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    const ArtworkParser::Result parsed =
        ArtworkParser::parse(FuzzTarget::bytes(data, size), folder(), folder());
    if (parsed.error)
        return 0;
    const std::shared_ptr<Artwork> artwork =
        ArtworkBuilder::build(parsed, QThread::currentThread());
    if (!artwork)
        return 0;
    QList<ArtworkPicture::Decoded> pictures;
    // Decoded in the parser's order, one result per picture, before they are attached.
    for (const ArtworkParser::Picture& picture : parsed.pictures)
        pictures << ArtworkPicture::decodeToShow(picture.data, {});
    if (!ArtworkBuilder::attachPictures(*artwork, pictures))
        return 0;
    hitTest(*artwork);
    paint(*artwork);
    return 0;
}
