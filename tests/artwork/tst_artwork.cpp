/*
 * Runs the artwork loader, the model it yields, the picture decoder and the graphics items against
 * SVG and picture files that the tests generate themselves. Most tests write into a temporary
 * content folder, run one load to its answer through `run` or `loadArtwork`, then compare the
 * resulting model, or what an item paints from it, with numbers worked out by hand from the SVG
 * source. `watch` connects the loader's signals to a `Load` record, which must outlive the
 * emissions, and the record keeps both values and order, so tests can also check what was reported
 * before the answer. Decoder tests skip the loader and hand encoded bytes straight to
 * `ArtworkPicture`. Because answers arrive through the event loop, a load has to be waited for
 * before its record is read.
 */
#include "ContentFolder.h"
#include "TestSupport.h"
#include "artwork/Artwork.h"
#include "artwork/ArtworkLoader.h"
#include "artwork/ArtworkPicture.h"
#include "image/ArtworkPartItem.h"
#include "image/ArtworkShapeItem.h"

#include <QBuffer>
#include <QColorSpace>
#include <QDeadlineTimer>
#include <QFile>
#include <QGraphicsScene>
#include <QImageReader>
#include <QImageWriter>
#include <QPainter>
#include <QRandomGenerator>
#include <QTest>
#include <QThreadPool>
#include <QUrl>
#include <unistd.h>

using Failure = ArtworkLoader::Failure;

namespace {

// The image is written through an in-memory device, so no file is needed. A quality of -1 leaves
// the choice to Qt's writer for that format.
QByteArray encoded(const QImage& image, const char* format, int quality = -1)
{
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    image.save(&buffer, format, quality);
    return bytes;
}

// JPEG is lossy, so tests that look at the colour of such a picture after decoding compare with a
// margin, such as green above 200 and red below 60, not with the exact colour passed in here.
QByteArray solidJpeg(QSize size, QColor color)
{
    QImage image(size, QImage::Format_RGB32);
    image.fill(color);
    return encoded(image, "JPG");
}

// A JPEG whose header asks viewers to turn it.
QByteArray turnedJpeg(const QImage& image)
{
    // QImage::save has no way to set the orientation, so the writer is used directly. The pixels
    // are stored as they are and the turn is recorded beside them.
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    QImageWriter writer(&buffer, "jpeg");
    writer.setTransformation(QImageIOHandler::TransformationRotate90);
    writer.write(image);
    return bytes;
}

// Noise compresses badly, so the file takes several reads.
QByteArray noisyJpeg(QSize size)
{
    QImage image(size, QImage::Format_RGB32);
    // The fixed seed gives the same noise for a given size in every run, so byte counts and
    // decoded pixels can be relied on from one run to the next.
    QRandomGenerator random(7);
    for (int y = 0; y < size.height(); ++y) {
        auto* line = reinterpret_cast<QRgb*>(image.scanLine(y));
        for (int x = 0; x < size.width(); ++x)
            line[x] = random.generate() | 0xFF000000u;
    }
    // High quality keeps the noise's detail and with it the file's size; a low one would shrink
    // the file and could leave too few reads to observe.
    return encoded(image, "JPG", 95);
}

// Wraps a body in a root element that declares the xlink and inkscape prefixes. Without those
// declarations, `xlink:href` or `inkscape:label` in a body would be an undeclared prefix, and a
// namespace-aware XML reader would reject the document.
QByteArray svg(const QByteArray& attributes, const QByteArray& body)
{
    return "<svg xmlns=\"http://www.w3.org/2000/svg\" xmlns:xlink=\"http://www.w3.org/1999/xlink\" "
           "xmlns:inkscape=\"http://www.inkscape.org/namespaces/inkscape\" " +
           attributes + ">" + body + "</svg>";
}

// A loader run to its end, with everything it reported.
struct Load
{
    // Stays null when the load failed or never answered, so callers verify it before they use it.
    std::shared_ptr<const Artwork> artwork;
    // The model as handed over by the `measured` signal. Tests compare it with `artwork` as a
    // pointer, so equality means the very same object and not just equal content.
    std::shared_ptr<const Artwork> measured;
    // This flag and the one below are worked out inside the `measured` slot, since the order of
    // signals, and whether the picture was already there, can't be told once the load is over.
    bool measuredAfterAnswer = false;
    bool measuredWithPhotograph = false;
    int filesRead = 0;
    bool filesReadAfterAnswer = false;
    // The last progress pair seen when `filesRead` arrived, or (0, 0) if there had been none.
    std::pair<qint64, qint64> progressAtFilesRead;
    std::optional<Failure> failure;
    QList<std::pair<qint64, qint64>> progress;
    // Counts `loaded` and `failed` together. A value of 1 therefore shows that exactly one of the
    // two was told, and told once.
    int answers = 0;
    // Set by `run` right after `load()` returns. True would mean the answer came from within the
    // call, before the caller had a chance to go on.
    bool answeredInsideLoad = false;

    bool finished() const { return answers > 0; }
};

// The slots hold a reference to `load`, so the record must stay in place for as long as the loader
// can emit. The loader itself is the context object, which ends the connections when it is
// destroyed. Slots run in the order they were connected, so a slot that a test adds after this
// call sees a record that is already up to date.
void watch(ArtworkLoader& loader, Load& load)
{
    QObject::connect(&loader, &ArtworkLoader::progress, &loader,
                     [&load](qint64 done, qint64 total) {
                         load.progress.append({done, total});
                     });
    QObject::connect(&loader, &ArtworkLoader::filesRead, &loader, [&load] {
        ++load.filesRead;
        load.filesReadAfterAnswer = load.finished();
        // With an empty list the index is -1, for which QList::value returns a default pair
        // instead of reading out of bounds.
        load.progressAtFilesRead = load.progress.value(load.progress.size() - 1);
    });
    QObject::connect(&loader, &ArtworkLoader::measured, &loader,
                     [&load](const std::shared_ptr<const Artwork>& artwork) {
                         load.measured = artwork;
                         load.measuredAfterAnswer = load.finished();
                         load.measuredWithPhotograph = !artwork->photograph().isNull();
                     });
    QObject::connect(&loader, &ArtworkLoader::loaded, &loader,
                     [&load](const std::shared_ptr<const Artwork>& artwork) {
                         load.artwork = artwork;
                         ++load.answers;
                     });
    QObject::connect(&loader, &ArtworkLoader::failed, &loader,
                     [&load](const QString&, Failure failure) {
                         load.failure = failure;
                         ++load.answers;
                     });
}

// Performs one complete load with a loader of its own and returns what it reported. If the wait
// times out, nothing fails here: the record comes back with `answers` at 0 and a null `artwork`,
// which the caller's checks then catch.
Load run(const QString& address, const QString& contentRoot)
{
    ArtworkLoader loader;
    Load load;
    watch(loader, load);
    loader.load(address, contentRoot);
    // Has to be read before the wait below, which is where an answer from the event loop is taken
    // in.
    load.answeredInsideLoad = load.finished();
    TestSupport::waitFor([&] { return load.finished(); });
    return load;
}

// The artwork goes to a fixed path beside which `A1000.jpg` would lie, so a test that wants the
// specimen's photograph writes that file first. A second call with the same folder replaces the
// SVG, while the model from the first call remains usable. Returns null when the load fails.
std::shared_ptr<const Artwork> loadArtwork(const ContentFolder& folder, const QByteArray& bytes)
{
    folder.write(QStringLiteral("images/A1000.svg"), bytes);
    return run(folder.filePath(QStringLiteral("images/A1000.svg")), folder.path()).artwork;
}

// The item drawn at `scale` into a transparent picture of the artwork's area.
QImage paintAt(QGraphicsItem& item, const QSizeF& area, qreal scale)
{
    // An area of 800 by 600 at scale 0.5 gives 400 by 300 pixels. The item is painted without a
    // scene, so its own position and parents play no part and artwork coordinate (x, y) lands on
    // pixel (x * scale, y * scale).
    QImage image((area * scale).toSize(), QImage::Format_ARGB32_Premultiplied);
    image.fill(Qt::transparent);
    QPainter painter(&image);
    painter.scale(scale, scale);
    // The style option and the widget are null, so `paint` has to take the scale it needs from the
    // painter alone.
    item.paint(&painter, nullptr, nullptr);
    return image;
}

// Resident memory of the process, from the kernel's own count.
qint64 residentBytes()
{
    QFile statm(QStringLiteral("/proc/self/statm"));
    if (!statm.open(QIODevice::ReadOnly))
        return -1;
    // The second field of statm is the number of resident pages, so it is multiplied by the page
    // size to get bytes. Both an unreadable file and a missing field give -1, which the caller
    // checks for before it uses the figure as a baseline.
    const QList<QByteArray> fields = statm.readAll().split(' ');
    return fields.size() > 1 ? fields[1].toLongLong() * sysconf(_SC_PAGESIZE) : -1;
}

// Turns a missing point into one far off any artwork in these tests. QCOMPARE then fails and
// prints (-1000, -1000), where reading an empty optional would be undefined.
QPointF point(const std::optional<QPointF>& p)
{
    return p.value_or(QPointF(-1000, -1000));
}

// The artwork that most tests load, built to separate rules that simpler input would blur. The
// viewBox starts at (10, 20), so a forgotten origin shifts every expected position. The ids
// `shape` and `snap` occur in both `hs_01` and `hs_02`, `hs_02` has both `hotspot` and `hot_spot`,
// and `hs_03` hides its shape. `A1000.jpg` exists only if the test writes it; without it the
// artwork still loads, with no photograph. Changing a number here changes expectations in several
// tests.
const QByteArray SPECIMEN = svg(R"(viewBox="10 20 800 600")", R"SVG(
  <defs><linearGradient id="unused"/></defs>
  <metadata>made by hand</metadata>
  <image id="photo" x="10" y="20" width="800" height="600" xlink:href="A1000.jpg"/>
  <g id="decor"><rect x="10" y="20" width="5" height="5" fill="#ffffff"/></g>
  <g id="hs_01" transform="translate(100,50)">
    <circle data-name="hotspot" id="shape" cx="210" cy="220" r="50" fill="#ff0000"/>
    <text data-name="label_tf" x="400" y="100" font-size="12" data-multiline="true">Left atrium</text>
    <rect data-name="snap_point" id="snap" x="205" y="215" width="10" height="10"/>
    <rect data-name="snap_point01" x="0" y="0" width="4" height="4"/>
    <rect data-name="snap_point02" x="10" y="20" width="4" height="6"/>
  </g>
  <g id="hs_02">
    <rect data-name="hotspot" id="shape" x="20" y="30" width="10" height="10"/>
    <rect data-name="hot_spot" x="60" y="70" width="20" height="20"/>
    <text data-name="label_tf" x="300" y="300" font-size="12">Aorta</text>
    <circle data-name="snap_point" id="snap" cx="70" cy="80" r="2"/>
  </g>
  <g id="hs_03"><path data-name="hotspot" d="M110 120 h40 v40 h-40 z" style="display:none"/></g>
  <g id="thumbnail" transform="translate(500,400)"><rect x="20" y="30" width="100" height="80"/></g>
)SVG");

} // namespace

