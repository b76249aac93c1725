/*
 * Drives the home screen's menu panels on a live stage and checks their entries, layout, titles
 * and looks. For each test, init() writes a catalogue with its files into a content folder, builds
 * a stage on that folder and waits until the first two panels have their pictures. The tests then
 * press, click and hover, and compare positions, markup and the record left in the shell. Helpers
 * reach the panels through the static Osmira3::homeObject, so they work only while a stage is up.
 * Two tests throw the prepared stage away and build another on different content.
 */
#include "ContentFolder.h"
#include "NavFixtures.h"
#include "TestSupport.h"
#include "app/Osmira3.h"
#include "nav/Home.h"
#include "nav/MenuPanel.h"
#include "nav/PanelEntry.h"
#include "nav/Shell.h"
#include "util/Clock.h"
#include "util/TextField.h"
#include "widgets/Group.h"
#include "widgets/LinkItem.h"
#include "widgets/ShapeView.h"

#include <QTest>
#include <QTextBlock>
#include <QTextDocument>
#include <cmath>

using namespace TestSupport;

namespace {

// m is the position in the catalogue: under the content of init(), 0 is the human cadaver and 1
// the cat.
MenuPanel* panel(int m)
{
    return Osmira3::homeObject->mpanels().at(m);
}

// The y of every entry after the first follows the one above it.
bool entriesChained(const MenuPanel* p)
{
    // Checks gaps of 3, rounded half up to whole pixels. An entry at y 10 that is 20.4 high puts
    // the next one at floor(10 + 20.4 + 3 + 0.5) = 33. The comparison is exact, so a gap without
    // the same rounding fails.
    const auto& links = p->links();
    for (qsizetype i = 1; i < links.size(); ++i) {
        const auto* before = links.at(i - 1);
        if (links.at(i)->y() != std::floor(before->y() + before->height() + 3 + 0.5))
            return false;
    }
    // Reached only when every pair fits. The first entry has none above it and is held to y 10
    // instead; a panel without entries passes.
    return links.isEmpty() || links.first()->y() == 10;
}

// Pixel size of the title character at position, in the rendered text.
int titleFontPixels(const TextField* field, int position)
{
    QTextCursor cursor(field->document());
    // QTextCursor::charFormat() describes the character before the cursor, so the cursor goes one
    // past the character asked for.
    cursor.setPosition(position + 1);
    return cursor.charFormat().font().pixelSize();
}

// Built from the field's width and height and mapped to the scene, so a label that is scaled down
// gives its smaller drawn size.
QRectF sceneArea(const TextField* field)
{
    return field->mapRectToScene(QRectF(0, 0, field->width(), field->height()));
}

// Every entry and region label of the active panel, its regions unfolded one system at a time,
// lies inside the panel and off the strip its title runs down; the failures found, empty when
// none.
QStringList entriesOutside(MenuPanel* p)
{
    QStringList outside;
    const QRectF panelArea = p->mapRectToScene(p->boundingRect());
    // The strip and the title text count as one area, because the text may reach beyond the strip.
    // Both are measured by geometry alone, so this also holds while the strip is hidden.
    const QRectF title = p->title_bg_mc()->sceneBoundingRect().united(sceneArea(p->title_tf()));
    const auto check = [&](const widgets::LinkItem* item) {
        const QRectF label = sceneArea(item->label());
        // Touching is allowed: QRectF::intersects() is false for areas that share just an edge,
        // and contains() accepts a label that ends on the panel's border.
        if (!panelArea.contains(label) || label.intersects(title))
            outside << item->label()->toPlainText();
    };
    for (const nav::PanelEntry* e : p->links()) {
        if (e->isSeparator())
            continue;
        // Has to come before the checks, since region labels are measured in the place they take
        // while their system is unfolded. The panel is left as the last call put it, not as it was
        // found.
        p->showSystem(e->id());
        check(e->button());
        for (const widgets::LinkItem* region : e->regions())
            check(region);
    }
    return outside;
}

// Five modules, of which only the first has names long enough to need shrinking, one on a system
// and one on a region. The test that uses it opens no entry, so none of the activity files named
// here are written.
const QByteArray longEntries = R"(<?xml version="1.0" encoding="utf-8"?>
<osmira><![CDATA[Test]]>
  <mod id="P"><![CDATA[Fetal Pig]]>
    <sys id="P_1"><![CDATA[Circulatory and Respiratory Systems of the Thorax]]>
      <act id="P_1_sr"><![CDATA[Self Review]]></act>
    </sys>
    <sys id="P_2"><![CDATA[Digestive System]]>
      <reg id="P_2_0"><![CDATA[Oral Cavity, Pharynx, Larynx and the Neck]]>
        <act id="P_2_0_sr"><![CDATA[Self Review]]></act>
      </reg>
    </sys>
    <sys id="P_3"><![CDATA[Nervous System]]><act id="P_3_sr"><![CDATA[Self Review]]></act></sys>
  </mod>
  <mod id="C"><![CDATA[Cat]]>
    <sys id="C_1"><![CDATA[Muscular System]]><act id="C_1_sr"><![CDATA[Self Review]]></act></sys>
  </mod>
  <mod id="A"><![CDATA[Human]]><sys id="A_1"><![CDATA[Skeletal]]></sys></mod>
  <mod id="M"><![CDATA[Models]]><sys id="M_1"><![CDATA[Skeletal]]></sys></mod>
  <mod id="H"><![CDATA[Histology]]><sys id="H_1"><![CDATA[Tissues]]></sys></mod>
</osmira>
)";

} // namespace

