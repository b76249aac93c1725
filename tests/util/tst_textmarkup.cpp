/*
 * Checks how tagged text becomes a formatted document in a field: which characters show, how
 * nested styles combine, how links react to the pointer and what a rewrite changes. The tests fill
 * sheets of m_tm, mostly one named "s", build fields with field() and read the result back through
 * TextProbe, which finds a format by the word it belongs to. The words looked up are therefore
 * kept distinct within a field. Where a style is changed after a field has its text, the test
 * writes again or makes a new field to see it.
 */
#include "TestSupport.h"
#include "TextProbe.h"
#include "util/Fonts.h"
#include "util/TextField.h"
#include "util/TextManager.h"

#include <QFontInfo>
#include <QGraphicsScene>
#include <QGraphicsView>
#include <QSignalSpy>
#include <QTest>

using namespace Qt::StringLiterals;
using TextProbe::formatOf;

namespace {

// QTextDocument holds a line break inside a block as U+2028 and the border between two blocks as
// U+2029. Telling them apart shows whether a tag made a new line or a new paragraph.
constexpr QChar LINE_BREAK = QChar::LineSeparator;
constexpr QChar PARAGRAPH = QChar::ParagraphSeparator;

// A format without a foreground of its own yields the default brush, whose colour is black, so
// black here can also mean that no colour was set.
QColor colorOf(const QTextCharFormat& format)
{
    return format.foreground().color();
}

} // namespace

class TextMarkupTest : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void init();
    void shownText_data();
    void shownText();
    void innerStyleOverridesOuter();
    void missingStyleKeepsSurroundingStyle();
    void styleNamesIgnoreLetterCase();
    void fontTagAttributes();
    void linksShowTheirSheetStyleOnly();
    void hoverRestylesOnlyTheLinkUnderThePointer();
    void rewriteShowsEveryChange();
    void textShownAgainMatchesAFreshField();
    void blockStyles();
    void embeddedFamiliesStandIn_data();
    void embeddedFamiliesStandIn();

private:
    TextField* field(const QString& markup, const QString& sheet = u"s"_s);

    std::unique_ptr<TextManager> m_tm;
    std::unique_ptr<QGraphicsScene> m_scene;
    QGraphicsRectItem* m_root = nullptr;
};

// Runs before every test and data row. The assignments also destroy what the last one left, the
// manager before the scene, so old fields outlive their manager for a moment.
void TextMarkupTest::init()
{
    m_tm = std::make_unique<TextManager>();
    m_scene = std::make_unique<QGraphicsScene>(0, 0, 800, 600);
    m_root = m_scene->addRect(0, 0, 800, 600);
}

// The new field belongs to the scene through m_root. Earlier fields of the same test stay where
// they are, at the same position.
TextField* TextMarkupTest::field(const QString& markup, const QString& sheet)
{
    TextField* f = m_tm->newSingleLineTF(m_root, u"f"_s, 0, 10, 10, sheet);
    f->setMarkup(markup);
    return f;
}

