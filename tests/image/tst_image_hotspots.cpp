/*
 * Checks how structures marked on a picture are drawn, tinted, labelled and revealed, by reading
 * back the view's items after real loads and simulated pointer moves. A typical test writes a
 * picture with its structures into a content folder, starts a harness on that folder, sets the
 * data, loads index 0 and waits for the view to be enabled before it looks at anything. That order
 * matters: the files must exist before the load, and the items are complete only after the wait.
 * Three glow tests and the stroke table skip the view, painting leader lines in a bare scene or
 * comparing computed lines.
 */
#include "ImageFixture.h"
#include "app/Osmira3.h"
#include "artwork/Artwork.h"
#include "assets/Asset.h"
#include "image/GlowEffect.h"
#include "image/HotspotItem.h"
#include "image/HotspotLabel.h"
#include "image/HotspotShape.h"
#include "image/Image.h"
#include "image/LeaderLine.h"
#include "util/Clock.h"
#include "util/TextField.h"

#include <QBuffer>
#include <QGraphicsRectItem>
#include <QGraphicsScene>
#include <QGraphicsView>
#include <QPainter>
#include <QRandomGenerator>
#include <QTest>
#include <QTextCursor>
#include <QTextDocument>
#include <QThreadPool>

using namespace ImageFixture;
using TestSupport::findView;
using TestSupport::textColor;

namespace {

// The picture id used where a test has no need of another. The module is passed separately to
// load(), so this id is loaded under "M" as well as "A".
const QString ID = QStringLiteral("A2031");

// A photograph of noise, which takes its time to decode.
QByteArray noisyJpeg(QSize size)
{
    QImage image(size, QImage::Format_RGB32);
    // A fixed seed gives the same noise on each run, so the decoding work does not vary between
    // runs.
    QRandomGenerator random(11);
    for (int y = 0; y < size.height(); ++y) {
        // generate() fills all 32 bits, while RGB32 expects 0xFF in the top byte, hence the OR
        // below: 0x12345678 becomes 0xFF345678.
        auto* line = reinterpret_cast<QRgb*>(image.scanLine(y));
        for (int x = 0; x < size.width(); ++x)
            line[x] = random.generate() | 0xFF000000u;
    }
    QByteArray bytes;
    // The buffer writes straight into bytes, which therefore has to be declared first and outlive
    // it.
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    // Noise at quality 95 compresses badly, so the file stays large for its dimensions and slow to
    // decode.
    image.save(&buffer, "JPG", 95);
    return bytes;
}

// Loads one image and waits for it.
bool load(Harness& h, const QString& module, const QString& id, const QString& hs,
          bool assessment = false)
{
    Image& image = h.image();
    // The two modes take different data: assessment gets questions, self review gets a set of
    // pictures with their listed hotspots. Tests rely on the difference, since an assessment
    // lights its hotspot without a pointer and self review waits for one.
    if (assessment) {
        // Static, so the document outlives this call and is shared by the assessment loads of the
        // whole run.
        static QDomDocument owner;
        image.setDataQz(record(module), questions(owner, {{id, hs}}), 2);
    } else {
        image.setDataSr(record(module), selfReviewSet({{id, hs}}));
    }
    // Either set holds one entry, so 0 is its sole valid index. The result of the wait is handed
    // back so that a caller's QVERIFY stops the test when the view is not enabled.
    image.loadImg(0);
    return h.waitForEnable();
}

// A point of the artwork in the view's coordinates.
QPointF shown(const Image& image, QPointF artworkPoint)
{
    // Mapping through the holder applies the scale and offset the artwork is shown at, so tests
    // can name points in the artwork's own units. The holder is used without a null check: call
    // this after a load.
    return findView<QGraphicsObject>(&image, QStringLiteral("image_mc/holder_mc"))
        ->mapToItem(&image, artworkPoint);
}

} // namespace

// The class has no fields, so a slot builds what it needs and drops it on return. Qt Test runs a
// slot once for each row that its namesake ending in _data adds.
class TestImageHotspots : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    // Qt Test calls this once before the other slots, so the setting is in place for each of them.
    void initTestCase() { Clock::setSpeed(0); }

    void drawsOnlyListedHotspots();
    void hotspotsWaitOutOfSightForThePhotograph();
    void tintsShapesByClass_data();
    void tintsShapesByClass();
    void colourSchemes_data();
    void colourSchemes();
    void glowComputedOncePerDrawing();
    void preparedGlowKeepsThePixels_data();
    void preparedGlowKeepsThePixels();
    void preparedGlowFollowsTheLastDrawing();
    void loadedImagePaintsPreparedGlows();
    void tidiesLabels_data();
    void tidiesLabels();
    void bracketAndSplitStrokes_data();
    void bracketAndSplitStrokes();
    void drawsLeaderFromMarkersToLabel();
    void erasesStrokesUnderLabel_data();
    void erasesStrokesUnderLabel();
    void revealsAndConcealsUnderThePointer_data();
    void revealsAndConcealsUnderThePointer();
    void hitTestsThePaintedArea();
    void leaderAnswersAlongItsStroke();
    void assessmentHighlightsWithoutLabels();
    void showAllLabelsRefreshesLoadedImage();
};