// Each test runs between its own init() and cleanup(), so none sees panels or records left by
// another.
class TestMenuPanel : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void init();
    void cleanup();
    void entriesFromCatalogue();
    void unfoldingSecondSystemFoldsFirst();
    void openingEntriesMakesRecords_data();
    void openingEntriesMakesRecords();
    void titleKeepsParenthesesSmaller();
    void drawsPictureTabBorderAndTitle();
    void activeAndInactiveLooks();
    void longEntriesFitTheirPanel();
    void sampleEntriesInsideTheirPanels();

private:
    // Declared before the stage, so that it is also destroyed after it: the stage is built on this
    // folder's path.
    std::unique_ptr<ContentFolder> m_content;
    std::unique_ptr<TestStage> m_stage;
};

void TestMenuPanel::init()
{
    // Set before the stage exists, so that whatever the stage starts already runs at this speed.
    // cleanup() puts it back to 1.
    Clock::setSpeed(0);
    m_content = std::make_unique<ContentFolder>();
    // Everything is written before the stage is built on the folder. Only the first module gets a
    // picture, which leaves the second to show how a panel looks without one.
    m_content->write(QStringLiteral("config.xml"), NavFixtures::panelModule);
    m_content->write(QStringLiteral("images/ui/A.jpg"), NavFixtures::jpeg({40, 90}, Qt::darkRed));
    NavFixtures::writeActivityFiles(*m_content, NavFixtures::panelModuleActs);
    m_stage = std::make_unique<TestStage>(m_content->path());
    QVERIFY(m_stage->waitUntilReady());
    // pictureReady() has to turn true for the second panel as well, although no picture was
    // written for it.
    QVERIFY(waitFor([] { return panel(0)->pictureReady() && panel(1)->pictureReady(); }));
}

void TestMenuPanel::cleanup()
{
    // The stage goes first, while the folder it was built on is still there.
    m_stage.reset();
    m_content.reset();
    Clock::setSpeed(1);
}

