/*
 * Checks how Pronouncer turns a structure's name into a sound file, and how presses on an Image
 * start and stop those sounds. The lookup tests call Pronouncer::fileFor directly on a content
 * folder filled for the test, with real files laid where a name must not reach, so that a refusal
 * can be told from a missing file. The playback test loads an Image through the Harness, records
 * started and stopped in one list and sends mouse events to the view. Its steps run in a fixed
 * order, since the second expects the sound that the first left playing.
 */
#include "ImageFixture.h"
#include "app/Osmira3.h"
#include "image/HotspotItem.h"
#include "image/HotspotLabel.h"
#include "image/Image.h"
#include "image/LeaderLine.h"
#include "image/Pronouncer.h"
#include "util/Clock.h"

#include <QDir>
#include <QFile>
#include <QSignalSpy>
#include <QTest>

using namespace ImageFixture;
using TestSupport::findView;

namespace {

const QString ID = QStringLiteral("A2031");

// Returns an empty array when the sample can't be opened; oneSoundAtATime checks for that first,
// so a missing sample fails there and not as a puzzling list of events.
QByteArray sampleSound()
{
    QFile file(TestSupport::sampleContent() + QStringLiteral("/audio/Acetabulum.mp3"));
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

// Larger than the fixture's default, so that presses land well inside.
constexpr qreal SIDE = 60;
constexpr qreal LABEL_DX = 100;

// Takes a point in the coordinates the structures are written in and maps it from the holder to
// the image, so presses still hit when the artwork is scaled or shifted inside the image.
QPointF shown(const Image& image, QPointF artworkPoint)
{
    return findView<QGraphicsObject>(&image, QStringLiteral("image_mc/holder_mc"))
        ->mapToItem(&image, artworkPoint);
}

} // namespace

class TestImagePronounce : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void initTestCase() { Clock::setSpeed(0); }

    void fileNames_data();
    void fileNames();
    void linkOutOfTheFolderPlaysNothing();
    void oneSoundAtATime();
};

void TestImagePronounce::fileNames_data()
{
    QTest::addColumn<QString>("name");
    QTest::addColumn<QString>("file"); // below the content root; empty: nothing

    QTest::newRow("spaces") << "Crista galli"
                            << "audio/Crista galli.mp3";
    QTest::newRow("parentheses and capitals") << "Vomer (Bone)"
                                              << "audio/Vomer (Bone).mp3";
    QTest::newRow("ampersand") << "Nerves & vessels"
                               << "audio/Nerves & vessels.mp3";
    // Taken as a path from audio/, this name leads to data/A2031.mp3, which fileNames() does
    // write. The empty result therefore has to come from refusing the name, not from a missing
    // file.
    QTest::newRow("up and out") << "../data/A2031"
                                << "";
    // audio/sub/Crista galli.mp3 exists as well: a name may not reach below audio/, even though
    // the file is there.
    QTest::newRow("into a subfolder") << "sub/Crista galli"
                                      << "";
    QTest::newRow("backslash") << "..\\data\\A2031"
                               << "";
    QTest::newRow("missing file") << "Hyoid"
                                  << "";
}

void TestImagePronounce::fileNames()
{
    QFETCH(QString, name);
    QFETCH(QString, file);

    ContentFolder folder;
    for (const QString& f :
         {QStringLiteral("audio/Crista galli.mp3"), QStringLiteral("audio/Vomer (Bone).mp3"),
          QStringLiteral("audio/Nerves & vessels.mp3"),
          QStringLiteral("audio/sub/Crista galli.mp3"), QStringLiteral("data/A2031.mp3")})
        folder.write(f, "mp3");
    // Where the path of the content folder itself runs through a link, the test passes only if
    // fileFor returns the resolved path. For the refused names a null QString is enough, as it
    // compares equal to an empty one.
    const QString expected =
        file.isEmpty() ? QString() : QDir(folder.path()).canonicalPath() + u'/' + file;
    QCOMPARE(Pronouncer::fileFor(folder.path(), name), expected);
}

