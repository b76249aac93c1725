/*
 * Feeds the image view broken, oversized and incomplete content and checks that it still finishes
 * loading and shows what is usable. Each test writes a good picture first and then spoils one part
 * of it, or leaves parts out, so the rest is known to work. loadOnce then loads the image and
 * requires exactly one "ENABLE_BUTTONS", since the screens around the view wait for that event
 * even when loading fails. A bad data file costs the texts and hotspots but not the artwork; bad
 * artwork brings up the error text but keeps the caption.
 */
#include "ImageFixture.h"
#include "app/Osmira3.h"
#include "artwork/Artwork.h"
#include "image/HotspotItem.h"
#include "image/HotspotLabel.h"
#include "image/HotspotShape.h"
#include "image/Image.h"
#include "image/LeaderLine.h"
#include "image/ProgressIndicator.h"
#include "util/Clock.h"
#include "util/TextField.h"

#include <QTest>
#include <QTextDocument>

using namespace ImageFixture;
using TestSupport::findView;

namespace {

const QString ID = QStringLiteral("A2031");

// Loads the one image of a self-review set listing hs; true when "ENABLE_BUTTONS" came once.
bool loadOnce(Harness& h, const QString& hs)
{
    Image& image = h.image();
    // The data has to be set before loadImg. Labels are switched on before it too, so the tests
    // can check label visibility without pointing at a shape.
    image.setDataSr(record(QStringLiteral("M")), selfReviewSet({{ID, hs}}));
    image.setShowAllLabels(true);
    image.loadImg(0);
    // A time-out means that loading got stuck, which is what bad content must not cause.
    if (!h.waitForEnable())
        return false;
    Harness::settle();
    // The pause before this lets a second event arrive, so a double report fails as well. The
    // count runs for the life of the harness, so call this once per harness.
    return h.enableCount() == 1;
}

QString plainText(const TextField* field)
{
    // Reads the text from the document, so formatting does not get into the comparison.
    return field->document()->toPlainText();
}

} // namespace

class TestImageBadInput : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void initTestCase() { Clock::setSpeed(0); }

    void dataFileNotWellFormed();
    void dataFileAskingTooMuch_data();
    void dataFileAskingTooMuch();
    void hotspotWithoutArtworkItem();
    void itemsMissingParts();
    void artworkNotUsable_data();
    void artworkNotUsable();
    void hugeCaption();
};

void TestImageBadInput::dataFileNotWellFormed()
{
    ContentFolder folder;
    write(folder, {.id = ID,
                   .structures = {structure(QStringLiteral("01"), QStringLiteral("Ulna"),
                                            QPointF(100, 100))}});
    // Replaces the good data file that write() made and leaves artwork and JPEG alone. The cap
    // element is never closed and the last tag is cut off, so the parser fails after it has
    // already seen some text.
    folder.write(QStringLiteral("data/A2031.xml"), "\xEF\xBB\xBF<img id=\"A2031\"><cap>Ulna</img");
    Harness h(folder.path());
    QVERIFY(loadOnce(h, QStringLiteral("01")));
    Image& image = h.image();
    // The artwork the entry names still shows, without texts or hotspots.
    QVERIFY(image.artwork());
    QVERIFY(!findView<TextField>(&image, QStringLiteral("error_tf"))->isVisible());
    QVERIFY(plainText(findView<TextField>(&image, QStringLiteral("caption_tf"))).isEmpty());
    // Nothing from the part before the error may be used, not even the caption text that had been
    // read.
    QVERIFY(image.hotspotItems().isEmpty());
    QVERIFY(findView<QGraphicsObject>(&image, QStringLiteral("labels_mc"))->childItems().isEmpty());
}

void TestImageBadInput::dataFileAskingTooMuch_data()
{
    QTest::addColumn<int>("hotspots");
    QTest::addColumn<int>("captionLength");
    QTest::addColumn<int>("labelLength");
    QTest::addColumn<bool>("read");
    // The rows probe both sides of each limit: 250 hotspots and 1,000 characters are accepted, one
    // more of either is not. The first row is far beyond the limit.
    QTest::newRow("120,000 hotspots") << 120000 << 10 << 10 << false;
    QTest::newRow("251 hotspots") << 251 << 10 << 10 << false;
    QTest::newRow("caption of 1,001 characters") << 1 << 1001 << 10 << false;
    QTest::newRow("label of 1,001 characters") << 1 << 10 << 1001 << false;
    QTest::newRow("at the limits") << 250 << 1000 << 1000 << true;
}