void TestMenuPanel::entriesFromCatalogue()
{
    QStringList ids;
    for (const nav::PanelEntry* e : panel(0)->links())
        ids << e->id();
    // The prompt makes nothing; the separator in capitals is a separator.
    QCOMPARE(ids, QStringList({"A_1", "A_2", "hr", "A_3", "A_4"}));
    QVERIFY(entry(QStringLiteral("hr"))->isSeparator());
    QCOMPARE(entry(QStringLiteral("hr"))->height(), 20.0);
    // The separator takes part in the chain like any other entry: with its height of 20, the entry
    // below starts 23 under the separator's top, rounded.
    QVERIFY(entriesChained(panel(0)));
    QCOMPARE(panel(0)->links_mc()->pos(), QPointF(10, 10));

    // A system with only a prompt does not respond.
    QVERIFY(entry(QStringLiteral("A_3"))->button()->isLinked());
    // Without a link there must be no hand either, or the entry would look as if it could be
    // pressed.
    QVERIFY(!entry(QStringLiteral("A_4"))->button()->isLinked());
    QVERIFY(!entry(QStringLiteral("A_4"))->button()->hasCursor());

    const TextField* footnote = panel(0)->footnote_tf();
    QCOMPARE(footnote->toPlainText(), QStringLiteral("Dissected specimens."));
    const nav::PanelEntry* last = panel(0)->links().last();
    // Same rounding as between entries, but with a gap of 6 instead of 3 below the last one.
    QCOMPARE(footnote->y(), std::floor(last->y() + last->height() + 6 + 0.5));
}

void TestMenuPanel::unfoldingSecondSystemFoldsFirst()
{
    nav::PanelEntry* skeletal = entry(QStringLiteral("A_1"));
    nav::PanelEntry* muscular = entry(QStringLiteral("A_2"));
    // Kept to prove below that folding the first system brings this entry back to exactly the same
    // place.
    const qreal muscularY = muscular->y();

    click(m_stage->main(), skeletal->button());
    QVERIFY(skeletal->subList());
    QVERIFY(isShown(skeletal->regions().first()));
    // The unfolded system pushes the next one down by more than two region labels, so at least two
    // regions took up room and not only the first.
    QVERIFY(muscular->y() > muscularY + 2 * skeletal->regions().first()->label()->height());
    QVERIFY(entriesChained(panel(0)));
    // The footnote moves down with the entries instead of lying under them.
    const nav::PanelEntry* last = panel(0)->links().last();
    QCOMPARE(panel(0)->footnote_tf()->y(), std::floor(last->y() + last->height() + 6 + 0.5));
    // Unfolding opens nothing.
    QVERIFY(isShown(Osmira3::homeObject));
    QVERIFY(Osmira3::shellObject->params().id.isEmpty());

    click(m_stage->main(), muscular->button());
    QVERIFY(!skeletal->subList());
    // Folding hides the region items but does not remove them from regions(), so the first can
    // still be asked for here.
    QVERIFY(!isShown(skeletal->regions().first()));
    QVERIFY(muscular->subList());
    QCOMPARE(muscular->y(), muscularY);
    QVERIFY(entriesChained(panel(0)));

    // Pressing an unfolded system again leaves it unfolded.
    click(m_stage->main(), muscular->button());
    QVERIFY(muscular->subList());
}

void TestMenuPanel::openingEntriesMakesRecords_data()
{
    // A region of -1 stands for pressing the system itself; otherwise it is an index into the
    // system's regions.
    QTest::addColumn<QString>("system");
    QTest::addColumn<int>("region");
    QTest::addColumn<QString>("value");
    QTest::addColumn<QString>("prnVal");
    QTest::addColumn<QString>("prnId");
    QTest::addColumn<bool>("hasModule");
    // For a region the parent is its system and the grandparent its module, so the pprn fields are
    // set.
    QTest::newRow("region") << "A_1" << 1 << "Appendicular Skeleton"
                            << "Skeletal System"
                            << "A_1" << true;
    // A system's parent is already the module. There is nothing above that, so the pprn fields
    // must stay without a value.
    QTest::newRow("system without regions") << "A_3" << -1 << "Nervous System"
                                            << "Human Cadaver"
                                            << "A" << false;
}

