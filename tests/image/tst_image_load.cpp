/*
 * Drives the Image view through complete loads from files on disk and checks what it then shows:
 * artwork position, texts, colours, errors, inset, progress bar and fades. A typical test writes
 * data and artwork into a ContentFolder, builds a Harness on it, hands the view a set through
 * setDataSr or setDataQz, calls loadImg with an index into that set, waits for the enable signal
 * and then looks up child items by name. Tests about the order of answers install a ReadGate in
 * FileLoader first, which keeps chosen reads pending while the rest go through. The clock speed is
 * shared by the whole run: it is 0 except in the fade test, which sets it to 1 and back.
 */
#include "ImageFixture.h"
#include "PaintEventCounter.h"
#include "app/Osmira3.h"
#include "artwork/Artwork.h"
#include "assets/Asset.h"
#include "image/ArtworkPartItem.h"
#include "image/Image.h"
#include "image/ProgressIndicator.h"
#include "util/Clock.h"
#include "util/FileLoader.h"
#include "util/TextField.h"

#include <QElapsedTimer>
#include <QGraphicsRectItem>
#include <QGraphicsScene>
#include <QMutex>
#include <QPainter>
#include <QTest>
#include <QTextCursor>
#include <QTextDocument>
#include <QThread>
#include <QThreadPool>
#include <atomic>
#include <sys/stat.h>

using namespace ImageFixture;
using TestSupport::findView;
using TestSupport::textColor;

namespace {

// The module passed to record() is chosen apart from this id, so several tests show an A2031 image
// in module M.
const QString ID = QStringLiteral("A2031");

QString plainText(const TextField* field)
{
    return field->document()->toPlainText();
}

// Source and target rectangles are equal, so a scene coordinate is also the pixel position in the
// returned image. Callers can sample it with mapToScene. The magenta fill makes places the scene
// leaves unpainted differ from the black and white backgrounds under test.
QImage renderScene(TestSupport::TestStage& stage)
{
    QImage out(stage.main().viewport()->size(), QImage::Format_RGB32);
    out.fill(Qt::magenta);
    QPainter painter(&out);
    stage.main().scene()->render(&painter, QRectF(out.rect()), QRectF(out.rect()));
    return out;
}

// Lists every file read and holds the reads of paths that contain `held` until released.
class ReadGate
{
public:
    // The hook captures the shared state and not the gate itself, so a worker that is still inside
    // the hook when the gate is destroyed keeps a valid mutex and flag.
    explicit ReadGate(const QString& held)
        : m_state(std::make_shared<State>())
    {
        m_state->held = held;
        FileLoader::setReadGate([state = m_state](const QString& path) {
            {
                // The lock ends with this inner block, before the wait below. Held any longer, it
                // would block wasRead() and the hook calls of other files for as long as one read
                // is kept back.
                const QMutexLocker lock(&state->mutex);
                state->reads << path;
            }
            // The path is listed before the wait, so wasRead() is true for a read that is still
            // held: it says that the read was asked for, not that it is done. The match is by
            // substring, so "/data/" holds whatever lies in that folder.
            while (path.contains(state->held) && !state->released.load())
                QThread::msleep(1);
        });
    }
    // Releasing comes first so that a held worker can leave its loop. This also covers a failed
    // QVERIFY, which returns from the test before its own release() call. Tests declare the gate
    // after the Harness, so it is destroyed before the view's surroundings are.
    ~ReadGate()
    {
        release();
        FileLoader::setReadGate(nullptr);
    }
    // A copy would share the state, and its destructor would release the read and remove the hook
    // while the first gate is still in use.
    ReadGate(const ReadGate&) = delete;
    ReadGate& operator=(const ReadGate&) = delete;

    // One way: nothing sets the flag back, so later reads of matching paths pass straight through.
    void release() { m_state->released.store(true); }
    // Compares the end of the path, unlike the hold, which matches anywhere. "images/A2031.svg"
    // therefore matches whatever temporary folder stands in front of it.
    bool wasRead(const QString& part) const
    {
        const QMutexLocker lock(&m_state->mutex);
        return std::any_of(m_state->reads.cbegin(), m_state->reads.cend(),
                           [&part](const QString& path) { return path.endsWith(part); });
    }

private:
    // `held` is set before the hook is installed and is just read afterwards, so it needs no lock.
    // `reads` is appended to by the hook and scanned by the test, and both take the mutex for it.
    struct State
    {
        QString held;
        std::atomic_bool released = false;
        QMutex mutex;
        QStringList reads;
    };
    std::shared_ptr<State> m_state;
};

// Every worker but the one held at the gate is done.
bool onlyTheHeldReadRuns()
{
    // The count must be exactly 1, the held worker. It can also be 1 before the other reads have
    // started, so callers first wait until the gate has seen the paths they expect.
    return TestSupport::waitFor(
        [] { return QThreadPool::globalInstance()->activeThreadCount() == 1; });
}

// Looks exactly three levels below the view, through layer and holder to the item, and returns the
// first ArtworkPartItem there, or null when the holder has none. An extra item level in between
// would make it find nothing.
const ArtworkPartItem* photographOf(const Image& image)
{
    const QList<QGraphicsItem*> items = image.childItems();
    for (QGraphicsItem* layer : items) {
        for (QGraphicsItem* holder : layer->childItems()) {
            for (QGraphicsItem* item : holder->childItems()) {
                if (const auto* part = qgraphicsitem_cast<const ArtworkPartItem*>(item))
                    return part;
            }
        }
    }
    return nullptr;
}

} // namespace

