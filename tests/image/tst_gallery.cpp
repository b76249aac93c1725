/*
 * Drives an ImageGallery on a test stage and checks what it builds from a set of rows, how it
 * frames and scrolls, and which row it reports back. A set goes in through GalleryStage::take;
 * thumbnails, tabs and per-row arrays are read from the gallery, and a press comes back through
 * GalleryOwner::loadFromImgGallery as a row number. Rows and thumbnails are counted separately,
 * because a stack of rows shares one thumbnail. Thumbnails stand 77 pixels apart, so expected
 * positions are multiples of 77. Pictures and scrolling arrive through the event loop, so those
 * checks wait or retry.
 */
#include "../review/ReviewFixture.h"
#include "app/Osmira3.h"
#include "assets/Asset.h"
#include "image/GalleryOwner.h"
#include "image/GalleryTab.h"
#include "image/GalleryThumb.h"
#include "image/ImageGallery.h"
#include "util/Clock.h"
#include "util/TextField.h"

#include <QFile>
#include <QGraphicsPathItem>
#include <QGraphicsScene>
#include <QTest>

using namespace ReviewFixture;

namespace {

// Hears the rows the gallery reports.
class Owner : public GalleryOwner
{
public:
    Owner() = default;
    Owner(const Owner&) = delete;
    Owner& operator=(const Owner&) = delete;
    virtual ~Owner() = default;
    // Appends instead of overwriting, so a test sees the order of the reports and notices a row
    // reported twice or not at all.
    void loadFromImgGallery(int row) override { rows.append(row); }
    QList<int> rows;
};

// A stage with one gallery, placed where it can be seen and pressed.
class GalleryStage
{
public:
    explicit GalleryStage(const QString& folder)
        : m_stage(folder)
    {
        m_gallery = new ImageGallery;
        // The scene takes ownership here, which is why m_gallery is a plain pointer that nothing
        // in this class deletes.
        m_stage.main().scene()->addItem(m_gallery);
        // 500 is the resting y that the raise and lower checks compare with; change both together.
        m_gallery->setY(500);
        m_gallery->imageGalMenuResize();
        m_gallery->setDispObj(&owner);
    }

    ImageGallery& gallery() const { return *m_gallery; }
    Osmira3& main() const { return m_stage.main(); }
    void take(const QList<Row>& rows)
    {
        // The document is held in a member, so it stays alive after this call until the next take
        // replaces it.
        m_set = set(rows);
        m_gallery->reDrawContent(m_set.documentElement());
    }
    void press(const QGraphicsItem* item) const
    {
        TestSupport::press(m_stage.main(), item);
        TestSupport::release(m_stage.main(), item);
    }
    bool waitForPictures() const
    {
        // Passes at once when there are no thumbnails, and times out when even one stays without a
        // picture. Use it only with sets whose images were all written to the folder.
        return TestSupport::waitFor([this] {
            const QList<GalleryThumb*>& thumbs = m_gallery->thumbs();
            return std::all_of(thumbs.cbegin(), thumbs.cend(),
                               [](const GalleryThumb* t) { return t->hasPicture(); });
        });
    }

    // Declared before m_stage and therefore destroyed after it, so the pointer given to setDispObj
    // stays valid while the stage is torn down.
    Owner owner;

private:
    TestSupport::TestStage m_stage;
    ImageGallery* m_gallery = nullptr;
    QDomDocument m_set;
};

QStringList idsOf(const QList<GalleryThumb*>& thumbs)
{
    QStringList ids;
    for (const GalleryThumb* thumb : thumbs)
        ids.append(thumb->imageId());
    return ids;
}

} // namespace

class TestGallery : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void initTestCase();

    void takesAPlainSet();
    void takesTheMaleFemaleSet();
    void keepsTheFrameOnTheSeriesThumbnail();
    void reportsTheRowOfEachThumbnailOfARepeatedImage();
    void pressingAThumbnailFramesSelectsAndScrolls();
    void selectingATabScrollsWithoutLoading();
    void eachSetShowsItsOwnTabs();
    void holdsTheLeftArrowAtItsLimit();
    void rightArrowStopsAtTheEndOfTheRow();
    void raisesLowersAndResets();
    void dimsAnArrowWhoseWayIsExhausted();
    void leavesAMissingThumbnailEmpty();