// Seven structures, 01 to 07, meet the list "1,02,05,09". Just 02 and 05 match: "1" is not "01",
// and 09 has no structure in the picture.
void TestImageHotspots::drawsOnlyListedHotspots()
{
    ContentFolder folder;
    Picture picture{.id = ID};
    for (int i = 1; i <= 7; ++i) {
        // Spaces the structures 100 apart in a row at y 300: 01 stands at x 20, 02 at 120 and 07
        // at 620.
        picture.structures << structure(QStringLiteral("0%1").arg(i), QStringLiteral("S%1").arg(i),
                                        QPointF(20 + 100 * (i - 1), 300));
    }
    write(folder, picture);
    Harness h(folder.path());
    // "1" names no hotspot: ids compare as text.
    QVERIFY(load(h, QStringLiteral("A"), ID, QStringLiteral("1,02,05,09")));
    Image& image = h.image();
    image.setShowAllLabels(true);

    // Omitted structures get an item too, hidden and without label or leader, which is why the
    // loop can look up all seven ids.
    QCOMPARE(image.hotspotItems().size(), 7);
    for (int i = 1; i <= 7; ++i) {
        const QString id = QStringLiteral("0%1").arg(i);
        const HotspotItem* item = image.hotspotItem(id);
        const bool drawn = id == u"02" || id == u"05";
        QCOMPARE(item->isVisible(), drawn);
        QCOMPARE(item->omitted(), !drawn);
        QCOMPARE(item->label() != nullptr, drawn);
        QCOMPARE(item->leader() != nullptr, drawn);
        // A drawn structure and its label show the hand.
        QCOMPARE(item->shapeItem()->hasCursor(), drawn);
        if (drawn) {
            QCOMPARE(item->shapeItem()->cursor().shape(), Qt::PointingHandCursor);
            QCOMPARE(item->label()->cursor().shape(), Qt::PointingHandCursor);
        }
        // The label is also looked for by name in the labels layer, so one that exists there
        // without its hotspot item knowing it would fail the test.
        const QString labelName = QStringLiteral("hs_%1_label_mc").arg(id);
        QCOMPARE(
            TestSupport::findView(findView<QGraphicsObject>(&image, QStringLiteral("labels_mc")),
                                  labelName) != nullptr,
            drawn);
    }
    // Counting the direct children catches extras that the lookups by name would miss: two drawn
    // structures give two labels, and two leaders below.
    QCOMPARE(findView<QGraphicsObject>(&image, QStringLiteral("labels_mc"))->childItems().size(),
             2);
    QCOMPARE(findView<QGraphicsObject>(&image, QStringLiteral("leaders_mc"))->childItems().size(),
             2);
    QVERIFY(TestSupport::findView(findView<QGraphicsObject>(&image, QStringLiteral("leaders_mc")),
                                  QStringLiteral("hs_02_leader_mc/line_mc")));
    QVERIFY(TestSupport::findView(findView<QGraphicsObject>(&image, QStringLiteral("leaders_mc")),
                                  QStringLiteral("hs_02_leader_mc/erase_mc")));

    // An omitted structure does not react to the pointer.
    image.setShowAllLabels(false);
    QGraphicsView& view = h.stage().main();
    // The point lies 20 right of and 20 below structure 01, the offset that does hit a drawn
    // structure in revealsAndConcealsUnderThePointer. Labels were switched off first, as a label
    // already showing could not prove a reaction.
    TestSupport::hover(view, &image, shown(image, QPointF(40, 320)));
    QVERIFY(image.hotspotItem(QStringLiteral("02"))->label()->isVisible() == false);
    // Hovering must not create the missing label on demand either.
    QCOMPARE(image.hotspotItem(QStringLiteral("01"))->label(), nullptr);
}

// The hotspots are made while the photograph is still decoding, and appear only with it.
void TestImageHotspots::hotspotsWaitOutOfSightForThePhotograph()
{
    ContentFolder folder;
    write(folder, {.id = ID,
                   .structures = {structure(QStringLiteral("01"), QStringLiteral("Ilium"),
                                            QPointF(100, 100))}});
    // Written after the fixture's files, so this is the JPEG found under that name. At 3000 x 2250
    // it has 6.75 million pixels, which gives the hotspots time to be made before the decode ends.
    folder.write(QStringLiteral("images/%1.jpg").arg(ID), noisyJpeg({3000, 2250}));
    Harness h(folder.path());
    Image& image = h.image();
    image.setShowAllLabels(true);
    image.setDataSr(record(QStringLiteral("M")), selfReviewSet({{ID, QStringLiteral("01")}}));
    // Loads directly instead of through load(), which would wait past the very state to be looked
    // at.
    image.loadImg(0);

    QVERIFY(TestSupport::waitFor([&] { return image.hotspotItem(QStringLiteral("01")); }));
    const HotspotItem* item = image.hotspotItem(QStringLiteral("01"));
    // Guards the checks below: had the photograph already arrived, hidden items would be wrong and
    // the test would have missed the moment it is about. Since all labels are switched on, the
    // pending photograph is what keeps label and leader hidden.
    QVERIFY(!image.loaded());
    QVERIFY(!item->isVisible());
    QVERIFY(!item->label()->isVisible());
    QVERIFY(!item->leader()->isVisible());

    QVERIFY(h.waitForEnable());
    QVERIFY(image.loaded());
    // The pointer taken before the wait is still used here, so the item made early is the one that
    // appears; it is not replaced when the photograph arrives.
    QVERIFY(item->isVisible());
    QVERIFY(item->label()->isVisible());
    QVERIFY(item->leader()->isVisible());

    // A reset while the photograph decodes leaves no stray label or leader line behind.
    image.loadImg(0);
    QVERIFY(TestSupport::waitFor([&] { return image.hotspotItem(QStringLiteral("01")); }));
    QVERIFY(!image.loaded());
    // No loadImg() follows, so the wait below can succeed only if the view becomes enabled again
    // after reset() by itself, with its hotspot present.
    image.reset();
    // Set again, so the visibility check at the end does not depend on whether reset() keeps the
    // flag.
    image.setShowAllLabels(true);
    QVERIFY(h.waitForEnable());
    const HotspotItem* again = image.hotspotItem(QStringLiteral("01"));
    QVERIFY(again);
    // Compares the whole child list with the one current label. A label left from the interrupted
    // load would make it two entries and fail, even if it were hidden; the leaders get the same
    // check.
    QCOMPARE(findView<QGraphicsObject>(&image, QStringLiteral("labels_mc"))->childItems(),
             QList<QGraphicsItem*>{again->label()});
    QCOMPARE(findView<QGraphicsObject>(&image, QStringLiteral("leaders_mc"))->childItems(),
             QList<QGraphicsItem*>{again->leader()});
    QVERIFY(again->label()->isVisible());
}

