/*
 * Checks how the index page arranges the catalogue in columns and what its links do. start()
 * writes a catalogue and its activity files, then builds a stage on them; the tests find entries
 * by id through item() and compare their places with those of neighbours. The column tests use
 * generated catalogues and sweep the stage height, so that the foot of a column falls at many
 * different places in the text. Because the stage keeps shared values, one must be released before
 * the next is built.
 */
#include "ContentFolder.h"
#include "NavFixtures.h"
#include "TestSupport.h"
#include "app/App.h"
#include "app/Osmira3.h"
#include "nav/Display.h"
#include "nav/Home.h"
#include "nav/Index.h"
#include "nav/MenuPanel.h"
#include "nav/PanelEntry.h"
#include "nav/Shell.h"
#include "util/Clock.h"
#include "util/TextField.h"
#include "widgets/Group.h"
#include "widgets/LinkItem.h"

#include <QTest>
#include <cmath>

using namespace TestSupport;

namespace {

Index* index()
{
    return Osmira3::shellObject->index_mc();
}

// Searches the page's items by object name, which is the catalogue id, and returns null if there
// is none. Module titles are not among them; they come from moduleFields().
widgets::LinkItem* item(const QString& id)
{
    for (widgets::LinkItem* i : index()->items()) {
        if (i->objectName() == id)
            return i;
    }
    return nullptr;
}

// A module of many systems without regions, then a second module.
QByteArray longCatalogue(int systems)
{
    QByteArray out = "<osmira><![CDATA[Test]]><mod id=\"A\"><![CDATA[Human Cadaver]]>";
    // Ids count from zero: with 28 systems the last is A_27, which the tests rely on when they ask
    // for it.
    for (int s = 0; s < systems; ++s) {
        out += QStringLiteral("<sys id=\"A_%1\"><![CDATA[System number %1]]>").arg(s).toUtf8();
        out += NavFixtures::acts(QStringLiteral("A_%1").arg(s)) + "</sys>";
    }
    out += "</mod><mod id=\"H\"><![CDATA[Histology]]><sys id=\"H_1\"><![CDATA[Tissues]]>";
    return out + NavFixtures::acts(QStringLiteral("H_1")) + "</sys></mod></osmira>";
}

// Gives a system two regions whose ids extend its own: A_D gets A_D_0 and A_D_1.
QByteArray dividedSystem(const QString& id)
{
    QByteArray out = QStringLiteral("<sys id=\"%1\"><![CDATA[Divided %1]]>").arg(id).toUtf8();
    for (int r = 0; r < 2; ++r) {
        const QString reg = QStringLiteral("%1_%2").arg(id).arg(r);
        out += QStringLiteral("<reg id=\"%1\"><![CDATA[Region %1]]>").arg(reg).toUtf8() +
               NavFixtures::acts(reg) + "</reg>";
    }
    return out + "</sys>";
}

// Systems without regions, then a divided one; then a module whose first system is divided.
QByteArray dividedCatalogue(int systems)
{
    QByteArray out = "<osmira><![CDATA[Test]]><mod id=\"A\"><![CDATA[Human Cadaver]]>";
    for (int s = 0; s < systems; ++s) {
        out += QStringLiteral("<sys id=\"A_%1\"><![CDATA[System number %1]]>").arg(s).toUtf8();
        out += NavFixtures::acts(QStringLiteral("A_%1").arg(s)) + "</sys>";
    }
    out += dividedSystem(QStringLiteral("A_D"));
    out += "</mod><mod id=\"H\"><![CDATA[Histology]]>" + dividedSystem(QStringLiteral("H_D"));
    return out + "</mod></osmira>";
}

// Compares the records field by field, so that a difference in a parent's value or id counts as
// much as one in the entry's own.
bool sameRecord(const LinkRecord& a, const LinkRecord& b)
{
    return a.value == b.value && a.node == b.node && a.id == b.id && a.prnVal == b.prnVal &&
           a.prnId == b.prnId && a.pprnVal == b.pprnVal && a.pprnId == b.pprnId &&
           a.imageNumber == b.imageNumber;
}

} // namespace

class TestIndex : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void init();
    void cleanup();
    void placesFirstColumn();
    void startsNewColumnAtTheLimit();
    void linksMakeSameRecordsAsPanels();
    void linkOpensEntry();
    void titleCentredOnResize();
    void moduleTitleNeverEndsAColumn();
    void dividedSystemHeadingsRead();
    void dividedHeadingNeverEndsAColumn();

private:
    void start(const QByteArray& catalogue, QSize stage = {1024, 768});
    std::unique_ptr<ContentFolder> m_content;
    std::unique_ptr<TestStage> m_stage;
};

void TestIndex::init()
{
    Clock::setSpeed(0);
}

// The stage is released before the folder it reads from, and the shared clock goes back to its
// normal speed.
void TestIndex::cleanup()
{
    m_stage.reset();
    m_content.reset();
    Clock::setSpeed(1);
}

