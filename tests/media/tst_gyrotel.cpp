/*
 * Tests a rotation viewer from the parsing of its description through the loading of its frames to
 * turning, zooming and spinning by pointer, keys and timer. A typical test writes a rotation to a
 * content folder, loads it in a Viewer, and compares the active image and turn position with
 * values worked out from the frame size. Images are numbered from 1 and laid out layer by layer,
 * while frames are indexed from 0. Loading is asynchronous, so signal spies are set up before
 * loadVR and waited on afterwards. Keys and wheel need a press and release on the rotation first.
 */
#include "ContentFolder.h"
#include "RotationFixture.h"
#include "TestSupport.h"
#include "media/rotation/RotationCursor.h"
#include "media/rotation/RotationDescription.h"
#include "media/rotation/RotationFrame.h"
#include "media/rotation/RotationFramePool.h"
#include "media/rotation/RotationFrameSource.h"
#include "media/rotation/RotationFrames.h"
#include "media/rotation/RotationStatus.h"
#include "media/rotation/gyrotel.h"

#include <QBuffer>
#include <QDir>
#include <QFile>
#include <QGraphicsScene>
#include <QGraphicsTextItem>
#include <QGraphicsView>
#include <QSignalSpy>
#include <QTest>
#include <QTextCursor>
#include <QTextDocument>
#include <QTimer>
#include <cmath>
#include <limits>

using namespace RotationFixture;

namespace {

// A rotation on a scene of its own, shown in a view so that the pointer and keys reach it.
class Viewer
{
public:
    // The view has the size of the scene, no frame and no scroll bars, and is aligned top left, so
    // scene points and viewport pixels agree. With the offset, local (60, 40) is pixel (110, 80).
    // The pending events are processed so that the view is shown before input is sent.
    explicit Viewer(const QString& folder)
    {
        scene.setSceneRect(0, 0, 400, 300);
        view.setScene(&scene);
        view.setAlignment(Qt::AlignLeft | Qt::AlignTop);
        view.setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
        view.setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
        view.setFrameShape(QFrame::NoFrame);
        view.resize(400, 300);
        // The scene takes ownership in addItem, so there is no delete for this pointer.
        vr = new gyrotel;
        vr->setContentFolder(folder);
        vr->setPos(OFFSET);
        scene.addItem(vr);
        view.show();
        QCoreApplication::processEvents();
    }

    // The spy exists before the load starts, so the signal can't be missed. The result is false if
    // the load doesn't complete within ten seconds, as with a missing frame. It can be called
    // again to replace the rotation.
    bool load(const QString& path)
    {
        QSignalSpy done(vr, &gyrotel::complete);
        vr->loadVR(path);
        return done.wait(10000);
    }

    // The pointer at a point of the rotation's own coordinates.
    QPoint at(QPointF local) const { return view.mapFromScene(vr->mapToScene(local)); }
    void press(QPointF local) { QTest::mousePress(view.viewport(), Qt::LeftButton, {}, at(local)); }
    void move(QPointF local) { QTest::mouseMove(view.viewport(), at(local)); }
    void release(QPointF local)
    {
        QTest::mouseRelease(view.viewport(), Qt::LeftButton, {}, at(local));
    }
    // The whole distance is covered by one move event, so nothing between the two ends is shown.
    void drag(QPointF from, QPointF to)
    {
        press(from);
        move(to);
        release(to);
    }
    void key(Qt::Key k) { QTest::keyClick(view.viewport(), k); }

    // Not zero, so that a mix-up of scene and local coordinates gives wrong positions.
    static constexpr QPointF OFFSET{50, 40};
    QGraphicsScene scene;
    QGraphicsView view;
    gyrotel* vr = nullptr;
};

QString description(const ContentFolder& folder, const QString& name)
{
    return folder.filePath(QStringLiteral("rotations/%1/full.xml").arg(name));
}

// The frames in view: those not parked, and those left visible, which every paint and every
// pointer lookup would have to visit.
int framesInView(const gyrotel& vr)
{
    int inView = 0;
    for (int i = 0; i < vr.imageCount(); ++i) {
        const RotationFrame* frame = vr.frame(i);
        // A frame counts if it is off the parking position or still visible, so one that was
        // parked but not hidden is found too.
        if (frame && (frame->x() != gyrotel::PARK || frame->isVisibleTo(&vr)))
            ++inView;
    }
    return inView;
}

// With 162 frames this gives 18 views a layer. Layer 5 starts at index 4 x 18 = 72, which is image
// 73.
const QString NINE_LAYERS = QStringLiteral("layers=\"9\" activelayer=\"5\" progress=\"0\"");

} // namespace

// Each test builds its own folder and viewer. The functions ending in _data supply the rows for
// the test of the same name and run before it.
class TestGyrotel : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void readNumber_data();
    void readNumber();
    void attributes_data();
    void attributes();
    void latin1TitleWithOrWithoutDeclaration();
    void framesPastTheLimitReadAsUnreadable();

    void nineLayerSampleShowsLayerFiveFirst();
    void columnAndRowAtWrapAndHalves_data();
    void columnAndRowAtWrapAndHalves();
    void framesNotAMultipleOfLayersLoadNothing();
    void unparsableDescriptionShowsError();
    void descriptionWithoutFramesNeverCompletes();
    void missingDescriptionIsReported();
    void statusTextFollowsTheLoad();
    void batchesOfTenNextOnTheTenth();
    void failedLastFrameOfABatchStopsTheLoad();
    void failedFrameStopsCompletionOnly();
    void framesHoldWhatAReaderReads();
    void frameMemoryGoesBackToThePool();
    void framePathRules_data();
    void framePathRules();
    void framePathsLeavingTheFolderLoadNothing();
    void descriptionOutsideTheFolderIsNotRead();

    void dragStepsAtHalfANode();
    void dragWrapsAndClampsLayers();
    void handCursorFollowsThePointer();
    void keysAndWheelWaitForAPressAndRelease();
    void keyboardSteps();
    void zoomLimits();
    void tempoKeys();
    void spinStartStopAndDirection();
    void spinWrapKeepsTheSequence();
    void setActiveImageClamps_data();
    void setActiveImageClamps();
    void newLoadTearsDown();
    void storedSourceLoadsAtFirstRefresh();
};

void TestGyrotel::readNumber_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<int>("value");
    QTest::addColumn<bool>("isNumber");
    QTest::newRow("plain") << QStringLiteral("60") << 60 << true;
    QTest::newRow("fraction") << QStringLiteral("1.5") << 1 << true;
    QTest::newRow("minus") << QStringLiteral("-2") << -2 << true;
    QTest::newRow("plus") << QStringLiteral("+3") << 3 << true;
    // Reading stops at the first character that doesn't fit, but there has to be a digit before
    // it: a sign alone or a leading blank gives no number.
    QTest::newRow("trailing letters") << QStringLiteral("12px") << 12 << true;
    QTest::newRow("letters") << QStringLiteral("abc") << 0 << false;
    QTest::newRow("empty") << QString() << 0 << false;
    QTest::newRow("sign only") << QStringLiteral("-") << 0 << false;
    QTest::newRow("leading blank") << QStringLiteral(" 5") << 0 << false;
    // Too large a value is held at the largest int instead of wrapping round.
    QTest::newRow("huge") << QStringLiteral("99999999999999") << std::numeric_limits<int>::max()
                          << true;
}

void TestGyrotel::readNumber()
{
    QFETCH(QString, text);
    QFETCH(int, value);
    QFETCH(bool, isNumber);
    const auto read = RotationDescription::readNumber(text);
    // Whether there is a number is checked apart from its value, so that 0 and no number stay
    // different. The value column has no part in rows without a number.
    QCOMPARE(read.has_value(), isNumber);
    if (isNumber)
        QCOMPARE(*read, value);
}