private:
    // Filled once in initTestCase and shared by the tests, which only read from it; a test that
    // needs other files makes its own folder.
    ContentFolder m_folder;
};

void TestGallery::initTestCase()
{
    Clock::setSpeed(0);
    // Twenty plain images also serve the tests that take 3 or 11 plain rows, since the shorter
    // sets use the same leading ids.
    writeImages(m_folder, plainRows(20));
    writeImages(m_folder, maleFemaleRows());
    writeImages(m_folder, histologyRows());
}

void TestGallery::takesAPlainSet()
{
    GalleryStage s(m_folder.path());
    s.take(plainRows(11));
    ImageGallery& g = s.gallery();
    QCOMPARE(g.lyrRzoom(), 0);
    QCOMPARE(g.thumbs().size(), 11);
    QVERIFY(g.tabsArray().isEmpty());
    // There is one entry per row, giving the size of the stack the row belongs to; a row outside a
    // stack counts as 1.
    QCOMPARE(g.layersArray(), QList<int>(11, 1));
    QVERIFY(g.slidLoaction().isEmpty());
    QCOMPARE(g.thumbs().at(3)->objectName(), QStringLiteral("A1004_3_img"));
    // The fourth thumbnail is at x = 3 * 77 = 231, measured in the row's own coordinates, so
    // scrolling does not change it.
    QCOMPARE(g.thumbs().at(3)->pos(), QPointF(3 * 77, 0));
    QVERIFY(s.waitForPictures());
    // Checked only after the pictures are in, because the first frame waits for the first
    // thumbnail's picture.
    QCOMPARE(g.framedThumb(), g.thumbs().constFirst());
}

void TestGallery::takesTheMaleFemaleSet()
{
    GalleryStage s(m_folder.path());
    s.take(maleFemaleRows());
    ImageGallery& g = s.gallery();
    QCOMPARE(g.lyrRzoom(), 1);
    // Eleven rows give eight thumbnails: rows 0 to 3 are one stack shown by A2401, and the other
    // seven rows have a thumbnail each.
    QCOMPARE(idsOf(g.thumbs()),
             (QStringList{QStringLiteral("A2401"), QStringLiteral("A2405"), QStringLiteral("A2406"),
                          QStringLiteral("A2407"), QStringLiteral("A2408"), QStringLiteral("A2411"),
                          QStringLiteral("A2412"), QStringLiteral("A2413")}));
    QCOMPARE(g.tabHeads(), (QStringList{QStringLiteral("Male"), QStringLiteral("Female")}));
    QCOMPARE(g.tabsArray().at(0)->caption(), QStringLiteral("MALE"));
    QCOMPARE(g.tabsArray().at(1)->objectName(), QStringLiteral("Female_1_mc"));
    QStringList positions{QStringLiteral("1"), QStringLiteral("2"), QStringLiteral("3"),
                          QStringLiteral("4")};
    // The four stacked rows are numbered 1 to 4 and the seven single rows are each "1", which
    // makes one entry for each of the eleven rows.
    positions += QStringList(7, QStringLiteral("1"));
    QCOMPARE(g.slidLoaction(), positions);
    QList<int> sizes{4, 4, 4, 4};
    sizes += QList<int>(7, 1);
    QCOMPARE(g.layersArray(), sizes);
    // These are indexes of thumbnails, not rows: the female group starts at thumbnail 5, although
    // its first row is row 8.
    QCOMPARE(g.imageIndxArray(), (QList<int>{0, 5}));
    // The left edge of each group is followed by the end of the last one, so two tabs need three
    // values: 0, 385 and 616.
    QCOMPARE(g.highLightArray(), (QList<qreal>{0, 5 * 77, 8 * 77}));
    GalleryTab* male = g.tabsArray().at(0);
    GalleryTab* female = g.tabsArray().at(1);
    QCOMPARE(male->pos(), QPointF(g.origScrollX(), 10));
    QCOMPARE(female->x(), male->x() + male->tabWidth() + 5);
    QVERIFY(male->hglt());
    QVERIFY(!female->hglt());
}