// Qt Test runs the private slots in the order of declaration and calls a slot once per row when a
// slot of the same name ending in `_data` supplies rows. Tests make their own folders and loaders,
// so none depends on files left by another. QVERIFY and QCOMPARE return from the function on
// failure, which is why a pointer is verified before the lines that dereference it.
class TestArtwork : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void naturalSize_data();
    void naturalSize();
    void itemsAndPhotograph();
    void hotspotParts();
    void inkscapeLabels();
    void hotspotItemsKeepTheirExtent();
    void progressEndsAtTotal();
    void answersOnTheEventLoop();
    void picturesDecodedBeforeTheModelComeWithIt();
    void addressForms();
    void hitTestFollowsPaintedArea();
    void shapesBeyondTheFrameStayWithinIt_data();
    void shapesBeyondTheFrameStayWithinIt();
    void recolourKeepsAlpha();
    void zoomRendersFromVectors();
    void picturesKeepTheirPlaceInAGroup();
    void badInput_data();
    void badInput();
    void linksOutsideContentAreNotFollowed_data();
    void linksOutsideContentAreNotFollowed();
    void picturesNotDrawnAreNotRead();
    void embeddedPictures_data();
    void embeddedPictures();
    void decodesAsQtReads_data();
    void decodesAsQtReads();
    void refusesWhatQtWouldNotAllocate();
    void decodesReducedForTheSizeShown_data();
    void decodesReducedForTheSizeShown();
    void reducedPictureKeepsItsPlaceAndSharpens();
    void abandonDropsTheLateAnswer();
    void newLoadSupersedesTheOld();
};

// Rows go from the strongest source of size to the weakest: a usable viewBox, then absolute width
// and height, then the extent of what is drawn.
void TestArtwork::naturalSize_data()
{
    QTest::addColumn<QByteArray>("attributes");
    QTest::addColumn<QSizeF>("expected");
    QTest::newRow("viewBox") << QByteArray(R"(viewBox="0 0 800 600")") << QSizeF(800, 600);
    // The offset (100, 50) must not leak into the size: the result is 400 by 300, not 500 by 350.
    QTest::newRow("viewBox with commas and offset")
        << QByteArray(R"(viewBox="100,50,400,300")") << QSizeF(400, 300);
    QTest::newRow("viewBox wins over width and height")
        << QByteArray(R"(width="1600" height="1200" viewBox="0 0 800 600")") << QSizeF(800, 600);
    QTest::newRow("width and height")
        << QByteArray(R"(width="640" height="480")") << QSizeF(640, 480);
    QTest::newRow("width and height in px")
        << QByteArray(R"(width="640px" height="480.5px")") << QSizeF(640, 480.5);
    // A viewBox without area can't define a frame, so it counts as absent and does not give a size
    // of zero.
    QTest::newRow("empty viewBox falls back to size")
        << QByteArray(R"(viewBox="0 0 0 0" width="300" height="200")") << QSizeF(300, 200);
    // A percentage is relative to something outside the file, so it gives no size. The rectangle
    // drawn by the test starts at (10, 10) and is 100 by 50, so the far corner is (110, 60); its
    // own extent alone would have given 100 by 50.
    QTest::newRow("no size: from the origin to the content's far corner")
        << QByteArray(R"(width="100%")") << QSizeF(110, 60);
}

void TestArtwork::naturalSize()
{
    QFETCH(QByteArray, attributes);
    QFETCH(QSizeF, expected);
    ContentFolder folder;
    const auto artwork = loadArtwork(
        folder, svg(attributes, R"(<rect id="r" x="10" y="10" width="100" height="50"/>)"));
    QVERIFY(artwork);
    QCOMPARE(artwork->naturalSize(), expected);
}

// Checks the list of items, their bounds and the painting of single items, with the photograph
// present.
void TestArtwork::itemsAndPhotograph()
{
    ContentFolder folder;
    folder.write(QStringLiteral("images/A1000.jpg"), solidJpeg({160, 120}, Qt::green));
    const auto artwork = loadArtwork(folder, SPECIMEN);
    QVERIFY(artwork);

    QStringList names;
    for (const Artwork::Item& item : artwork->items())
        names.append(item.name);
    // Names come in document order, and neither `defs` nor `metadata` becomes an item. Later lines
    // rely on that order when they use positions such as `at(4)` for `hs_03`.
    QCOMPARE(names, QStringList({"photo", "decor", "hs_01", "hs_02", "hs_03", "thumbnail"}));
    QCOMPARE(artwork->items().first().tag, QStringLiteral("image"));
    // The image sits at (10, 20) in the file, and taking off the viewBox's origin moves it to (0,
    // 0). In the same way the path of `hs_03`, which starts at (110, 120), begins at (100, 100).
    QCOMPARE(artwork->items().first().bounds, QRectF(0, 0, 800, 600));
    QCOMPARE(artwork->items().at(1).bounds, QRectF(0, 0, 5, 5));
    QCOMPARE(artwork->items().at(4).bounds, QRectF(100, 100, 40, 40));

    QCOMPARE(artwork->photograph().size(), QSize(160, 120));
    // The 160 by 120 photograph is drawn stretched over the 800 by 600 artwork.
    ArtworkPartItem photo(artwork, artwork->indexOf(QStringLiteral("photo")));
    const QImage painted = paintAt(photo, artwork->naturalSize(), 0.5);
    QCOMPARE(painted.size(), QSize(400, 300));
    // At half scale an unstretched 160 by 120 picture would end at pixel (80, 60). Green close to
    // the far corner (400, 300) is therefore proof of the stretch.
    const QColor corner = painted.pixelColor(395, 295);
    QVERIFY2(corner.green() > 200 && corner.red() < 60, qPrintable(corner.name()));

    ArtworkPartItem decor(artwork, artwork->indexOf(QStringLiteral("decor")));
    const QImage decorPainted = paintAt(decor, artwork->naturalSize(), 1);
    // The decor square covers (0, 0) to (5, 5). White at (2, 2) shows it is drawn, and
    // transparency at (8, 8) shows that the photograph lying under it in the file is not painted
    // along with it.
    QCOMPARE(decorPainted.pixelColor(2, 2), QColor(Qt::white));
    QCOMPARE(decorPainted.pixelColor(8, 8).alpha(), 0);
}