// Qt Test runs the private slots in the order declared, after initTestCase, and takes the rows for
// a test from the slot of the same name ending in _data. Each test makes its own folder and
// Harness, so a new test can go anywhere in the list as long as it leaves the clock speed at 0 and
// no read gate behind.
class TestImageLoad : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void initTestCase() { Clock::setSpeed(0); }

    void fitsArtworkIntoImageArea_data();
    void fitsArtworkIntoImageArea();
    void coloursFollowModuleAndWhiteBackgroundImages_data();
    void coloursFollowModuleAndWhiteBackgroundImages();
    void placesCaptionBesideMagnification_data();
    void placesCaptionBesideMagnification();
    void showsErrorTextsAndEnablesOnce_data();
    void showsErrorTextsAndEnablesOnce();
    void ignoresAnswersOfAnEarlierLoad();
    void readsTheArtworkWhileTheDataFileIsOnItsWay();
    void endsAsTheDataFileSaysWhicheverReadAnswersFirst_data();
    void endsAsTheDataFileSaysWhicheverReadAnswersFirst();
    void aViewDroppedWhileItsPictureDecodesHearsNothing();
    void aListenerMayDropTheViewOnEnableButtons();
    void drawsThePhotographStraightUntilItIsDrawnWholeAgain();
    void assessmentModeLeavesTextsEmpty();
    void requestsADistinctArtworkAddressPerLoad();
    void placesOrientationInset_data();
    void placesOrientationInset();
    void showsInsetOnlyWhenAsked();
    void skeletonRegionsAndRotationButtonFollowTheEntryContext();
    void resetDropsArtworkButKeepsTexts();
    void progressBarFollowsTheBytesLoaded();
    void fadesInFromItsCreation();
};

void TestImageLoad::fitsArtworkIntoImageArea_data()
{
    QTest::addColumn<QSize>("artwork");
    QTest::addColumn<int>("stageWidth");
    QTest::addColumn<QRectF>("shown");

    // Width is the limit: 742 / 800 = 0.9275, and 400 * 0.9275 = 371, which is less than the 538
    // available.
    QTest::newRow("2:1 fills the width") << QSize(800, 400) << 1024 << QRectF(0, 0, 742, 371);
    // Height is the limit: 538 / 800 = 0.6725, and 600 * 0.6725 = 403.5. At a stage width of 1024
    // the artwork stays at x 0 although there is room beside it; one pixel more, in the rows
    // below, brings in the shift.
    QTest::newRow("3:4 fills the height") << QSize(600, 800) << 1024 << QRectF(0, 0, 403.5, 538);
    // The shift stops at the right edge of the image area: nothing of the artwork is cut off.
    QTest::newRow("wider stage, no room to shift")
        << QSize(800, 400) << 1025 << QRectF(0, 0, 743, 371.5);
    // The artwork is 538 * 4 / 3 = 717.33 wide in an area of 743, so 25.67 is left, and the shift
    // of 150 is cut down to that.
    QTest::newRow("wider stage, room for part of the shift")
        << QSize(800, 600) << 1025 << QRectF(743 - 538 * 4 / 3.0, 0, 538 * 4 / 3.0, 538);
    // 743 - 403.5 leaves 339.5, enough for the full shift of 150.
    QTest::newRow("3:4 on a wider stage") << QSize(600, 800) << 1025 << QRectF(150, 0, 403.5, 538);
}

void TestImageLoad::fitsArtworkIntoImageArea()
{
    QFETCH(QSize, artwork);
    QFETCH(int, stageWidth);
    QFETCH(QRectF, shown);

    ContentFolder folder;
    write(folder, {.id = ID, .size = artwork});
    Harness h(folder.path(), {stageWidth, 768});
    Image& image = h.image();
    // The rows are worked out from this height. If it changes, this check fails first and points
    // at the cause.
    QCOMPARE(image.imageHeight(), 538.0);
    image.setDataSr(record(QStringLiteral("M")), selfReviewSet({{ID, QString()}}));
    image.loadImg(0);
    QVERIFY(h.waitForEnable());

    const QRectF rect = image.artworkRect();
    // Compared with a tolerance because values such as 538 * 4 / 3 have no exact binary form and
    // pass through item transforms on the way here.
    QVERIFY2(qAbs(rect.x() - shown.x()) < 0.01, qPrintable(QString::number(rect.x())));
    QCOMPARE(rect.y(), shown.y());
    QVERIFY2(qAbs(rect.width() - shown.width()) < 0.01, qPrintable(QString::number(rect.width())));
    QVERIFY2(qAbs(rect.height() - shown.height()) < 0.01,
             qPrintable(QString::number(rect.height())));
    // The holder was stretched to the view's width: the image area and the border's overhang.
    QCOMPARE(image.referenceWidth(), image.imageWidth() + 2);
    // The two factors have different bases: the horizontal one refers to the view's width, the
    // vertical one to the artwork's own height. For the 800 x 400 row they are 742 / 744, about
    // 0.997, and 371 / 400 = 0.9275, so one cannot stand in for the other.
    QCOMPARE(image.scaleX(), shown.width() / image.referenceWidth());
    QCOMPARE(image.scaleY(), shown.height() / artwork.height());
    QVERIFY(!findView<ProgressIndicator>(&image, QStringLiteral("progress_mc"))->isVisible());
}

void TestImageLoad::coloursFollowModuleAndWhiteBackgroundImages_data()
{
    QTest::addColumn<QString>("module");
    QTest::addColumn<QString>("id");
    QTest::addColumn<QColor>("background");
    QTest::addColumn<QColor>("caption");
    QTest::addColumn<QColor>("magnification");

    const QColor grey(0xCCCCCC);
    const QColor red(0x993333);
    QTest::newRow("module A") << "A"
                              << "A2031" << QColor(Qt::black) << grey << grey;
    QTest::newRow("same set elsewhere") << "M"
                                        << "A2031" << QColor(Qt::white) << red << red;
    // The row that tells the two text colours apart: the caption turns red with the white
    // background, while the magnification keeps the grey of module A.
    QTest::newRow("A3200 in module A") << "A"
                                       << "A3200" << QColor(Qt::white) << red << grey;
    QTest::newRow("module H") << "H"
                              << "H2105" << QColor(Qt::white) << red << red;
}

