/*
 * Covers the making of text fields under a scene item: sheets looked up by name, position and
 * stacking, how width and height follow the text, and the way of a pressed link from the field to
 * the manager's handler. A field is made with a sheet name or a sheet object and gets its text
 * afterwards from setMarkup(). init() gives each test a new scene with one root rectangle as
 * parent for the fields. Tests that send mouse presses also call showView(), once their fields
 * stand.
 */
#include "TestSupport.h"
#include "TextProbe.h"
#include "util/TextField.h"
#include "util/TextManager.h"

#include <QGraphicsScene>
#include <QGraphicsSceneMouseEvent>
#include <QGraphicsView>
#include <QTest>

using namespace Qt::StringLiterals;
using TextProbe::formatOf;

namespace {

// One call of the link handler, recorded so that a test can check both the field and the link name
// it was given.
struct LinkCall
{
    TextField* field;
    QString name;
};

// Stands under a field and counts the presses that reach it.
class PressTarget : public QGraphicsRectItem
{
public:
    using QGraphicsRectItem::QGraphicsRectItem;
    int presses = 0;

protected:
    void mousePressEvent(QGraphicsSceneMouseEvent* event) override
    {
        ++presses;
        // Accepting stops the press here, where the default handler would pass it on to the root.
        // It also makes this item the mouse grabber, so the matching release comes here too.
        event->accept();
    }
};

} // namespace

class TextManagerTest : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void init();
    void cleanup();
    void sameNamedSheetsStayPerManager();
    void managerMadeFromABaseKeepsItsOwnSheets();
    void newStyleReplacesTheWholeStyle();
    void missingSheetLeavesFieldWithoutSheet();
    void fieldSettings();
    void fieldStandsInFrontOfEarlierChildren();
    void singleLineWidthFollowsTextLeftEdgeFixed();
    void multiLineWrapsAndHeightFollowsText();
    void eventLinkActsOnPress();
    void pressOutsideEventLinksPassesThrough();
    void handlerMayDeleteTheField();

private:
    void showView();

    std::unique_ptr<QGraphicsScene> m_scene;
    std::unique_ptr<QGraphicsView> m_view;
    // Belongs to m_scene, so it is valid only from init() to cleanup().
    QGraphicsRectItem* m_root = nullptr;
};

void TextManagerTest::init()
{
    m_scene = std::make_unique<QGraphicsScene>(0, 0, 800, 600);
    m_root = m_scene->addRect(0, 0, 800, 600);
}

void TextManagerTest::cleanup()
{
    // The view shows the scene, so it goes first. In tests that made no view this does nothing.
    m_view.reset();
    m_scene.reset();
}

void TextManagerTest::showView()
{
    m_view = std::make_unique<QGraphicsView>(m_scene.get());
    // By default a view centres a scene smaller than itself; this pins it to the top left corner.
    m_view->setAlignment(Qt::AlignLeft | Qt::AlignTop);
    m_view->resize(800, 600);
    m_view->show();
    QVERIFY(QTest::qWaitForWindowExposed(m_view.get()));
}

// Two managers use the same sheet name for different styles, and each field must show the style of
// the manager that made it.
void TextManagerTest::sameNamedSheetsStayPerManager()
{
    TextManager shell;
    TextManager animations;
    shell.newStyle(u"crumbLink"_s, u"p"_s,
                   {.fontFamily = u"Myriad Pro"_s, .color = QColor(Qt::black)});
    animations.newStyle(u"crumbLink"_s, u"p"_s,
                        {.fontFamily = u"Verdana"_s, .color = QColor(0x02a7a9)});

    TextField* a = shell.newSingleLineTF(m_root, u"crumtrail_tf1"_s, 0, 0, 0, u"crumbLink"_s);
    TextField* b = animations.newSingleLineTF(m_root, u"crumb_tf"_s, 0, 0, 40, u"crumbLink"_s);
    a->setMarkup(u"<p>Home</p>"_s);
    b->setMarkup(u"<p>Home</p>"_s);

    // The format names the family that stands in for the one in the style: Open Sans for Myriad
    // Pro here, DejaVu Sans for Verdana below.
    QCOMPARE(formatOf(*a, u"Home"_s).fontFamilies().toStringList().value(0), u"Open Sans"_s);
    QCOMPARE(formatOf(*a, u"Home"_s).foreground().color(), QColor(Qt::black));
    QCOMPARE(formatOf(*b, u"Home"_s).fontFamilies().toStringList().value(0), u"DejaVu Sans"_s);
    QCOMPARE(formatOf(*b, u"Home"_s).foreground().color(), QColor(0x02a7a9));
    QVERIFY(shell.sheet(u"crumbLink"_s) != animations.sheet(u"crumbLink"_s));
}