void TestGyrotel::attributes_data()
{
    QTest::addColumn<QString>("attrs");
    QTest::addColumn<int>("layers");
    QTest::addColumn<int>("activeLayer");
    QTest::addColumn<int>("rotating");
    QTest::addColumn<QString>("direction");
    QTest::addColumn<int>("tempo");
    QTest::addColumn<bool>("controllable");
    QTest::addColumn<bool>("keyboard");
    QTest::addColumn<bool>("zoom");
    QTest::addColumn<bool>("progress");
    QTest::addColumn<QString>("title");

    const QString cw = QStringLiteral("CW");
    const QString ccw = QStringLiteral("CCW");
    const QString blank = QStringLiteral(" ");
    // Pins the defaults. The title defaults to a single blank, not to an empty string, and the
    // status text relies on that for its first line.
    QTest::newRow("nothing given")
        << QString() << 1 << 1 << 0 << cw << 50 << true << true << true << true << blank;
    QTest::newRow("the content's settings")
        << QStringLiteral("title=\"Femur\" layers=\"9\" activelayer=\"5\" rotating=\"0\" "
                          "direction=\"CW\" tempo=\"60\" controllable=\"1\" keyboard=\"1\" "
                          "zoom=\"1\" progress=\"0\"")
        << 9 << 5 << 0 << cw << 60 << true << true << true << false << QStringLiteral("Femur");
    // Attribute names are matched in any case, as content may write them either way.
    QTest::newRow("names in any case")
        << QStringLiteral("LAYERS=\"3\" ActiveLayer=\"2\" ROTATING=\"2\" Direction=\"CCW\" "
                          "TEMPO=\"80\" Controllable=\"0\" KEYBOARD=\"0\" Zoom=\"0\" "
                          "PROGRESS=\"0\" Title=\"Tibia\"")
        << 3 << 2 << 2 << ccw << 80 << false << false << false << false << QStringLiteral("Tibia");
    QTest::newRow("fractions read to their whole part")
        << QStringLiteral("layers=\"2.9\" activelayer=\"1.5\" tempo=\"60.7\"") << 2 << 1 << 0 << cw
        << 60 << true << true << true << true << blank;
    // Values are matched exactly, unlike names: a lower-case ccw is invalid and falls back to CW.
    // An invalid value affects its own attribute alone, and an empty title becomes the blank.
    QTest::newRow("invalid values take the defaults")
        << QStringLiteral("layers=\"x\" activelayer=\"y\" rotating=\"z\" direction=\"ccw\" "
                          "tempo=\"fast\" controllable=\"yes\" keyboard=\"\" zoom=\"on\" "
                          "progress=\"p\" title=\"\"")
        << 1 << 1 << 0 << cw << 50 << true << true << true << true << blank;
    QTest::newRow("switches above 1 count as 1")
        << QStringLiteral("controllable=\"2\" keyboard=\"7\" zoom=\"3\"") << 1 << 1 << 0 << cw << 50
        << true << true << true << true << blank;
    // An active layer out of range goes to 1; it is not held at the nearest valid layer, which
    // would be 9.
    QTest::newRow("active layer above the layers")
        << QStringLiteral("layers=\"9\" activelayer=\"10\"") << 9 << 1 << 0 << cw << 50 << true
        << true << true << true << blank;
    QTest::newRow("active layer 0") << QStringLiteral("layers=\"9\" activelayer=\"0\"") << 9 << 1
                                    << 0 << cw << 50 << true << true << true << true << blank;
    QTest::newRow("active layer negative")
        << QStringLiteral("layers=\"9\" activelayer=\"-3\"") << 9 << 1 << 0 << cw << 50 << true
        << true << true << true << blank;
    // At least one layer is kept, since the number of frames is divided by the number of layers.
    QTest::newRow("no layers count as one")
        << QStringLiteral("layers=\"0\" activelayer=\"1\"") << 1 << 1 << 0 << cw << 50 << true
        << true << true << true << blank;
}

void TestGyrotel::attributes()
{
    QFETCH(QString, attrs);
    // The second element and its attribute are in upper case, so the frame list also shows that
    // their names are matched in any case and kept in document order.
    const QByteArray xml =
        QStringLiteral("<vr %1><img src=\"a.jpg\"/><IMG SRC=\"b.jpg\"/></vr>").arg(attrs).toUtf8();
    const auto d = RotationDescription::parse(xml);
    QVERIFY(d);
    // QTEST compares with the column of that name in the current row, so the expected values need
    // no QFETCH.
    QTEST(d->layers, "layers");
    QTEST(d->activeLayer, "activeLayer");
    QTEST(d->rotating, "rotating");
    QTEST(d->direction, "direction");
    QTEST(d->tempo, "tempo");
    QTEST(d->controllable, "controllable");
    QTEST(d->keyboard, "keyboard");
    QTEST(d->zoom, "zoom");
    QTEST(d->progress, "progress");
    QTEST(d->title, "title");
    QCOMPARE(d->frames, (QStringList{QStringLiteral("a.jpg"), QStringLiteral("b.jpg")}));
}

void TestGyrotel::latin1TitleWithOrWithoutDeclaration()
{
    const QString expected = QStringLiteral("F\u00e9mur gauche (left femur)");
    QFile sample(TestSupport::sampleContent() + QStringLiteral("/rotations/femur/full.xml"));
    QVERIFY(sample.open(QIODevice::ReadOnly));
    const auto declared = RotationDescription::parse(sample.readAll());
    QVERIFY(declared);
    QCOMPARE(declared->title, expected);
    QCOMPARE(declared->frames.size(), 162);

    // The byte E9 is an e with an acute accent in Latin-1 but not valid UTF-8 before an m, so a
    // reader assuming UTF-8 for undeclared text would fail here. The element has no frames and
    // still parses.
    const auto undeclared =
        RotationDescription::parse("<vr title=\"F\xe9mur gauche (left femur)\"/>");
    QVERIFY(undeclared);
    QCOMPARE(undeclared->title, expected);
}

void TestGyrotel::framesPastTheLimitReadAsUnreadable()
{
    // Repeats one path, since parsing looks at the number of entries and needs no files.
    const auto description = [](int frames) {
        return "<vr layers=\"1\">" + QByteArray("<img src=\"a.jpg\"/>").repeated(frames) + "</vr>";
    };
    const auto atLimit = RotationDescription::parse(description(1600));
    QVERIFY(atLimit);
    QCOMPARE(atLimit->frames.size(), 1600);
    // One frame too many rejects the whole description; it isn't cut down to the first 1600.
    QVERIFY(!RotationDescription::parse(description(1601)));
}

void TestGyrotel::nineLayerSampleShowsLayerFiveFirst()
{
    Viewer v(TestSupport::sampleContent());
    QSignalSpy progress(v.vr, &gyrotel::progress);
    bool faintWhileLoading = false;
    // Each signal before the last overwrites the flag, so the first frame must still be faint and
    // in place at the last signal before the load completes.
    QObject::connect(v.vr, &gyrotel::progress, v.vr, [&](int loaded, int total) {
        RotationFrame* first = v.vr->frame(72);
        if (loaded < total && first && first->isLoaded())
            faintWhileLoading =
                first->opacity() == gyrotel::FIRST_FRAME_OPACITY && first->pos() == QPointF(0, 0);
    });
    QVERIFY(v.load(TestSupport::sampleContent() + QStringLiteral("/rotations/femur/full.xml")));
    QCOMPARE(v.vr->imageCount(), 162);
    QCOMPARE(v.vr->imageXCount(), 18);
    QCOMPARE(v.vr->imageYCount(), 9);
    // The size comes from the frames, which are 500 pixels square in the sample.
    QCOMPARE(v.vr->width(), 500.0);
    QCOMPARE(v.vr->height(), 500.0);
    QCOMPARE(v.vr->getActiveImage(), 73);
    // masterY is the top of the layer: layer 5 has index 4, and a layer is 500 / 9 high.
    QCOMPARE(v.vr->masterY(), 4 * 500.0 / 9);
    QVERIFY(faintWhileLoading);
    // The first frame becomes opaque once all the frames are there.
    QCOMPARE(v.vr->frame(72)->opacity(), 1.0);
    QCOMPARE(framesInView(*v.vr), 1);
    QCOMPARE(progress.size(), 162);
    QCOMPARE(progress.last().at(0).toInt(), 162);
    QVERIFY(!v.vr->status());
    QVERIFY(v.vr->hasControl());
}