void TestImageLoad::coloursFollowModuleAndWhiteBackgroundImages()
{
    QFETCH(QString, module);
    QFETCH(QString, id);
    QFETCH(QColor, background);
    QFETCH(QColor, caption);
    QFETCH(QColor, magnification);

    ContentFolder folder;
    // 4:3 in a 742 x 538 area leaves a strip of background on the right.
    write(folder, {.id = id, .size = {800, 600}, .mag = QStringLiteral("400x")});
    Harness h(folder.path());
    Image& image = h.image();
    image.setDataSr(record(module), selfReviewSet({{id, QString()}}));
    image.loadImg(0);
    QVERIFY(h.waitForEnable());

    // QColor::rgb() carries the alpha in its top byte, so white is 0xFFFFFFFF. The mask brings it
    // down to the plain 0xFFFFFF that the view reports.
    QCOMPARE(image.backgroundColor(), background.rgb() & 0xFFFFFF);
    QCOMPARE(textColor(findView<TextField>(&image, QStringLiteral("caption_tf"))), caption);
    QCOMPARE(textColor(findView<TextField>(&image, QStringLiteral("mag_tf"))), magnification);
    const QImage shot = renderScene(h.stage());
    // At 538 high a 4:3 image is 717.33 wide, so x 735 lies between the artwork's edge and the
    // area's end at 742. Reading the pixel checks that the background is really painted, beyond
    // what backgroundColor() reports.
    const QPoint strip = image.mapToScene(QPointF(735, 300)).toPoint();
    QCOMPARE(QColor(shot.pixel(strip)), background);
}

void TestImageLoad::placesCaptionBesideMagnification_data()
{
    QTest::addColumn<QString>("module");
    QTest::addColumn<bool>("besideMagnification");

    QTest::newRow("module H") << "H" << true;
    QTest::newRow("module A") << "A" << false;
}

void TestImageLoad::placesCaptionBesideMagnification()
{
    QFETCH(QString, module);
    QFETCH(bool, besideMagnification);

    ContentFolder folder;
    const QString id = module + QStringLiteral("2105");
    write(folder,
          {.id = id, .cap = QStringLiteral("Simple squamous"), .mag = QStringLiteral("400x")});
    Harness h(folder.path());
    Image& image = h.image();
    image.setDataSr(record(module), selfReviewSet({{id, QString()}}));
    image.loadImg(0);
    QVERIFY(h.waitForEnable());

    const TextField* cap = findView<TextField>(&image, QStringLiteral("caption_tf"));
    const TextField* mag = findView<TextField>(&image, QStringLiteral("mag_tf"));
    // Makes sure that the magnification has text and a real width. Around an empty field the
    // position checks below would prove little.
    QVERIFY(mag->width() > 10);
    // The view's width: the image area and 2 for the border, so 744 for an area of 742. Right
    // margins are measured from here, which puts the magnification's right edge at 736.
    const qreal r = image.imageWidth() + 2;
    QCOMPARE(cap->y(), 5.0);
    QCOMPARE(mag->y(), 5.0);
    QCOMPARE(mag->x() + mag->width(), r - 8);
    // In module H the caption gives way and stops 8 before the magnification's left edge; in
    // module A it runs to the common right margin.
    const qreal captionEnd = besideMagnification ? mag->x() - 8 : r - 8;
    QCOMPARE(cap->x() + cap->width(), captionEnd);
}

void TestImageLoad::showsErrorTextsAndEnablesOnce_data()
{
    QTest::addColumn<QString>("entryImage");
    QTest::addColumn<bool>("withData");
    QTest::addColumn<QString>("error");
    QTest::addColumn<bool>("captionShown");
    QTest::addColumn<bool>("dataIsPipe");

    // An empty id is an error of its own, found without reading a file.
    QTest::newRow("no image id") << QString() << false
                                 << "Error: no image ID received; fix activity XML file." << false
                                 << false;
    QTest::newRow("missing data file")
        << ID << false << "Error: image data file \"{path}data/A2031.xml\" is missing." << false
        << false;
    // The one row that shows a caption: its data file was read, and the caption comes from there,
    // before the artwork turned out to be missing.
    QTest::newRow("missing artwork")
        << ID << true << "Error: image \"A2031\" is missing." << true << false;
    // The path exists here but is no regular file. A blocking open for reading would wait for a
    // writer that does not come, so the view has to report the file as missing for the test to
    // finish.
    QTest::newRow("named pipe for the data file")
        << ID << false << "Error: image data file \"{path}data/A2031.xml\" is missing." << false
        << true;
}

