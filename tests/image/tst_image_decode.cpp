#include "ImageFixture.h"
#include "app/Osmira3.h"
#include "artwork/Artwork.h"
#include "artwork/ArtworkLoader.h"
#include "artwork/ArtworkPicture.h"
#include "image/ArtworkPartItem.h"
#include "image/Image.h"
#include "util/Clock.h"
#include "widgets/PreparedPicture.h"

#include <QBuffer>
#include <QGraphicsRectItem>
#include <QGraphicsScene>
#include <QGraphicsView>
#include <QPainter>
#include <QSemaphore>
#include <QSignalSpy>
#include <QTest>
#include <QThreadPool>

using namespace ImageFixture;

namespace {

const QString FIRST = QStringLiteral("A2031");
const QString SECOND = QStringLiteral("A2032");
constexpr QSize PHOTOGRAPH{1600, 1200};

// Detail down to single pixels, which a reduced decode cannot keep; `phase` makes another one.
QByteArray detailedJpeg(int phase)
{
    QImage image(PHOTOGRAPH, QImage::Format_RGB32);
    for (int y = 0; y < image.height(); ++y) {
        auto* line = reinterpret_cast<QRgb*>(image.scanLine(y));
        for (int x = 0; x < image.width(); ++x) {
            const int fine = ((x + phase) % 3 == 0 || y % 4 == 0) ? 220 : 40;
            line[x] = qRgb(fine, (x / 7 + y / 5 + phase) % 2 ? 180 : 60, (x * y + phase) % 251);
        }
    }
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    image.save(&buffer, "JPG", 95);
    return bytes;
}

// Mean difference per channel of two pictures of one size.
double meanDifference(const QImage& a, const QImage& b)
{
    double sum = 0;
    for (int y = 0; y < a.height(); ++y) {
        for (int x = 0; x < a.width(); ++x) {
            const QRgb p = a.pixel(x, y);
            const QRgb q = b.pixel(x, y);
            sum += std::abs(qRed(p) - qRed(q)) + std::abs(qGreen(p) - qGreen(q)) +
                   std::abs(qBlue(p) - qBlue(q));
        }
    }
    return sum / (3.0 * a.width() * a.height());
}

class DecodeHarness
{
public:
    DecodeHarness()
    {
        for (const auto& [id, phase] : {std::pair{FIRST, 0}, {SECOND, 1}}) {
            write(m_folder, Picture{.id = id, .size = PHOTOGRAPH});
            m_jpegs.append(detailedJpeg(phase));
            m_folder.write(QStringLiteral("images/%1.jpg").arg(id), m_jpegs.constLast());
        }
        m_harness = std::make_unique<Harness>(m_folder.path());
        image().setDataSr(record(QStringLiteral("A")),
                          selfReviewSet({{FIRST, QString()}, {SECOND, QString()}}));
    }

    // A failed check must not leave the pool waiting on the gate.
    ~DecodeHarness() { release(); }

    Image& image() const { return m_harness->image(); }
    const QByteArray& jpeg(int index) const { return m_jpegs[index]; }
    QGraphicsView& view() const { return m_harness->stage().main(); }

    bool load(int index)
    {
        image().loadImg(index);
        return waitForEnable();
    }
    bool waitForEnable() { return m_harness->waitForEnable(); }

    // The middle of the image area as the window shows it.
    QRect middle() const
    {
        const QRectF area = image().mapRectToScene(image().boundingRect());
        const QPoint centre = view().mapFromScene(area.center());
        return QRect(centre - QPoint(120, 90), QSize(240, 180));
    }

    QImage shown() const
    {
        return view().viewport()->grab(middle()).toImage().convertToFormat(QImage::Format_RGB32);
    }

    ArtworkPartItem* photo() const
    {
        for (QGraphicsItem* item : view().scene()->items()) {
            if (auto* part = qgraphicsitem_cast<ArtworkPartItem*>(item);
                part && part->item().name == u"photo")
                return part;
        }
        return nullptr;
    }