// Follows each kind of hotspot part from the file's coordinates to the artwork's. The photograph
// isn't written here, so this also needs a load that goes on without it.
void TestArtwork::hotspotParts()
{
    ContentFolder folder;
    const auto artwork = loadArtwork(folder, SPECIMEN);
    QVERIFY(artwork);
    QCOMPARE(artwork->hotspots().size(), 3);

    // Positions are in artwork coordinates: the group's translation applied, the viewBox's
    // origin (10, 20) taken off.
    const Artwork::Hotspot* first = artwork->hotspot(QStringLiteral("01"));
    QVERIFY(first);
    QCOMPARE(first->itemName, QStringLiteral("hs_01"));
    QVERIFY(first->shape);
    // The centre (210, 220) plus the translation (100, 50) less the origin (10, 20) is (300, 250).
    // A radius of 50 around it gives the box from (250, 200) to (350, 300).
    QCOMPARE(first->shape->bounds, QRectF(250, 200, 100, 100));
    // A snap point is the centre of its element's box, not its corner. For `snap_point02` the 4 by
    // 6 rectangle at (10, 20) has its centre at (12, 23), which becomes (102, 53) after adding
    // (100, 50) and taking off (10, 20).
    QCOMPARE(point(first->snapPoint), QPointF(300, 250));
    QCOMPARE(point(first->snapPoint01), QPointF(92, 32));
    QCOMPARE(point(first->snapPoint02), QPointF(102, 53));
    QVERIFY(first->label);
    QVERIFY(first->label->multiline);
    // In x this is 400 + 100 - 10. In y the text's baseline is at 100 + 50 - 20 = 130, the number
    // that the check below starts from.
    QCOMPARE(first->label->position.x(), 490.0);
    // The anchor is the top of the text's box: above the baseline by about the font's ascent.
    QVERIFY2(first->label->position.y() > 130 - 12 * 1.3 && first->label->position.y() < 128,
             qPrintable(QString::number(first->label->position.y())));
    // The width depends on the font that the machine provides, so it is only bracketed: eleven
    // characters of size 12 stay under 132, and anything below 40 would mean the text was not
    // measured.
    QVERIFY2(first->label->width > 40 && first->label->width < 11 * 12,
             qPrintable(QString::number(first->label->width)));

    // hot_spot wins over hotspot; a duplicated id still finds each item's own part.
    const Artwork::Hotspot* second = artwork->hotspot(QStringLiteral("02"));
    QVERIFY(second && second->shape);
    // The `hot_spot` rectangle at (60, 70) gives (50, 50) once the origin is off. Had the
    // `hotspot` rectangle been picked, the box would be 10 wide at (10, 10); had the shared id led
    // to `hs_01`, it would be the circle's.
    QCOMPARE(second->shape->bounds, QRectF(50, 50, 20, 20));
    QCOMPARE(point(second->snapPoint), QPointF(60, 60));
    QVERIFY(second->label);
    QVERIFY(!second->label->multiline);
    QVERIFY(!second->snapPoint01);

    // A part the item lacks is absent; a shape the file hides is still the hotspot's area.
    const Artwork::Hotspot* third = artwork->hotspot(QStringLiteral("03"));
    QVERIFY(third);
    QVERIFY(!third->label);
    QVERIFY(!third->snapPoint);
    QVERIFY(third->shape);
    QVERIFY(third->shape->contains(QPointF(120, 120)));

    // The position is the top left corner of what the thumbnail group draws, not the group's own
    // translation: 500 + 20 - 10 and 400 + 30 - 20.
    QCOMPARE(point(artwork->thumbnailPosition()), QPointF(510, 410));
}

// Part names may also come from `inkscape:label`. The item's own label, "Vena cava", does not
// disturb its id, which is still taken from `hs_07`. For `circle10` the two attributes disagree,
// and `data-name` decides.
void TestArtwork::inkscapeLabels()
{
    ContentFolder folder;
    const auto artwork = loadArtwork(folder, svg(R"(width="400" height="300")", R"SVG(
      <g id="hs_07" inkscape:label="Vena cava">
        <g id="g12" inkscape:label="hotspot"><rect id="rect3" x="10" y="10" width="30" height="30"/></g>
        <text id="text5" inkscape:label="label_tf" x="200" y="40">Vena cava</text>
        <circle id="circle9" inkscape:label="snap_point" cx="25" cy="25" r="3"/>
        <circle id="circle10" data-name="snap_point01" inkscape:label="other" cx="5" cy="5" r="1"/>
      </g>)SVG"));
    QVERIFY(artwork);
    const Artwork::Hotspot* h = artwork->hotspot(QStringLiteral("07"));
    QVERIFY(h);
    QVERIFY(h->shape);
    // The label stands on a group, so the shape's bounds are those of the rectangle inside it.
    QCOMPARE(h->shape->bounds, QRectF(10, 10, 30, 30));
    QVERIFY(h->label);
    QCOMPARE(h->label->position.x(), 200.0);
    QCOMPARE(point(h->snapPoint), QPointF(25, 25));
    QCOMPARE(point(h->snapPoint01), QPointF(5, 5));
}

// Hotspot items are measured only when asked for; what they cover is the same either way.
void TestArtwork::hotspotItemsKeepTheirExtent()
{
    const QByteArray body = R"SVG(
      <rect x="0" y="0" width="20" height="20"/>
      <g id="hs_01" transform="translate(30,10)">
        <rect data-name="hotspot" x="10" y="20" width="60" height="40" fill="#0000ff"/>
      </g>)SVG";
    ContentFolder folder;
    const auto framed = loadArtwork(folder, svg(R"(viewBox="0 0 200 100")", body));
    QVERIFY(framed);
    // Part items are addressed by their place in `items()`, where the plain rectangle is 0 and
    // `hs_01` is 1. Shape items elsewhere in these tests take an index into `hotspots()` instead,
    // so the two must not be mixed.
    ArtworkPartItem part(framed, 1);
    // Painting comes before `boundingRect` and `bounds` are asked for, so drawing has to work
    // without an earlier measurement by the test. The rectangle at (10, 20) moved by (30, 10)
    // covers x from 40 to 100, which puts (50, 40) inside and (35, 40) outside.
    const QImage painted = paintAt(part, framed->naturalSize(), 1);
    QCOMPARE(painted.pixelColor(50, 40), QColor(0x0000FF));
    QCOMPARE(painted.pixelColor(35, 40).alpha(), 0);
    QCOMPARE(part.boundingRect(), QRectF(40, 30, 60, 40));
    QCOMPARE(framed->items().at(1).bounds, QRectF(40, 30, 60, 40));

    // Without a frame the artwork reaches as far as its hotspot item.
    const auto frameless = loadArtwork(folder, svg("", body));
    QVERIFY(frameless);
    // The hotspot's far corner is (40 + 60, 30 + 40). If the hotspot item were left out of the
    // measurement, the 20 by 20 rectangle would set the size.
    QCOMPARE(frameless->naturalSize(), QSizeF(100, 70));
}