void TestImageLoad::showsErrorTextsAndEnablesOnce()
{
    QFETCH(QString, entryImage);
    QFETCH(bool, withData);
    QFETCH(QString, error);
    QFETCH(bool, captionShown);
    QFETCH(bool, dataIsPipe);

    ContentFolder folder;
    if (withData)
        folder.write(QStringLiteral("data/A2031.xml"), dataFile({.id = ID}));
    if (dataIsPipe) {
        // mkfifo creates no folders. Writing a neighbour file first brings the data folder into
        // being.
        folder.write(QStringLiteral("data/other.xml"), {});
        QVERIFY(::mkfifo(QFile::encodeName(folder.filePath(QStringLiteral("data/A2031.xml"))),
                         0600) == 0);
    }
    Harness h(folder.path());
    Image& image = h.image();
    image.setDataSr(record(QStringLiteral("M")), selfReviewSet({{entryImage, QString()}}));
    image.loadImg(0);
    QCOMPARE(h.enableCount(), 0); // never inside the call
    QVERIFY(h.waitForEnable());
    // Gives a second enable signal time to arrive, so that the count below means exactly once and
    // not just at least once.
    Harness::settle();

    QCOMPARE(h.enableCount(), 1);
    QVERIFY(findView<TextField>(&image, QStringLiteral("error_tf"))->isVisible());
    // The rows hold {path} as a placeholder because the content path is known at run time, once
    // the folder exists.
    QCOMPARE(plainText(findView<TextField>(&image, QStringLiteral("error_tf"))),
             QString(error).replace(QStringLiteral("{path}"), Osmira3::path()));
    QVERIFY(!findView<ProgressIndicator>(&image, QStringLiteral("progress_mc"))->isVisible());
    QVERIFY(!image.artwork());
    QCOMPARE(!plainText(findView<TextField>(&image, QStringLiteral("caption_tf"))).isEmpty(),
             captionShown);

    // The view takes a new load after a failure.
    if (dataIsPipe)
        QVERIFY(QFile::remove(folder.filePath(QStringLiteral("data/A2031.xml"))));
    // The pipe has to be removed before this write: opening a pipe for writing blocks until
    // someone reads from it.
    write(folder, {.id = ID});
    image.setDataSr(record(QStringLiteral("M")), selfReviewSet({{ID, QString()}}));
    image.loadImg(0);
    QVERIFY(h.waitForEnable());
    QVERIFY(image.artwork());
    QVERIFY(!findView<TextField>(&image, QStringLiteral("error_tf"))->isVisible());
}

// The two images differ in shape, 800 x 400 against 600 x 800, so naturalSize() tells which load
// won.
void TestImageLoad::ignoresAnswersOfAnEarlierLoad()
{
    ContentFolder folder;
    write(folder, {.id = QStringLiteral("M1001"), .size = {800, 400}});
    write(folder, {.id = QStringLiteral("M1002"), .size = {600, 800}});
    Harness h(folder.path());
    Image& image = h.image();
    image.setDataSr(record(QStringLiteral("M")),
                    selfReviewSet({{QStringLiteral("M1001"), QString()},
                                   {QStringLiteral("M1002"), QString()}}));

    // Superseded while its data file is on the way.
    image.loadImg(0);
    // No events are handled between the two calls, so the first load cannot have delivered an
    // answer yet. It must end without a signal, which leaves a count of 1 for both calls together.
    image.loadImg(1);
    QVERIFY(h.waitForEnable());
    Harness::settle();
    QCOMPARE(h.enableCount(), 1);
    QCOMPARE(image.artwork()->naturalSize(), QSizeF(600, 800));

    // Superseded while its artwork is on the way.
    image.loadImg(0);
    // The address naming M1001 shows that this load has got as far as asking for its artwork, a
    // later stage than in the first half of the test.
    QVERIFY(TestSupport::waitFor([&] { return image.artworkAddress().contains(u"M1001"); }));
    // On a slow machine the first load may have finished meanwhile: it counts once, then.
    const int before = h.enableCount();
    image.loadImg(1);
    QVERIFY(h.waitForEnable());
    Harness::settle();
    // The count is relative because the first load may or may not have finished. If it was
    // superseded, `before` is 1 and the end is 2; if it got through, they are 2 and 3.
    QCOMPARE(h.enableCount(), before + 1);
    QCOMPARE(image.artwork()->naturalSize(), QSizeF(600, 800));
    QVERIFY(image.artworkAddress().contains(u"M1002"));
}

// The data file and the artwork are asked for at once; what the artwork answers first waits for
// the data file.
void TestImageLoad::readsTheArtworkWhileTheDataFileIsOnItsWay()
{
    ContentFolder folder;
    write(folder, {.id = ID,
                   .cap = QStringLiteral("Skull"),
                   .structures = {structure(QStringLiteral("01"), QStringLiteral("Orbit"),
                                            QPointF(100, 100))}});
    Harness h(folder.path());
    Image& image = h.image();
    image.setDataSr(record(QStringLiteral("M")), selfReviewSet({{ID, QStringLiteral("01")}}));
    // Installed before loadImg(), which starts the reads. A gate set up later could miss them.
    ReadGate gate(QStringLiteral("/data/"));
    image.loadImg(0);
    // The photograph is requested as well as the artwork file, both while the data file is still
    // held.
    QVERIFY(TestSupport::waitFor([&gate] {
        return gate.wasRead(QStringLiteral("images/A2031.svg")) &&
               gate.wasRead(QStringLiteral("images/A2031.jpg"));
    }));
    QVERIFY(onlyTheHeldReadRuns());
    // The workers are done, but their answers still have to be handled on this thread. Once they
    // are, the checks below show that the view keeps them back: no signal, no artwork, no
    // hotspots.
    Harness::settle();
    QCOMPARE(h.enableCount(), 0);
    QVERIFY(!image.artwork());
    QVERIFY(image.hotspotItems().isEmpty());

    gate.release();
    QVERIFY(h.waitForEnable());
    Harness::settle();
    QCOMPARE(h.enableCount(), 1);
    QVERIFY(image.loaded());
    QCOMPARE(image.artwork()->naturalSize(), QSizeF(800, 600));
    QCOMPARE(plainText(findView<TextField>(&image, QStringLiteral("caption_tf"))),
             QStringLiteral("Skull"));
    // One structure in the data file, named "01" in the entry, gives one hotspot. It needs both
    // the data and the artwork, so it shows that the two answers were put together.
    QCOMPARE(image.hotspotItems().size(), 1);
}