void TestGyrotel::columnAndRowAtWrapAndHalves_data()
{
    // 18 views of nw = 10, 9 layers of nh = 10.
    QTest::addColumn<double>("masterX");
    QTest::addColumn<int>("column");
    QTest::newRow("start") << 0.0 << 0;
    // The column is minus the rounded masterX / nw, modulo 18, with halves rounded up. Here 0.5
    // gives 1, and -1 modulo 18 is 17.
    QTest::newRow("half a node right goes back one") << 5.0 << 17;
    QTest::newRow("just under half right") << 4.999 << 0;
    QTest::newRow("half a node left stays (round(-0.5) = 0)") << -5.0 << 0;
    // -0.5001 rounds to -1, which gives column 1. The two directions therefore change views at
    // slightly different distances.
    QTest::newRow("just over half left") << -5.001 << 1;
    QTest::newRow("one node left") << -10.0 << 1;
    QTest::newRow("last view") << -170.0 << 17;
    // 18 nodes are one turn, so -180 and 180 both come back to column 0.
    QTest::newRow("full turn left wraps to 0") << -180.0 << 0;
    QTest::newRow("full turn right wraps to 0") << 180.0 << 0;
    QTest::newRow("one node right") << 10.0 << 17;
}

void TestGyrotel::columnAndRowAtWrapAndHalves()
{
    QFETCH(double, masterX);
    QFETCH(int, column);
    QCOMPARE(gyrotel::columnAt(masterX, 10, 18), column);
    // Rows round halves up as well: 5 / 10 gives row 1.
    QCOMPARE(gyrotel::rowAt(5, 10, 9), 1);
    QCOMPARE(gyrotel::rowAt(4.999, 10, 9), 0);
    // Rows don't wrap: 90 / 10 would be row 9 and is held at the last row, 8.
    QCOMPARE(gyrotel::rowAt(90, 10, 9), 8);
    QCOMPARE(gyrotel::rowAt(0, 10, 9), 0);
}

void TestGyrotel::framesNotAMultipleOfLayersLoadNothing()
{
    ContentFolder folder;
    // 161 isn't divisible by 9, so the last layer would lack a view and columns could not be
    // worked out for it.
    writeRotation(folder, QStringLiteral("odd"),
                  QStringLiteral("title=\"Odd\" layers=\"9\" progress=\"0\""), 161, {20, 20});
    Viewer v(folder.path());
    QSignalSpy requested(v.vr, &gyrotel::frameRequested);
    QSignalSpy read(v.vr, &gyrotel::descriptionRead);
    v.vr->loadVR(description(folder, QStringLiteral("odd")));
    // descriptionRead is sent for a rejected description too, so the test can wait for it.
    QVERIFY(read.wait());
    QCOMPARE(v.vr->xmlStatus(), gyrotel::ERROR);
    QVERIFY(v.vr->status());
    // The error is shown even though the description switches the progress text off, and the first
    // line is the blank instead of the title.
    QCOMPARE(v.vr->status()->text(), QStringLiteral(" \nxml : error\n "));
    QCOMPARE(requested.size(), 0);
    // No frame items are created either, so nothing has to be cleaned up after the error.
    QCOMPARE(v.vr->frames()->childItems().size(), 0);
}

void TestGyrotel::unparsableDescriptionShowsError()
{
    ContentFolder folder;
    // The end tag lacks its last bracket, so the XML breaks off after a title and a frame have
    // been read. Neither may be used.
    folder.write(QStringLiteral("rotations/bad/full.xml"), "<vr title=\"Bad\"><img src=\"x\"></vr");
    Viewer v(folder.path());
    QSignalSpy read(v.vr, &gyrotel::descriptionRead);
    QSignalSpy requested(v.vr, &gyrotel::frameRequested);
    v.vr->loadVR(description(folder, QStringLiteral("bad")));
    QVERIFY(read.wait());
    QCOMPARE(v.vr->xmlStatus(), gyrotel::ERROR);
    QCOMPARE(v.vr->status()->text(), QStringLiteral(" \nxml : error\n "));
    QCOMPARE(requested.size(), 0);
}

void TestGyrotel::descriptionWithoutFramesNeverCompletes()
{
    ContentFolder folder;
    writeDescription(folder, QStringLiteral("empty"), QStringLiteral("layers=\"9\""), {});
    Viewer v(folder.path());
    QSignalSpy read(v.vr, &gyrotel::descriptionRead);
    QSignalSpy done(v.vr, &gyrotel::complete);
    v.vr->loadVR(description(folder, QStringLiteral("empty")));
    QVERIFY(read.wait());
    // No frames is a valid description, because 0 is a multiple of 9. It differs from the error
    // cases in that no error status is set.
    QCOMPARE(v.vr->xmlStatus(), gyrotel::OK);
    QCOMPARE(v.vr->imageCount(), 0);
    // Runs the event loop for a while so that a late complete signal would be seen.
    QTest::qWait(50);
    QCOMPARE(done.size(), 0);
    // Nothing to turn: the operations stay harmless.
    v.vr->setActiveImage(3);
    v.vr->moveLeft();
    v.vr->zoomIn();
    // The active image stays at 1 though there is no such frame, so its frame can't be looked up
    // without a check.
    QCOMPARE(v.vr->getActiveImage(), 1);
}

void TestGyrotel::missingDescriptionIsReported()
{
    ContentFolder folder;
    Viewer v(folder.path());
    QSignalSpy errors(v.vr, &gyrotel::loadError);
    const QString path = description(folder, QStringLiteral("none"));
    v.vr->loadVR(path);
    QVERIFY(errors.wait());
    // The error carries the path as it was given to loadVR. A file that can't be read shows no
    // status text, unlike one that can't be parsed.
    QCOMPARE(errors.first().at(0).toString(), path);
    QVERIFY(!v.vr->status());
}

void TestGyrotel::statusTextFollowsTheLoad()
{
    ContentFolder folder;
    writeRotation(folder, QStringLiteral("three"), QStringLiteral("title=\"Tibia\""), 3);
    Viewer v(folder.path());
    QStringList texts;
    // Reads the text inside the signal, so the status must be updated before progress is sent and
    // must still exist for the last frame.
    QObject::connect(v.vr, &gyrotel::progress, v.vr, [&] { texts << v.vr->status()->text(); });
    QSignalSpy read(v.vr, &gyrotel::descriptionRead);
    v.vr->loadVR(description(folder, QStringLiteral("three")));
    QVERIFY(read.wait());
    QCOMPARE(v.vr->status()->text(), QStringLiteral("Tibia\nxml : ok\n "));
    QTextCursor title(v.vr->status()->field()->document());
    // charFormat() describes the character before the cursor, so the cursor steps past the first
    // letter of the title.
    title.movePosition(QTextCursor::NextCharacter);
    QVERIFY(title.charFormat().font().bold());
    QCOMPARE(title.charFormat().font().pixelSize(), 14);
    QCOMPARE(title.charFormat().foreground().color(), v.vr->titleColor());
    QTRY_VERIFY(v.vr->objectLoaded());
    // Percentages are rounded: 1 of 3 is 33 and 2 of 3 is 67. The last frame gives ok instead of
    // 100%.
    QCOMPARE(texts, (QStringList{QStringLiteral("Tibia\nxml : ok\nobj : 33%\n "),
                                 QStringLiteral("Tibia\nxml : ok\nobj : 67%\n "),
                                 QStringLiteral("Tibia\nxml : ok\nobj : ok\n ")}));
    // Once the load is complete the status item is gone, so callers have to expect a null pointer.
    QVERIFY(!v.vr->status());
}