// The activity files are the same whatever catalogue is given; config.xml alone decides what the
// index lists.
void TestIndex::start(const QByteArray& catalogue, QSize stage)
{
    m_content = std::make_unique<ContentFolder>();
    m_content->write(QStringLiteral("config.xml"), catalogue);
    NavFixtures::writeActivityFiles(*m_content, NavFixtures::panelModuleActs);
    m_stage = std::make_unique<TestStage>(m_content->path(), stage);
    QVERIFY(m_stage->waitUntilReady());
}

void TestIndex::placesFirstColumn()
{
    start(NavFixtures::panelModule);
    const qreal t = index()->title_tf()->height();
    const TextField* first = index()->moduleFields().first();
    QCOMPARE(first->pos(), QPointF(35, t + 15));
    QCOMPARE(first->width(), 200.0);
    const widgets::LinkItem* skeletal = item(QStringLiteral("A_1"));
    QCOMPARE(skeletal->pos(), QPointF(35, first->y() + first->height() + 5));
    // A divided system is a plain heading; its regions are indented links below it.
    QVERIFY(!skeletal->isLinked());
    QCOMPARE(skeletal->markup(), QStringLiteral("<none>Skeletal System</none>"));
    const widgets::LinkItem* axial = item(QStringLiteral("A_1_0"));
    // Regions are indented by 20, from 35 to 55, and follow the heading with the usual gap of 5.
    QCOMPARE(axial->pos(), QPointF(55, skeletal->y() + skeletal->label()->height() + 5));
    QVERIFY(axial->isLinked() && axial->hasCursor());

    // A module that does not start a column stands ten pixels below the item above it.
    const widgets::LinkItem* last = item(QStringLiteral("A_4"));
    const TextField* second = index()->moduleFields().at(1);
    // The usual gap of 5 plus 10 more. If the last item is at 300 and 20 high, the title stands at
    // 335; with a title 25 high, the next system is at 365.
    QCOMPARE(second->y(), last->y() + last->label()->height() + 5 + 10);
    QCOMPARE(item(QStringLiteral("C_1"))->y(), second->y() + second->height() + 15 - 10);
    // The limit for starting a new column is 682 on a stage 768 high.
    QCOMPARE(index()->maxHeight(), 768.0 - 86);
}

void TestIndex::startsNewColumnAtTheLimit()
{
    // Sixty systems are more than one column holds at this height.
    start(longCatalogue(60));
    const qreal top = index()->title_tf()->height() + 15;
    const auto& items = index()->items();
    // The module's title counts towards the column's width too, so the search for the widest
    // starts from it.
    qreal widest = index()->moduleFields().first()->width();
    qsizetype firstOfSecond = -1;
    for (qsizetype i = 0; i < items.size(); ++i) {
        // Any x beyond 35 means another column here, because this catalogue has no regions, which
        // would be indented within the first.
        if (items.at(i)->x() > 35) {
            firstOfSecond = i;
            break;
        }
        widest = std::max(widest, items.at(i)->label()->width());
    }
    QVERIFY(firstOfSecond > 0);
    const widgets::LinkItem* before = items.at(firstOfSecond - 1);
    // The test is made on the item's top: the one before started above the limit.
    QVERIFY(before->y() < index()->maxHeight());
    // The place after this item would be at or past the limit, which is why the next one moved.
    QVERIFY(before->y() + before->label()->height() + 5 >= index()->maxHeight());
    // The new column begins 35 pixels after the widest text of the first: with a widest of 200 it
    // stands at 270.
    QCOMPARE(items.at(firstOfSecond)->pos(), QPointF(35 + widest + 35, top));
}

void TestIndex::linksMakeSameRecordsAsPanels()
{
    start(NavFixtures::panelModule);
    const MenuPanel* panel = Osmira3::homeObject->mpanels().first();
    for (const nav::PanelEntry* e : panel->links()) {
        if (e->isSeparator() || !e->reacts())
            continue;
        // A divided system is no link in the index, so its regions are compared in its stead.
        if (!e->hasRegions())
            QVERIFY(sameRecord(item(e->id())->record(), e->record()));
        for (const widgets::LinkItem* region : e->regions())
            QVERIFY(sameRecord(item(region->objectName())->record(), region->record()));
    }
    QVERIFY(!item(QStringLiteral("A_3"))->record().pprnVal);
}

void TestIndex::linkOpensEntry()
{
    start(NavFixtures::panelModule);
    // The index has to be the page on show before its links can be hovered or clicked.
    Osmira3::appOjbect->homeHandler(App::ON_LAUNCH_INDEX, QStringLiteral("index"));
    widgets::LinkItem* link = item(QStringLiteral("A_3"));
    hover(m_stage->main(), link);
    QCOMPARE(link->markup(), QStringLiteral("<p><over>Nervous System</over></p>"));
    click(m_stage->main(), link);
    // The display page may appear some time after the click, so it is waited for.
    QVERIFY(waitFor([] { return isShown(Osmira3::shellObject->display()); }));
    QCOMPARE(Osmira3::shellObject->crumb(3)->label()->toPlainText(),
             QStringLiteral("Human Cadaver"));
}