void TestImageLoad::endsAsTheDataFileSaysWhicheverReadAnswersFirst_data()
{
    QTest::addColumn<bool>("withData");
    QTest::addColumn<bool>("withArtwork");
    QTest::addColumn<QString>("dataNames");
    QTest::addColumn<QString>("error");
    QTest::addColumn<QSizeF>("shown");

    QTest::newRow("artwork missing, known before the data file")
        << true << false << ID << "Error: image \"A2031\" is missing." << QSizeF();
    QTest::newRow("artwork read, data file missing")
        << false << true << ID << "Error: image data file \"{path}data/A2031.xml\" is missing."
        << QSizeF();
    // A2031.xml names A2032, so the A2031 artwork that was read early has to be given up for the
    // other one. The expected 600 x 800 is the size of A2032.
    QTest::newRow("data file naming another artwork")
        << true << true << "A2032" << QString() << QSizeF(600, 800);
}

void TestImageLoad::endsAsTheDataFileSaysWhicheverReadAnswersFirst()
{
    QFETCH(bool, withData);
    QFETCH(bool, withArtwork);
    QFETCH(QString, dataNames);
    QFETCH(QString, error);
    QFETCH(QSizeF, shown);

    ContentFolder folder;
    if (withArtwork) {
        write(folder, {.id = ID});
        write(folder, {.id = QStringLiteral("A2032"), .size = {600, 800}});
    }
    if (withData) {
        // Written after the artwork so that it replaces the data file write() made for A2031. In
        // the third row the new one names A2032.
        folder.write(QStringLiteral("data/A2031.xml"),
                     dataFile({.id = dataNames, .cap = QStringLiteral("Skull")}));
    } else {
        // Removes the data file that write() left. A row with neither data nor artwork would fail
        // here, as there would be no file to remove.
        QVERIFY(QFile::remove(folder.filePath(QStringLiteral("data/A2031.xml"))));
    }
    Harness h(folder.path());
    Image& image = h.image();
    image.setDataSr(record(QStringLiteral("M")), selfReviewSet({{ID, QString()}}));
    ReadGate gate(QStringLiteral("/data/"));
    image.loadImg(0);
    // Whatever the entry's artwork answers is in before the data file is read.
    QVERIFY(TestSupport::waitFor([&gate] {
        // A missing file counts as read too: the gate sees the path before the outcome is known,
        // so this wait also ends in the row without artwork.
        return gate.wasRead(QStringLiteral("images/A2031.svg")) &&
               gate.wasRead(QStringLiteral("/data/A2031.xml"));
    }));
    QVERIFY(onlyTheHeldReadRuns());
    Harness::settle();
    QCOMPARE(h.enableCount(), 0);
    gate.release();
    QVERIFY(h.waitForEnable());
    // Lets workers that are still busy finish, so that a late answer would show below as a second
    // signal or a wrong picture.
    QVERIFY(TestSupport::settleWorkers());
    Harness::settle();

    QCOMPARE(h.enableCount(), 1);
    auto* errorField = findView<TextField>(&image, QStringLiteral("error_tf"));
    QCOMPARE(errorField->isVisible(), !error.isEmpty());
    if (!error.isEmpty()) {
        QCOMPARE(plainText(errorField),
                 QString(error).replace(QStringLiteral("{path}"), Osmira3::path()));
    }
    // An invalid QSizeF stands for no artwork. It also counts as empty, which is why the next
    // check can derive loaded() from the same column.
    QCOMPARE(image.artwork() ? image.artwork()->naturalSize() : QSizeF(), shown);
    QCOMPARE(image.loaded(), !shown.isEmpty());
    QVERIFY(image.hotspotItems().isEmpty());
    // The address follows the id inside the data file, not the entry's, and it is kept when the
    // artwork turns out to be missing.
    QVERIFY(image.artworkAddress().contains(dataNames));
    QCOMPARE(plainText(findView<TextField>(&image, QStringLiteral("caption_tf"))),
             withData ? QStringLiteral("Skull") : QString());
}

// The photograph's worker ends after the view is gone: nothing reaches the view.
void TestImageLoad::aViewDroppedWhileItsPictureDecodesHearsNothing()
{
    ContentFolder folder;
    write(folder, {.id = ID});
    Harness h(folder.path());
    // A view of the test's own instead of the Harness's, because it is deleted halfway through.
    auto* view = new Image;
    h.stage().main().scene()->addItem(view);
    int enabled = 0;
    connect(view, &Image::enableButtons, view, [&enabled] { ++enabled; });
    view->setDataSr(record(QStringLiteral("M")), selfReviewSet({{ID, QString()}}));
    // Holds just the photograph. The data file and the artwork file go through, so the view is
    // deleted late in its load, with a single worker still out.
    ReadGate gate(QStringLiteral(".jpg"));
    view->loadImg(0);
    QVERIFY(TestSupport::waitFor([&] { return gate.wasRead(QStringLiteral("images/A2031.jpg")); }));
    // The artwork file is parsed meanwhile.
    Harness::settle(100);
    delete view;
    gate.release();
    // The released worker now ends with no view to answer to. Waiting for it, and then for queued
    // events, keeps its late result inside this test.
    QVERIFY(TestSupport::settleWorkers());
    Harness::settle();
    QCOMPARE(enabled, 0);
}