void TestGyrotel::batchesOfTenNextOnTheTenth()
{
    ContentFolder folder;
    writeRotation(folder, QStringLiteral("batches"), QStringLiteral("progress=\"0\""), 25);
    Viewer v(folder.path());
    // For each request: the frames loaded by then, and whether the batch's predecessor (the last
    // frame of the batch before) had arrived.
    QList<int> order;
    QList<int> loadedAt;
    QList<bool> lastOfBatchBefore;
    QObject::connect(v.vr, &gyrotel::frameRequested, v.vr, [&](int i) {
        order << i;
        loadedAt << v.vr->loadedCount();
        // Index of the last frame of the batch before: for i = 14 it is 14 - 4 - 1 = 9. In the
        // first batch it is -1, which means there is nothing to wait for.
        const int last = i - i % 10 - 1;
        lastOfBatchBefore << (last < 0 || v.vr->frame(last)->isLoaded());
    });
    QVERIFY(v.load(description(folder, QStringLiteral("batches"))));
    QList<int> all;
    for (int i = 0; i < 25; ++i)
        all << i;
    // Each frame is asked for once and in order, also in the last batch, which has just 5 frames.
    QCOMPARE(order, all);
    QCOMPARE(lastOfBatchBefore, QList<bool>(25, true));
    // Each batch is asked for at once, before any of its frames could arrive; the first before
    // any frame at all.
    for (int i = 0; i < 25; ++i)
        QCOMPARE(loadedAt.at(i), loadedAt.at(i - i % 10));
    QCOMPARE(loadedAt.at(0), 0);
    // Frame 9 counts only after it has asked for the next batch.
    QVERIFY(loadedAt.at(10) <= 9);
}

void TestGyrotel::failedLastFrameOfABatchStopsTheLoad()
{
    ContentFolder folder;
    const QStringList paths = writeRotation(folder, QStringLiteral("gap"),
                                            QStringLiteral("progress=\"0\""), 25, {180, 90}, {9});
    Viewer v(folder.path());
    QSignalSpy requested(v.vr, &gyrotel::frameRequested);
    QSignalSpy progress(v.vr, &gyrotel::progress);
    QSignalSpy errors(v.vr, &gyrotel::loadError);
    QSignalSpy done(v.vr, &gyrotel::complete);
    v.vr->loadVR(description(folder, QStringLiteral("gap")));
    // Nine frames arrive and frame 9 fails. As its arrival is what asks for frames 10 to 19, the
    // requests stop at ten.
    QTRY_COMPARE(progress.size(), 9);
    QTRY_COMPARE(errors.size(), 1);
    // For a frame the error carries the path as the description lists it, not the full file path.
    QCOMPARE(errors.first().at(0).toString(), paths.at(9));
    QCOMPARE(requested.size(), 10);
    QCOMPARE(done.size(), 0);
    QVERIFY(!v.vr->objectLoaded());
    // Control comes with completion, so a rotation with a gap can't be turned by the user.
    QVERIFY(!v.vr->hasControl());
}

void TestGyrotel::failedFrameStopsCompletionOnly()
{
    ContentFolder folder;
    // Frame 3 isn't the last of its batch, so the batches after it still follow and 24 of the 25
    // frames load.
    writeRotation(folder, QStringLiteral("gap"), QStringLiteral("progress=\"0\""), 25, {180, 90},
                  {3});
    Viewer v(folder.path());
    QSignalSpy requested(v.vr, &gyrotel::frameRequested);
    QSignalSpy progress(v.vr, &gyrotel::progress);
    QSignalSpy errors(v.vr, &gyrotel::loadError);
    QSignalSpy done(v.vr, &gyrotel::complete);
    v.vr->loadVR(description(folder, QStringLiteral("gap")));
    QTRY_COMPARE(progress.size(), 24);
    QTRY_COMPARE(errors.size(), 1);
    QCOMPARE(requested.size(), 25);
    // Completion needs every frame, so one failure holds it back even though all the others have
    // arrived.
    QCOMPARE(done.size(), 0);
}

// Pictures a frame's memory could be mixed up in: odd widths, a greyscale and a transparent one,
// and frames together larger than one block of frame memory.
void TestGyrotel::framesHoldWhatAReaderReads()
{
    struct Frame
    {
        QSize size;
        QImage::Format format;
        const char* type;
    };
    // The first and last frames have the same size, so a swap of their memory would not show in
    // the size. The third alone takes 2900 x 3000 x 4 = 34.8 million bytes.
    const QList<Frame> frames{
        {{181, 91}, QImage::Format_RGB32, "JPG"},    {{3, 1}, QImage::Format_RGB32, "JPG"},
        {{2900, 3000}, QImage::Format_RGB32, "JPG"}, {{120, 77}, QImage::Format_Grayscale8, "JPG"},
        {{64, 50}, QImage::Format_ARGB32, "PNG"},    {{2048, 2100}, QImage::Format_RGB32, "JPG"},
        {{1000, 1001}, QImage::Format_RGB32, "JPG"}, {{181, 91}, QImage::Format_RGB32, "JPG"}};
    ContentFolder folder;
    QStringList paths;
    for (int i = 0; i < frames.size(); ++i) {
        const Frame& f = frames.at(i);
        QImage picture(f.size, QImage::Format_ARGB32);
        for (int y = 0; y < f.size.height(); ++y) {
            auto* row = reinterpret_cast<QRgb*>(picture.scanLine(y));
            // Colours depend on column, row and frame, so a shifted line or a swapped frame gives
            // other pixels. Between frames 0 and 7 the red value differs by 280 % 256 = 24.
            for (int x = 0; x < f.size.width(); ++x)
                row[x] = qRgba((x * 7 + i * 40) % 256, (y * 5) % 256, ((x + y) * 3) % 256,
                               (x * 11) % 256);
        }
        QByteArray bytes;
        QBuffer buffer(&bytes);
        buffer.open(QIODevice::WriteOnly);
        // The conversion decides what the file holds: RGB32 and greyscale drop the alpha values,
        // ARGB32 keeps them for the PNG.
        QVERIFY(picture.convertToFormat(f.format).save(&buffer, f.type, 90));
        paths << QStringLiteral("rotations/mixed/f%1.%2").arg(i).arg(QString::fromLatin1(f.type));
        folder.write(paths.last(), bytes);
    }
    writeDescription(folder, QStringLiteral("mixed"), QStringLiteral("progress=\"0\""), paths);
    Viewer v(folder.path());
    QVERIFY(v.load(description(folder, QStringLiteral("mixed"))));
    for (int i = 0; i < frames.size(); ++i) {
        // The same file is decoded by QImage, so the losses of JPEG are equal on both sides and
        // the comparison can be exact.
        QImage expected(folder.filePath(paths.at(i)));
        // Frames are held premultiplied if they have an alpha channel and as RGB32 otherwise,
        // greyscale included, so the expected picture is brought to the same format.
        expected = expected.convertToFormat(expected.hasAlphaChannel()
                                                ? QImage::Format_ARGB32_Premultiplied
                                                : QImage::Format_RGB32);
        const QImage shown = v.vr->frame(i)->image();
        QCOMPARE(shown.size(), frames.at(i).size);
        QCOMPARE(shown.format(), expected.format());
        QVERIFY2(shown == expected, qPrintable(paths.at(i)));
    }
    // A frame taken out of the rotation outlives it.
    const QImage kept = v.vr->frame(2)->image();
    // A deep copy taken before the rotation is dropped. A plain assignment would share the pixels
    // and compare equal even if they had been overwritten.
    const QImage copy = kept.copy();
    v.vr->loadVR({});
    QVERIFY(kept == copy);
}