void TextMarkupTest::shownText_data()
{
    QTest::addColumn<QString>("markup");
    QTest::addColumn<QString>("shown");

    const QString br(LINE_BREAK);
    const QString par(PARAGRAPH);
    // A run of spaces, tabs and newlines becomes one space even when a tag splits it, as in "b
    // <b> c", and runs at either end of the paragraph vanish.
    QTest::newRow("white space collapses")
        << u"<p>  a \t\n b   <b> c</b>\r\n d </p>"_s << u"a b c d"_s;
    QTest::newRow("space kept across tags") << u"<p>a<b> b</b> <i>c</i></p>"_s << u"a b c"_s;
    // 65 decimal is A and 42 hexadecimal is B. An entity with an unknown name and a lone ampersand
    // stay as written.
    QTest::newRow("&gt; separator") << u"Home &gt; Cat"_s << u"Home > Cat"_s;
    QTest::newRow("other entities")
        << u"&lt;&amp;&quot;&#65;&#x42;&bogus;&"_s << u"<&\"AB&bogus;&"_s;
    QTest::newRow("<br>") << u"<p>a<br>b</p>"_s << u"a"_s + br + u"b"_s;
    QTest::newRow("<br/> and <BR />") << u"a<br/>b<BR />c"_s << u"a"_s + br + u"b"_s + br + u"c"_s;
    // The spaces on both sides of the break are dropped, so neither line starts or ends with one.
    QTest::newRow("space around a break") << u"a <br> b"_s << u"a"_s + br + u"b"_s;
    // White space between two paragraphs must not become a block of its own.
    QTest::newRow("paragraphs") << u"<p>a</p>\n <p>b</p>"_s << u"a"_s + par + u"b"_s;
    // Text outside a paragraph gets its own block before and after it, which gives three blocks
    // here.
    QTest::newRow("text before a paragraph")
        << u"x<P>y</P>z"_s << u"x"_s + par + u"y"_s + par + u"z"_s;
    // An unknown tag disappears but its content stays, and the open q ends with the paragraph
    // around it.
    QTest::newRow("unknown tag") << u"<p><zork a=1>a</zork> <q>b</p>"_s << u"a b"_s;
    // An end tag with no open partner is skipped. That goes for the </p> too, so no paragraph
    // border appears before c.
    QTest::newRow("stray end tags") << u"</b>a</i><b>b</p>c"_s << u"abc"_s;
    QTest::newRow("crossed tags") << u"<b><i>a</b>b</i>c"_s << u"abc"_s;
    // A < followed by a space or a digit starts no tag and shows as text.
    QTest::newRow("lone <") << u"1 < 2 <3"_s << u"1 < 2 <3"_s;
    // A tag that never reaches its > is shown as typed, so the author's text is not swallowed.
    QTest::newRow("unterminated tag") << u"a<b"_s << u"a<b"_s;
    QTest::newRow("unterminated quote") << u"<font face=\"x>a"_s << u"<font face=\"x>a"_s;
    QTest::newRow("comment") << u"a<!-- <b>hidden</b> -->b"_s << u"ab"_s;
    // The > inside the quotes belongs to the attribute, so the tag ends at the second one.
    QTest::newRow("quoted >") << u"<a href=\"event:x>y\">go</a>"_s << u"go"_s;
    QTest::newRow("empty") << QString() << QString();
}

void TextMarkupTest::shownText()
{
    QFETCH(QString, markup);
    QFETCH(QString, shown);
    m_tm->newStyle(u"s"_s, u"p"_s, {.fontFamily = u"Verdana"_s});
    QCOMPARE(TextProbe::rawText(*field(markup)), shown);
}

void TextMarkupTest::innerStyleOverridesOuter()
{
    m_tm->newStyle(u"s"_s, u"p"_s,
                   {.fontFamily = u"Verdana"_s, .fontSize = 16, .color = QColor(0x003366)});
    m_tm->newStyle(u"s"_s, u"over"_s, {.fontSize = 20, .color = QColor(0x990000)});
    m_tm->newStyle(u"s"_s, u"b"_s, {.color = QColor(0x00ff00)});
    const TextField* f = field(u"<p>A<over>B<b>C</b><i>D</i></over>E</p>"_s);

    struct Expect
    {
        QString text;
        int pixelSize;
        QColor color;
        bool bold;
        bool italic;
    };
    // C takes its colour from b, its size of 20 from over and its bold from the tag itself, as the
    // b style sets only a colour. D has no style for i and just turns italic. E, after the end of
    // over, is back at the values of p.
    const Expect expected[] = {
        {u"A"_s, 16, QColor(0x003366), false, false}, {u"B"_s, 20, QColor(0x990000), false, false},
        {u"C"_s, 20, QColor(0x00ff00), true, false},  {u"D"_s, 20, QColor(0x990000), false, true},
        {u"E"_s, 16, QColor(0x003366), false, false},
    };
    for (const Expect& e : expected) {
        const QTextCharFormat format = formatOf(*f, e.text);
        QCOMPARE(format.font().pixelSize(), e.pixelSize);
        QCOMPARE(colorOf(format), e.color);
        QCOMPARE(format.font().bold(), e.bold);
        QCOMPARE(format.fontItalic(), e.italic);
        // Only p names a family, so the inner tags must all pass it on.
        QCOMPARE(format.fontFamilies().toStringList().value(0), u"DejaVu Sans"_s);
    }
}