// With no fade to wait for, "ENABLE_BUTTONS" comes while the view is handling the artwork's
// arrival: the image is up by then, and a listener may drop the view at once.
void TestImageLoad::aListenerMayDropTheViewOnEnableButtons()
{
    ContentFolder folder;
    write(folder, {.id = ID,
                   .structures = {structure(QStringLiteral("01"), QStringLiteral("Orbit"),
                                            QPointF(100, 100))}});
    Harness h(folder.path());
    // Both values of the entry's inset flag are run. The artwork has no thumbnail in either round,
    // so the result must be the same.
    for (const bool withInset : {false, true}) {
        auto* view = new Image;
        h.stage().main().scene()->addItem(view);
        view->setShowAllLabels(true);
        bool upWhenEnabled = false;
        // A QPointer turns null when its object is destroyed, so the wait below ends once the
        // listener has run.
        QPointer<Image> alive(view);
        connect(view, &Image::enableButtons, view, [view, &upWhenEnabled] {
            const auto* progress = findView<ProgressIndicator>(view, QStringLiteral("progress_mc"));
            upWhenEnabled = view->loaded() && !progress->isVisible() &&
                            !view->artworkRect().isEmpty() && view->hotspotItems().size() == 1;
            // Has to be the last statement: it destroys the sender and with it the connection that
            // this lambda belongs to. The result was stored in the test's local variable before.
            delete view;
        });
        view->setDataSr(record(QStringLiteral("M")),
                        selfReviewSet({{ID, QStringLiteral("01")}},
                                      withInset ? QStringLiteral("1") : QStringLiteral("0")));
        view->loadImg(0);
        QVERIFY(TestSupport::waitFor([&alive] { return alive.isNull(); }));
        QVERIFY(upWhenEnabled);
        QVERIFY(TestSupport::settleWorkers());
        Harness::settle();
    }
}

// The first frame draws the photograph straight to the screen, and so do small repaints such as
// a hover's; once it has been drawn whole again, as in a fade, it is kept as device pixels.
void TestImageLoad::drawsThePhotographStraightUntilItIsDrawnWholeAgain()
{
    ContentFolder folder;
    write(folder, {.id = ID});
    Harness h(folder.path());
    Image& image = h.image();
    image.setDataSr(record(QStringLiteral("M")), selfReviewSet({{ID, QString()}}));
    // Empty until the signal has come and a photograph was found, so a missed signal is not
    // mistaken for NoCache.
    std::optional<QGraphicsItem::CacheMode> modeWhenUp;
    connect(&image, &Image::enableButtons, &image, [&image, &modeWhenUp] {
        if (const ArtworkPartItem* photo = photographOf(image))
            modeWhenUp = photo->cacheMode();
    });
    const PaintEventCounter paints(h.stage().main().viewport());
    image.loadImg(0);
    QVERIFY(h.waitForEnable());
    const ArtworkPartItem* photo = photographOf(image);
    QVERIFY(photo);
    QCOMPARE(modeWhenUp, QGraphicsItem::NoCache);
    // Takes the count before the update and waits for a paint event after it. Qt merges updates
    // that are requested together, so without the wait three calls could end in one paint.
    const auto repaint = [&paints](const std::function<void()>& update) {
        const int before = paints.count();
        update();
        return TestSupport::waitFor([&] { return paints.count() > before; });
    };
    // A 20 x 20 patch covers a small part of the photograph. Several in a row must not add up to a
    // whole repaint.
    for (int i = 0; i < 3; ++i)
        QVERIFY(repaint([&image] { image.update(QRectF(10, 10, 20, 20)); }));
    Harness::settle();
    QCOMPARE(photo->cacheMode(), QGraphicsItem::NoCache);
    QVERIFY(repaint([&image] { image.update(); }));
    // Waits for the mode instead of checking it at once, as the switch may come after the paint
    // event that was counted.
    QVERIFY(TestSupport::waitFor(
        [photo] { return photo->cacheMode() == QGraphicsItem::DeviceCoordinateCache; }));
}

void TestImageLoad::assessmentModeLeavesTextsEmpty()
{
    ContentFolder folder;
    // The file has both texts, so the empty fields below are due to the assessment data set by
    // setDataQz and not to a lack of content.
    write(folder, {.id = ID, .cap = QStringLiteral("Skull"), .mag = QStringLiteral("1000x")});
    Harness h(folder.path());
    Image& image = h.image();
    QDomDocument owner;
    image.setDataQz(record(QStringLiteral("A")), questions(owner, {{ID, QString()}}), 2);
    image.loadImg(0);
    QVERIFY(h.waitForEnable());
    QVERIFY(image.artwork());
    QVERIFY(plainText(findView<TextField>(&image, QStringLiteral("caption_tf"))).isEmpty());
    QVERIFY(plainText(findView<TextField>(&image, QStringLiteral("mag_tf"))).isEmpty());
}

void TestImageLoad::requestsADistinctArtworkAddressPerLoad()
{
    ContentFolder folder;
    write(folder, {.id = ID});
    Harness h(folder.path());
    Image& image = h.image();
    image.setDataSr(record(QStringLiteral("A")), selfReviewSet({{ID, QString()}}));
    QStringList addresses;
    for (int i = 0; i < 2; ++i) {
        image.loadImg(0);
        QVERIFY(h.waitForEnable());
        addresses << image.artworkAddress();
    }
    // Both addresses share everything up to "?nf=", so what makes them differ must come after it,
    // although the same entry is loaded twice.
    const QString prefix = Osmira3::path() + QStringLiteral("images/A2031.svg?nf=");
    QVERIFY2(addresses[0].startsWith(prefix), qPrintable(addresses[0]));
    QVERIFY2(addresses[1].startsWith(prefix), qPrintable(addresses[1]));
    QVERIFY(addresses[0] != addresses[1]);
    QCOMPARE(h.enableCount(), 2);
}

void TestImageLoad::placesOrientationInset_data()
{
    QTest::addColumn<QPointF>("at");
    QTest::addColumn<QString>("corner");

    // The boundary belongs to the top: y 300 puts the inset at the top left even at x 500, while
    // one unit lower it goes to the bottom, where x decides the side.
    QTest::newRow("y 300: top left") << QPointF(500, 300) << "top-left";
    QTest::newRow("(500, 301): bottom right") << QPointF(500, 301) << "bottom-right";
    QTest::newRow("(100, 301): bottom left") << QPointF(100, 301) << "bottom-left";
}