// A manager made from another starts apart from it: styles added later to either one must not show
// up in the other, even under the same sheet name.
void TextManagerTest::managerMadeFromABaseKeepsItsOwnSheets()
{
    TextManager base;
    base.newStyle(u"s"_s, u"p"_s, {.color = QColor(0x111111)});
    QStringList links;
    TextManager view(base, [&links](TextField*, const QString& name) { links << name; });
    view.newStyle(u"s"_s, u"p"_s, {.color = QColor(0x222222)});
    view.newStyle(u"s"_s, u"b"_s, {.bold = true});
    // Added to the base after the view manager was made, to check this direction as well.
    base.newStyle(u"s"_s, u"i"_s, {.italic = true});

    QCOMPARE(base.sheet(u"s"_s)->style(u"p"_s)->color, QColor(0x111111));
    QVERIFY(!base.sheet(u"s"_s)->hasStyle(u"b"_s));
    QVERIFY(!view.sheet(u"s"_s)->hasStyle(u"i"_s));
    TextField* f = view.newSingleLineTF(m_root, u"f"_s, 0, 0, 0, u"s"_s);
    f->setMarkup(u"<p><a href=\"event:go\">go</a></p>"_s);
    QCOMPARE(formatOf(*f, u"go"_s).foreground().color(), QColor(0x222222));
    // Emitting the signal directly takes the place of a mouse press, so no view is needed to reach
    // the handler given to the constructor.
    Q_EMIT f->linkEvent(u"go"_s);
    QCOMPARE(links, QStringList{u"go"_s});
}

void TextManagerTest::newStyleReplacesTheWholeStyle()
{
    TextManager tm;
    tm.newStyle(u"s"_s, u"p"_s, {.fontSize = 30, .bold = true});
    // The second style for p sets a colour alone. Size 30 and bold must be gone afterwards, not
    // merged in, while the b style added next leaves p as it is.
    tm.newStyle(u"s"_s, u"p"_s, {.color = QColor(0x123456)});
    tm.newStyle(u"s"_s, u"b"_s, {.italic = true});

    const std::shared_ptr<const StyleSheet> sheet = tm.sheet(u"s"_s);
    QVERIFY(sheet);
    // This points into the sheet, which the shared pointer above keeps alive while p is read.
    const TextStyle* p = sheet->style(u"p"_s);
    QVERIFY(p);
    QCOMPARE(p->color, QColor(0x123456));
    QVERIFY(!p->fontSize);
    QVERIFY(!p->bold);
    QVERIFY(sheet->hasStyle(u"b"_s));
    // Asking for an unknown name gives null and does not make a sheet.
    QVERIFY(!tm.sheet(u"other"_s));
}

void TextManagerTest::missingSheetLeavesFieldWithoutSheet()
{
    TextManager tm;
    // A red p style exists under another name, so the black text below shows that the field did
    // not fall back on it.
    tm.newStyle(u"s"_s, u"p"_s, {.color = QColor(0xff0000)});
    TextField* missing = tm.newMultiLineTF(m_root, u"m"_s, 0, 0, 0, 200, 0, u"nope"_s);
    missing->setMarkup(u"<p>shown</p>"_s);
    QCOMPARE(missing->styleSheet(), nullptr);
    QCOMPARE(TextProbe::rawText(*missing), u"shown"_s);
    QCOMPARE(formatOf(*missing, u"shown"_s).foreground().color(), QColor(Qt::black));

    // A sheet object is taken directly, even one from no registry.
    auto loose = std::make_shared<StyleSheet>();
    loose->setStyle(u"p"_s, {.color = QColor(0x00ff00)});
    TextField* direct = tm.newSingleLineTF(m_root, u"d"_s, 0, 0, 0, loose);
    direct->setMarkup(u"<p>green</p>"_s);
    // The field must use this very object, not a copy of it.
    QCOMPARE(direct->styleSheet(), loose.get());
    QCOMPARE(formatOf(*direct, u"green"_s).foreground().color(), QColor(0x00ff00));
}