void TestGallery::keepsTheFrameOnTheSeriesThumbnail()
{
    GalleryStage s(m_folder.path());
    s.take(histologyRows());
    ImageGallery& g = s.gallery();
    QCOMPARE(g.lyrRzoom(), 2);
    // Five rows give three thumbnails: rows 0 to 2 are the series behind H2101, and rows 3 and 4
    // stand alone.
    QCOMPARE(idsOf(g.thumbs()), (QStringList{QStringLiteral("H2101"), QStringLiteral("H2201"),
                                             QStringLiteral("H2202")}));
    QCOMPARE(g.layersArray(), (QList<int>{3, 3, 3, 1, 1}));
    g.onMainImageLoad(0);
    GalleryThumb* series = g.thumbs().at(0);
    QCOMPARE(g.framedThumb(), series);
    // Moving through the other layers of the series must leave the frame where it is; looking
    // thumbnails up by row number would frame H2201 at row 1.
    for (int row : {1, 2}) {
        g.onMainImageLoad(row);
        QCOMPARE(g.framedThumb(), series);
        QCOMPARE(series->frame(), GalleryThumb::Frame::Current);
    }
    g.onMainImageLoad(3);
    QCOMPARE(g.framedThumb(), g.thumbs().at(1));
    // The old thumbnail must lose its frame as the new one gets it, or two would look current.
    QCOMPARE(series->frame(), GalleryThumb::Frame::None);
}

void TestGallery::reportsTheRowOfEachThumbnailOfARepeatedImage()
{
    GalleryStage s(m_folder.path());
    QList<Row> rows = plainRows(3);
    // Row 3 repeats the image of row 0, so a lookup by image id alone could not tell the two
    // thumbnails apart.
    rows.append(rows.at(0));
    s.take(rows);
    ImageGallery& g = s.gallery();
    QCOMPARE(g.thumbs().size(), 4);
    QCOMPARE(g.thumbs().at(0)->idx(), 0);
    QCOMPARE(g.thumbs().at(3)->idx(), 3);
    // The signal is emitted directly, so neither scroll position nor hit testing plays a part.
    // Starting with the repeat shows that it reports row 3, not row 0.
    for (int i : {3, 0, 1})
        Q_EMIT g.thumbs().at(i)->pressed();
    QCOMPARE(s.owner.rows, (QList<int>{3, 0, 1}));

    // Rows S1 to S4 a stack, then one image twice: thumbnails S1, X, X stand for rows 0, 4, 5.
    QList<Row> stacked;
    for (int layer = 1; layer <= 4; ++layer) {
        stacked.append({.img = QStringLiteral("A310%1").arg(layer),
                        .sd = QStringLiteral("1"),
                        .sl = QString::number(layer)});
    }
    stacked.append({.img = QStringLiteral("A3201")});
    stacked.append({.img = QStringLiteral("A3201")});
    // Clears the three rows heard above, so the final comparison covers the second set alone.
    s.owner.rows.clear();
    s.take(stacked);
    QCOMPARE(idsOf(g.thumbs()), (QStringList{QStringLiteral("A3101"), QStringLiteral("A3201"),
                                             QStringLiteral("A3201")}));
    for (int i : {2, 1, 0})
        Q_EMIT g.thumbs().at(i)->pressed();
    QCOMPARE(s.owner.rows, (QList<int>{5, 4, 0}));
}