void TextMarkupTest::missingStyleKeepsSurroundingStyle()
{
    m_tm->newStyle(u"s"_s, u"p"_s,
                   {.fontFamily = u"Arial"_s, .fontSize = 14, .color = QColor(0x333333)});
    m_tm->newStyle(u"s"_s, u"over"_s, {.color = QColor(0xff0000)});
    // The sheet has no act style, so y keeps the red of over and the size and family of p. z
    // checks that closing act does not end over as well.
    const TextField* f = field(u"<p><over>x<act>y</act>z</over></p>"_s);
    const QTextCharFormat x = formatOf(*f, u"x"_s);
    const QTextCharFormat y = formatOf(*f, u"y"_s);
    QCOMPARE(colorOf(y), QColor(0xff0000));
    QCOMPARE(y.font().pixelSize(), 14);
    QCOMPARE(y.fontFamilies(), x.fontFamilies());
    QCOMPARE(y.font().bold(), false);
    QCOMPARE(colorOf(formatOf(*f, u"z"_s)), QColor(0xff0000));
}

void TextMarkupTest::styleNamesIgnoreLetterCase()
{
    m_tm->newStyle(u"s"_s, u"cprtLink"_s, {.color = QColor(0x009999)});
    // The sheet spells the name in mixed case and the markup in three ways. For b the start and
    // end tags differ as well and still have to pair up.
    const TextField* f = field(u"<P><cprtLink>a</cprtLink><CPRTLINK>b</cprtlink><B>c</B></P>"_s);
    QCOMPARE(colorOf(formatOf(*f, u"a"_s)), QColor(0x009999));
    QCOMPARE(colorOf(formatOf(*f, u"b"_s)), QColor(0x009999));
    QVERIFY(formatOf(*f, u"c"_s).font().bold());
}

void TextMarkupTest::fontTagAttributes()
{
    // The alert's title: a field with no sheet at all.
    const TextField* f = field(
        u"<P><FONT FACE=\"Verdana\" SIZE=\"13\" COLOR=\"#993333\"><b>WARNING !!</b></FONT></P>"_s,
        u"none"_s);
    QCOMPARE(f->styleSheet(), nullptr);
    const QTextCharFormat format = formatOf(*f, u"WARNING"_s);
    QCOMPARE(format.fontFamilies().toStringList().value(0), Fonts::family(u"Verdana"_s));
    // SIZE counts pixels here, not the steps of 1 to 7 that HTML gives it.
    QCOMPARE(format.font().pixelSize(), 13);
    QCOMPARE(colorOf(format), QColor(0x993333));
    QVERIFY(format.font().bold());
}