void TestImageHotspots::tintsShapesByClass_data()
{
    QTest::addColumn<QString>("module");
    QTest::addColumn<QString>("id");
    QTest::addColumn<QString>("t");
    // The colours carry a u suffix because Qt Test requires the streamed type to match the column,
    // and a plain 0x99CCFF would be an int.
    QTest::addColumn<quint32>("colour");

    // Class 0 has no colour of its own: the module decides it, light blue in A and orange in H. An
    // empty t counts as 0, which the paired rows confirm in both modules.
    QTest::newRow("t 0 in A: light blue") << "A"
                                          << "A2031"
                                          << "0" << 0x99CCFFu;
    QTest::newRow("empty t in A") << "A"
                                  << "A2031"
                                  << "" << 0x99CCFFu;
    QTest::newRow("t 0 in H: orange") << "H"
                                      << "H2031"
                                      << "0" << 0xFFCC00u;
    QTest::newRow("empty t in H") << "H"
                                  << "H2031"
                                  << "" << 0xFFCC00u;
    // Classes 1, 2 and 3 have fixed colours: blue, red and yellow.
    QTest::newRow("t 1") << "H"
                         << "H2031"
                         << "1" << 0x0000FFu;
    QTest::newRow("t 2") << "A"
                         << "A2031"
                         << "2" << 0xFF0000u;
    QTest::newRow("t 3") << "M"
                         << "M2031"
                         << "3" << 0xFFDD00u;
    // Class 2 is red in the row for A2031, so light blue here means that this id outranks the
    // class.
    QTest::newRow("H3030 takes light blue") << "H"
                                            << "H3030"
                                            << "2" << 0x99CCFFu;
    // By module and class this one would be orange, as H2031 is; again the id decides.
    QTest::newRow("H2092z too") << "H"
                                << "H2092z"
                                << "0" << 0x99CCFFu;
}

void TestImageHotspots::tintsShapesByClass()
{
    QFETCH(QString, module);
    QFETCH(QString, id);
    QFETCH(QString, t);
    QFETCH(quint32, colour);

    ContentFolder folder;
    Structure s = structure(QStringLiteral("01"), QStringLiteral("Aorta"), QPointF(100, 100));
    s.t = t;
    write(folder, {.id = id, .structures = {s}});
    Harness h(folder.path());
    // Loaded as an assessment, where the shape is lit at once. In self review its alpha would be 0
    // until the pointer reached it.
    QVERIFY(load(h, module, id, QStringLiteral("01"), true));
    const HotspotShape* shape = h.image().hotspotItem(QStringLiteral("01"))->shapeItem();
    // QColor built from a plain number ignores the top byte and is opaque, so this compares the
    // tint alone; the shape's translucency is a separate value, checked next.
    QCOMPARE(shape->color(), QColor(colour));
    QCOMPARE(shape->alpha(), 0.6);
}

void TestImageHotspots::colourSchemes_data()
{
    QTest::addColumn<QString>("module");
    QTest::addColumn<QString>("id");
    // Colour columns need real QColor values, so the rows wrap Qt::black and Qt::white, which
    // would otherwise stream as another type.
    QTest::addColumn<QColor>("label");
    QTest::addColumn<QColor>("line");
    QTest::addColumn<QColor>("glow");
    QTest::addColumn<qreal>("strength");

    QTest::newRow("module A, dark")
        << "A"
        << "A2031" << QColor(0xECF9F8) << QColor(0xCCCCCC) << QColor(Qt::black) << 1.0;
    // This picture belongs to module A yet takes the same values as the module H row, so the
    // scheme cannot be chosen from the module alone.
    QTest::newRow("A3194 in module A")
        << "A"
        << "A3194" << QColor(0x336666) << QColor(0x336666) << QColor(Qt::white) << 3.0;
    QTest::newRow("module H") << "H"
                              << "H2031" << QColor(0x336666) << QColor(0x336666)
                              << QColor(Qt::white) << 3.0;
}

void TestImageHotspots::colourSchemes()
{
    QFETCH(QString, module);
    QFETCH(QString, id);
    QFETCH(QColor, label);
    QFETCH(QColor, line);
    QFETCH(QColor, glow);
    QFETCH(qreal, strength);

    ContentFolder folder;
    write(folder, {.id = id,
                   .structures = {structure(QStringLiteral("01"), QStringLiteral("Mandible"),
                                            QPointF(100, 100))}});
    Harness h(folder.path());
    QVERIFY(load(h, module, id, QStringLiteral("01")));
    const HotspotItem* item = h.image().hotspotItem(QStringLiteral("01"));
    QCOMPARE(textColor(item->label()->field()), label);
    // Bold may be set on the field's font or on the characters of its document. Either is
    // accepted, since both look the same on screen.
    QVERIFY(item->label()->field()->font().bold() ||
            QTextCursor(item->label()->field()->document()).charFormat().fontWeight() >=
                QFont::Bold);
    QCOMPARE(item->leader()->color(), line);
    QCOMPARE(item->leader()->glow()->color(), glow);
    QCOMPARE(item->leader()->glow()->strength(), strength);
}