void TestGallery::pressingAThumbnailFramesSelectsAndScrolls()
{
    GalleryStage s(m_folder.path());
    s.take(maleFemaleRows());
    ImageGallery& g = s.gallery();
    GalleryThumb* thumb = g.thumbs().at(6);
    // The set starts with a scroll of its own; waiting for it to end keeps the press from landing
    // on a moving row.
    QTRY_COMPARE(g.row()->x(), g.tabsArray().at(0)->x());
    s.press(thumb);
    QCOMPARE(g.framedThumb(), thumb);
    QCOMPARE(g.selectedTab(), g.tabsArray().at(1));
    // The stack uses up rows 0 to 3, so thumbnail 6 stands three rows further on: 6 + 3 = 9.
    QCOMPARE(s.owner.rows, QList<int>{9});
    QTRY_COMPARE(g.row()->x(), ImageGallery::startX - thumb->x());
    const QRectF area = g.rowBackground()->path().boundingRect();
    // The background covers the selected group. Female thumbnails 5 to 7 start at 385, so the area
    // begins at 380, is 3 * 77 = 231 wide and ends at 611, five pixels before the group's end at
    // 616.
    QCOMPARE(area, QRectF(5 * 77 - 5, -5, 3 * 77, 110 - 30 + 5));
}

void TestGallery::selectingATabScrollsWithoutLoading()
{
    GalleryStage s(m_folder.path());
    s.take(maleFemaleRows());
    ImageGallery& g = s.gallery();
    GalleryTab* female = g.tabsArray().at(1);
    s.press(female);
    QVERIFY(female->hglt());
    QVERIFY(!g.tabsArray().at(0)->hglt());
    // Thumbnail 5, the first of the group, ends up under its tab: the row's x plus 5 * 77 equals
    // the tab's x.
    QTRY_COMPARE(g.row()->x(), female->x() - 5 * 77);
    QVERIFY(s.owner.rows.isEmpty());
    // The selected tab no longer reacts.
    s.press(female);
    QCOMPARE(g.selectedTab(), female);
}

void TestGallery::eachSetShowsItsOwnTabs()
{
    GalleryStage s(m_folder.path());
    ImageGallery& g = s.gallery();
    // Walks the strip's child items rather than tabsArray(), so a tab that was dropped from the
    // array but is still drawn would be found. Visibility is taken relative to the strip, so a
    // hidden ancestor above it makes no difference.
    auto shownTabs = [&g] {
        QStringList shown;
        for (QGraphicsItem* child : g.strip()->childItems()) {
            const auto* tab = dynamic_cast<GalleryTab*>(child);
            if (tab && tab->isVisibleTo(g.strip()))
                shown.append(tab->field()->toPlainText());
        }
        return shown;
    };
    s.take(maleFemaleRows());
    // Leaves the second tab selected before the reset, so the checks below would show a selection
    // carried over into the next set.
    s.press(g.tabsArray().at(1));
    g.reset();
    QVERIFY(shownTabs().isEmpty());

    // The same titles again: the first tab is the selected one, and pressing works as before.
    s.take(maleFemaleRows());
    QCOMPARE(shownTabs(), (QStringList{QStringLiteral("MALE"), QStringLiteral("FEMALE")}));
    QVERIFY(g.tabsArray().at(0)->hglt());
    QVERIFY(!g.tabsArray().at(1)->hglt());
    QCOMPARE(g.tabsArray().at(1)->x(),
             g.tabsArray().at(0)->x() + g.tabsArray().at(0)->tabWidth() + 5);
    s.press(g.tabsArray().at(1));
    QCOMPARE(g.selectedTab(), g.tabsArray().at(1));

    // Fewer titles: the tab left over goes.
    s.take(maleFemaleRows().first(8));
    // The first eight rows are all male, so one tab must remain where there were two.
    QCOMPARE(shownTabs(), QStringList{QStringLiteral("MALE")});

    // Another title in the same place.
    s.take(maleFemaleRows().sliced(8));
    QCOMPARE(shownTabs(), QStringList{QStringLiteral("FEMALE")});
    // The number in the name is the tab's place in the current set: Female was Female_1_mc behind
    // Male and is Female_0_mc when alone.
    QCOMPARE(g.tabsArray().at(0)->objectName(), QStringLiteral("Female_0_mc"));
    QVERIFY(g.tabsArray().at(0)->hglt());
}