void TextManagerTest::fieldSettings()
{
    TextManager tm;
    TextField* f = tm.newSingleLineTF(m_root, u"sr_count_tx"_s, 7, 12.5, 30, u"none"_s);
    f->setMarkup(u"<p>1 of 4</p>"_s);
    QCOMPARE(f->objectName(), u"sr_count_tx"_s);
    QCOMPARE(f->parentItem(), m_root);
    QCOMPARE(f->pos(), QPointF(12.5, 30));
    QCOMPARE(f->kind(), TextField::Kind::SingleLine);
    QCOMPARE(f->textInteractionFlags(), Qt::NoTextInteraction);
    QVERIFY(!(f->flags() & QGraphicsItem::ItemIsFocusable));
    // A QTextDocument has a margin of 4 by default, which would push the text away from the
    // position asked for.
    QCOMPARE(f->document()->documentMargin(), 0.0);
    QCOMPARE(f->markup(), u"<p>1 of 4</p>"_s);
}

void TextManagerTest::fieldStandsInFrontOfEarlierChildren()
{
    TextManager tm;
    m_scene->addRect(0, 0, 100, 100)->setParentItem(m_root);
    auto* raised = new QGraphicsRectItem(0, 0, 100, 100, m_root);
    // A raised z value puts this above its siblings whatever the order of creation. Being added
    // last is therefore not enough for the new field; it has to match or pass this value.
    raised->setZValue(5);
    new QGraphicsRectItem(0, 0, 100, 100, m_root);

    TextField* f = tm.newSingleLineTF(m_root, u"label"_s, 0, 10, 10, u"none"_s);
    f->setMarkup(u"<p>WWWW</p>"_s);
    // childItems() is sorted by stacking order, so the last one is in front. items() below lists
    // the other way round, front first.
    QCOMPARE(m_root->childItems().last(), f);
    QCOMPARE(m_scene->items(f->mapToScene(TextProbe::pointOf(*f, u"W"_s))).value(0), f);

    // The next one goes in front of this one in turn.
    TextField* g = tm.newSingleLineTF(m_root, u"later"_s, 1, 10, 10, u"none"_s);
    QCOMPARE(m_root->childItems().last(), g);
}

void TextManagerTest::singleLineWidthFollowsTextLeftEdgeFixed()
{
    TextManager tm;
    tm.newStyle(u"s"_s, u"p"_s, {.fontFamily = u"Arial"_s, .fontSize = 24});
    TextField* f = tm.newSingleLineTF(m_root, u"t"_s, 0, 40, 20, u"s"_s);

    f->setMarkup(u"<p>ab</p>"_s);
    const qreal shortWidth = f->width();
    const qreal lineHeight = f->height();
    QVERIFY(shortWidth > 0);
    QCOMPARE(f->boundingRect().width(), shortWidth);

    const QString longText = u"a line much longer than the eight hundred pixels of the scene, "
                             "so long that it would wrap in any field that wraps"_s;
    f->setMarkup(u"<p>"_s + longText + u"</p>"_s);
    QVERIFY(f->width() > 800);
    QCOMPARE(f->height(), lineHeight);
    QCOMPARE(TextProbe::lineCount(*f), 1);
    QCOMPARE(f->pos(), QPointF(40, 20));

    // Going back to the short text shows that the width also shrinks and does not just grow to the
    // longest text so far.
    f->setMarkup(u"<p>ab</p>"_s);
    QCOMPARE(f->width(), shortWidth);
    QCOMPARE(f->pos(), QPointF(40, 20));
}

void TextManagerTest::multiLineWrapsAndHeightFollowsText()
{
    TextManager tm;
    tm.newStyle(u"s"_s, u"p"_s, {.fontFamily = u"Verdana"_s, .fontSize = 16});
    TextField* grown = tm.newMultiLineTF(m_root, u"msg"_s, 0, 5, 5, 150, 0, u"s"_s);
    // With a height of 0 given, the field has none until text arrives, while its width is fixed
    // from the start.
    QCOMPARE(grown->height(), 0.0);
    QCOMPARE(grown->width(), 150.0);

    grown->setMarkup(u"<p>If you exit this activity, all answers will be lost.</p>"_s);
    const int lines = TextProbe::lineCount(*grown);
    QVERIFY(lines > 1);
    // A line of 16 pixel text is at least 16 pixels high, so three lines would need 48 or more.
    QVERIFY(grown->height() >= lines * 16);
    QCOMPARE(grown->width(), 150.0);
    // idealWidth() is the width the laid out text really uses, so no line sticks out past 150.
    QVERIFY(grown->document()->idealWidth() <= 150.0);
    QCOMPARE(grown->pos(), QPointF(5, 5));

    // The height of 300 holds only while the field is empty. One line of text brings it down to
    // somewhere from 16 to below 32.
    TextField* tall = tm.newMultiLineTF(m_root, u"tall"_s, 0, 5, 5, 150, 300, u"s"_s);
    QCOMPARE(tall->height(), 300.0);
    tall->setMarkup(u"<p>one line</p>"_s);
    QCOMPARE(TextProbe::lineCount(*tall), 1);
    QVERIFY(tall->height() >= 16);
    QVERIFY(tall->height() < 2 * 16);
}