    // The picture drawn in the middle of the window where the photograph stands now.
    QImage drawn(const QImage& picture) const
    {
        const ArtworkPartItem* photo = this->photo();
        QImage out(middle().size(), QImage::Format_RGB32);
        out.fill(Qt::black);
        if (!photo)
            return out;
        QPainter painter(&out);
        painter.setRenderHint(QPainter::SmoothPixmapTransform);
        painter.translate(-middle().topLeft());
        painter.setTransform(photo->deviceTransform(view().viewportTransform()), true);
        painter.drawImage(QRectF(QPointF(0, 0), PHOTOGRAPH), picture);
        return out;
    }

    // Holds the sharpener's workers until release().
    void holdDecodes()
    {
        m_pool.setMaxThreadCount(1);
        image().sharpener().setThreadPool(&m_pool);
        m_pool.start([this] { m_gate.acquire(); });
        m_held = true;
    }
    void release()
    {
        if (std::exchange(m_held, false))
            m_gate.release();
    }

private:
    ContentFolder m_folder;
    QList<QByteArray> m_jpegs;
    QSemaphore m_gate;
    bool m_held = false;
    QThreadPool m_pool;
    std::unique_ptr<Harness> m_harness;
};

// A photograph at a fractional place and size in its artwork, beside a vector part.
std::shared_ptr<const Artwork> loadPhotograph(const ContentFolder& folder)
{
    folder.write(QStringLiteral("images/P1.jpg"), detailedJpeg(0));
    folder.write(
        QStringLiteral("images/P1.svg"),
        R"(<svg xmlns="http://www.w3.org/2000/svg" xmlns:xlink="http://www.w3.org/1999/xlink")"
        R"( viewBox="0 0 300 200" width="300" height="200">)"
        R"(<image id="photo" x="3.3" y="2.7" width="290.5" height="190.25")"
        R"( preserveAspectRatio="none" xlink:href="P1.jpg"/>)"
        R"(<g id="decor"><rect x="0" y="0" width="20" height="20" fill="#ff0000"/></g>)"
        R"(</svg>)");
    ArtworkLoader loader;
    std::shared_ptr<const Artwork> artwork;
    QObject::connect(&loader, &ArtworkLoader::loaded, &loader,
                     [&](const std::shared_ptr<const Artwork>& loaded) { artwork = loaded; });
    loader.load(folder.filePath(QStringLiteral("images/P1.svg")), folder.path());
    TestSupport::waitFor([&] { return artwork != nullptr; });
    return artwork;
}

// One part of an artwork in a holder placed and scaled off the pixel grid.
struct PartScene
{
    PartScene(const std::shared_ptr<const Artwork>& artwork, const QString& name)
    {
        holder->setPen(Qt::NoPen);
        holder->setPos(10.25, 7.5);
        holder->setTransform(QTransform::fromScale(0.77, 0.77));
        scene.addItem(holder);
        part = new ArtworkPartItem(artwork, artwork->indexOf(name), holder);
    }

    // The scene painted on white, at a scale.
    QImage paint(qreal scale)
    {
        QImage frame(QSize(260, 180) * scale, QImage::Format_ARGB32_Premultiplied);
        frame.fill(Qt::white);
        QPainter painter(&frame);
        scene.render(&painter, QRectF(QPointF(), frame.size()), scene.sceneRect());
        return frame;
    }

    QGraphicsScene scene{0, 0, 260, 180};
    QGraphicsRectItem* holder = new QGraphicsRectItem(0, 0, 1, 1);
    ArtworkPartItem* part = nullptr;
};

} // namespace

class TestImageDecode : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void initTestCase() { Clock::setSpeed(0); }

    void firstViewIsDecodedForTheArea();
    void zoomPastTheFirstDecodeShowsTheFullPicture();
    void zoomOutWhileDecodingKeepsTheFirstPicture();
    void nextImageWhileDecodingShowsOnlyItsOwn();
    void firstFrameShowsThePhotographDrawnAhead();
    void photographDrawnAheadKeepsThePixels_data();
    void photographDrawnAheadKeepsThePixels();
    void onlyPicturesAreDrawnAhead();
};