void TestGallery::holdsTheLeftArrowAtItsLimit()
{
    GalleryStage s(m_folder.path());
    s.take(plainRows(11));
    ImageGallery& g = s.gallery();
    const qreal start = g.row()->x();
    // The limit on the right lies 10 pixels beyond the starting x, so the left arrow has a short
    // way to go even in a fresh set.
    QCOMPARE(g.origScrollX(), start + 10);
    TestSupport::press(s.main(), g.leftArrow());
    QTRY_COMPARE(g.row()->x(), start + 10);
    // Held on, it stays at the limit.
    QTest::qWait(Clock::frameInterval() * 10);
    QCOMPARE(g.row()->x(), start + 10);
    TestSupport::release(s.main(), g.leftArrow());
}

void TestGallery::rightArrowStopsAtTheEndOfTheRow()
{
    GalleryStage s(m_folder.path());
    s.take(plainRows(20));
    ImageGallery& g = s.gallery();
    const qreal start = g.row()->x();
    TestSupport::press(s.main(), g.rightArrow());
    // The right edge of the last thumbnail: twenty steps of 77 less a 10 pixel gap put it 1530
    // pixels from the row's x.
    const auto rowRight = [&g] { return g.row()->x() + 20 * 77 - 10; };
    QTRY_VERIFY(rowRight() < g.clipRect().right());
    QTest::qWait(Clock::frameInterval() * 20);
    QVERIFY(rowRight() < g.clipRect().right());
    // Scrolling ends once the edge has crossed into the clip, and this bounds the overshoot to 10
    // pixels. The wait before it gives a row that fails to stop twenty frames to run past.
    QVERIFY(rowRight() >= g.clipRect().right() - 10);
    QVERIFY(g.row()->x() < start);
    TestSupport::release(s.main(), g.rightArrow());
    const qreal held = g.row()->x();
    // Released, the left arrow moves the row back only while it is held.
    TestSupport::press(s.main(), g.leftArrow());
    QTRY_VERIFY(g.row()->x() > held);
    TestSupport::release(s.main(), g.leftArrow());
    const qreal released = g.row()->x();
    QTest::qWait(Clock::frameInterval() * 10);
    QCOMPARE(g.row()->x(), released);
}

void TestGallery::raisesLowersAndResets()
{
    GalleryStage s(m_folder.path());
    s.take(maleFemaleRows());
    ImageGallery& g = s.gallery();
    QTRY_VERIFY(g.open());
    // The strip is already down here, so the close-only call must change nothing. open() is true
    // while the strip is lowered at y 500 and false once it is raised.
    g.onGalBtnClickCloseOnly();
    QTRY_COMPARE(g.y(), 500.0);
    QVERIFY(g.open());
    g.onGalBtnClick();
    // Compared without a wait: the strip turns translucent as soon as the click is handled, not
    // when the move ends.
    QCOMPARE(g.strip()->opacity(), 0.75);
    QTRY_VERIFY(!g.open());
    QCOMPARE(g.y(), 500 - g.galleryHeight());
    g.onGalBtnClickCloseOnly();
    QTRY_VERIFY(g.open());
    QCOMPARE(g.y(), 500.0);
    QCOMPARE(g.strip()->opacity(), 1.0);
    g.onGalBtnClick();
    // Raises the strip again so that reset starts from the raised state. The checks after it do
    // not wait, so reset must put everything back within the call.
    QTRY_VERIFY(!g.open());
    g.reset();
    QVERIFY(g.open());
    QCOMPARE(g.y(), 500.0);
    QVERIFY(g.thumbs().isEmpty());
    QVERIFY(g.tabsArray().isEmpty());
    QCOMPARE(g.lyrRzoom(), 0);
    QVERIFY(g.rowBackground()->path().isEmpty());
}