void TextMarkupTest::linksShowTheirSheetStyleOnly()
{
    m_tm->newStyle(u"s"_s, u"p"_s, {.color = QColor(0x666666)});
    const TextField* plain = field(u"<p><a href=\"event:go\">go</a></p>"_s);
    const QTextCharFormat link = formatOf(*plain, u"go"_s);
    QVERIFY(link.isAnchor());
    QCOMPARE(link.anchorHref(), u"event:go"_s);
    // There is no style for a yet, so the link looks like the paragraph around it.
    QCOMPARE(colorOf(link), QColor(0x666666));
    QVERIFY(!link.fontUnderline());

    // Without a sheet, links look like the text around them: never Qt's blue.
    const QTextCharFormat bare =
        formatOf(*field(u"<a href=\"event:go\">go</a>"_s, u"none"_s), u"go"_s);
    QCOMPARE(colorOf(bare), QColor(Qt::black));
    QVERIFY(!bare.fontUnderline());

    // Added after the first fields were made, so a new field is needed to show it.
    m_tm->newStyle(u"s"_s, u"a"_s, {.underline = true});
    const TextField* styled = field(u"<p><a href=\"event:go\">go</a></p>"_s);
    QVERIFY(formatOf(*styled, u"go"_s).fontUnderline());
}

void TextMarkupTest::hoverRestylesOnlyTheLinkUnderThePointer()
{
    m_tm->newStyle(u"s"_s, u"p"_s,
                   {.fontFamily = u"Arial"_s, .fontSize = 24, .color = QColor(0x666666)});
    m_tm->newStyle(u"s"_s, u"a"_s, {.underline = true});
    // This sets a colour and nothing else, so a hovered link must keep the underline from the a
    // style.
    m_tm->newStyle(u"s"_s, u"a:hover"_s, {.color = QColor(0x993333)});
    TextField* f =
        field(u"<p>Go <a href=\"event:one\">first</a> or <a href=\"event:two\">second</a></p>"_s);

    QGraphicsView view(m_scene.get());
    view.setAlignment(Qt::AlignLeft | Qt::AlignTop);
    view.resize(800, 600);
    view.show();
    QVERIFY(QTest::qWaitForWindowExposed(&view));

    const auto handShown = [f] {
        // cursor() returns an arrow when none is set, so hasCursor() is asked as well.
        return f->hasCursor() && f->cursor().shape() == Qt::PointingHandCursor;
    };
    TestSupport::hover(view, f, TextProbe::pointOf(*f, u"first"_s));
    // The pointer event and the restyling may need turns of the event loop, hence the waiting
    // compare. Once it holds, the other link can be checked at once.
    QTRY_COMPARE(colorOf(formatOf(*f, u"first"_s)), QColor(0x993333));
    QCOMPARE(colorOf(formatOf(*f, u"second"_s)), QColor(0x666666));
    QVERIFY(formatOf(*f, u"first"_s).fontUnderline());
    QVERIFY(handShown());

    TestSupport::hover(view, f, TextProbe::pointOf(*f, u"second"_s));
    QTRY_COMPARE(colorOf(formatOf(*f, u"second"_s)), QColor(0x993333));
    QCOMPARE(colorOf(formatOf(*f, u"first"_s)), QColor(0x666666));
    QVERIFY(handShown());

    // This word is no link, so the last hovered one must return to its normal look and the hand
    // must go.
    TestSupport::hover(view, f, TextProbe::pointOf(*f, u"Go"_s));
    QTRY_COMPARE(colorOf(formatOf(*f, u"second"_s)), QColor(0x666666));
    QVERIFY(!f->hasCursor());

    // The same markup written again under the pointer drops the hover look.
    TestSupport::hover(view, f, TextProbe::pointOf(*f, u"first"_s));
    QTRY_COMPARE(colorOf(formatOf(*f, u"first"_s)), QColor(0x993333));
    // The markup is the same, but the text on show is not what it would produce, because the hover
    // colour is in it. A field that skipped every equal write would keep that colour.
    f->setMarkup(f->markup());
    QCOMPARE(colorOf(formatOf(*f, u"first"_s)), QColor(0x666666));
}