// The halo is made once and kept while only the opacity of what holds it changes (a fade); a new
// drawing or glow makes it again, and what is painted then follows the change; the same drawing
// again does not.
void TestImageHotspots::glowComputedOncePerDrawing()
{
    QGraphicsScene scene(0, 0, 200, 100);
    auto* holder = new QGraphicsRectItem(0, 0, 200, 100);
    // Without this the rectangle's outline would be painted into the frames that are read pixel by
    // pixel.
    holder->setPen(Qt::NoPen);
    scene.addItem(holder);
    auto* leader = new LeaderLine(QStringLiteral("01"), QString(), holder);
    leader->draw({QLineF(20, 50, 180, 50)}, QRectF(), QColor(Qt::black));
    leader->setGlow(QColor(Qt::red), 3);
    QImage frame(200, 100, QImage::Format_ARGB32_Premultiplied);
    // Scene and frame are both 200 x 100, so scene coordinates are pixel coordinates. The white
    // fill comes first each time, or translucent halos would build up from one paint to the next.
    const auto paint = [&] {
        frame.fill(Qt::white);
        QPainter painter(&frame);
        scene.render(&painter, QRectF(0, 0, 200, 100), scene.sceneRect());
    };
    // Just outside the two-pixel stroke, where only the halo reaches.
    const auto halo = [&] { return frame.pixelColor(100, 53); };

    // The last opacity is 1, so the colour check after the loop reads a frame painted at full
    // strength.
    for (const qreal opacity : {1.0, 0.6, 0.2, 1.0}) {
        holder->setOpacity(opacity);
        paint();
    }
    QCOMPARE(leader->glow()->renders(), 1);
    // On white, a red halo leaves red high and lowers green. The margin of 40 rules out a pixel
    // that is merely white or grey.
    QVERIFY(halo().red() > halo().green() + 40);

    leader->setGlow(QColor(Qt::blue), 3);
    paint();
    paint();
    // Two paints after the colour change add one render, taking the count from 1 to 2: the new
    // halo is kept like the old one.
    QCOMPARE(leader->glow()->renders(), 2);
    QVERIFY(halo().blue() > halo().red() + 40);

    leader->draw({QLineF(20, 20, 180, 20)}, QRectF(), QColor(Qt::black));
    paint();
    QCOMPARE(leader->glow()->renders(), 3);
    // The probe still sits at y 53, below the old line at y 50. White there shows that the old
    // halo went with its line; the next check finds the new one at y 23, the same 3 pixels below y
    // 20.
    QCOMPARE(halo(), QColor(Qt::white));
    QVERIFY(frame.pixelColor(100, 23).blue() > frame.pixelColor(100, 23).red() + 40);

    // A layout step that leaves the line where it was keeps the glow.
    leader->draw({QLineF(20, 20, 180, 20)}, QRectF(), QColor(Qt::black));
    paint();
    QCOMPARE(leader->glow()->renders(), 3);
}

namespace {

// A leader of three strokes with the box under its label cutting one of them, in a holder.
struct GlowScene
{
    GlowScene()
    {
        holder->setPen(Qt::NoPen);
        // The offset makes the leader's transform differ from the identity, so a glow made without
        // regard to its parent's place would land in the wrong spot.
        holder->setPos(10, 10);
        scene.addItem(holder);
    }

    LeaderLine* addLeader(bool glow)
    {
        auto* leader = new LeaderLine(QStringLiteral("01"), QString(), holder);
        // The first stroke enters the box at (117.5, 30) and leaves it at about (140, 23.1), so
        // that stretch is erased. The other two, at x 40 and y 80, lie clear of it.
        leader->draw({QLineF(20, 60, 150, 20), QLineF(40, 30, 40, 80), QLineF(40, 80, 120, 80)},
                     QRectF(100, 10, 40, 20), QColor(0x2A6B6B));
        if (glow)
            leader->setGlow(QColor(0xFFAA00), 3);
        return leader;
    }

    // The scene painted on white, at a scale.
    QImage paint(qreal scale, QColor background = Qt::white)
    {
        QImage frame(QSize(200, 100) * scale, QImage::Format_ARGB32_Premultiplied);
        frame.fill(background);
        QPainter painter(&frame);
        // Stretches the fixed 200 x 100 scene over the whole frame: at scale 2 the frame is 400 x
        // 200 and each scene unit covers two pixels.
        scene.render(&painter, QRectF(QPointF(), frame.size()), scene.sceneRect());
        return frame;
    }

    // The explicit rectangle keeps the scene from growing with its items, so moving the holder
    // shifts the picture and not the mapping. The holder is handed to the scene in the
    // constructor, which then owns it.
    QGraphicsScene scene{0, 0, 200, 100};
    QGraphicsRectItem* holder = new QGraphicsRectItem(0, 0, 200, 100);
};

// What the glow looked like when it was made from the item's pixels as the scene renders them:
// the halo of the strokes alone with the strokes over it, then that on the background.
QImage glowAsRendered(GlowScene& plain, qreal scale)
{
    // On a transparent background the alpha channel holds the strokes alone. On white the halo
    // would be computed from the full rectangle.
    const QImage strokes = plain.paint(scale, Qt::transparent);
    QImage glow = GlowEffect::halo(strokes, QColor(0xFFAA00), 3);
    // The unnamed painter ends with the statement, so the image is complete before the next step
    // reads it.
    QPainter(&glow).drawImage(0, 0, strokes);
    QImage frame(strokes.size(), QImage::Format_ARGB32_Premultiplied);
    frame.fill(Qt::white);
    QPainter(&frame).drawImage(0, 0, glow);
    return frame;
}

} // namespace

// The glow made on a worker before the first paint is used by a paint whose transform differs
// from the expected one by whole pixels at most; any other paint makes it again. Either way the
// pixels are those of a glow made from the rendered strokes, whatever the opacity at the first
// paint.
void TestImageHotspots::preparedGlowKeepsThePixels_data()
{
    QTest::addColumn<QPointF>("move");
    QTest::addColumn<qreal>("scale");
    QTest::addColumn<qreal>("firstOpacity");
    // 1 where the glow made ahead fits the paint's transform and 0 where it has to be made anew;
    // half a pixel is already too much.
    QTest::addColumn<int>("preparedUses");

    QTest::newRow("as expected") << QPointF() << 1.0 << 1.0 << 1;
    QTest::newRow("moved by whole pixels") << QPointF(3, -2) << 1.0 << 1.0 << 1;
    QTest::newRow("first painted while fading in") << QPointF() << 1.0 << 0.3 << 1;
    QTest::newRow("moved by half a pixel") << QPointF(0.5, 0) << 1.0 << 1.0 << 0;
    QTest::newRow("scaled") << QPointF() << 2.0 << 1.0 << 0;
}