void TestMenuPanel::openingEntriesMakesRecords()
{
    QFETCH(QString, system);
    QFETCH(int, region);
    QFETCH(QString, value);
    QFETCH(QString, prnVal);
    QFETCH(QString, prnId);
    QFETCH(bool, hasModule);
    nav::PanelEntry* sys = entry(system);
    const widgets::LinkItem* link = sys->button();
    if (region >= 0) {
        // The region can be pressed only once its system is unfolded. The press that follows then
        // goes to the region and not to the system.
        click(m_stage->main(), sys->button());
        link = sys->regions().at(region);
    }
    press(m_stage->main(), link);
    // A reference to the shell's own record, so the comparisons below read it as it stands after
    // the release.
    const LinkRecord& r = Osmira3::shellObject->params();
    release(m_stage->main(), link);
    QCOMPARE(r.value, value);
    // A region's link carries its id as object name, whereas a system is already known by the id
    // in the data row.
    QCOMPARE(r.id, region >= 0 ? link->objectName() : system);
    QCOMPARE(r.node.attribute(QStringLiteral("id")), r.id);
    QCOMPARE(r.prnVal, prnVal);
    QCOMPARE(r.prnId, prnId);
    QCOMPARE(r.pprnVal.has_value(), hasModule);
    QCOMPARE(r.pprnId.has_value(), hasModule);
    if (hasModule) {
        QCOMPARE(*r.pprnVal, QStringLiteral("Human Cadaver"));
        QCOMPARE(*r.pprnId, QStringLiteral("A"));
    }
    QVERIFY(!r.imageNumber);
    // The press on an entry of the active panel leaves the accordion as it was.
    QVERIFY(panel(0)->active() && !panel(0)->hideFlag() && !panel(1)->hideFlag());
    // The record is there at once, but the shell may come into view later, hence the wait.
    QVERIFY(waitFor([] { return Osmira3::shellObject->isVisible(); }));
}

void TestMenuPanel::titleKeepsParenthesesSmaller()
{
    const MenuPanel* cat = panel(1);
    // The title keeps its markup here, while the text field and the record opened from this panel
    // hold the plain words.
    QCOMPARE(cat->thisTitle(),
             QStringLiteral("Cat <smaller>(including Sheep Organs and Cow Eyes)</smaller>"));
    QCOMPARE(cat->title_tf()->toPlainText(),
             QStringLiteral("Cat (including Sheep Organs and Cow Eyes)"));
    QCOMPARE(titleFontPixels(cat->title_tf(), 0), 30);
    // "Cat " fills positions 0 to 3, so 4 is the opening parenthesis, the first of the smaller
    // characters.
    QCOMPARE(titleFontPixels(cat->title_tf(), 4), 24);

    // The strip is the rightmost 75 of the panel, so 35 from the right edge is close to its
    // middle.
    click(m_stage->main(), cat, QPointF(cat->_initW() - 35, 300));
    QVERIFY(cat->active());
    click(m_stage->main(), cat->links().first()->button());
    QCOMPARE(Osmira3::shellObject->params().prnVal,
             QStringLiteral("Cat (including Sheep Organs and Cow Eyes)"));
}

void TestMenuPanel::drawsPictureTabBorderAndTitle()
{
    // The second module has no picture: it is drawn all the same, on a plain fill.
    for (int m = 0; m < 2; ++m) {
        const MenuPanel* p = panel(m);
        const qreal w = p->_initW();
        const qreal h = Osmira3::DStageHeight;
        // The clip and the drawn children cover the same area, so neither a picture nor the plain
        // fill leaves a gap or sticks out.
        QCOMPARE(p->img_mc()->clipPath().boundingRect(), QRectF(0, 0, w, h - 20));
        QCOMPARE(p->img_mc()->childrenBoundingRect(), QRectF(0, 0, w, h - 20));
        QCOMPARE(p->title_bg_mc()->area().boundingRect(), QRectF(w - 75, 0, 75, h - 22));
        QCOMPARE(p->border_mc()->area().boundingRect(), QRectF(0, 0, w, h - 20));
        QCOMPARE(p->title_mc()->pos(), QPointF(w - 10, 0));
        // Qt turns clockwise for positive angles: the title reads downwards and its lines extend
        // to the left from w - 10, over the strip.
        QCOMPARE(p->title_mc()->rotation(), 90.0);
    }
}