void TestGyrotel::frameMemoryGoesBackToThePool()
{
    auto pool = std::make_shared<RotationFramePool>();
    ContentFolder folder;
    writeRotation(folder, QStringLiteral("pooled"), QStringLiteral("progress=\"0\""), 20,
                  {500, 500});
    Viewer v(folder.path());
    // The pool has to be set before the load, so that the frames take their memory from it.
    v.vr->setFramePool(pool);
    QVERIFY(v.load(description(folder, QStringLiteral("pooled"))));
    // The count covers memory the pool holds for later use, not memory in use by frames.
    QCOMPARE(pool->keptBytes(), 0);
    // An empty path drops the rotation and its frames. The memory comes back a little later, hence
    // the wait below for at least 20,000,000 bytes.
    v.vr->loadVR({});
    // Twenty frames of 500 x 500 in four bytes a pixel, back once the last loads are let go.
    QTRY_VERIFY(pool->keptBytes() >= 20 * 500 * 500 * 4);
    QVERIFY(v.load(description(folder, QStringLiteral("pooled"))));
    // The second load has the same frames and takes all the kept memory out again.
    QCOMPARE(pool->keptBytes(), 0);

    // What would pass the limit goes back to the system.
    RotationFramePool limited;
    // The first block fills the pool exactly to its limit and is kept; the second would go past it
    // and leaves the count unchanged.
    limited.give(RotationFramePool::map(RotationFramePool::KEPT_BYTES));
    limited.give(RotationFramePool::map(RotationFramePool::HUGE_PAGE_BYTES));
    QCOMPARE(limited.keptBytes(), RotationFramePool::KEPT_BYTES);
}

void TestGyrotel::framePathRules_data()
{
    QTest::addColumn<QString>("path");
    QTest::addColumn<bool>("plain");
    QTest::newRow("inside") << QStringLiteral("rotations/femur/femur_00_01.jpg") << true;
    QTest::newRow("parent") << QStringLiteral("../x.jpg") << false;
    // This starts inside the folder but climbs out of it, so looking at the beginning of a path
    // isn't enough.
    QTest::newRow("parent inside") << QStringLiteral("rotations/../../x.jpg") << false;
    QTest::newRow("absolute") << QStringLiteral("/etc/x.jpg") << false;
    QTest::newRow("backslash") << QStringLiteral("rotations\\x.jpg") << false;
    // A part that starts with a dot is refused, also in the middle of a path, which covers hidden
    // folders as well as . and .. parts.
    QTest::newRow("leading dot") << QStringLiteral(".x/a.jpg") << false;
    QTest::newRow("dot part") << QStringLiteral("rotations/./a.jpg") << false;
    QTest::newRow("empty part") << QStringLiteral("rotations//a.jpg") << false;
    QTest::newRow("empty") << QString() << false;
    // The NUL character is joined on as a QChar, so it is part of the string. Functions that take
    // C strings would end the path there.
    QTest::newRow("NUL") << QStringLiteral("rotations/a") + QChar(u'\0') + QStringLiteral(".jpg")
                         << false;
    // A colon marks a scheme, and the path would then name something other than a file below the
    // folder.
    QTest::newRow("scheme") << QStringLiteral("file:/etc/x.jpg") << false;
}

void TestGyrotel::framePathRules()
{
    QFETCH(QString, path);
    QFETCH(bool, plain);
    const QString resolved = RotationFrameSource::plainPath(path, QStringLiteral("/content"));
    // A refused path gives an empty string. An accepted one is the folder, a slash and the path
    // unchanged.
    QCOMPARE(resolved, plain ? QStringLiteral("/content/") + path : QString());
}

void TestGyrotel::framePathsLeavingTheFolderLoadNothing()
{
    QTemporaryDir outer;
    // The content folder lies one level down, so the paths that climb out of it end at a real file
    // in the outer folder.
    const QString content = outer.filePath(QStringLiteral("content"));
    QVERIFY(QDir().mkpath(content + QStringLiteral("/rotations/evil")));
    QVERIFY(QDir().mkpath(content + QStringLiteral("/.hidden")));
    // Real pictures wait at every place a path might lead to.
    for (const QString& file :
         {outer.filePath(QStringLiteral("outside.jpg")), content + QStringLiteral("/.hidden/f.jpg"),
          content + QStringLiteral("/rotations/evil/ok.jpg")}) {
        QFile out(file);
        QVERIFY(out.open(QIODevice::WriteOnly));
        out.write(jpeg({20, 20}, 1));
    }
    // The link has a plain path and lies inside the folder, but its target is outside. A check of
    // the path's text alone would let it through.
    QVERIFY(QFile::link(outer.filePath(QStringLiteral("outside.jpg")),
                        content + QStringLiteral("/rotations/evil/link.jpg")));
    const QStringList frames{QStringLiteral("../outside.jpg"),
                             QStringLiteral("rotations/../../outside.jpg"),
                             outer.filePath(QStringLiteral("outside.jpg")),
                             QStringLiteral("rotations\\evil\\ok.jpg"),
                             QStringLiteral(".hidden/f.jpg"),
                             QStringLiteral("rotations/evil/link.jpg"),
                             QStringLiteral("file:rotations/evil/ok.jpg"),
                             QStringLiteral("rotations/evil/ok.jpg")};
    QString xml = QStringLiteral("<vr layers=\"1\" progress=\"0\">");
    for (const QString& f : frames)
        xml += QStringLiteral("<img src=\"%1\"/>").arg(f.toHtmlEscaped());
    xml += QStringLiteral("</vr>");
    QFile out(content + QStringLiteral("/rotations/evil/full.xml"));
    QVERIFY(out.open(QIODevice::WriteOnly));
    out.write(xml.toUtf8());
    // Closing writes out what is still buffered, so the load below reads a complete description.
    out.close();

    Viewer v(content);
    QSignalSpy errors(v.vr, &gyrotel::loadError);
    QSignalSpy progress(v.vr, &gyrotel::progress);
    v.vr->loadVR(content + QStringLiteral("/rotations/evil/full.xml"));
    QTRY_COMPARE(progress.size(), 1);
    // Each of the 8 frames ends in one signal, an error or progress: here 7 and 1. Refused frames
    // still count in imageCount, so indices match the list.
    QTRY_COMPARE(errors.size() + progress.size(), v.vr->imageCount());
    // Only the plain path inside the folder loads.
    QVERIFY(v.vr->frame(frames.indexOf(QStringLiteral("rotations/evil/ok.jpg")))->isLoaded());
}

void TestGyrotel::descriptionOutsideTheFolderIsNotRead()
{
    ContentFolder content;
    ContentFolder elsewhere;
    // The description and its frames exist, so it is the place and not a missing file that causes
    // the error. The path built below needs both folders to have the same parent.
    writeRotation(elsewhere, QStringLiteral("r"), QStringLiteral("progress=\"0\""), 2);
    Viewer v(content.path());
    QSignalSpy errors(v.vr, &gyrotel::loadError);
    QSignalSpy read(v.vr, &gyrotel::descriptionRead);
    v.vr->loadVR(content.path() + QStringLiteral("/../") + QDir(elsewhere.path()).dirName() +
                 QStringLiteral("/rotations/r/full.xml"));
    QVERIFY(errors.wait());
    QCOMPARE(read.size(), 0);
}