void TestArtwork::progressEndsAtTotal()
{
    ContentFolder folder;
    const QByteArray jpeg = noisyJpeg({800, 600});
    // Guards the premise: a photograph of at most 512 KiB could arrive in too few steps for the
    // count of reports below to mean much.
    QVERIFY2(jpeg.size() > 2 * 256 * 1024, qPrintable(QString::number(jpeg.size())));
    folder.write(QStringLiteral("images/A1000.jpg"), jpeg);
    folder.write(QStringLiteral("images/A1000.svg"), SPECIMEN);
    const Load load = run(folder.filePath(QStringLiteral("images/A1000.svg")), folder.path());
    QVERIFY(load.artwork);

    const qint64 total = SPECIMEN.size() + jpeg.size();
    QVERIFY(load.progress.size() >= 4);
    // When the first report is made the SVG has been read but its links are not yet known, so done
    // and total are both the SVG's size. The total grows with the next report, which is why a
    // consumer can't take done equal to total as the end of the load.
    QCOMPARE(load.progress.first(),
             std::make_pair(qint64(SPECIMEN.size()), qint64(SPECIMEN.size())));
    QCOMPARE(load.progress.last(), std::make_pair(total, total));
    // The done count never goes back and never passes the total of its own report, so a bar drawn
    // from these pairs stays within its range.
    for (qsizetype i = 1; i < load.progress.size(); ++i) {
        QVERIFY(load.progress[i].first >= load.progress[i - 1].first);
        QVERIFY(load.progress[i].first <= load.progress[i].second);
    }
    // Once the links are known, the expected total counts the photograph.
    QCOMPARE(load.progress.at(1).second, total);
    // The reads are over only when the photograph's last chunk is in.
    QCOMPARE(load.filesRead, 1);
    // Equal to the final pair, so `filesRead` can't have been sent while part of the photograph
    // was still to come.
    QCOMPARE(load.progressAtFilesRead, std::make_pair(total, total));
}

void TestArtwork::answersOnTheEventLoop()
{
    ContentFolder folder;
    folder.write(QStringLiteral("images/A1000.svg"), SPECIMEN);
    const Load ok = run(folder.filePath(QStringLiteral("images/A1000.svg")), folder.path());
    QVERIFY(ok.artwork);
    QVERIFY(!ok.answeredInsideLoad);
    QCOMPARE(ok.answers, 1);
    // The reads' end and the model are told as soon as they are known, before the answer.
    QCOMPARE(ok.filesRead, 1);
    QVERIFY(!ok.filesReadAfterAnswer);
    QCOMPARE(ok.measured, ok.artwork);
    QVERIFY(!ok.measuredAfterAnswer);

    const Load missing = run(folder.filePath(QStringLiteral("images/none.svg")), folder.path());
    // The failure is an optional, so this comparison also fails when no failure was reported at
    // all.
    QCOMPARE(missing.failure, Failure::NotFound);
    QVERIFY(!missing.answeredInsideLoad);
    QCOMPARE(missing.answers, 1);
    QVERIFY(!missing.measured);
    // A load whose SVG can't be opened ends with the failure alone: it announces neither a model
    // nor the end of reading.
    QCOMPARE(missing.filesRead, 0);
}

// When the photograph is decoded before the model is told, the measured model has it, and the
// photograph's reports, taken early, are not told twice.
void TestArtwork::picturesDecodedBeforeTheModelComeWithIt()
{
    ContentFolder folder;
    const QByteArray jpeg = noisyJpeg({800, 600});
    folder.write(QStringLiteral("images/A1000.jpg"), jpeg);
    folder.write(QStringLiteral("images/A1000.svg"), SPECIMEN);
    ArtworkLoader loader;
    Load load;
    watch(loader, load);
    loader.load(folder.filePath(QStringLiteral("images/A1000.svg")), folder.path());
    // This blocks the test's thread without running its event loop, so the workers finish while
    // their results are still waiting to be delivered. Waiting through the event loop instead
    // would let the model be told before the photograph is ready, and the case would not arise.
    QVERIFY(QThreadPool::globalInstance()->waitForDone(10000));
    TestSupport::waitFor([&] { return load.finished(); });

    QVERIFY(load.artwork);
    QCOMPARE(load.measured, load.artwork);
    QVERIFY(load.measuredWithPhotograph);
    QVERIFY(!load.measuredAfterAnswer);
    QCOMPARE(load.answers, 1);
    QCOMPARE(load.artwork->photograph().size(), QSize(800, 600));
    const qint64 total = SPECIMEN.size() + jpeg.size();
    QCOMPARE(load.progress.last(), std::make_pair(total, total));
    // A report delivered a second time, after later ones had been told, would bring the done count
    // back down and fail here.
    for (qsizetype i = 1; i < load.progress.size(); ++i)
        QVERIFY(load.progress[i].first >= load.progress[i - 1].first);
    QCOMPARE(load.filesRead, 1);
}

void TestArtwork::addressForms()
{
    ContentFolder folder;
    folder.write(QStringLiteral("images/A1000.svg"), SPECIMEN);
    folder.write(QStringLiteral("images/A1000.jpg"), solidJpeg({16, 12}, Qt::blue));
    const QString path = folder.filePath(QStringLiteral("images/A1000.svg"));
    // The trailing slash marks the address as a folder, so that names resolved against it fall
    // inside it.
    const QString rootUrl = QUrl::fromLocalFile(folder.path() + u'/').toString();

    // The query must be dropped before the file is opened. The photograph's size shows that the
    // relative link next to the artwork still resolves as well.
    const Load withQuery = run(path + QStringLiteral("?nf=12345"), folder.path());
    QVERIFY(withQuery.artwork);
    QCOMPARE(withQuery.artwork->photograph().size(), QSize(16, 12));

    // Here both the artwork and the content root are given as file URLs, so the two have to be
    // brought to the same form before one can be compared with the other.
    const Load fileUrl =
        run(QUrl::fromLocalFile(path).toString() + QStringLiteral("?nf=1"), rootUrl);
    QVERIFY(fileUrl.artwork);
    QCOMPARE(fileUrl.artwork->photograph().size(), QSize(16, 12));
}

void TestArtwork::hitTestFollowsPaintedArea()
{
    ContentFolder folder;
    const auto artwork = loadArtwork(folder, SPECIMEN);
    QVERIFY(artwork);
    QCOMPARE(artwork->hotspots().first().id, QStringLiteral("01"));

    QGraphicsScene scene;
    // The holder's scale and position differ from the identity on purpose: artwork point (300,
    // 250) lies at scene point (190, 155). The scene owns the holder, and the holder owns the
    // shape as its child, so neither is deleted here.
    auto* holder = scene.addRect(QRectF());
    holder->setScale(0.5);
    holder->setPos(40, 30);
    auto* shape = new ArtworkShapeItem(artwork, 0, holder);

    // The circle's centre, a point inside its edge, its bounding box's corner, outside.
    QVERIFY(shape->contains(QPointF(300, 250)));
    // The circle has radius 50 around (300, 250). This point is 45 from the centre, so it is
    // inside, while (252, 202) is about 68 away and yet within the bounding box, which tells the
    // painted area from its box.
    QVERIFY(shape->contains(QPointF(300, 205)));
    QVERIFY(!shape->contains(QPointF(252, 202)));
    QVERIFY(!shape->contains(QPointF(400, 400)));

    // The scene finds it by the same rule, through the holder's scale and position.
    const auto at = [&](QPointF artworkPoint) {
        return scene.items(holder->mapToScene(artworkPoint)).contains(shape);
    };
    QVERIFY(at(QPointF(300, 250)));
    QVERIFY(!at(QPointF(252, 202)));
    QVERIFY(shape->shape().contains(QPointF(300, 250)));
    QVERIFY(!shape->shape().contains(QPointF(252, 202)));
}

// The first square runs from -500 to 29,500. Coverage for all of it would take 900 million pixels
// at natural size, far above the memory bound in the test even at one byte each. The second row
// does the same with a path whose far points lie beyond 368,000.
void TestArtwork::shapesBeyondTheFrameStayWithinIt_data()
{
    QTest::addColumn<QByteArray>("hotspot");
    QTest::newRow("30,000 square") << QByteArray(R"(<rect data-name="hotspot" x="-500" y="-500" )"
                                                 R"(width="30000" height="30000"/>)");
    QTest::newRow("a coordinate of 368,331.9")
        << QByteArray(R"(<path data-name="hotspot" d="M100 100 L368331.9 120 L200 368331.9 Z"/>)");
}