void TestImageBadInput::dataFileAskingTooMuch()
{
    QFETCH(int, hotspots);
    QFETCH(int, captionLength);
    QFETCH(int, labelLength);
    QFETCH(bool, read);
    ContentFolder folder;
    // The structure's name becomes the label text, so its length is set here.
    const Structure first = structure(QStringLiteral("01"), QString(labelLength, u'x'), {100, 100});
    Picture picture{.id = ID, .cap = QString(captionLength, u'c'), .structures = {first}};
    // The artwork is written while the picture has one structure, so drawing stays cheap even for
    // the row with 120,000 hotspots.
    write(folder, picture);
    // The data file lists many more structures than the artwork draws.
    for (int i = 2; i <= hotspots; ++i)
        picture.structures.append(
            structure(QStringLiteral("%1").arg(i, 6, 10, QChar(u'0')), QStringLiteral("Ulna"), {}));
    // Only the data file is written again with the long list. The added ids are padded to six
    // digits, such as 000002, and so do not clash with "01".
    folder.write(QStringLiteral("data/A2031.xml"), dataFile(picture));
    Harness h(folder.path());
    QVERIFY(loadOnce(h, QStringLiteral("01")));
    Image& image = h.image();
    // Read as a file that cannot be read: the artwork shows, without texts or hotspots.
    QVERIFY(image.artwork());
    QVERIFY(!findView<TextField>(&image, QStringLiteral("error_tf"))->isVisible());
    // The file is taken or dropped as a whole: a label of 1,001 characters also costs the caption,
    // although that has only 10.
    QCOMPARE(plainText(findView<TextField>(&image, QStringLiteral("caption_tf"))).isEmpty(), !read);
    QCOMPARE(image.hotspotItems().isEmpty(), !read);
}

void TestImageBadInput::hotspotWithoutArtworkItem()
{
    ContentFolder folder;
    Structure missing = structure(QStringLiteral("01"), QStringLiteral("Radius"), QPointF(50, 50));
    // The data file still lists structure 01, but the artwork has no hs_01 item for it.
    missing.withItem = false;
    write(folder, {.id = ID,
                   .structures = {missing, structure(QStringLiteral("02"), QStringLiteral("Ulna"),
                                                     QPointF(300, 300))}});
    Harness h(folder.path());
    QVERIFY(loadOnce(h, QStringLiteral("01,02")));
    Image& image = h.image();
    // The set asks for both ids; only the one that is drawn gets an item, and the other must not
    // stop it.
    QCOMPARE(image.hotspotItems().size(), 1);
    QVERIFY(!image.hotspotItem(QStringLiteral("01")));
    const HotspotItem* drawn = image.hotspotItem(QStringLiteral("02"));
    QVERIFY(drawn->isVisible());
    QVERIFY(drawn->label()->isVisible());
    // No label made ahead for the missing item is left behind.
    QCOMPARE(findView<QGraphicsObject>(&image, QStringLiteral("labels_mc"))->childItems().size(),
             1);
    // With one label and one leader left, nothing made for structure 01 stays on the stage without
    // an owner.
    QCOMPARE(findView<QGraphicsObject>(&image, QStringLiteral("leaders_mc"))->childItems().size(),
             1);
}

void TestImageBadInput::itemsMissingParts()
{
    ContentFolder folder;
    // Three structures each lack a different part and share one image, so a failure on one would
    // also show in those after it.
    Structure noLabel = structure(QStringLiteral("01"), QStringLiteral("Carpals"), QPointF(50, 50));
    noLabel.withLabel = false;
    Structure noSnap = structure(QStringLiteral("02"), QStringLiteral("Talus"), QPointF(50, 250));
    noSnap.withSnap = false;
    Structure bracketWithoutEnds =
        structure(QStringLiteral("03"), QStringLiteral("Ribs"), QPointF(50, 450));
    // This type asks for a bracket, but snap01 and snap02 stay unset, so there are no ends to draw
    // it between.
    bracketWithoutEnds.llt = QStringLiteral("1");
    write(folder, {.id = ID, .structures = {noLabel, noSnap, bracketWithoutEnds}});
    Harness h(folder.path());
    QVERIFY(loadOnce(h, QStringLiteral("01,02,03")));
    Image& image = h.image();

    // Without an anchor: the shape is drawn, but there is no label and so no line.
    const HotspotItem* first = image.hotspotItem(QStringLiteral("01"));
    QVERIFY(first->isVisible());
    QVERIFY(first->shapeItem());
    QVERIFY(!first->label());
    // A line needs both a label and a snap point; the snap point alone gives none.
    QVERIFY(!first->leader());
    // Without a snap point: the label, but no line.
    const HotspotItem* second = image.hotspotItem(QStringLiteral("02"));
    QVERIFY(second->label()->isVisible());
    QVERIFY(!second->leader());
    // A bracket without its ends: the straight stroke alone.
    const HotspotItem* third = image.hotspotItem(QStringLiteral("03"));
    QCOMPARE(third->leader()->lines().size(), 1);

    // Layout steps and zooms pass over the missing parts.
    image.zoomByButton(false, false);
    // Zooming and laying out again touch labels and lines by way of their items, so both must cope
    // with null pointers for the parts above.
    image.resizeImageClip();
    QVERIFY(third->label()->isVisible());
}