void TestImageHotspots::preparedGlowKeepsThePixels()
{
    QFETCH(QPointF, move);
    QFETCH(qreal, scale);
    QFETCH(qreal, firstOpacity);
    QFETCH(int, preparedUses);

    GlowScene glowing;
    LeaderLine* leader = glowing.addLeader(true);
    // Waits for the worker, or the first paint might come before its glow and the count of
    // prepared uses would depend on timing.
    QTRY_VERIFY(leader->glow()->preparedComposed());
    GlowScene plain;
    plain.addLeader(false);
    // The move comes after the glow was prepared, so the paint's transform departs from the
    // expected one. The plain scene is moved alike to stay comparable.
    for (GlowScene* s : {&glowing, &plain})
        s->holder->moveBy(move.x(), move.y());

    // The glow is first painted at the row's opacity and then compared at full opacity. Had it
    // been stored with the 0.3 of the fading row in it, the second frame would come out too faint.
    glowing.holder->setOpacity(firstOpacity);
    glowing.paint(scale);
    glowing.holder->setOpacity(1);
    const QImage frame = glowing.paint(scale);

    // Two paints, one render: using the glow made ahead counts as a render as well, so this is 1
    // in all rows and preparedUses tells the two ways apart.
    QCOMPARE(leader->glow()->renders(), 1);
    QCOMPARE(leader->glow()->preparedUses(), preparedUses);
    // The probe below is 3 pixels right of the upright stroke: item x 40 plus the holder's 10
    // gives scene x 50, so it reads (53, 55) at scale 1 and (103, 110) at scale 2.
    const QImage expected = glowAsRendered(plain, scale);
    // The halo shows beside the strokes: the comparison is not of two blank frames.
    QVERIFY(expected.pixelColor(
                QPointF((50 + move.x()) * scale + 3, (55 + move.y()) * scale).toPoint()) !=
            QColor(Qt::white));
    // An exact comparison without tolerance: a single differing pixel fails.
    QCOMPARE(frame, expected);
}

// A glow still being made for an earlier drawing is not shown, and a glow dropped while a worker
// makes it leaves nothing behind.
void TestImageHotspots::preparedGlowFollowsTheLastDrawing()
{
    GlowScene glowing;
    LeaderLine* leader = glowing.addLeader(true);
    LeaderLine* dropped = glowing.addLeader(true);
    // Deleted right after its glow was asked for, with no wait, so a worker may still be busy with
    // it.
    delete dropped;
    // Redrawn before any wait as well, so the glow for the three strokes may still be under way
    // when it goes out of date.
    leader->draw({QLineF(20, 20, 180, 20)}, QRectF(), QColor(0x2A6B6B));
    QTRY_VERIFY(leader->glow()->preparedComposed());
    GlowScene plain;
    // The second draw() replaces the strokes addLeader() made, leaving the same single line as in
    // the glowing scene.
    plain.addLeader(false)->draw({QLineF(20, 20, 180, 20)}, QRectF(), QColor(0x2A6B6B));

    // The plain scene has one leader, so equal frames also mean that nothing of the deleted one is
    // painted.
    QCOMPARE(glowing.paint(1), glowAsRendered(plain, 1));
    QCOMPARE(leader->glow()->preparedUses(), 1);
    // Gives jobs left in the global pool up to five seconds to end while this test is still
    // running, so a late result for the deleted glow would show up here.
    QVERIFY(QThreadPool::globalInstance()->waitForDone(5000));
}

// The glows of a loaded image are made for the transform the window paints it with.
void TestImageHotspots::loadedImagePaintsPreparedGlows()
{
    ContentFolder folder;
    write(folder,
          {.id = ID,
           .structures = {
               structure(QStringLiteral("01"), QStringLiteral("Ilium"), QPointF(100, 100)),
               structure(QStringLiteral("02"), QStringLiteral("Pubis"), QPointF(300, 200))}});
    Harness h(folder.path());
    // Leaders are hidden in self review until they are wanted, and hidden items are not painted;
    // with the flag on, their glows are.
    h.image().setShowAllLabels(true);
    QVERIFY(load(h, QStringLiteral("A"), ID, QStringLiteral("01,02")));
    // grab() paints the viewport at once, without waiting for the window system. The picture it
    // returns is not needed.
    h.stage().main().viewport()->grab();

    for (const QString& id : {QStringLiteral("01"), QStringLiteral("02")}) {
        const GlowEffect* glow = h.image().hotspotItem(id)->leader()->glow();
        // How often the window was painted may vary, so this is a lower bound; the glow made ahead
        // must have served exactly once.
        QVERIFY(glow->renders() >= 1);
        QCOMPARE(glow->preparedUses(), 1);
    }
}

void TestImageHotspots::tidiesLabels_data()
{
    QTest::addColumn<bool>("multiline");
    QTest::addColumn<QString>("name");
    QTest::addColumn<QString>("an");
    QTest::addColumn<bool>("endsMultiLine");

    // A multi-line anchor is no promise: a text as short as "Ulna" ends up in a single-line field.
    QTest::newRow("multi-line anchor, short text") << true << "Ulna"
                                                   << "" << false;
    QTest::newRow("multi-line anchor, long text") << true << "Superior mesenteric artery and vein"
                                                  << "" << true;
    QTest::newRow("single-line with icon") << false << "Radius"
                                           << "radius.mp4" << false;
    QTest::newRow("multi-line with icon") << true << "Superior mesenteric artery and vein"
                                          << "sma.mp4" << true;
}