void TestMenuPanel::activeAndInactiveLooks()
{
    MenuPanel* active = panel(0);
    MenuPanel* inactive = panel(1);
    QVERIFY(!active->title_bg_mc()->isVisible());
    QVERIFY(isShown(active->links_mc()));
    QVERIFY(active->title_tf()->markup().contains(u"<act>"));
    QVERIFY(!inactive->links_mc()->isVisible());
    QCOMPARE(inactive->title_bg_mc()->opacity(), 0.7);

    hover(m_stage->main(), inactive->title_bg_mc());
    QCOMPARE(inactive->title_bg_mc()->opacity(), 0.0);
    QVERIFY(inactive->title_tf()->markup().contains(u"<over>"));
    // Any point off the strip would do; the pointer has to leave it for the strip to return to
    // 0.7.
    hover(m_stage->main(), active, QPointF(100, 500));
    QCOMPARE(inactive->title_bg_mc()->opacity(), 0.7);
    QVERIFY(!inactive->title_tf()->markup().contains(u"<over>"));

    click(m_stage->main(), inactive, QPointF(inactive->_initW() - 35, 300));
    // The two variables keep the names of their starting roles, so from here on "active" is the
    // collapsed panel.
    QVERIFY(inactive->active() && !active->active());
    QVERIFY(isShown(inactive->links_mc()));
    QVERIFY(!active->links_mc()->isVisible());
    QCOMPARE(active->title_bg_mc()->opacity(), 0.7);
}

// Five modules leave the narrowest panels. At the smallest window a long entry shrinks to fit
// beside the title and keeps its place; at a wider one it is shown at its own size again.
void TestMenuPanel::longEntriesFitTheirPanel()
{
    // init() has already built a stage on the usual catalogue. It has to go before its folder is
    // replaced.
    m_stage.reset();
    m_content = std::make_unique<ContentFolder>();
    m_content->write(QStringLiteral("config.xml"), longEntries);
    m_stage = std::make_unique<TestStage>(m_content->path());
    QVERIFY(m_stage->waitUntilReady());
    QVERIFY(waitFor([] { return panel(0)->pictureReady(); }));
    QCOMPARE(entriesOutside(panel(0)), QStringList());
    const widgets::LinkItem* longest = entry(QStringLiteral("P_1"))->button();
    // Taken before the window grows, as the measure that the label must exceed afterwards.
    const qreal shrunk = sceneArea(longest->label()).width();
    QVERIFY(entriesChained(panel(0)));
    // The shrunk entry still takes the press where it is drawn.
    QVERIFY(longest->mapRectToScene(longest->boundingRect()).contains(sceneArea(longest->label())));

    m_stage->resize({1600, 900});
    QCOMPARE(entriesOutside(panel(0)), QStringList());
    QVERIFY(sceneArea(longest->label()).width() > shrunk);
    // Being wider than before would also be true of a label that grew back only partly; a scale of
    // 1 means its full size.
    QCOMPARE(longest->label()->scale(), 1.0);
}

void TestMenuPanel::sampleEntriesInsideTheirPanels()
{
    m_stage.reset();
    // This stage reads the sample content and not m_content, which stays in place unused until
    // cleanup().
    m_stage = std::make_unique<TestStage>(sampleContent());
    QVERIFY(m_stage->waitUntilReady());
    const auto& panels = Osmira3::homeObject->mpanels();
    QVERIFY(panels.size() >= 5);
    for (MenuPanel* p : panels) {
        QVERIFY(waitFor([p] { return p->pictureReady(); }));
        // Called directly, without a mouse press. The first panel may be active already, and the
        // call must then leave it active.
        Osmira3::homeObject->menuPanelClick(p);
        // Areas are measured in scene coordinates, so the panel has to stand still first.
        QVERIFY(waitFor([p] { return !p->isSliding(); }));
        QVERIFY(p->active());
        QVERIFY2(entriesOutside(p).isEmpty(),
                 qPrintable(p->id() + QStringLiteral(": ") +
                            entriesOutside(p).join(QStringLiteral(", "))));
    }
}

// The class with Q_OBJECT is defined in this source file, so the moc output included below is what
// supplies its meta-object.
QTEST_MAIN(TestMenuPanel)
#include "tst_menupanel.moc"