void TestGyrotel::dragStepsAtHalfANode()
{
    // 18 views of 10 pixels, 9 layers of 10 pixels.
    ContentFolder folder;
    writeRotation(folder, QStringLiteral("grid"), NINE_LAYERS, 162, {180, 90});
    Viewer v(folder.path());
    QVERIFY(v.load(description(folder, QStringLiteral("grid"))));
    QCOMPARE(v.vr->getActiveImage(), 73);
    const QPointF start(90, 45);
    // Each drag from the start position: column 0 of layer 5.
    v.drag(start, start + QPointF(5, 0));
    QCOMPARE(v.vr->masterX(), 5.0);
    QCOMPARE(v.vr->getActiveImage(), 72 + 17 + 1);
    QCOMPARE(v.vr->direction(), RotationDescription::CCW);
    // Puts masterX back to 0 and masterY to 40, so the drags don't add up.
    v.vr->setActiveImage(73);
    v.drag(start, start - QPointF(5, 0));
    QCOMPARE(v.vr->masterX(), -5.0);
    QCOMPARE(v.vr->getActiveImage(), 73);
    // The direction follows the drag even if it was too short to change the view.
    QCOMPARE(v.vr->direction(), RotationDescription::CW);
    v.vr->setActiveImage(73);
    // -0.6 rounds to -1, so one pixel more than the half node shows column 1.
    v.drag(start, start - QPointF(6, 0));
    QCOMPARE(v.vr->getActiveImage(), 74);
    v.vr->setActiveImage(73);
    // Down by half a layer moves to the next layer.
    v.drag(start, start + QPointF(0, 5));
    QCOMPARE(v.vr->getActiveImage(), 18 * 5 + 1);
    // The frame shown before must have been parked and hidden, or two would be counted.
    QCOMPARE(framesInView(*v.vr), 1);
    const RotationFrame* shown = v.vr->frame(v.vr->getActiveImage() - 1);
    QVERIFY(shown->isVisibleTo(v.vr));
    QCOMPARE(shown->pos(), QPointF(0, 0));
    QCOMPARE(shown->displaySize(), QSizeF(180, 90));
}

void TestGyrotel::dragWrapsAndClampsLayers()
{
    ContentFolder folder;
    writeRotation(folder, QStringLiteral("grid"), NINE_LAYERS, 162, {180, 90});
    Viewer v(folder.path());
    QVERIFY(v.load(description(folder, QStringLiteral("grid"))));
    const QPointF start(90, 45);
    // Right by 130, then by 60 more: past W the turn snaps back to 0, column 0.
    v.press(start);
    v.move(start + QPointF(130, 0));
    // 13 nodes to the right is column -13, which is 5 modulo 18.
    QCOMPARE(v.vr->getActiveImage(), 72 + 5 + 1);
    v.move(start + QPointF(190, 0));
    v.release(start + QPointF(190, 0));
    QCOMPARE(v.vr->masterX(), 0.0);
    QCOMPARE(v.vr->getActiveImage(), 73);
    // Far below the last layer: the last layer, masterY at H.
    v.drag(start, start + QPointF(0, 200));
    QCOMPARE(v.vr->masterY(), 90.0);
    QCOMPARE(v.vr->getActiveImage(), 18 * 8 + 1);
    v.drag(start, start - QPointF(0, 300));
    QCOMPARE(v.vr->masterY(), 0.0);
    // masterX is still 0, so the first layer shows its first view.
    QCOMPARE(v.vr->getActiveImage(), 1);
}

void TestGyrotel::handCursorFollowsThePointer()
{
    ContentFolder folder;
    writeRotation(folder, QStringLiteral("one"), QStringLiteral("progress=\"0\""), 18);
    Viewer v(folder.path());
    QVERIFY(v.load(description(folder, QStringLiteral("one"))));
    RotationCursor* hand = v.vr->handCursor();
    QVERIFY(hand);
    QVERIFY(!hand->isVisible());
    // The frames are 180 x 90, so this point is outside them and the next move enters the view,
    // which is what shows the hand.
    v.move({300, 200});
    v.move({60, 40});
    QVERIFY(hand->isVisible());
    QVERIFY(!hand->isClosed());
    QCOMPARE(hand->pos(), QPointF(60, 40));
    // The system's pointer is blanked over the frames, because the hand is an item of the scene
    // that takes its place.
    QCOMPARE(v.vr->frames()->cursor().shape(), Qt::BlankCursor);
    v.press({60, 40});
    QVERIFY(hand->isClosed());
    QVERIFY(v.vr->isDragging());
    // Out of the view while dragging: the hand stays until the release.
    v.move({300, 60});
    QVERIFY(hand->isVisible());
    QCOMPARE(hand->pos(), QPointF(300, 60));
    v.release({300, 60});
    QVERIFY(!v.vr->isDragging());
    QVERIFY(!hand->isVisible());
    // The hand opens again on release although it is hidden, so it doesn't appear closed when the
    // pointer next returns.
    QVERIFY(!hand->isClosed());
    // Back over the view and out again without a drag.
    // The view takes the first move after a release for the release's own position.
    v.move({60, 40});
    v.move({62, 42});
    QVERIFY(hand->isVisible());
    v.move({300, 250});
    QVERIFY(!hand->isVisible());
}

void TestGyrotel::keysAndWheelWaitForAPressAndRelease()
{
    ContentFolder folder;
    writeRotation(folder, QStringLiteral("one"), QStringLiteral("progress=\"0\""), 18);
    Viewer v(folder.path());
    QVERIFY(v.load(description(folder, QStringLiteral("one"))));
    // The rotation is loaded but hasn't been clicked, so none of the keys and wheel turns up to
    // the checks may have an effect.
    v.key(Qt::Key_Left);
    v.key(Qt::Key_A);
    QTest::mouseMove(v.view.viewport(), v.at({60, 40}));
    QWheelEvent wheel(QPointF(v.at({60, 40})),
                      QPointF(v.view.viewport()->mapToGlobal(v.at({60, 40}))), {}, {0, -120},
                      Qt::NoButton, {}, Qt::NoScrollPhase, false);
    QCoreApplication::sendEvent(v.view.viewport(), &wheel);
    QCOMPARE(v.vr->getActiveImage(), 1);
    QCOMPARE(v.vr->masterZoom(), 1.0);

    v.press({60, 40});
    v.release({60, 40});
    v.key(Qt::Key_Left);
    QCOMPARE(v.vr->getActiveImage(), 2);
    // The same event is sent again and now counts. A turn of -120 zooms in by 0.1, and +120 below
    // zooms out by as much.
    QCoreApplication::sendEvent(v.view.viewport(), &wheel);
    QVERIFY(qFuzzyCompare(v.vr->masterZoom(), 1.1));
    QWheelEvent back(QPointF(v.at({60, 40})),
                     QPointF(v.view.viewport()->mapToGlobal(v.at({60, 40}))), {}, {0, 120},
                     Qt::NoButton, {}, Qt::NoScrollPhase, false);
    QCoreApplication::sendEvent(v.view.viewport(), &back);
    QVERIFY(qFuzzyCompare(v.vr->masterZoom(), 1.0));
}