void TestImageHotspots::tidiesLabels()
{
    QFETCH(bool, multiline);
    QFETCH(QString, name);
    QFETCH(QString, an);
    QFETCH(bool, endsMultiLine);

    ContentFolder folder;
    Structure s = structure(QStringLiteral("01"), name, QPointF(100, 100));
    s.multiline = multiline;
    s.an = an;
    write(folder, {.id = ID, .structures = {s}});
    Harness h(folder.path());
    QVERIFY(load(h, QStringLiteral("M"), ID, QStringLiteral("01")));
    const HotspotItem* item = h.image().hotspotItem(QStringLiteral("01"));
    const HotspotLabel* label = item->label();
    const TextField* field = label->field();
    QCOMPARE(field->objectName(), QStringLiteral("label_tf"));
    QCOMPARE(field->kind() == TextField::Kind::MultiLine, endsMultiLine);
    if (endsMultiLine) {
        // A multi-line field takes its width from the artwork's anchor plus 24, whereas its height
        // follows the text; 25 is the border between one line and several.
        QCOMPARE(field->width(), item->hotspot().label->width + 24);
        QVERIFY(field->height() >= 25);
    } else {
        QVERIFY(field->height() < 25);
    }
    QCOMPARE(label->icon() != nullptr, !an.isEmpty());
    if (const Asset* icon = label->icon()) {
        QCOMPARE(icon->objectName(), QStringLiteral("icon_mc"));
        // Shown inside its label, which itself waits for the pointer or showAllLabels.
        QVERIFY(icon->isVisibleTo(label));
        // A multi-line field can be wider than its text, so the icon is placed by the text's ideal
        // width; a single-line field is measured directly. With text ending at 40 the icon stands
        // at (45, 1).
        const qreal textRight = endsMultiLine ? field->document()->idealWidth() : field->width();
        QCOMPARE(icon->pos(), QPointF(textRight + 5, 1));
    }
}

void TestImageHotspots::bracketAndSplitStrokes_data()
{
    QTest::addColumn<QString>("llt");
    QTest::addColumn<QPointF>("s");
    QTest::addColumn<QList<QLineF>>("expected");

    // These three points have to equal the ones the test puts into its Points, as the expected
    // strokes are built from them.
    const QPointF s1(10, 10);
    const QPointF s2(30, 90);
    const QPointF l(200, 50);
    QTest::newRow("line") << "0" << QPointF(50, 50) << QList<QLineF>{{QPointF(50, 50), l}};
    // The snap's y of 50 lies between the ends' 10 and 90, so each end runs sideways to x 50 and
    // an upright spine joins them there.
    QTest::newRow("bracket, snap between: vertical spine")
        << "1" << QPointF(50, 50)
        << QList<QLineF>{{QPointF(50, 50), l},
                         {s1, QPointF(50, 10)},
                         {s2, QPointF(50, 90)},
                         {QPointF(50, 90), QPointF(50, 10)}};
    // With y 0 the snap is above both ends. The spine then runs level from x 10 to x 30 and drops
    // from there to each end.
    QTest::newRow("bracket, snap above: horizontal spine")
        << "1" << QPointF(20, 0)
        << QList<QLineF>{{QPointF(20, 0), l},
                         {QPointF(20, 0), QPointF(10, 0)},
                         {QPointF(20, 0), QPointF(30, 0)},
                         {QPointF(10, 0), s1},
                         {QPointF(30, 0), s2}};
    // Being level with an end does not count as between. The drop to the first end then has no
    // length, from (10, 10) to (10, 10), but stays in the list, so the count is five as before.
    QTest::newRow("bracket, snap level with an end: horizontal spine")
        << "1" << QPointF(20, 10)
        << QList<QLineF>{{QPointF(20, 10), l},
                         {QPointF(20, 10), QPointF(10, 10)},
                         {QPointF(20, 10), QPointF(30, 10)},
                         {QPointF(10, 10), s1},
                         {QPointF(30, 10), s2}};
    QTest::newRow("split: a fork meeting at the snap point")
        << "2" << QPointF(50, 50)
        << QList<QLineF>{{QPointF(50, 50), l}, {s1, QPointF(50, 50)}, {s2, QPointF(50, 50)}};
}

void TestImageHotspots::bracketAndSplitStrokes()
{
    QFETCH(QString, llt);
    QFETCH(QPointF, s);
    QFETCH(QList<QLineF>, expected);

    // strokes() is static and works on bare points, so this test needs no picture, view or scene.
    const LeaderLine::Points points{.snap = s,
                                    .snap01 = QPointF(10, 10),
                                    .snap02 = QPointF(30, 90),
                                    .labelCentre = QPointF(200, 50)};
    // List comparison is strict about the order of the strokes and the direction of each.
    QCOMPARE(LeaderLine::strokes(llt, points), expected);
    // The ends the other way round draw the same bracket.
    const LeaderLine::Points swapped{.snap = s,
                                     .snap01 = QPointF(30, 90),
                                     .snap02 = QPointF(10, 10),
                                     .labelCentre = QPointF(200, 50)};
    // Just the number of strokes is compared for swapped ends; their order and direction are left
    // open.
    QCOMPARE(LeaderLine::strokes(llt, swapped).size(), expected.size());
}

void TestImageHotspots::drawsLeaderFromMarkersToLabel()
{
    ContentFolder folder;
    Structure s = structure(QStringLiteral("01"), QStringLiteral("Rib cage"), QPointF(100, 100));
    s.llt = QStringLiteral("1");
    // The snap's y of 200 lies between the ends' 120 and 320, which selects the upright spine and
    // its four strokes.
    s.snap = QPointF(200, 200);
    s.snap01 = QPointF(150, 120);
    s.snap02 = QPointF(160, 320);
    s.label = QPointF(400, 190);
    write(folder, {.id = ID, .size = {800, 400}, .structures = {s}});
    Harness h(folder.path());
    QVERIFY(load(h, QStringLiteral("M"), ID, QStringLiteral("01")));
    Image& image = h.image();
    const HotspotItem* item = image.hotspotItem(QStringLiteral("01"));
    const LeaderLine* leader = item->leader();
    const HotspotLabel* label = item->label();

    // 800 x 400 shown 742 x 371 at the origin.
    const qreal k = 742.0 / 800.0;
    // With k at 0.9275 the snap point (200, 200) becomes (185.5, 185.5), and the spine runs from y
    // 296.8 up to y 111.3.
    const auto at = [k](QPointF p) { return p * k; };
    const QPointF anchor = item->hotspot().label->position;
    QVERIFY(qAbs(label->x() - anchor.x() * k) < 1e-6);
    QVERIFY(qAbs(label->y() - anchor.y() * k) < 1e-6);
    const QList<QLineF> lines = leader->lines();
    QCOMPARE(lines.size(), 4);
    // The label's position is scaled but its field's size is used as it is, since text is not
    // shrunk with the picture. Adding 0.5 before floor() rounds to whole pixels, halves upward.
    const QPointF centre(std::floor(label->x() + label->field()->width() / 2 + 0.5),
                         std::floor(label->y() + label->field()->height() / 2 + 0.5));
    // Scaled coordinates may differ in the last digits, hence the tolerance; the rounded centre
    // can be compared directly.
    const auto near = [](QPointF a, QPointF b) { return QLineF(a, b).length() < 1e-6; };
    QVERIFY(near(lines[0].p1(), at(s.snap)));
    QCOMPARE(lines[0].p2(), centre);
    // Vertical spine through the snap point, from one end's height to the other's.
    QVERIFY(near(lines[3].p1(), QPointF(at(s.snap).x(), at(*s.snap02).y())));
    QVERIFY(near(lines[3].p2(), QPointF(at(s.snap).x(), at(*s.snap01).y())));
}