// While the strip is raised, an arrow that can move the row no further shows at 0.2 and the
// other at 1. A row at its starting x can still go 10 pixels right, so the left arrow is not
// dimmed there; a set with tabs starts scrolled to that limit.
void TestGallery::dimsAnArrowWhoseWayIsExhausted()
{
    GalleryStage s(m_folder.path());
    s.take(plainRows(20));
    ImageGallery& g = s.gallery();
    // A look neither state gives, to see the first dimming frame come.
    g.leftArrow()->setOpacity(0.5);
    g.rightArrow()->setOpacity(0.5);
    g.onGalBtnClick();
    QTRY_VERIFY(!g.open());
    QTRY_VERIFY(g.leftArrow()->opacity() != 0.5 && g.rightArrow()->opacity() != 0.5);
    // Twenty thumbnails run past the clip and the row can still go 10 pixels right, so both
    // directions are open.
    QCOMPARE(g.leftArrow()->opacity(), 1.0);
    QCOMPARE(g.rightArrow()->opacity(), 1.0);

    TestSupport::press(s.main(), g.leftArrow());
    QTRY_COMPARE(g.row()->x(), g.origScrollX());
    TestSupport::release(s.main(), g.leftArrow());
    QTRY_COMPARE(g.leftArrow()->opacity(), 0.2);
    QCOMPARE(g.rightArrow()->opacity(), 1.0);

    TestSupport::press(s.main(), g.rightArrow());
    QTRY_COMPARE(g.rightArrow()->opacity(), 0.2);
    TestSupport::release(s.main(), g.rightArrow());
    // The row has left its right-hand limit, so the left arrow is back at full opacity while the
    // right one is dimmed.
    QCOMPARE(g.leftArrow()->opacity(), 1.0);
    // Lowered, the arrows keep the look they had.
    g.onGalBtnClickCloseOnly();
    QTRY_VERIFY(g.open());
    const qreal atEnd = g.row()->x();
    TestSupport::press(s.main(), g.leftArrow());
    QTRY_VERIFY(g.row()->x() > atEnd);
    TestSupport::release(s.main(), g.leftArrow());
    QTest::qWait(Clock::frameInterval() * 3);
    // The row has moved away from its end, so a raised strip would light the right arrow again;
    // 0.2 shows that dimming is not updated while lowered.
    QCOMPARE(g.rightArrow()->opacity(), 0.2);

    s.take(maleFemaleRows());
    g.onGalBtnClick();
    QTRY_VERIFY(!g.open());
    QTRY_COMPARE(g.row()->x(), g.origScrollX());
    QTRY_COMPARE(g.leftArrow()->opacity(), 0.2);
}

void TestGallery::leavesAMissingThumbnailEmpty()
{
    // The content folder two levels down, with a picture where "../../../x" leads from its
    // thumbnail folder.
    ContentFolder outer;
    // Borrows a JPEG that initTestCase wrote, so the pictures placed below can really be decoded.
    QFile picture(m_folder.filePath(QStringLiteral("thumb/A1001.jpg")));
    QVERIFY(picture.open(QIODevice::ReadOnly));
    const QByteArray jpeg = picture.readAll();
    outer.write(QStringLiteral("a/pack/thumb/A1001.jpg"), jpeg);
    // From a/pack/thumb, "../../../x" climbs to the top of the outer folder. The picture does
    // exist there, so an empty thumbnail shows that the id was not followed out of the content
    // folder, not that the file was absent.
    outer.write(QStringLiteral("x.jpg"), jpeg);
    GalleryStage s(outer.filePath(QStringLiteral("a/pack")));
    s.take({{.img = QStringLiteral("A9999")},
            {.img = QStringLiteral("../../../x")},
            {.img = QStringLiteral("A1001")}});
    ImageGallery& g = s.gallery();
    // The third picture proves that loading works at all; the short wait after it gives the other
    // two a chance to turn up late.
    QTRY_VERIFY(g.thumbs().at(2)->hasPicture());
    QTest::qWait(20);
    QVERIFY(!g.thumbs().at(0)->hasPicture());
    QVERIFY(!g.thumbs().at(1)->hasPicture());
    // The frame waits for the first thumbnail's picture.
    QCOMPARE(g.framedThumb(), nullptr);
}

QTEST_MAIN(TestGallery)
#include "tst_gallery.moc"