void TestImagePronounce::linkOutOfTheFolderPlaysNothing()
{
    ContentFolder folder;
    folder.write(QStringLiteral("secret.mp3"), sampleSound());
    folder.write(QStringLiteral("audio/Ulna.mp3"), sampleSound());
    // The link sits in audio/ under an ordinary name, but its target lies one level up, still
    // inside the content root. Staying below the root is thus not enough to be accepted.
    QVERIFY(QFile::link(folder.filePath(QStringLiteral("secret.mp3")),
                        folder.filePath(QStringLiteral("audio/Radius.mp3"))));
    QVERIFY(Pronouncer::fileFor(folder.path(), QStringLiteral("Radius")).isEmpty());
    // The counterpart: a plain file with the same bytes in the same folder is found, so the
    // refusal above is due to the link.
    QVERIFY(!Pronouncer::fileFor(folder.path(), QStringLiteral("Ulna")).isEmpty());
}

void TestImagePronounce::oneSoundAtATime()
{
    const QByteArray sound = sampleSound();
    QVERIFY(!sound.isEmpty());
    ContentFolder folder;
    // Structures 01 and 02 get a sound file below, 03 gets none. The presses aim 30 units, half of
    // SIDE, in from each position: (130, 130) for 01 and (130, 530) for 03.
    write(folder, {.id = ID,
                   .structures = {structure(QStringLiteral("01"), QStringLiteral("Crista galli"),
                                            QPointF(100, 100), SIDE, LABEL_DX),
                                  structure(QStringLiteral("02"), QStringLiteral("Vomer (Bone)"),
                                            QPointF(100, 300), SIDE, LABEL_DX),
                                  structure(QStringLiteral("03"), QStringLiteral("Hyoid"),
                                            QPointF(100, 500), SIDE, LABEL_DX)}});
    folder.write(QStringLiteral("audio/Crista galli.mp3"), sound);
    folder.write(QStringLiteral("audio/Vomer (Bone).mp3"), sound);
    Harness h(folder.path());
    Image& image = h.image();
    image.setDataSr(record(QStringLiteral("A")), selfReviewSet({{ID, QStringLiteral("01,02,03")}}));
    image.setShowAllLabels(true);
    image.loadImg(0);
    QVERIFY(h.waitForEnable());

    Pronouncer& pronouncer = image.pronouncer();
    QStringList events;
    // Both signals append to the same list, so it shows their order across the two. Just the file
    // name is kept, as the folder's path is of no interest here.
    QObject::connect(&pronouncer, &Pronouncer::started, &pronouncer, [&](const QString& f) {
        events << QStringLiteral("start ") + QFileInfo(f).fileName();
    });
    QObject::connect(&pronouncer, &Pronouncer::stopped, &pronouncer, [&](const QString& f) {
        events << QStringLiteral("stop ") + QFileInfo(f).fileName();
    });
    QGraphicsView& view = h.stage().main();

    // A press on the structure, then one on another's label before the first has ended.
    TestSupport::press(view, &image, shown(image, QPointF(130, 130)));
    TestSupport::release(view, &image, shown(image, QPointF(130, 130)));
    TestSupport::press(view, image.hotspotItem(QStringLiteral("02"))->label());
    TestSupport::release(view, image.hotspotItem(QStringLiteral("02"))->label());
    // Comparing the whole list fixes order and number: the first sound stops before the second
    // starts, and a repeated start would fail.
    QCOMPARE(events, QStringList({QStringLiteral("start Crista galli.mp3"),
                                  QStringLiteral("stop Crista galli.mp3"),
                                  QStringLiteral("start Vomer (Bone).mp3")}));
    QVERIFY(pronouncer.currentFile().endsWith(u"/audio/Vomer (Bone).mp3"));

    // Without a file: silence, and the sound before it stopped all the same.
    events.clear();
    TestSupport::click(view, &image, shown(image, QPointF(130, 530)));
    QCOMPARE(events, QStringList{QStringLiteral("stop Vomer (Bone).mp3")});
    QVERIFY(pronouncer.currentFile().isEmpty());

    // A double-click presses twice, then stops what the presses started.
    events.clear();
    // QTest wants viewport coordinates, so the point goes from artwork to image, to scene, to
    // viewport.
    const QPoint point = view.mapFromScene(image.mapToScene(shown(image, QPointF(130, 130))));
    QTest::mouseClick(view.viewport(), Qt::LeftButton, {}, point);
    QTest::mouseDClick(view.viewport(), Qt::LeftButton, {}, point);
    // Guards last(), which must not be called on an empty list. How many starts and stops came
    // before is left open; what counts is that the final event is a stop.
    QVERIFY(!events.isEmpty());
    QCOMPARE(events.last(), QStringLiteral("stop Crista galli.mp3"));
    QVERIFY(pronouncer.currentFile().isEmpty());
}

QTEST_MAIN(TestImagePronounce)
#include "tst_image_pronounce.moc"