void TestImageLoad::placesOrientationInset()
{
    QFETCH(QPointF, at);
    QFETCH(QString, corner);

    ContentFolder folder;
    const QSizeF size(80, 60);
    write(folder, {.id = ID, .thumbnail = QRectF(at, size)});
    Harness h(folder.path());
    Image& image = h.image();
    image.setDataSr(record(QStringLiteral("M")), selfReviewSet({{ID, QString()}}, "1"));
    image.loadImg(0);
    QVERIFY(h.waitForEnable());

    QGraphicsObject* inset = findView<QGraphicsObject>(&image, QStringLiteral("thumbnail"));
    QVERIFY(inset);
    QVERIFY(inset->isVisible());
    // Out of the artwork, at its natural size, in front of everything.
    QVERIFY(inset->parentItem() == &image);
    // childItems() lists siblings in stacking order, so the last one is drawn on top.
    QCOMPARE(image.childItems().last(), inset);
    const QSizeF shown = inset->mapRectToItem(&image, inset->childrenBoundingRect()).size();
    // Left at the artwork's scale of 538 / 600, the inset would be about 72 wide instead of 80,
    // well outside the tolerance of 2.5.
    QVERIFY(qAbs(shown.width() - size.width()) < 2.5);
    const qreal bottom = image.height() - inset->childrenBoundingRect().height() - 10;
    // The top left position is the default. The right one is measured from the 1024 wide stage,
    // not from the view: the view's own x, a margin of 10, the inset's width and 24 more are taken
    // off.
    QPointF expected(10, 10);
    if (corner == u"bottom-right")
        expected = {1024 - image.x() - 10 - inset->childrenBoundingRect().width() - 24, bottom};
    else if (corner == u"bottom-left")
        expected = {10, bottom};
    QCOMPARE(inset->pos(), expected);
    // Although the item now hangs under the view, the artwork still lists its name.
    QVERIFY(image.artwork()->indexOf(QStringLiteral("thumbnail")) >= 0);
}

void TestImageLoad::showsInsetOnlyWhenAsked()
{
    ContentFolder folder;
    write(folder, {.id = QStringLiteral("M1001"), .thumbnail = QRectF(10, 10, 50, 50)});
    write(folder, {.id = QStringLiteral("M1002")});
    Harness h(folder.path());
    Image& image = h.image();

    image.setDataSr(record(QStringLiteral("M")),
                    selfReviewSet({{QStringLiteral("M1001"), QString()}}, "0"));
    image.loadImg(0);
    QVERIFY(h.waitForEnable());
    QVERIFY(findView<QGraphicsObject>(&image, QStringLiteral("thumbnail")));
    // With the flag at "0" the inset is made but hidden, unlike the next load, where there is none
    // at all.
    QVERIFY(!findView<QGraphicsObject>(&image, QStringLiteral("thumbnail"))->isVisible());

    image.setDataSr(record(QStringLiteral("M")),
                    selfReviewSet({{QStringLiteral("M1002"), QString()}}, "1"));
    image.loadImg(0);
    QVERIFY(h.waitForEnable());
    // The flag is "1", but M1002 has no thumbnail. Finding one here would mean that the inset of
    // the image before was left behind.
    QVERIFY(!findView<QGraphicsObject>(&image, QStringLiteral("thumbnail")));
}

void TestImageLoad::skeletonRegionsAndRotationButtonFollowTheEntryContext()
{
    ContentFolder folder;
    write(folder, {.id = QStringLiteral("H2031")});
    write(folder, {.id = QStringLiteral("H2032")});
    Harness h(folder.path());
    LinkRecord axial = record(QStringLiteral("H"));
    axial.prnVal = QStringLiteral("Axial Skeleton");
    axial.pprnVal = QStringLiteral("Human Cadaver");
    axial.pprnId = QStringLiteral("H");
    // Set before setDataSr(), whose result depends on it: the record says module H, yet mod()
    // becomes "A" and the background black. Of the two images, the list for rotation names H2031.
    h.image().setEntryContext(
        {.whichLinkClicked = QStringLiteral("Axial Skeleton"),
         .rotateImgs = std::make_shared<const QStringList>(QStringList{QStringLiteral("H2031")})});

    Image& image = h.image();
    const QDomDocument set =
        selfReviewSet({{QStringLiteral("H2031"), QString()}, {QStringLiteral("H2032"), QString()}});
    image.setDataSr(axial, set);
    QCOMPARE(image.mod(), QStringLiteral("A"));
    QCOMPARE(image.backgroundColor(), 0x000000u);

    image.loadImg(0);
    // Checked before the load has finished: the button depends on the entry's id and not on the
    // artwork.
    QVERIFY(findView<Asset>(&image, QStringLiteral("rotate_btn"))->isVisible());
    QVERIFY(h.waitForEnable());
    const QRectF area(0, 0, image.imageWidth(), image.imageHeight());
    const QRectF button =
        findView<Asset>(&image, QStringLiteral("rotate_btn"))
            ->mapRectToItem(&image,
                            findView<Asset>(&image, QStringLiteral("rotate_btn"))->boundingRect());
    QVERIFY(area.contains(button));
    QCOMPARE(button.right(), image.width() - 10);
    image.loadImg(1);
    QVERIFY(!findView<Asset>(&image, QStringLiteral("rotate_btn"))->isVisible());

    QDomDocument owner;
    // The same image as in the first load, but given as a question, so the button stays hidden
    // although the rotation list names it. This load also replaces the one started just before.
    image.setDataQz(axial, questions(owner, {{QStringLiteral("H2031"), QString()}}), 2);
    image.loadImg(0);
    QVERIFY(!findView<Asset>(&image, QStringLiteral("rotate_btn"))->isVisible());
    QVERIFY(h.waitForEnable());
}