void TextManagerTest::eventLinkActsOnPress()
{
    QList<LinkCall> calls;
    TextManager tm([&calls](TextField* field, const QString& name) {
        calls.append({field, name});
    });
    tm.newStyle(u"s"_s, u"p"_s, {.fontSize = 20});
    TextField* f = tm.newSingleLineTF(m_root, u"crumb"_s, 0, 30, 30, u"s"_s);
    f->setMarkup(u"<p><a href=\"event:toHome\">Home</a> &gt; <a href=\"event:mod\">Cat</a></p>"_s);
    showView();

    TestSupport::press(*m_view, f, TextProbe::pointOf(*f, u"Cat"_s));
    // The handler gets the part after "event:", so "event:mod" arrives as "mod". It has already
    // run by now, before the release, which must not add a second call.
    QCOMPARE(calls.size(), 1);
    QCOMPARE(calls[0].field, f);
    QCOMPARE(calls[0].name, u"mod"_s);
    TestSupport::release(*m_view, f, TextProbe::pointOf(*f, u"Cat"_s));
    QCOMPARE(calls.size(), 1);

    TestSupport::press(*m_view, f, TextProbe::pointOf(*f, u"Home"_s));
    TestSupport::release(*m_view, f, TextProbe::pointOf(*f, u"Home"_s));
    QCOMPARE(calls.size(), 2);
    QCOMPARE(calls[1].name, u"toHome"_s);
}

void TextManagerTest::pressOutsideEventLinksPassesThrough()
{
    int calls = 0;
    TextManager tm([&calls](TextField*, const QString&) { ++calls; });
    tm.newStyle(u"s"_s, u"p"_s, {.fontSize = 20});
    // Made before the field, so it lies under it and catches what the field lets through.
    auto* below = new PressTarget(0, 0, 800, 600, m_root);
    TextField* f = tm.newSingleLineTF(m_root, u"t"_s, 0, 30, 30, u"s"_s);
    f->setMarkup(u"<p>Plain <a href=\"http://example.com/\">web</a> <a>bare</a></p>"_s);
    showView();

    // Three places that are no event link: plain text, a web link and an anchor without an
    // address. Each press must reach the item below, which makes 3 in all.
    for (const QString& word : {u"Plain"_s, u"web"_s, u"bare"_s}) {
        TestSupport::press(*m_view, f, TextProbe::pointOf(*f, word));
        TestSupport::release(*m_view, f, TextProbe::pointOf(*f, word));
    }
    QCOMPARE(calls, 0);
    QCOMPARE(below->presses, 3);
}

void TextManagerTest::handlerMayDeleteTheField()
{
    // A breadcrumb rebuilds itself, fields and all, from inside its own link press.
    QStringList names;
    TextManager tm([&names](TextField* field, const QString& name) {
        names << name;
        // This destroys the sender while its own press is still being handled, so after the emit
        // the field must not touch its members again.
        delete field;
    });
    TextField* f = tm.newSingleLineTF(m_root, u"crumb"_s, 0, 30, 30, u"none"_s);
    f->setMarkup(u"<a href=\"event:toHome\">Home</a>"_s);
    showView();
    // Worked out before the press, because the field is gone afterwards and could no longer map
    // the point.
    const QPointF at = f->mapToScene(TextProbe::pointOf(*f, u"Home"_s));
    TestSupport::pressAt(*m_view, at);
    QCOMPARE(names, QStringList{u"toHome"_s});
    QVERIFY(m_root->childItems().isEmpty());
    // Pressing the same spot again finds no field, so the handler must stay silent and nothing may
    // still refer to the deleted one.
    TestSupport::pressAt(*m_view, at);
    QCOMPARE(names.size(), 1);
}

QTEST_MAIN(TextManagerTest)
#include "tst_textmanager.moc"