void TestArtwork::shapesBeyondTheFrameStayWithinIt()
{
    QFETCH(QByteArray, hotspot);
    constexpr qint64 MEGABYTE = 1024 * 1024;
    const QByteArray small = R"(<g id="hs_01"><rect data-name="hotspot" x="100" y="100" )"
                             R"(width="50" height="50"/></g>)";
    const QByteArray attributes = R"(viewBox="0 0 1000 750")";
    ContentFolder folder;
    // An ordinary artwork is loaded and hit-tested before memory is measured, so that whatever a
    // first load and a first rendering bring in is part of the baseline and not charged to the
    // huge shape.
    const auto plain = loadArtwork(folder, svg(attributes, small));
    QVERIFY(plain);
    QVERIFY(plain->hotspots().first().shape->contains(QPointF(120, 120)));
    const qint64 before = residentBytes();
    QVERIFY(before > 0);

    const auto huge =
        loadArtwork(folder, svg(attributes, small + "<g id=\"hs_02\">" + hotspot + "</g>"));
    QVERIFY(huge);
    // A reference into the model, so `huge` has to stay alive while it is used.
    const Artwork::Shape& shape = *huge->hotspots().at(1).shape;
    // The first hit test renders the coverage.
    const bool inside = shape.contains(QPointF(150, 130));
    // Reads the memory anew at each call and takes the difference in whole megabytes, so it can be
    // asked again after the zoomed rendering.
    const auto grown = [before] { return (residentBytes() - before) / MEGABYTE; };
    QVERIFY2(grown() < 100, qPrintable(QString::number(grown()) + " MB"));
    // Hit tests inside the frame follow the shape; nothing outside the frame is hit.
    QVERIFY(inside);
    // Geometrically both shapes cover (1200, 900), but it lies outside the 1000 by 750 frame, and
    // the frame decides.
    QVERIFY(!shape.contains(QPointF(1200, 900)));
    QVERIFY(shape.intersects(QRectF(140, 120, 20, 20)));
    ArtworkShapeItem item(huge, 1);
    QVERIFY(item.shape().contains(QPointF(150, 130)));
    // A close zoom renders the part in the frame, within the cap.
    const Artwork::Coverage zoomed = huge->renderShape(1, 16);
    // Sixteen times the frame would be 16,000 by 12,000, or 192 million pixels, against a cap of
    // about 4.2 million. The rendering therefore has to settle for a smaller scale, which it
    // reports in `scale`, and the width is checked against that value and not against 16.
    QVERIFY(!zoomed.image.isNull());
    QVERIFY(qint64(zoomed.image.width()) * zoomed.image.height() <= 2048 * 2048);
    QVERIFY(zoomed.image.width() <= std::ceil(1000 * zoomed.scale) + 1);
    QVERIFY2(grown() < 100, qPrintable(QString::number(grown()) + " MB"));
}