void TestGyrotel::keyboardSteps()
{
    ContentFolder folder;
    writeRotation(folder, QStringLiteral("grid"), NINE_LAYERS, 162, {180, 90});
    Viewer v(folder.path());
    QVERIFY(v.load(description(folder, QStringLiteral("grid"))));
    // Without this click the keys below would be ignored.
    v.press({90, 45});
    v.release({90, 45});
    // Left moves on to the next view and counts as clockwise.
    v.key(Qt::Key_Left);
    QCOMPARE(v.vr->getActiveImage(), 74);
    QCOMPARE(v.vr->direction(), RotationDescription::CW);
    // The first press goes back to view 0, the second wraps to view 17 of the same layer rather
    // than to the layer above.
    v.key(Qt::Key_Right);
    v.key(Qt::Key_Right);
    QCOMPARE(v.vr->getActiveImage(), 72 + 17 + 1);
    QCOMPARE(v.vr->direction(), RotationDescription::CCW);
    v.key(Qt::Key_Down);
    // Up and down change the layer and keep the column: index 72 + 17 becomes 90 + 17.
    QCOMPARE(v.vr->getActiveImage(), 90 + 17 + 1);
    v.key(Qt::Key_Up);
    v.key(Qt::Key_Up);
    QCOMPARE(v.vr->getActiveImage(), 54 + 17 + 1);
    // Eighteen steps left from column 17 come round to column 17 again, one view at a time.
    for (int i = 0; i < 18; ++i) {
        const int before = (v.vr->getActiveImage() - 1) % 18;
        v.key(Qt::Key_Left);
        QCOMPARE((v.vr->getActiveImage() - 1) % 18, (before + 1) % 18);
    }
    // A description that turns the keyboard off.
    writeRotation(folder, QStringLiteral("nokeys"), QStringLiteral("keyboard=\"0\" progress=\"0\""),
                  18);
    // The new load needs a click of its own. With it given, the description's setting is the one
    // thing left that can stop the key.
    QVERIFY(v.load(description(folder, QStringLiteral("nokeys"))));
    v.press({90, 45});
    v.release({90, 45});
    v.key(Qt::Key_Left);
    QCOMPARE(v.vr->getActiveImage(), 1);
}

void TestGyrotel::zoomLimits()
{
    ContentFolder folder;
    writeRotation(folder, QStringLiteral("one"), QStringLiteral("progress=\"0\""), 18, {200, 100});
    Viewer v(folder.path());
    QVERIFY(v.load(description(folder, QStringLiteral("one"))));
    v.press({60, 40});
    v.release({60, 40});
    // Six steps of 0.1 lead from 1 to the lower limit of 0.4; the seventh press is ignored.
    for (int i = 0; i < 6; ++i)
        v.key(Qt::Key_Z);
    QVERIFY(qFuzzyCompare(v.vr->masterZoom(), 0.4));
    v.key(Qt::Key_Z);
    QVERIFY(qFuzzyCompare(v.vr->masterZoom(), 0.4));
    const RotationFrame* shown = v.vr->frame(0);
    // The frame stays centred in the view: 200 x 0.4 = 80 wide leaves (200 - 80) / 2 = 60 at the
    // left, and 40 high leaves 30 at the top.
    QVERIFY(qFuzzyCompare(shown->displaySize().width(), 80));
    QVERIFY(qFuzzyCompare(shown->x(), 60));
    QVERIFY(qFuzzyCompare(shown->y(), 30));
    // The rotation's own size doesn't follow the zoom, so the width of a view in a drag stays the
    // same.
    QCOMPARE(v.vr->width(), 200.0);
    v.key(Qt::Key_Q);
    QCOMPARE(v.vr->masterZoom(), 1.0);
    for (int i = 0; i < 10; ++i)
        v.key(Qt::Key_A);
    QVERIFY(qFuzzyCompare(v.vr->masterZoom(), 2.0));
    v.key(Qt::Key_A);
    // The upper limit is 2. The steps of 0.1 don't add up exactly in binary, hence the fuzzy
    // comparison.
    QVERIFY(qFuzzyCompare(v.vr->masterZoom(), 2.0));
    QVERIFY(qFuzzyCompare(shown->displaySize().height(), 200));
    // At 400 wide the frame reaches past the view equally on both sides: (200 - 400) / 2 = -100.
    QVERIFY(qFuzzyCompare(shown->x(), -100));
    v.key(Qt::Key_Q);
    QCOMPARE(v.vr->masterZoom(), 1.0);

    // Without zooming allowed, A and Z do nothing, Q still resets.
    writeRotation(folder, QStringLiteral("fixed"), QStringLiteral("zoom=\"0\" progress=\"0\""), 18);
    QVERIFY(v.load(description(folder, QStringLiteral("fixed"))));
    v.press({60, 40});
    v.release({60, 40});
    v.key(Qt::Key_A);
    QCOMPARE(v.vr->masterZoom(), 1.0);
    v.vr->zoomOut();
    // Q must give 1 whatever the direct call to zoomOut() did.
    v.key(Qt::Key_Q);
    QCOMPARE(v.vr->masterZoom(), 1.0);
}

void TestGyrotel::tempoKeys()
{
    ContentFolder folder;
    writeRotation(folder, QStringLiteral("one"), QStringLiteral("tempo=\"60\" progress=\"0\""), 18);
    Viewer v(folder.path());
    QVERIFY(v.load(description(folder, QStringLiteral("one"))));
    v.press({60, 40});
    v.release({60, 40});
    // Each press takes 2 off the tempo: 60 - 29 x 2 = 2, and the next one is refused.
    for (int i = 0; i < 29; ++i)
        v.key(Qt::Key_S);
    QCOMPARE(v.vr->tempo(), 2);
    v.key(Qt::Key_S);
    QCOMPARE(v.vr->tempo(), 2);
    // At 2 a press, 200 presses would reach 402, so the tempo is stopped by its limit of 302.
    for (int i = 0; i < 200; ++i)
        v.key(Qt::Key_X);
    QCOMPARE(v.vr->tempo(), 302);
}

void TestGyrotel::spinStartStopAndDirection()
{
    ContentFolder folder;
    writeRotation(folder, QStringLiteral("one"), QStringLiteral("tempo=\"20\" progress=\"0\""), 18);
    Viewer v(folder.path());
    QVERIFY(v.load(description(folder, QStringLiteral("one"))));
    QVERIFY(!v.vr->spinning());
    QList<int> columns;
    // The rotation connected to the timer earlier, and slots run in the order of connection, so
    // the image has already turned when this one reads it. The first value is therefore 1, not 0.
    const auto record = QObject::connect(v.vr->spinTimer(), &QTimer::timeout, v.vr,
                                         [&] { columns << v.vr->getActiveImage() - 1; });
    v.vr->spinStart();
    QVERIFY(v.vr->spinning());
    QCOMPARE(v.vr->rotating(), 1);
    // The tempo is the timer's interval in milliseconds, so a smaller tempo spins faster.
    QCOMPARE(v.vr->spinTimer()->interval(), 20);
    QTRY_VERIFY(columns.size() >= 3);
    QCOMPARE(columns.mid(0, 3), (QList<int>{1, 2, 3}));
    v.vr->setTempo(40);
    // A new tempo takes effect at once and doesn't interrupt the spin.
    QCOMPARE(v.vr->spinTimer()->interval(), 40);
    QVERIFY(v.vr->spinning());
    v.vr->spinStop();
    QVERIFY(!v.vr->spinning());
    // Stopping sets the views per tick to 0, which distinguishes it from the pause during a drag.
    QCOMPARE(v.vr->rotating(), 0);

    // Space toggles; a drag pauses the spin and the release resumes it.
    v.press({60, 40});
    v.release({60, 40});
    v.key(Qt::Key_Space);
    QVERIFY(v.vr->spinning());
    v.press({60, 40});
    QVERIFY(!v.vr->spinning());
    // The timer rests while the button is down, but the setting stays at 1, so the release can
    // take up the spin again.
    QCOMPARE(v.vr->rotating(), 1);
    v.release({60, 40});
    QVERIFY(v.vr->spinning());
    v.key(Qt::Key_Space);
    QVERIFY(!v.vr->spinning());
    QVERIFY(record);

    // A description that spins from the start, counter-clockwise, two views a tick.
    writeRotation(folder, QStringLiteral("spin"),
                  QStringLiteral("rotating=\"2\" direction=\"CCW\" tempo=\"20\" progress=\"0\""),
                  18);
    QVERIFY(v.load(description(folder, QStringLiteral("spin"))));
    QVERIFY(v.vr->spinning());
    // The timer lives on across loads, so the recorder is still connected; the values of the first
    // spin have to go.
    columns.clear();
    QTRY_VERIFY(columns.size() >= 2);
    // Two views back per tick from column 0: -2 modulo 18 is 16, then 14.
    QCOMPARE(columns.mid(0, 2), (QList<int>{16, 14}));
}