void TestImageHotspots::erasesStrokesUnderLabel_data()
{
    QTest::addColumn<QString>("an");
    QTest::newRow("without icon") << QString();
    QTest::newRow("with icon") << QStringLiteral("clip.mp4");
}

void TestImageHotspots::erasesStrokesUnderLabel()
{
    QFETCH(QString, an);

    ContentFolder folder;
    Structure s = structure(QStringLiteral("01"), QStringLiteral("Femur"), QPointF(100, 100));
    s.an = an;
    write(folder, {.id = ID, .structures = {s}});
    Harness h(folder.path());
    QVERIFY(load(h, QStringLiteral("M"), ID, QStringLiteral("01")));
    const HotspotItem* item = h.image().hotspotItem(QStringLiteral("01"));
    const HotspotLabel* label = item->label();
    const TextField* field = label->field();
    // An icon widens the box from the field's width to that of the whole label; 3 is then added on
    // the right.
    const qreal width = (an.isEmpty() ? field->width() : label->width()) + 3;
    // The box begins 3 above the label and is 3 taller than the field, so its bottom meets the
    // field's bottom. A 40 x 20 field at (100, 50) without icon gives x 100 to 143 and y 47 to 70.
    QCOMPARE(item->leader()->eraseRect(),
             QRectF(label->x(), label->y() - 3, width, field->height() + 3));
    if (!an.isEmpty())
        QVERIFY(label->width() > field->width() + label->icon()->width());
    // The stroke to the label's centre shows only up to the box.
    QVERIFY(!item->leader()->shape().contains(item->leader()->lines().first().p2()));
    // A point 5% along the stroke is near the snap point, well away from the label, and must still
    // respond; otherwise an empty shape would pass the check before it.
    QVERIFY(item->leader()->shape().contains(item->leader()->lines().first().pointAt(0.05)));
}

void TestImageHotspots::revealsAndConcealsUnderThePointer_data()
{
    QTest::addColumn<bool>("allLabels");
    QTest::newRow("labels hidden") << false;
    QTest::newRow("all labels shown") << true;
}

void TestImageHotspots::revealsAndConcealsUnderThePointer()
{
    QFETCH(bool, allLabels);

    ContentFolder folder;
    write(folder,
          {.id = ID,
           .structures = {
               structure(QStringLiteral("01"), QStringLiteral("Ilium"), QPointF(100, 100)),
               structure(QStringLiteral("02"), QStringLiteral("Pubis"), QPointF(100, 400))}});
    Harness h(folder.path());
    Image& image = h.image();
    image.setShowAllLabels(allLabels);
    QVERIFY(load(h, QStringLiteral("M"), ID, QStringLiteral("01,02")));
    QGraphicsView& view = h.stage().main();
    const HotspotItem* item = image.hotspotItem(QStringLiteral("01"));
    // In self review the shape starts unlit even when all labels are shown: the flag governs
    // labels and leaders, not the tint.
    QCOMPARE(item->shapeItem()->alpha(), 0.0);
    QCOMPARE(item->label()->isVisible(), allLabels);

    TestSupport::hover(view, &image, shown(image, QPointF(120, 120)));
    QCOMPARE(item->shapeItem()->alpha(), 0.6);
    QVERIFY(item->label()->isVisible());
    QVERIFY(item->leader()->isVisible());
    QCOMPARE(image.hotspotItem(QStringLiteral("02"))->shapeItem()->alpha(), 0.0);

    // Far from both structures, so the pointer leaves the first without entering the second.
    TestSupport::hover(view, &image, shown(image, QPointF(700, 50)));
    QCOMPARE(item->shapeItem()->alpha(), 0.0);
    // The shape goes unlit by its alpha and is not hidden, because Qt sends no hover events to
    // hidden items and it could never be revealed again.
    QVERIFY(item->shapeItem()->isVisible());
    QCOMPARE(item->label()->isVisible(), allLabels);
    QCOMPARE(item->leader()->isVisible(), allLabels);

    // The label reveals its structure too.
    image.setShowAllLabels(true);
    // In the row with labels hidden, the flag set just before makes the label visible so that the
    // pointer can reach it.
    TestSupport::hover(view, item->label());
    QCOMPARE(item->shapeItem()->alpha(), 0.6);
}