void TextMarkupTest::rewriteShowsEveryChange()
{
    m_tm->newStyle(u"s"_s, u"p"_s, {.fontSize = 24, .color = QColor(0x666666)});
    m_tm->newStyle(u"t"_s, u"p"_s, {.fontSize = 24, .color = QColor(0x336633)});
    TextField* f = field(u"<p>same</p>"_s);
    const qreal width = f->width();
    QSignalSpy changes(f->document(), &QTextDocument::contentsChanged);

    f->setMarkup(u"<p>same</p>"_s);
    // The same markup with an unchanged sheet must leave the document alone, with no change signal
    // and no new layout.
    QCOMPARE(changes.count(), 0);
    QCOMPARE(f->width(), width);

    // Setting another sheet restyles the text already on show, without a new setMarkup().
    f->setStyleSheet(m_tm->sheet(u"t"_s));
    QCOMPARE(colorOf(formatOf(*f, u"same"_s)), QColor(0x336633));

    // A style changed in its sheet shows at the next write, though the markup is the same.
    m_tm->newStyle(u"t"_s, u"p"_s, {.fontSize = 48, .color = QColor(0x993333)});
    f->setMarkup(u"<p>same</p>"_s);
    QCOMPARE(colorOf(formatOf(*f, u"same"_s)), QColor(0x993333));
    // Going from 24 to 48 pixels about doubles the width. A factor of 1.5 leaves room for rounding
    // in the glyph widths.
    QVERIFY(f->width() > width * 1.5);

    f->setMarkup(u"<p>other</p>"_s);
    QCOMPARE(TextProbe::rawText(*f), u"other"_s);
    f->setMarkup({});
    QVERIFY(TextProbe::rawText(*f).isEmpty());
    // With no text left, the width falls to 0 and does not stay at that of the last text.
    QCOMPARE(f->width(), 0.0);
}

// A field keeps the text it showed before; going back to it must look and measure as a field that
// never showed anything else.
void TextMarkupTest::textShownAgainMatchesAFreshField()
{
    m_tm->newStyle(u"s"_s, u"p"_s, {.fontFamily = u"Verdana"_s, .fontSize = 16});
    m_tm->newStyle(u"s"_s, u"over"_s, {.color = QColor(0x00B2B2)});
    const QString out = u"<p>Tap structure or label to hear a pronunciation.</p>"_s;
    const QString over = u"<p><over>Tap structure or label to hear a pronunciation.</over></p>"_s;
    // The two kinds are laid out differently, one as wide as its text and one wrapped at 150, so
    // both are put through the same steps.
    for (const auto kind : {TextField::Kind::SingleLine, TextField::Kind::MultiLine}) {
        const bool multi = kind == TextField::Kind::MultiLine;
        auto make = [&] {
            return multi ? m_tm->newMultiLineTF(m_root, u"m"_s, 0, 0, 0, 150, 0, u"s"_s)
                         : m_tm->newSingleLineTF(m_root, u"s"_s, 0, 0, 0, u"s"_s);
        };
        TextField* fresh = make();
        fresh->setMarkup(over);
        TextField* f = make();
        // Both texts are shown twice with an empty one between, so the last two writes go back to
        // text shown before. The field must then equal one that only ever showed the last text.
        for (const QString& markup : {out, over, QString(), out, over})
            f->setMarkup(markup);
        // The HTML compares text and formats, and the rectangle and line count below compare the
        // layout.
        QCOMPARE(f->document()->toHtml(), fresh->document()->toHtml());
        QCOMPARE(f->boundingRect(), fresh->boundingRect());
        QCOMPARE(TextProbe::lineCount(*f), TextProbe::lineCount(*fresh));
        QCOMPARE(colorOf(formatOf(*f, u"Tap"_s)), QColor(0x00B2B2));

        // A width set while the earlier text is put by holds for it too.
        f->setFieldWidth(400);
        fresh->setFieldWidth(400);
        f->setMarkup(out);
        // This field has not shown the text before, so it is laid out at 400 from the start and
        // serves as the measure for the other.
        fresh->setMarkup(out);
        QCOMPARE(colorOf(formatOf(*f, u"Tap"_s)), colorOf(formatOf(*fresh, u"Tap"_s)));
        QCOMPARE(f->width(), fresh->width());
        QCOMPARE(f->height(), fresh->height());
        QCOMPARE(TextProbe::lineCount(*f), TextProbe::lineCount(*fresh));
        // At 400 the sentence fits on one line. A layout left over from the width of 150 would
        // give more, while a single line field has one line at any width.
        if (multi)
            QCOMPARE(TextProbe::lineCount(*f), 1);
    }
}