void TestIndex::titleCentredOnResize()
{
    start(NavFixtures::panelModule);
    const qreal w = index()->title_tf()->width();
    // The place is rounded to a whole pixel: a title 101 wide gives 461.5, hence 462. At 1301 it
    // gives exactly 600, so the two widths try both cases.
    QCOMPARE(index()->title_mc()->x(), std::floor((1024 - w) / 2 + 0.5));
    const QPointF first = index()->moduleFields().first()->pos();
    m_stage->resize({1301, 900});
    QCOMPARE(index()->title_mc()->x(), std::floor((1301 - w) / 2 + 0.5));
    // Resizing moves the title alone; the first column keeps its place.
    QCOMPARE(index()->moduleFields().first()->pos(), first);
}

// Wherever the column's foot falls, the second module's title stands in the column of its first
// system. The stage heights step through more than one line's height, so the foot falls at every
// place in the last lines.
void TestIndex::moduleTitleNeverEndsAColumn()
{
    // Guards against a sweep that never reaches the case in question, which would pass without
    // proving anything.
    bool movedOnce = false;
    // Seventeen heights, which move the limit from 682 to 714 in steps of 2.
    for (int height = 768; height <= 800; height += 2) {
        // One stage at a time: the one left clears the stage values as it goes.
        m_stage.reset();
        start(longCatalogue(28), {1024, height});
        const TextField* title = index()->moduleFields().at(1);
        const widgets::LinkItem* first = item(QStringLiteral("H_1"));
        QVERIFY2(title->x() == first->x(), qPrintable(QString::number(height)));
        QVERIFY(first->y() > title->y());
        // Counts as moved when the title heads a column while A_27, the last system before it,
        // stands in an earlier one.
        movedOnce = movedOnce || (title->y() == index()->title_tf()->height() + 15 &&
                                  item(QStringLiteral("A_27"))->x() < title->x());
    }
    QVERIFY(movedOnce);
}

// The grey of a divided system's heading on the white page: contrast of at least 4.5 : 1.
void TestIndex::dividedSystemHeadingsRead()
{
    start(NavFixtures::panelModule);
    const QColor grey = textColor(item(QStringLiteral("A_1"))->label());
    // Weighs the linearised channels into a brightness from 0 for black to 1 for white.
    const auto luminance = [](const QColor& c) {
        const auto channel = [](qreal v) {
            return v <= 0.03928 ? v / 12.92 : std::pow((v + 0.055) / 1.055, 2.4);
        };
        return 0.2126 * channel(c.redF()) + 0.7152 * channel(c.greenF()) +
               0.0722 * channel(c.blueF());
    };
    // White over black would give 1.05 / 0.05 = 21. A ratio of 4.5 is kept up to a brightness of
    // about 0.183.
    const qreal contrast = (1.0 + 0.05) / (luminance(grey) + 0.05);
    QVERIFY2(contrast >= 4.5, qPrintable(QString::number(contrast)));
    // Black would pass the contrast check as well, but the heading has to stay distinct from it.
    QVERIFY(grey != QColor(Qt::black));
}

// A divided system's heading stands in the column of its first region, and a module's title in
// the column of its first heading, wherever the column ends.
void TestIndex::dividedHeadingNeverEndsAColumn()
{
    // Two separate flags, because each of the two cases must have occurred at least once in the
    // sweep.
    bool headingMoved = false;
    bool titleMoved = false;
    // With 27 systems before it the heading nears the foot; with 25 the next module's title does.
    for (const int systems : {27, 25}) {
        for (int height = 768; height <= 800; height += 2) {
            m_stage.reset();
            start(dividedCatalogue(systems), {1024, height});
            const qreal columnTop = index()->title_tf()->height() + 15;
            const QString at = QStringLiteral("%1 systems, %2 high").arg(systems).arg(height);
            const widgets::LinkItem* heading = item(QStringLiteral("A_D"));
            const widgets::LinkItem* region = item(QStringLiteral("A_D_0"));
            // A region is always 20 right of its heading, so any other distance means that the two
            // are in different columns.
            QVERIFY2(region->x() == heading->x() + 20, qPrintable(at));
            QVERIFY(region->y() > heading->y());
            // Ids start at zero, so with 27 systems the last plain one is A_26.
            const qreal lastSystemX = item(QStringLiteral("A_%1").arg(systems - 1))->x();
            headingMoved =
                headingMoved || (heading->y() == columnTop && lastSystemX < heading->x());

            const TextField* title = index()->moduleFields().at(1);
            const widgets::LinkItem* firstHeading = item(QStringLiteral("H_D"));
            const widgets::LinkItem* firstRegion = item(QStringLiteral("H_D_0"));
            QVERIFY2(title->x() == firstHeading->x(), qPrintable(at));
            QVERIFY2(firstRegion->x() == firstHeading->x() + 20, qPrintable(at));
            QVERIFY(title->y() < firstHeading->y() && firstHeading->y() < firstRegion->y());
            // Within one column a region stands right of the title because of its indent; a
            // smaller x therefore proves that it is in an earlier column.
            titleMoved = titleMoved || (title->y() == columnTop && region->x() < title->x());
        }
    }
    QVERIFY(headingMoved);
    QVERIFY(titleMoved);
}

QTEST_MAIN(TestIndex)
#include "tst_index.moc"