void TestImageHotspots::hitTestsThePaintedArea()
{
    ContentFolder folder;
    Picture picture{.id = ID};
    Structure s = structure(QStringLiteral("01"), QStringLiteral("Patella"), QPointF(100, 100));
    s.shape = QRectF(100, 100, 200, 200);
    picture.structures << s;
    write(folder, picture);
    // A round structure in a square box: the box's corner is not the structure.
    QByteArray svg = artworkFile(picture);
    // The search text must match the fixture's output to the last decimal. Without a match the
    // file keeps its rectangle, and the corner check below fails because the corner would then be
    // hit.
    svg.replace("<rect data-name=\"hotspot\" x=\"100.00\" y=\"100.00\" width=\"200.00\" "
                "height=\"200.00\"",
                "<circle data-name=\"hotspot\" cx=\"200\" cy=\"200\" r=\"100\"");
    folder.write(QStringLiteral("images/A2031.svg"), svg);
    Harness h(folder.path());
    QVERIFY(load(h, QStringLiteral("M"), ID, QStringLiteral("01")));
    Image& image = h.image();
    QGraphicsView& view = h.stage().main();
    const HotspotItem* item = image.hotspotItem(QStringLiteral("01"));

    // (110, 110) is inside the box but about 127 from the centre at (200, 200), beyond the radius
    // of 100.
    TestSupport::hover(view, &image, shown(image, QPointF(110, 110)));
    QCOMPARE(item->shapeItem()->alpha(), 0.0);
    TestSupport::hover(view, &image, shown(image, QPointF(200, 200)));
    QCOMPARE(item->shapeItem()->alpha(), 0.6);
}

void TestImageHotspots::leaderAnswersAlongItsStroke()
{
    ContentFolder folder;
    Structure s = structure(QStringLiteral("01"), QStringLiteral("Sacrum"), QPointF(100, 100));
    // A label far down and to the right gives a long diagonal stroke, whose bounding box is mostly
    // empty.
    s.label = QPointF(600, 400);
    write(folder, {.id = ID, .structures = {s}});
    Harness h(folder.path());
    QVERIFY(load(h, QStringLiteral("M"), ID, QStringLiteral("01")));
    Image& image = h.image();
    // Makes the leader visible beforehand, since a hidden one would not answer the pointer
    // anywhere.
    image.setShowAllLabels(true);
    QGraphicsView& view = h.stage().main();
    const HotspotItem* item = image.hotspotItem(QStringLiteral("01"));
    const QLineF stroke = item->leader()->lines().first();

    // Inside the diagonal's box, far from the stroke.
    const QPointF off = stroke.pointAt(0.5) + QPointF(0, 60);
    // The miss is tried before the hit, while the shape has not yet been lit, so an alpha of 0
    // cannot come from a reveal that was undone.
    TestSupport::hover(view, item->leader(), off);
    QCOMPARE(item->shapeItem()->alpha(), 0.0);
    TestSupport::hover(view, item->leader(), stroke.pointAt(0.5));
    QCOMPARE(item->shapeItem()->alpha(), 0.6);
}

void TestImageHotspots::assessmentHighlightsWithoutLabels()
{
    ContentFolder folder;
    write(folder,
          {.id = ID,
           .structures = {
               structure(QStringLiteral("01"), QStringLiteral("Ilium"), QPointF(100, 100)),
               structure(QStringLiteral("02"), QStringLiteral("Pubis"), QPointF(100, 400))}});
    Harness h(folder.path());
    Image& image = h.image();
    QVERIFY(!image.hasHotspot());
    image.hideHotspot(); // nothing drawn yet: no effect, no crash
    QVERIFY(load(h, QStringLiteral("A"), ID, QStringLiteral("01"), true));
    QVERIFY(image.hasHotspot());
    HotspotItem* item = image.hotspotItem(QStringLiteral("01"));
    QVERIFY(item->isVisible());
    QCOMPARE(item->shapeItem()->alpha(), 0.6);
    // The leader points at the structure in question while the label, which would give its name
    // away, stays hidden.
    QVERIFY(!item->label()->isVisible());
    QVERIFY(item->leader()->isVisible());
    QVERIFY(!image.hotspotItem(QStringLiteral("02"))->isVisible());
    // The lit shape shows the hand; the label, never shown, does not.
    QCOMPARE(item->shapeItem()->cursor().shape(), Qt::PointingHandCursor);
    QVERIFY(!item->label()->hasCursor());

    // No pointer reactions in assessment mode.
    TestSupport::hover(h.stage().main(), &image, shown(image, QPointF(120, 120)));
    QVERIFY(!item->label()->isVisible());

    image.hideHotspot();
    QVERIFY(!item->isVisible());
    // The leader lives in its own layer and is not tied to the item's visibility, so hiding the
    // hotspot leaves the line on screen.
    QVERIFY(item->leader()->isVisible());
    image.showHotspot();
    QVERIFY(item->isVisible());

    image.reset();
    // Checked without a wait: reset() drops the hotspot at once.
    QVERIFY(!image.hasHotspot());
}

void TestImageHotspots::showAllLabelsRefreshesLoadedImage()
{
    ContentFolder folder;
    write(folder,
          {.id = ID,
           .structures = {
               structure(QStringLiteral("01"), QStringLiteral("Ilium"), QPointF(100, 100)),
               structure(QStringLiteral("02"), QStringLiteral("Pubis"), QPointF(100, 400))}});
    Harness h(folder.path());
    Image& image = h.image();
    QVERIFY(load(h, QStringLiteral("M"), ID, QStringLiteral("01")));
    const HotspotItem* drawn = image.hotspotItem(QStringLiteral("01"));
    const HotspotItem* omitted = image.hotspotItem(QStringLiteral("02"));

    image.setShowAllLabels(true);
    QVERIFY(drawn->label()->isVisible());
    QVERIFY(drawn->leader()->isVisible());
    // The flag applies to listed structures; one that is left out stays hidden whatever its value.
    QVERIFY(!omitted->isVisible());
    image.setShowAllLabels(false);
    QVERIFY(!drawn->label()->isVisible());
    QVERIFY(!drawn->leader()->isVisible());

    // The flag lasts across loads of the same view.
    image.setShowAllLabels(true);
    image.loadImg(0);
    QVERIFY(h.waitForEnable());
    QVERIFY(image.showAllLabels());
    // Looked up afresh by id, because the second load may have replaced the items that the earlier
    // pointers refer to.
    QVERIFY(image.hotspotItem(QStringLiteral("01"))->label()->isVisible());
}

// Supplies main() and runs the slots above. As the class is defined in this source file, its
// generated meta-object code has to be included after it, or the program would not link.
QTEST_MAIN(TestImageHotspots)
#include "tst_image_hotspots.moc"