// 1600 x 1200 fitted into the 742 x 538 area is shown at 717.3 x 538: the largest reduction that
// still covers it is 4/8.
void TestImageDecode::firstViewIsDecodedForTheArea()
{
    DecodeHarness h;
    QVERIFY(h.load(0));
    Image& image = h.image();
    QCOMPARE(QSizeF(image.imageWidth(), image.imageHeight()), QSizeF(742, 538));
    QCOMPARE(image.artwork()->photograph().size(), QSize(800, 600));
    QVERIFY(qAbs(image.artworkRect().width() - 1600 * 538.0 / 1200) < 0.5);
    QVERIFY(!image.sharpener().isDecoding());
}

// A step in goes past 4/8 of the picture's size (down, 538 / 1200 + 0.114): the full decode
// then shows what a full decode drawn there shows.
void TestImageDecode::zoomPastTheFirstDecodeShowsTheFullPicture()
{
    DecodeHarness h;
    QVERIFY(h.load(0));
    Image& image = h.image();
    QSignalSpy settled(&image.sharpener(), &PictureSharpener::settled);
    const QImage full = ArtworkPicture::decode(h.jpeg(0));

    QVERIFY(!image.sharpener().isDecoding());
    image.zoomByButton(false, false);
    QVERIFY(image.sharpener().isDecoding());
    image.zoomByButton(false, false);
    const double coarse = meanDifference(h.shown(), h.drawn(full));
    QVERIFY(settled.wait());
    QCOMPARE(image.artwork()->photograph(), full);
    const double sharp = meanDifference(h.shown(), h.drawn(full));
    QVERIFY2(sharp < 1.5, qPrintable(QString::number(sharp)));
    QVERIFY2(coarse > 4 * sharp + 3, qPrintable(QStringLiteral("%1 %2").arg(coarse).arg(sharp)));
}

// While the full decode is held back the first one is shown scaled up; zoomed back out within
// it before the decode ends, the late decode is dropped and the first one is drawn at the new
// scale. Zooming in again asks for it again.
void TestImageDecode::zoomOutWhileDecodingKeepsTheFirstPicture()
{
    DecodeHarness h;
    QVERIFY(h.load(0));
    Image& image = h.image();
    const QImage first = image.artwork()->photograph();
    h.holdDecodes();
    QSignalSpy settled(&image.sharpener(), &PictureSharpener::settled);
    QSignalSpy sharpened(&image.sharpener(), &PictureSharpener::sharpened);

    image.zoomByButton(false, false);
    image.zoomByButton(false, false);
    QVERIFY(image.sharpener().isDecoding());
    QVERIFY(meanDifference(h.shown(), h.drawn(first)) < 1.5);
    image.zoomByButton(true, false);
    image.zoomByButton(true, false);
    h.release();
    QVERIFY(settled.wait());
    QCOMPARE(sharpened.count(), 0);
    QCOMPARE(image.artwork()->photograph(), first);
    QVERIFY(meanDifference(h.shown(), h.drawn(first)) < 1.5);

    image.zoomByButton(false, false);
    image.zoomByButton(false, false);
    QVERIFY(settled.wait());
    QCOMPARE(sharpened.count(), 1);
    QCOMPARE(image.artwork()->photograph().size(), PHOTOGRAPH);
}

// A decode for the first image that ends once the view shows the second is never put in.
void TestImageDecode::nextImageWhileDecodingShowsOnlyItsOwn()
{
    DecodeHarness h;
    QVERIFY(h.load(0));
    Image& image = h.image();
    h.holdDecodes();
    image.zoomByButton(false, false);
    image.zoomByButton(false, false);
    QVERIFY(image.sharpener().isDecoding());
    QVERIFY(h.load(1));
    const QImage second = ArtworkPicture::decodeToShow(h.jpeg(1), QSizeF(742, 538)).image;
    QCOMPARE(image.artwork()->photograph(), second);
    QSignalSpy settled(&image.sharpener(), &PictureSharpener::settled);
    // The second image's own decode runs after the first's on the one worker: when it has
    // ended, the first's answer has come too.
    image.zoomByButton(false, false);
    image.zoomByButton(false, false);
    h.release();
    QVERIFY(settled.wait());
    QCOMPARE(image.artwork()->photograph(), ArtworkPicture::decode(h.jpeg(1)));
    QVERIFY(meanDifference(h.shown(), h.drawn(ArtworkPicture::decode(h.jpeg(1)))) < 1.5);
}