// A new colour replaces the shape's hue while the transparency from the file stays. One shape gets
// it from its own `fill-opacity`, the other from the `opacity` of the group around it.
void TestArtwork::recolourKeepsAlpha()
{
    ContentFolder folder;
    const auto artwork = loadArtwork(folder, svg(R"(viewBox="0 0 200 100")", R"SVG(
      <g id="hs_01">
        <rect data-name="hotspot" x="10" y="10" width="40" height="40" fill="#00ff00" fill-opacity="0.5"/>
      </g>
      <g id="hs_02" opacity="0.25">
        <g data-name="hotspot"><rect x="100" y="10" width="40" height="40" fill="#00ff00"/></g>
      </g>)SVG"));
    QVERIFY(artwork);
    ArtworkShapeItem half(artwork, 0);
    ArtworkShapeItem quarter(artwork, 1);

    // Before `setColor` is called the shape shows the colour given in the file.
    QVERIFY(paintAt(half, artwork->naturalSize(), 1).pixelColor(30, 30).green() >= 250);
    half.setColor(QColor(0xFF0000));
    quarter.setColor(QColor(0xFF0000));
    QCOMPARE(half.color(), QColor(0xFF0000));
    const QImage painted = paintAt(half, artwork->naturalSize(), 1);
    const QColor inside = painted.pixelColor(30, 30);
    QVERIFY(inside.red() >= 250);
    QCOMPARE(inside.green(), 0);
    // An opacity of 0.5 is about 128 of 255, and the 0.25 used for the second shape is about 64.
    // The margin of 2 leaves room for rounding in premultiplied pixels.
    QVERIFY2(qAbs(inside.alpha() - 128) <= 2, qPrintable(QString::number(inside.alpha())));
    QCOMPARE(painted.pixelColor(5, 5).alpha(), 0);

    // An ancestor's opacity is part of the shape's own transparency.
    const QColor group = paintAt(quarter, artwork->naturalSize(), 1).pixelColor(120, 30);
    QVERIFY(group.red() >= 250);
    QVERIFY2(qAbs(group.alpha() - 64) <= 2, qPrintable(QString::number(group.alpha())));
}

void TestArtwork::zoomRendersFromVectors()
{
    ContentFolder folder;
    const auto artwork = loadArtwork(folder, svg(R"(viewBox="0 0 2000 1000")", R"SVG(
      <g id="hs_01"><circle data-name="hotspot" cx="100" cy="100" r="40" fill="#0000ff"/></g>)SVG"));
    QVERIFY(artwork);
    ArtworkShapeItem shape(artwork, 0);
    shape.setColor(QColor(0x00FF00));

    // At eight times the natural size the edge stays about one pixel soft, as drawn from the
    // vector artwork; the natural-size coverage blown up would smear it over several.
    const QImage zoomed = paintAt(shape, QSizeF(200, 200), 8);
    // Row 800 is y = 100 at eight times the size, straight through the circle's centre. The edge
    // is met head-on there, at x = 480 and x = 1120, so the soft pixels counted are those of two
    // crossings, at most two for each.
    const auto* row = reinterpret_cast<const QRgb*>(zoomed.constScanLine(800));
    int soft = 0;
    for (int x = 0; x < zoomed.width(); ++x) {
        if (qAlpha(row[x]) > 0 && qAlpha(row[x]) < 255)
            ++soft;
    }
    QVERIFY2(soft >= 1 && soft <= 4, qPrintable(QString::number(soft)));
    QCOMPARE(zoomed.pixelColor(800, 800), QColor(0x00FF00));
    // This point is 45 units from the centre, 5 beyond the radius of 40, so it is pixel 1160
    // against an edge at 1120.
    QCOMPARE(zoomed.pixelColor(800 + 8 * 45, 800).alpha(), 0);
}

void TestArtwork::picturesKeepTheirPlaceInAGroup()
{
    ContentFolder folder;
    folder.write(QStringLiteral("images/inset.jpg"), solidJpeg({20, 20}, Qt::blue));
    const auto artwork = loadArtwork(folder, svg(R"(viewBox="0 0 400 300")", R"SVG(
      <g id="thumbnail" transform="translate(300,200)" opacity="0.5">
        <rect x="-5" y="-5" width="10" height="10" fill="#ff0000"/>
        <image x="0" y="0" width="40" height="40" xlink:href="inset.jpg"/>
        <rect x="10" y="10" width="10" height="10" fill="#00ff00"/>
      </g>)SVG"));
    QVERIFY(artwork);
    // The first rectangle starts at (-5, -5) within the group, and the translation (300, 200)
    // takes it to (295, 195). The picture reaches 40 beyond the group's origin, which makes the
    // whole 45 wide and high.
    QCOMPARE(point(artwork->thumbnailPosition()), QPointF(295, 195));
    QCOMPARE(artwork->items().first().bounds, QRectF(295, 195, 45, 45));
    QVERIFY(artwork->photograph().isNull()); // a picture inside a group is not the photograph

    ArtworkPartItem inset(artwork, 0);
    const QImage painted = paintAt(inset, artwork->naturalSize(), 1);
    // Each part keeps the group's opacity; the last rect is drawn over the picture.
    const QColor below = painted.pixelColor(297, 197);
    const QColor picture = painted.pixelColor(330, 230);
    const QColor above = painted.pixelColor(315, 215);
    QVERIFY2(below.red() > 200 && below.blue() < 50, qPrintable(below.name()));
    QVERIFY2(picture.blue() > 200 && picture.red() < 50, qPrintable(picture.name()));
    QVERIFY2(above.green() > above.blue() + 50, qPrintable(above.name()));
    QVERIFY2(qAbs(picture.alpha() - 128) <= 3, qPrintable(QString::number(picture.alpha())));
}

void TestArtwork::badInput_data()
{
    QTest::addColumn<QByteArray>("bytes");
    QTest::addColumn<QString>("file");
    QTest::addColumn<int>("failure"); // -1: loads

    // The column holds an int so that -1 can stand for a load that succeeds, which no value of the
    // enum could express without being added to it.
    const auto fails = [](Failure f) { return int(f); };
    QTest::newRow("not well-formed")
        << QByteArray("<svg><g></svg>") << "a.svg" << fails(Failure::NotWellFormed);
    QTest::newRow("not svg") << QByteArray("<img id=\"A1000\"/>") << "a.svg"
                             << fails(Failure::NotWellFormed);
    // The document is well-formed XML, but one that declares entities is refused as a whole and
    // reported with the same failure as broken markup.
    QTest::newRow("entity declarations")
        << QByteArray(
               "<!DOCTYPE svg [<!ENTITY a \"aaaa\">]><svg width=\"1\" height=\"1\">&a;</svg>")
        << "a.svg" << fails(Failure::NotWellFormed);
    QTest::newRow("empty file") << QByteArray() << "a.svg" << fails(Failure::Empty);
    QTest::newRow("whitespace only") << QByteArray(" \n\t") << "a.svg" << fails(Failure::Empty);
    // The root gives no size and an empty group has no extent to derive one from, so there is
    // nothing to show and the failure is `Empty`, as for a file without bytes.
    QTest::newRow("no size, nothing drawn")
        << svg({}, "<g id=\"x\"/>") << "a.svg" << fails(Failure::Empty);
    // The empty file name tells the test to write nothing. The row above also has no bytes but
    // does create the file, so the two keep `Empty` and `NotFound` apart.
    QTest::newRow("missing file") << QByteArray() << "" << fails(Failure::NotFound);
    QTest::newRow("document type without entities")
        << "<!DOCTYPE svg PUBLIC \"-//W3C//DTD SVG 1.1//EN\" "
           "\"http://www.w3.org/Graphics/SVG/1.1/DTD/svg11.dtd\">" +
               svg(R"(width="10" height="10")", {})
        << "a.svg" << -1;
    QTest::newRow("no hotspot items")
        << svg(R"(width="10" height="10")", R"(<rect id="r" width="5" height="5"/>)") << "a.svg"
        << -1;
    // An element that the renderer doesn't draw, or a group with nothing in it, gives no bounds,
    // so the part is treated as absent and the artwork still loads.
    QTest::newRow("parts unknown to the renderer")
        << svg(R"(width="10" height="10")",
               R"SVG(<g id="hs_01"><foreignObject data-name="hotspot"/><flowRoot data-name="label_tf"/>
                  <g data-name="snap_point"/></g>)SVG")
        << "a.svg" << -1;
}

void TestArtwork::badInput()
{
    QFETCH(QByteArray, bytes);
    QFETCH(QString, file);
    QFETCH(int, failure);
    ContentFolder folder;
    if (!file.isEmpty())
        folder.write(QStringLiteral("images/") + file, bytes);
    // The address is the same for all rows, so the file column only decides whether something
    // exists there.
    const Load load = run(folder.filePath(QStringLiteral("images/a.svg")), folder.path());
    QCOMPARE(load.answers, 1);
    if (failure < 0) {
        QVERIFY(load.artwork);
        // The rows that load either have no hotspot at all or one whose parts can't be measured,
        // so no shape, label or snap point may appear.
        for (const Artwork::Hotspot& h : load.artwork->hotspots()) {
            QVERIFY(!h.shape);
            QVERIFY(!h.label);
            QVERIFY(!h.snapPoint);
        }
    } else {
        QCOMPARE(load.failure, Failure(failure));
    }
}

// A link is followed when the file it finally leads to lies in the content folder. Whatever the
// outcome, the artwork itself loads, so `followed` is about the photograph alone.
void TestArtwork::linksOutsideContentAreNotFollowed_data()
{
    QTest::addColumn<QString>("href");
    QTest::addColumn<bool>("followed");
    QTest::newRow("beside the artwork") << "A1000.jpg" << true;
    QTest::newRow("up but still inside") << "../thumb/A1000.jpg" << true;
    QTest::newRow("percent-encoded name") << "A%31000.jpg" << true;
    QTest::newRow("file named like a data URI") << "data.jpg" << true;
    QTest::newRow("up and out") << "../../outside.jpg" << false;
    // Percent signs are decoded before the place is judged, so an encoded `..` counts as a step up
    // just as a plain one does, while the encoded digit two rows further up still finds its file.
    QTest::newRow("up and out, encoded") << "%2E%2E/%2E%2E/outside.jpg" << false;
    // `@outside` is replaced in the test by the real path of the picture outside, which is not
    // known until the scratch folder exists.
    QTest::newRow("absolute path") << "@outside" << false;
    QTest::newRow("system file") << "/etc/passwd" << false;
    QTest::newRow("file URL") << "file://@outside" << false;
    QTest::newRow("http") << "http://x/y.jpg" << false;
    QTest::newRow("backslashes") << "..\\..\\outside.jpg" << false;
    QTest::newRow("symbolic link leading out") << "link.jpg" << false;
    QTest::newRow("missing file") << "none.jpg" << false;
    QTest::newRow("empty") << "" << false;
}

void TestArtwork::linksOutsideContentAreNotFollowed()
{
    QFETCH(QString, href);
    QFETCH(bool, followed);
    // The content folder sits inside a scratch folder that also holds a picture outside it.
    QTemporaryDir scratch;
    const QString root = scratch.filePath(QStringLiteral("content"));
    // From `content/images`, the link `../../outside.jpg` leads exactly here. The file is real and
    // readable, so when it is not loaded the reason is its place and not its absence.
    const QString outside = scratch.filePath(QStringLiteral("outside.jpg"));
    const QByteArray jpeg = solidJpeg({8, 6}, Qt::red);
    const QDir content(root);
    QVERIFY(QDir().mkpath(content.filePath(QStringLiteral("images"))));
    QVERIFY(QDir().mkpath(content.filePath(QStringLiteral("thumb"))));
    const QStringList pictures = {content.filePath(QStringLiteral("images/A1000.jpg")),
                                  content.filePath(QStringLiteral("thumb/A1000.jpg")),
                                  content.filePath(QStringLiteral("images/data.jpg")), outside};
    for (const QString& name : pictures) {
        QFile f(name);
        QVERIFY(f.open(QIODevice::WriteOnly));
        f.write(jpeg);
    }
    // The link's own path lies inside the content folder. Comparing path text would let it
    // through, so the target has to be resolved first.
    QVERIFY(QFile::link(outside, content.filePath(QStringLiteral("images/link.jpg"))));
    href.replace(QStringLiteral("@outside"), outside);
    const QByteArray bytes = svg(R"(viewBox="0 0 80 60")",
                                 "<image id=\"photo\" width=\"80\" height=\"60\" xlink:href=\"" +
                                     href.toUtf8() + "\"/>");
    QFile svgFile(content.filePath(QStringLiteral("images/A1000.svg")));
    QVERIFY(svgFile.open(QIODevice::WriteOnly));
    svgFile.write(bytes);
    // Closing flushes the buffered bytes to disk; without it the loader could read an empty or
    // partial file.
    svgFile.close();

    const Load load = run(svgFile.fileName(), root);
    QVERIFY(load.artwork);
    QCOMPARE(!load.artwork->photograph().isNull(), followed);
    // A link that isn't followed adds nothing to the expected total either, so progress ends at
    // the SVG's size alone.
    const qint64 total = bytes.size() + (followed ? jpeg.size() : 0);
    QCOMPARE(load.progress.last(), std::make_pair(total, total));
}

void TestArtwork::picturesNotDrawnAreNotRead()
{
    ContentFolder folder;
    folder.write(QStringLiteral("images/A1000.jpg"), solidJpeg({8, 6}, Qt::red));
    // Three ways for a picture to stay undrawn: it is a definition, it is hidden by its own
    // attribute, or it is hidden by a style on the group around it. In each case the file exists
    // and could be read.
    const QByteArray bytes = svg(R"(viewBox="0 0 80 60")", R"SVG(
      <defs><image id="spare" width="8" height="6" xlink:href="A1000.jpg"/></defs>
      <image id="photo" width="80" height="60" xlink:href="A1000.jpg" display="none"/>
      <g style="display:none"><image width="80" height="60" xlink:href="A1000.jpg"/></g>)SVG");
    folder.write(QStringLiteral("images/A1000.svg"), bytes);
    const Load load = run(folder.filePath(QStringLiteral("images/A1000.svg")), folder.path());
    QVERIFY(load.artwork);
    QVERIFY(load.artwork->photograph().isNull());
    // The absent photograph alone would not show that the file was left unread. The total does,
    // since it would have included the JPEG's size.
    QCOMPARE(load.progress.last(), std::make_pair(qint64(bytes.size()), qint64(bytes.size())));
}

void TestArtwork::embeddedPictures_data()
{
    QTest::addColumn<QByteArray>("href");
    QTest::addColumn<QSize>("size");
    QImage png(7, 5, QImage::Format_ARGB32);
    png.fill(QColor(0, 0, 255, 128));
    const QByteArray pngBase64 = encoded(png, "PNG").toBase64();
    const QByteArray jpegBase64 = solidJpeg({9, 3}, Qt::red).toBase64();
    QTest::newRow("PNG") << "data:image/png;base64," + pngBase64 << QSize(7, 5);
    // A line break and spaces are put into the base64 text after 20 characters, as editors wrap
    // long attributes, and must be skipped in decoding.
    QTest::newRow("JPEG, wrapped lines")
        << "data:image/jpeg;base64," + jpegBase64.left(20) + "\n  " + jpegBase64.mid(20)
        << QSize(9, 3);
    // A null image has the size (0, 0), so that is what the rows without a usable picture expect.
    // The artwork loads all the same.
    QTest::newRow("declared PNG holding other bytes")
        << "data:image/png;base64," + QByteArray("GIF89a").toBase64() << QSize(0, 0);
    // The bytes are a valid JPEG, so the refusal here comes from the declared type alone.
    QTest::newRow("not a picture type") << "data:text/html;base64," + jpegBase64 << QSize(0, 0);
    QTest::newRow("no comma") << QByteArray("data:image/png;base64") << QSize(0, 0);
}

void TestArtwork::embeddedPictures()
{
    QFETCH(QByteArray, href);
    QFETCH(QSize, size);
    ContentFolder folder;
    const auto artwork =
        loadArtwork(folder, svg(R"(viewBox="0 0 70 50")",
                                "<image id=\"photo\" width=\"70\" height=\"50\" xlink:href=\"" +
                                    href + "\"/>"));
    QVERIFY(artwork);
    QCOMPARE(artwork->photograph().size(), size);
    // The picture takes the place its element gives it, 70 by 50, whatever its own pixel size.
    if (!size.isEmpty())
        QCOMPARE(artwork->items().first().bounds, QRectF(0, 0, 70, 50));
}

void TestArtwork::decodesAsQtReads_data()
{
    QTest::addColumn<QByteArray>("bytes");
    const QByteArray noisy = noisyJpeg({67, 45});
    QImage grey(40, 30, QImage::Format_Grayscale8);
    grey.fill(90);
    QTest::newRow("colour") << noisy;
    // The lambda is called on the spot, since the progressive setting needs a writer of its own
    // and `encoded` can't pass it on.
    QTest::newRow("progressive") << [] {
        QImage image(33, 21, QImage::Format_RGB32);
        image.fill(QColor(200, 30, 90));
        QByteArray bytes;
        QBuffer buffer(&bytes);
        buffer.open(QIODevice::WriteOnly);
        QImageWriter writer(&buffer, "jpeg");
        writer.setProgressiveScanWrite(true);
        writer.write(image);
        return bytes;
    }();
    QTest::newRow("grey") << encoded(grey, "JPG");
    QImage profiled = QImage::fromData(noisy);
    profiled.setColorSpace(QColorSpace::DisplayP3);
    QTest::newRow("with a colour profile") << encoded(profiled, "JPG");
    // The reference reader is left at its default settings, and the decoder has to treat the
    // header's orientation in the same way that reader does.
    QTest::newRow("turned by its header") << turnedJpeg(QImage::fromData(noisy));
    // Damaged input belongs to the contract too: the decoder has to give the same partial picture,
    // or the same null image, as Qt does.
    QTest::newRow("cut short") << noisy.left(noisy.size() / 2);

    QTest::newRow("header only") << noisy.left(20);
}

// The photograph's own decoder must give exactly the pixels Qt's reader gives, in the fast format.
void TestArtwork::decodesAsQtReads()
{
    QFETCH(QByteArray, bytes);
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::ReadOnly);
    QImage expected = QImageReader(&buffer, "jpeg").read();
    if (!expected.isNull())
        expected = expected.convertToFormat(expected.hasAlphaChannel()
                                                ? QImage::Format_ARGB32_Premultiplied
                                                : QImage::Format_RGB32);

    const QImage decoded = ArtworkPicture::decode(bytes);
    // Nullness is compared first because a row may yield no picture at all. Two null images then
    // agree in format and size, and the pixel loop below runs zero times.
    QCOMPARE(decoded.isNull(), expected.isNull());
    QCOMPARE(decoded.format(), expected.format());
    QCOMPARE(decoded.size(), expected.size());
    QCOMPARE(decoded, expected);
    QCOMPARE(decoded.colorSpace(), expected.colorSpace());
    // RGB32's unused byte is 0xFF in every pixel.
    for (int y = 0; y < decoded.height(); ++y) {
        // Comparing two RGB32 images leaves out the unused byte, so the equality above can't vouch
        // for it and it is read here pixel by pixel.
        const auto* line = reinterpret_cast<const QRgb*>(decoded.constScanLine(y));
        for (int x = 0; x < decoded.width(); ++x)
            QCOMPARE(qAlpha(line[x]), 255);
    }
}

// A header can claim any size; the general reader's allocation limit holds for both decoders.
void TestArtwork::refusesWhatQtWouldNotAllocate()
{
    // Decoded at four bytes a pixel, 700 by 700 takes 1,960,000 bytes, more than the limit of one
    // megabyte set below, though the encoded file itself is no obstacle.
    const QByteArray bytes = noisyJpeg({700, 700});
    const int limit = QImageReader::allocationLimit();
    QImageReader::setAllocationLimit(1);
    const QImage decoded = ArtworkPicture::decode(bytes);
    // The limit applies to the whole process, so it is put back before the first check: a failing
    // QVERIFY returns at once and would leave the low limit to later tests. Decoding the same
    // bytes again afterwards shows that the limit was what stopped them.
    QImageReader::setAllocationLimit(limit);
    QVERIFY(decoded.isNull());
    QCOMPARE(ArtworkPicture::decode(bytes).size(), QSize(700, 700));
}

void TestArtwork::decodesReducedForTheSizeShown_data()
{
    QTest::addColumn<QByteArray>("bytes");
    QTest::addColumn<QSizeF>("box");
    QTest::addColumn<QSize>("expected");
    // The smallest of 1/8, 2/8 and 4/8 whose output (rounded up, as libjpeg rounds) still
    // covers the picture fitted into the box; the full size when none does.
    const QByteArray wide = noisyJpeg({1600, 1200});
    // The picture fits the box at the smaller of 742/1600 and 538/1200, about 0.448, which gives
    // 717 by 538. At 2/8 the output is 400 by 300 and too small, so 4/8 is the first that covers
    // it.
    QTest::newRow("fitted by height: 717 x 538 needs 4/8")
        << wide << QSizeF(742, 538) << QSize(800, 600);
    QTest::newRow("exactly half") << wide << QSizeF(800, 600) << QSize(800, 600);
    QTest::newRow("a pixel over half: full size") << wide << QSizeF(801, 601) << QSize(1600, 1200);
    QTest::newRow("a quarter") << wide << QSizeF(400, 300) << QSize(400, 300);
    QTest::newRow("a pixel over a quarter: 4/8") << wide << QSizeF(401, 301) << QSize(800, 600);
    QTest::newRow("an eighth") << wide << QSizeF(200, 150) << QSize(200, 150);
    QTest::newRow("below an eighth: 1/8 is the most") << wide << QSizeF(100, 75) << QSize(200, 150);
    QTest::newRow("shown larger: full size") << wide << QSizeF(2000, 1500) << QSize(1600, 1200);
    QTest::newRow("no box: full size") << wide << QSizeF() << QSize(1600, 1200);
    // Half of 1001 by 751 is 500.5 by 375.5, which rounds up to 501 by 376.
    QTest::newRow("odd size rounds up")
        << noisyJpeg({1001, 751}) << QSizeF(500, 375) << QSize(501, 376);
    // The factor is 538/1600, about 0.336, so 404 by 538 is needed. The 300 by 400 of 2/8 falls
    // short.
    QTest::newRow("tall, fitted by height: 4/8")
        << noisyJpeg({1200, 1600}) << QSizeF(742, 538) << QSize(600, 800);
    // Fitted, it is 717 by 538, and half size is just 500 by 375. Nothing between 4/8 and the full
    // size is used, so it is decoded in full.
    QTest::newRow("1000 x 750 in the image area: full size")
        << noisyJpeg({1000, 750}) << QSizeF(742, 538) << QSize(1000, 750);
    QImage png(1600, 1200, QImage::Format_RGB32);
    png.fill(Qt::darkCyan);
    // Reduction happens in the JPEG decoder, so a picture in another format comes out whole even
    // if the box is small.
    QTest::newRow("PNG: full size") << encoded(png, "PNG") << QSizeF(742, 538) << QSize(1600, 1200);
}

// A reduced picture keeps its own size and its source for the full decode; its pixels are what
// libjpeg gives at that scale, close to the full decode scaled down.
void TestArtwork::decodesReducedForTheSizeShown()
{
    QFETCH(QByteArray, bytes);
    QFETCH(QSizeF, box);
    QFETCH(QSize, expected);
    // The full decode serves as the reference for size, format and, where no reduction takes
    // place, the pixels.
    const QImage full = ArtworkPicture::decode(bytes);
    const ArtworkPicture::Decoded decoded = ArtworkPicture::decodeToShow(bytes, box);
    QCOMPARE(decoded.image.size(), expected);
    // `size` is the picture's own size even when `image` is smaller. Layout relies on it, while
    // `image.size()` tells how much detail is there.
    QCOMPARE(decoded.size, full.size());
    QCOMPARE(decoded.image.format(), full.format());
    QCOMPARE(decoded.reduced(), expected != full.size());
    // The encoded bytes are kept just when a finer decode could still be wanted. A picture already
    // at full size leaves `source` empty, so its bytes are not held in memory twice over.
    QCOMPARE(decoded.source, decoded.reduced() ? bytes : QByteArray());
    if (!decoded.reduced())
        QCOMPARE(decoded.image, full);
}

// The photograph decoded for a small box still lays out at its own size; sharpening puts the
// full decode in its place, and anything else is refused.
void TestArtwork::reducedPictureKeepsItsPlaceAndSharpens()
{
    ContentFolder folder;
    const QByteArray jpeg = noisyJpeg({800, 600});
    folder.write(QStringLiteral("images/A1000.jpg"), jpeg);
    // No size on the image: it takes the picture's own.
    folder.write(
        QStringLiteral("images/A1000.svg"),
        svg(R"(width="100%")", R"(<image id="photo" x="0" y="0" xlink:href="A1000.jpg"/>)"));
    ArtworkLoader loader;
    Load load;
    watch(loader, load);
    // The third argument is the box the artwork is to be shown in, and it lets the loader decode
    // the photograph reduced.
    loader.load(folder.filePath(QStringLiteral("images/A1000.svg")), folder.path(), {200, 150});
    QVERIFY(TestSupport::waitFor([&] { return load.finished(); }));
    QVERIFY(load.artwork);
    const Artwork& artwork = *load.artwork;
    // 800 x 600 in 200 x 150: 2/8.
    QCOMPARE(artwork.photograph().size(), QSize(200, 150));
    // With neither a frame nor a size on the image, the photograph alone determines the extent.
    // Measuring the reduced pixels would have given 200 by 150.
    QCOMPARE(artwork.naturalSize(), QSizeF(800, 600));
    QCOMPARE(artwork.item(0).bounds, QRectF(0, 0, 800, 600));
    // Drawn at a quarter of its size the reduced picture is enough; beyond it is not.
    QCOMPARE(artwork.coarsePictures(0, {0.25, 0.25}), QList<qsizetype>());
    // At 0.251 the 800 units of width take 200.8 pixels, just more than the 200 at hand. One axis
    // beyond its limit is enough to call the picture coarse.
    QCOMPARE(artwork.coarsePictures(0, {0.251, 0.25}), QList<qsizetype>{0});
    QCOMPARE(artwork.coarsePictures(0, {0.25, 0.251}), QList<qsizetype>{0});
    // While the picture is reduced the model keeps its encoded bytes, so a full decode needs no
    // second read of the file.
    QCOMPARE(artwork.pictureSource(0), jpeg);

    const QImage full = ArtworkPicture::decode(jpeg);
    // The first call offers a picture of the wrong size and the second an index for which there is
    // no picture. Both return false and leave the reduced photograph in place.
    QVERIFY(!artwork.sharpen(0, full.scaled(400, 300)));
    QVERIFY(!artwork.sharpen(1, full));
    QCOMPARE(artwork.photograph().size(), QSize(200, 150));
    QVERIFY(artwork.sharpen(0, full));
    QCOMPARE(artwork.photograph(), full);
    // The mirrored image has the right size but different pixels, so had it been accepted the next
    // comparison would show it. Once sharpened, a picture isn't replaced again.
    QVERIFY(!artwork.sharpen(0, full.mirrored()));
    QCOMPARE(artwork.photograph(), full);
    QCOMPARE(artwork.pictureSource(0), QByteArray());
    // Even at four times its size the picture no longer counts as coarse, because there is nothing
    // finer left to decode; the source was let go with the sharpening.
    QCOMPARE(artwork.coarsePictures(0, {4, 4}), QList<qsizetype>());
    QCOMPARE(artwork.item(0).bounds, QRectF(0, 0, 800, 600));
}

void TestArtwork::abandonDropsTheLateAnswer()
{
    ContentFolder folder;
    folder.write(QStringLiteral("images/A1000.svg"), SPECIMEN);
    folder.write(QStringLiteral("images/A1000.jpg"), noisyJpeg({400, 300}));
    const QString path = folder.filePath(QStringLiteral("images/A1000.svg"));

    // Abandoned at each stage: before the file is read, after its first report, while the
    // photograph is read or decoded.
    for (int reports = 0; reports < 4; ++reports) {
        ArtworkLoader loader;
        Load load;
        watch(loader, load);
        // Connected after `watch`, so the report being delivered is already in the list when its
        // size is compared. In round 2, for example, the loader is abandoned from within its
        // second report.
        connect(&loader, &ArtworkLoader::progress, &loader, [&loader, &load, reports] {
            if (load.progress.size() == reports)
                loader.abandon();
        });
        loader.load(path, folder.path());
        // The slot above can't serve round 0, as the list holds at least one entry whenever it
        // runs, so the loader is abandoned directly after `load()` returns.
        if (reports == 0)
            loader.abandon();
        // The wait is expected to run out: for 300 ms the event loop gets its chance to deliver a
        // late answer, and none may come.
        QVERIFY(!TestSupport::waitFor([&] { return load.finished(); }, 300));
        QVERIFY(!loader.isLoading());
        // No report may follow the one at which the loader was abandoned. Round 0 tolerates a
        // single one.
        QVERIFY(load.progress.size() <= qMax(reports, 1));
    }
}

void TestArtwork::newLoadSupersedesTheOld()
{
    ContentFolder folder;
    folder.write(QStringLiteral("images/A1000.svg"), SPECIMEN);
    // A photograph read in several turns keeps the first load in flight.
    folder.write(QStringLiteral("images/A1000.jpg"), noisyJpeg({800, 600}));
    folder.write(QStringLiteral("images/B.svg"), svg(R"(viewBox="0 0 30 20")", {}));
    ArtworkLoader loader;
    Load load;
    watch(loader, load);
    loader.load(folder.filePath(QStringLiteral("images/A1000.svg")), folder.path());
    // One pass at a time, so that the first load is caught while it is still going.
    const QDeadlineTimer deadline(5000);
    // The loop stops at the first report, with the photograph still to be read. The deadline keeps
    // a load that never reports from hanging the test, and the two checks below confirm that the
    // first load did start and hasn't answered.
    while (load.progress.isEmpty() && !deadline.hasExpired())
        QCoreApplication::processEvents();
    QVERIFY(!load.progress.isEmpty());
    QVERIFY(!load.finished());
    // The same loader and the same record are used again, so an answer from the first load would
    // be counted together with that of the second.
    loader.load(folder.filePath(QStringLiteral("images/B.svg")), folder.path());
    QVERIFY(TestSupport::waitFor([&] { return load.finished(); }));
    // Gives work left over from the first load time to end before the answers are counted;
    // otherwise a stale answer might arrive after the check. The size of 30 by 20 then shows that
    // the one answer belongs to the second artwork.
    QVERIFY(TestSupport::settleWorkers());
    QCOMPARE(load.answers, 1);
    QCOMPARE(load.artwork->naturalSize(), QSizeF(30, 20));
}

// The test class is declared in a source file and uses Q_OBJECT, so the code that moc generates
// for it has to be included after the class; without that line the program would not link.
QTEST_MAIN(TestArtwork)
#include "tst_artwork.moc"