void TestGyrotel::spinWrapKeepsTheSequence()
{
    ContentFolder folder;
    writeRotation(folder, QStringLiteral("one"), QStringLiteral("progress=\"0\""), 18);
    Viewer v(folder.path());
    QVERIFY(v.load(description(folder, QStringLiteral("one"))));
    // Clockwise: 0, 1, ..., 17, 0, 1 through the wrap at -W.
    QList<int> columns;
    for (int i = 0; i < 20; ++i) {
        v.vr->moveLeft();
        columns << v.vr->getActiveImage() - 1;
        // The turn position has to wrap as well, or it would grow without limit during a long
        // spin.
        QVERIFY(v.vr->masterX() >= -v.vr->width());
    }
    QList<int> expected;
    for (int i = 1; i <= 20; ++i)
        expected << i % 18;
    // i % 18 has column 0 once a turn. A wrap that landed on the starting position would show it
    // twice.
    QCOMPARE(columns, expected);
    // Counter-clockwise past W: the turn wraps to nw, column 17.
    v.vr->setActiveImage(1);
    for (int i = 0; i < 18; ++i)
        v.vr->moveRight();
    // After 18 steps of 10 masterX stands at 180, which is still allowed and shows column 0 again.
    QCOMPARE(v.vr->masterX(), v.vr->width());
    QCOMPARE(v.vr->getActiveImage(), 1);
    v.vr->moveRight();
    // The next step would give 190. It wraps to 10 and not to 0, because 0 would repeat column 0
    // instead of moving on to 17.
    QCOMPARE(v.vr->masterX(), 10.0);
    QCOMPARE(v.vr->getActiveImage(), 18);
}

void TestGyrotel::setActiveImageClamps_data()
{
    QTest::addColumn<double>("n");
    QTest::addColumn<int>("shown");
    QTest::addColumn<double>("masterX");
    QTest::addColumn<double>("masterY");
    QTest::newRow("0") << 0.0 << 1 << 0.0 << 0.0;
    QTest::newRow("-5") << -5.0 << 1 << 0.0 << 0.0;
    // Not a number fails every comparison, so limits alone would not catch it; it counts as the
    // first image.
    QTest::newRow("not a number") << std::nan("") << 1 << 0.0 << 0.0;
    // The last image is column 17 of layer index 8, so masterX is -17 x 10 and masterY is 8 x 10.
    QTest::newRow("N + 10") << 172.0 << 162 << -170.0 << 80.0;
    // Index 79 is 4 x 18 + 7, which gives -70 and 40.
    QTest::newRow("80: layer 5, column 7") << 80.0 << 80 << -70.0 << 40.0;
    QTest::newRow("half rounds up") << 79.5 << 80 << -70.0 << 40.0;
}

void TestGyrotel::setActiveImageClamps()
{
    QFETCH(double, n);
    // Shared by all rows, so the 162 files are written once and not for each row. The test must
    // not change them.
    static ContentFolder folder;
    static bool written = false;
    if (!written) {
        writeRotation(folder, QStringLiteral("grid"), NINE_LAYERS, 162, {180, 90});
        written = true;
    }
    Viewer v(folder.path());
    QVERIFY(v.load(description(folder, QStringLiteral("grid"))));
    v.vr->setActiveImage(n);
    QTEST(v.vr->getActiveImage(), "shown");
    QTEST(v.vr->masterX(), "masterX");
    QTEST(v.vr->masterY(), "masterY");
    QCOMPARE(framesInView(*v.vr), 1);
    // The turn position names the same frame.
    const int col = gyrotel::columnAt(v.vr->masterX(), 10, 18);
    const int row = gyrotel::rowAt(v.vr->masterY(), 10, 9);
    // Reading the image back from the turn position shows that the two agree. If they didn't, the
    // next drag would jump to another view.
    QCOMPARE(col + 18 * row + 1, v.vr->getActiveImage());
}

void TestGyrotel::newLoadTearsDown()
{
    ContentFolder folder;
    writeRotation(folder, QStringLiteral("a"), QStringLiteral("progress=\"0\""), 30);
    writeRotation(folder, QStringLiteral("b"), QStringLiteral("progress=\"0\""), 18, {100, 60});
    Viewer v(folder.path());
    QVERIFY(v.load(description(folder, QStringLiteral("a"))));
    // Spinning at the moment of the reload shows that the timer is stopped too.
    v.vr->spinStart();
    QSignalSpy requested(v.vr, &gyrotel::frameRequested);
    QSignalSpy progress(v.vr, &gyrotel::progress);
    // A second load while the first is still loading its frames: only the second's answers come.
    v.vr->loadVR(description(folder, QStringLiteral("a")));
    // These checks run before the event loop does, so loadVR itself has to clear the old state.
    QVERIFY(!v.vr->spinning());
    QVERIFY(!v.vr->hasControl());
    QCOMPARE(v.vr->width(), 0.0);
    // Waits until frames have been asked for, so that the next load interrupts one with requests
    // under way.
    QVERIFY(requested.wait());
    QVERIFY(v.load(description(folder, QStringLiteral("b"))));
    QCOMPARE(v.vr->width(), 100.0);
    // Of the 30 frames from before, no item may be left.
    QCOMPARE(v.vr->frames()->childItems().size(), 18);
    QCOMPARE(progress.last().at(1).toInt(), 18);
    // Gives late answers from the interrupted load time to arrive. They must neither send progress
    // nor add to the count.
    QTest::qWait(50);
    QCOMPARE(progress.last().at(0).toInt(), 18);
    QCOMPARE(v.vr->loadedCount(), 18);

    v.vr->loadVR(QString());
    // An empty path leaves nothing loaded, and frames() is then null.
    QVERIFY(!v.vr->frames());
    QCOMPARE(v.vr->imageCount(), 0);
    QCOMPARE(v.vr->width(), 0.0);
}

void TestGyrotel::storedSourceLoadsAtFirstRefresh()
{
    ContentFolder folder;
    writeRotation(folder, QStringLiteral("one"), QStringLiteral("progress=\"0\""), 18);
    QGraphicsScene scene;
    auto* vr = new gyrotel;
    vr->setContentFolder(folder.path());
    // Setting the source just stores it. The count is still 0 after the item joins the scene, and
    // the load starts once the event loop runs.
    vr->setSource(description(folder, QStringLiteral("one")));
    scene.addItem(vr);
    QCOMPARE(vr->imageCount(), 0);
    // The spy can be set up this late because nothing has been loaded before the wait below.
    QSignalSpy done(vr, &gyrotel::complete);
    QVERIFY(done.wait());
    QCOMPARE(vr->imageCount(), 18);
}

QTEST_MAIN(TestGyrotel)
#include "tst_gyrotel.moc"