void TestImageBadInput::artworkNotUsable_data()
{
    QTest::addColumn<QByteArray>("svg");
    // The three cases fail at different stages: a parse error, no content at all, and a valid
    // document without a size or anything to measure one from.
    QTest::newRow("not well-formed") << QByteArray("<svg xmlns=\"http://www.w3.org/2000/svg\"><g>");
    QTest::newRow("empty file") << QByteArray();
    QTest::newRow("no size and nothing drawn")
        << QByteArray("<svg xmlns=\"http://www.w3.org/2000/svg\"></svg>");
}

void TestImageBadInput::artworkNotUsable()
{
    QFETCH(QByteArray, svg);

    ContentFolder folder;
    write(folder, {.id = ID,
                   .structures = {structure(QStringLiteral("01"), QStringLiteral("Ulna"),
                                            QPointF(100, 100))}});
    // Only the SVG is replaced, so the data file is good and the error can come from the artwork
    // alone.
    folder.write(QStringLiteral("images/A2031.svg"), svg);
    Harness h(folder.path());
    // "ENABLE_BUTTONS" must come once here too, or the buttons around the view would stay off
    // after an error.
    QVERIFY(loadOnce(h, QStringLiteral("01")));
    Image& image = h.image();
    QVERIFY(findView<TextField>(&image, QStringLiteral("error_tf"))->isVisible());
    QCOMPARE(plainText(findView<TextField>(&image, QStringLiteral("error_tf"))),
             QStringLiteral("Error: image \"A2031\" is missing."));
    QVERIFY(!image.artwork());
    // The progress display has to go on failure as well as on success, or the view would seem to
    // be still loading.
    QVERIFY(!findView<ProgressIndicator>(&image, QStringLiteral("progress_mc"))->isVisible());
    QVERIFY(findView<QGraphicsObject>(&image, QStringLiteral("labels_mc"))->childItems().isEmpty());
    // The caption of the data file stays.
    QCOMPARE(plainText(findView<TextField>(&image, QStringLiteral("caption_tf"))),
             QStringLiteral("A caption"));
}

void TestImageBadInput::hugeCaption()
{
    ContentFolder folder;
    // Far wider than the image, within the length a text may have.
    const QString caption = QStringLiteral("Vertebral column ").repeated(58);
    write(folder, {.id = ID,
                   .cap = caption,
                   .mag = QStringLiteral("40x"),
                   .structures = {structure(QStringLiteral("01"), caption, QPointF(100, 100))}});
    Harness h(folder.path());
    QVERIFY(loadOnce(h, QStringLiteral("01")));
    Image& image = h.image();
    QVERIFY(image.artwork());
    QVERIFY(!findView<TextField>(&image, QStringLiteral("error_tf"))->isVisible());
    // Right-aligned: its end stays 8 pixels from the edge, its start leaves the clip.
    const TextField* cap = findView<TextField>(&image, QStringLiteral("caption_tf"));
    // The edge lies 2 pixels beyond the image width, so the text ends at imageWidth() - 6 whatever
    // its length.
    QCOMPARE(cap->x() + cap->width(), image.imageWidth() + 2 - 8);
    QVERIFY(cap->x() < 0);
    // The label has the same long text and must still be laid out and shown.
    QVERIFY(image.hotspotItem(QStringLiteral("01"))->label()->isVisible());
}

QTEST_MAIN(TestImageBadInput)
#include "tst_image_badinput.moc"