void TextMarkupTest::blockStyles()
{
    m_tm->newStyle(u"s"_s, u"p"_s, {.fontSize = 14});
    m_tm->newStyle(u"s"_s, u"cprt"_s, {.leading = 2});
    m_tm->newStyle(u"s"_s, u"right"_s, {.align = Qt::AlignRight});
    const TextField* f = field(u"<p><cprt>lead</cprt></p><p><right>end</right></p><p>plain</p>"_s);

    const QTextBlockFormat lead = TextProbe::blockFormatOf(*f, u"lead"_s);
    // A leading of 2 becomes a line distance of 2, which is space added between lines and not a
    // line height. The tag sits inside the paragraph, yet the setting applies to the whole block.
    QCOMPARE(lead.lineHeightType(), int(QTextBlockFormat::LineDistanceHeight));
    QCOMPARE(lead.lineHeight(), 2.0);
    // The mask drops any vertical flags, so that only the horizontal part is compared.
    QCOMPARE(TextProbe::blockFormatOf(*f, u"end"_s).alignment() & Qt::AlignHorizontal_Mask,
             Qt::AlignRight);
    const QTextBlockFormat plain = TextProbe::blockFormatOf(*f, u"plain"_s);
    // Qt's own HTML import gives paragraphs a margin above and below; here blocks must follow each
    // other without one. The plain block also shows that leading and alignment end with their own
    // paragraph.
    QCOMPARE(plain.topMargin(), 0.0);
    QCOMPARE(plain.bottomMargin(), 0.0);
    QCOMPARE(plain.lineHeightType(), int(QTextBlockFormat::SingleHeight));
}

void TextMarkupTest::embeddedFamiliesStandIn_data()
{
    QTest::addColumn<QString>("styleFamily");
    QTest::addColumn<QString>("family");
    QTest::newRow("Verdana") << u"Verdana"_s << u"DejaVu Sans"_s;
    QTest::newRow("Arial") << u"Arial"_s << u"Liberation Sans"_s;
    QTest::newRow("Myriad Pro") << u"Myriad Pro"_s << u"Open Sans"_s;
}

void TextMarkupTest::embeddedFamiliesStandIn()
{
    QFETCH(QString, styleFamily);
    QFETCH(QString, family);
    // The family has to be among the registered fonts, or the checks on QFontInfo below could not
    // hold for it.
    QVERIFY(Fonts::registerEmbedded().contains(family));

    m_tm->newStyle(u"s"_s, u"p"_s, {.fontFamily = styleFamily});
    m_tm->newStyle(u"s"_s, u"b"_s, {.bold = true});
    const TextField* f = field(u"<p>Regular <b>Bold</b> <i>Italic</i></p>"_s);
    for (const QString& word : {u"Regular"_s, u"Bold"_s, u"Italic"_s}) {
        const QTextCharFormat format = formatOf(*f, word);
        QCOMPARE(format.fontFamilies().toStringList().value(0), family);
        // The format tells which family was asked for, while QFontInfo tells which font was really
        // matched. If the family were not available, this would name a substitute.
        QCOMPARE(QFontInfo(format.font()).family(), family);
    }
    // Again asked of the matched font: a format can request bold or italic without the font that
    // is found providing it.
    QVERIFY(QFontInfo(formatOf(*f, u"Bold"_s).font()).bold());
    QVERIFY(QFontInfo(formatOf(*f, u"Italic"_s).font()).italic());
}

QTEST_MAIN(TextMarkupTest)
#include "tst_textmarkup.moc"