void TestImageLoad::resetDropsArtworkButKeepsTexts()
{
    ContentFolder folder;
    write(folder, {.id = ID,
                   .structures = {{.id = QStringLiteral("01"),
                                   .name = QStringLiteral("Maxilla"),
                                   .shape = QRectF(100, 100, 50, 50),
                                   .label = QPointF(300, 100),
                                   .snap = QPointF(125, 125)}}});
    Harness h(folder.path());
    Image& image = h.image();
    image.setDataSr(record(QStringLiteral("A")), selfReviewSet({{ID, QStringLiteral("01")}}));
    image.setShowAllLabels(true);
    image.loadImg(0);
    QVERIFY(h.waitForEnable());
    QVERIFY(image.loaded());

    image.reset();
    QVERIFY(!image.loaded());
    QVERIFY(!image.showAllLabels());
    QVERIFY(!image.artwork());
    QVERIFY(findView<QGraphicsObject>(&image, QStringLiteral("image_mc/holder_mc"))
                ->childItems()
                .isEmpty());
    QVERIFY(!plainText(findView<TextField>(&image, QStringLiteral("caption_tf"))).isEmpty());
    // The label stays although reset() has switched showAllLabels() off. Like the caption, it
    // outlives the artwork.
    QCOMPARE(findView<QGraphicsObject>(&image, QStringLiteral("labels_mc"))->childItems().size(),
             1);
}

// The bar beside "Loading" is twice the text's width; its fill is the part of the bytes that has
// arrived, full once the artwork is in, and empty again when the next load begins.
void TestImageLoad::progressBarFollowsTheBytesLoaded()
{
    ContentFolder folder;
    write(folder, {.id = ID, .size = {600, 400}});
    Harness h(folder.path());
    Image& image = h.image();
    auto* bar = findView<ProgressIndicator>(&image, QStringLiteral("progress_mc"));
    QVERIFY(bar);
    QCOMPARE(bar->pos(), QPointF(5, 5));
    const TextField* text = bar->text();
    QCOMPARE(text->toPlainText(), QStringLiteral("Loading"));
    const QRectF frame = bar->frameRect();
    // The frame starts 1 to the right of the text, is 5 high and is centred on it, rounded up: a
    // text height of 18 gives ceil(6.5) = 7. The width is rounded to the nearest whole number, so
    // a text 40.3 wide gives 81.
    QCOMPARE(frame, QRectF(text->width() + 1, std::ceil((text->height() - 5) / 2),
                           std::floor(2 * text->width() + 0.5), 5));

    // Loaded bytes, total bytes and the expected filled part. The last three are the edge cases:
    // more than the total stays at 1, and a total of 0 or a negative count gives 0.
    const QList<std::tuple<qint64, qint64, qreal>> reports = {
        {0, 100, 0}, {25, 100, 0.25}, {100, 100, 1}, {150, 100, 1}, {10, 0, 0}, {-5, 100, 0}};
    for (const auto& [loaded, total, part] : reports) {
        bar->setProgress(loaded, total);
        QCOMPARE(bar->fillRect(), QRectF(frame.topLeft(), QSizeF(frame.width() * part, 5)));
    }

    // The same image twice, so the second load differs from the first in nothing but its index.
    image.setDataSr(record(QStringLiteral("M")), selfReviewSet({{ID, QString()}, {ID, QString()}}));
    image.loadImg(0);
    QVERIFY(h.waitForEnable());
    QCOMPARE(bar->fillRect(), QRectF(frame.topLeft(), QSizeF(frame.width(), 5)));
    image.loadImg(1);
    // Checked straight after loadImg(), before events are handled: the call itself has to bring
    // the hidden bar back, opaque and empty.
    QVERIFY(bar->isVisible());
    QCOMPARE(bar->opacity(), 1.0);
    QCOMPARE(bar->fillRect().width(), 0.0);
    QVERIFY(h.waitForEnable());
    QCOMPARE(bar->fillRect().width(), frame.width());
}

// The image layer fades in over 0.25 s and the artwork's holder over 0.5 s, from the view's
// creation, with no artwork asked for. Animations never end early, so the lower bounds hold on a
// loaded machine.
void TestImageLoad::fadesInFromItsCreation()
{
    ContentFolder folder;
    Harness h(folder.path());
    // Has to come before the view is created, as its fades start there. The timer starts before it
    // too, so the times measured cannot be shorter than the fades.
    Clock::setSpeed(1);
    QElapsedTimer since;
    since.start();
    auto* view = new Image;
    h.stage().main().scene()->addItem(view);
    const QGraphicsItem* layer = findView(view, QStringLiteral("image_mc"));
    const QGraphicsItem* holder = findView(view, QStringLiteral("image_mc/holder_mc"));
    QVERIFY(layer && holder);
    QCOMPARE(layer->opacity(), 0.0);
    QCOMPARE(holder->opacity(), 0.0);
    qint64 layerDone = -1;
    qint64 holderDone = -1;
    // Notes the first time each item is seen at full opacity. Polling can notice that late but not
    // early, which suits the lower bounds checked below.
    const bool done = TestSupport::waitFor([&] {
        if (layerDone < 0 && layer->opacity() == 1)
            layerDone = since.elapsed();
        if (holderDone < 0 && holder->opacity() == 1)
            holderDone = since.elapsed();
        return layerDone >= 0 && holderDone >= 0;
    });
    // Put back before the checks that follow, because a failing one returns from the function at
    // once.
    Clock::setSpeed(0);
    QVERIFY(done);
    QVERIFY2(layerDone >= 250, qPrintable(QString::number(layerDone)));
    // Equal times are allowed: on a slow machine one poll can find both fades finished, and the
    // layer is noted first.
    QVERIFY2(holderDone >= 500 && holderDone >= layerDone, qPrintable(QString::number(holderDone)));
}

// Supplies main() with the application object that widgets and graphics views need. The include
// after it is required because a class with Q_OBJECT is defined in this source file and not in a
// header.
QTEST_MAIN(TestImageLoad)
#include "tst_image_load.moc"