// When the photograph is decoded by the time the artwork is placed, the window's first frame
// shows the photograph a worker drew for it meanwhile.
void TestImageDecode::firstFrameShowsThePhotographDrawnAhead()
{
    DecodeHarness h;
    h.image().loadImg(0);
    // Every read and decode ends before the view hears of any.
    QVERIFY(QThreadPool::globalInstance()->waitForDone(10000));
    QVERIFY(h.waitForEnable());
    const QImage first = h.shown();
    QVERIFY(h.photo());
    QCOMPARE(h.photo()->preparedUses(), 1);
    QVERIFY(meanDifference(first, h.drawn(h.image().artwork()->photograph())) < 1.5);
}

// The photograph drawn ahead for the expected transform is shown by a paint whose transform
// differs from it by whole pixels at most, and any other paint draws it itself; either way the
// frame is the one drawing it then gives, whatever the opacity.
void TestImageDecode::photographDrawnAheadKeepsThePixels_data()
{
    QTest::addColumn<QPointF>("move");
    QTest::addColumn<qreal>("scale");
    QTest::addColumn<qreal>("opacity");
    QTest::addColumn<int>("preparedUses");

    QTest::newRow("as expected") << QPointF() << 1.0 << 1.0 << 1;
    QTest::newRow("moved by whole pixels") << QPointF(3, -2) << 1.0 << 1.0 << 1;
    QTest::newRow("painted while fading in") << QPointF() << 1.0 << 0.4 << 1;
    QTest::newRow("moved by half a pixel") << QPointF(0.5, 0) << 1.0 << 1.0 << 0;
    QTest::newRow("scaled") << QPointF() << 2.0 << 1.0 << 0;
}

void TestImageDecode::photographDrawnAheadKeepsThePixels()
{
    QFETCH(QPointF, move);
    QFETCH(qreal, scale);
    QFETCH(qreal, opacity);
    QFETCH(int, preparedUses);

    ContentFolder folder;
    const std::shared_ptr<const Artwork> artwork = loadPhotograph(folder);
    QVERIFY(artwork);
    PartScene ahead(artwork, QStringLiteral("photo"));
    const auto prepared =
        ArtworkPartItem::prepare(*artwork, ahead.part->itemIndex(), ahead.holder->sceneTransform());
    QVERIFY(prepared);
    QTRY_VERIFY(prepared->composed());
    ahead.part->setPrepared(prepared);
    PartScene plain(artwork, QStringLiteral("photo"));
    for (PartScene* s : {&ahead, &plain}) {
        s->holder->moveBy(move.x(), move.y());
        s->holder->setOpacity(opacity);
    }

    const QImage frame = ahead.paint(scale);
    QCOMPARE(ahead.part->preparedUses(), preparedUses);
    const QImage expected = plain.paint(scale);
    // The photograph shows: the comparison is not of two blank frames.
    QVERIFY(expected.pixelColor(QPoint(130, 90) * scale) != QColor(Qt::white));
    QCOMPARE(frame, expected);
}

// A part the renderer draws is drawn at its paint, and so is a photograph too large to hold or
// placed beyond any device.
void TestImageDecode::onlyPicturesAreDrawnAhead()
{
    ContentFolder folder;
    const std::shared_ptr<const Artwork> artwork = loadPhotograph(folder);
    QVERIFY(artwork);
    const qsizetype photo = artwork->indexOf(QStringLiteral("photo"));
    const qsizetype decor = artwork->indexOf(QStringLiteral("decor"));
    QVERIFY(!ArtworkPartItem::prepare(*artwork, decor, QTransform()));
    QVERIFY(!ArtworkPartItem::prepare(*artwork, photo, QTransform::fromScale(100, 100)));
    QVERIFY(!ArtworkPartItem::prepare(*artwork, photo, QTransform::fromTranslate(1e12, 0)));
    const auto shown = ArtworkPartItem::prepare(*artwork, photo, QTransform::fromScale(2, 2));
    QVERIFY(shown);
    QTRY_VERIFY(shown->composed());
}

QTEST_MAIN(TestImageDecode)
#include "tst_image_decode.moc"
