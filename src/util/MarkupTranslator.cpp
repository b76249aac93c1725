/*
 * Parses the markup in one pass and writes it out again as rich text with inline CSS. toHtml()
 * splits the input at each '<': tags go to handleTag(), which pushes and pops a stack of elements
 * holding merged styles, and the text between goes to addText(), which appends a run with the
 * style and link of the stack's top. Runs gather in blocks, one per paragraph, and become HTML
 * only in serialize(), because trimming a line's end needs the run that follows. Closing a
 * paragraph just sets a flag; the next content then starts a new block.
 */
#include "MarkupTranslator.h"

#include "Fonts.h"
#include "StyleSheet.h"

#include <QColor>
#include <QStringList>
#include <QTextCharFormat>
#include <algorithm>
#include <optional>
#include <vector>

using namespace Qt::StringLiterals;

namespace {

// appendRun() writes this before the link's index, as in "osmira-link-2", and linkIndex() reads
// the index back from it.
constexpr auto LINK_NAME_PREFIX = "osmira-link-"_L1;
// The ';' may stand at most 10 characters after the '&', which leaves 9 for the name: "#x10FFFF"
// has 8 and fits.
constexpr qsizetype MAX_ENTITY_LENGTH = 10;

// The no-break space is left out, though QChar::isSpace() counts it, so it survives collapsing.
bool isCollapsible(QChar c)
{
    return c == u' ' || c == u'\t' || c == u'\n' || c == u'\r' || c == u'\f';
}

bool isNameChar(QChar c)
{
    return c.isLetterOrNumber() || c == u':' || c == u'_' || c == u'-' || c == u'.';
}

// Leading and trailing white space shrinks to one space but stays: only addText() and appendRun()
// know whether a line starts or ends there.
QString collapseWhite(QStringView text)
{
    QString out;
    out.reserve(text.size());
    bool inSpace = false;
    for (const QChar c : text) {
        if (!isCollapsible(c)) {
            out.append(c);
            inSpace = false;
        } else if (!inSpace) {
            out.append(u' ');
            inSpace = true;
        }
    }
    return out;
}

// Takes what follows the '#': "65" and "x41" both give "A".
std::optional<QString> numericEntity(QStringView digits)
{
    bool ok = false;
    const bool hex = digits.startsWith(u'x') || digits.startsWith(u'X');
    const uint code = hex ? digits.sliced(1).toUInt(&ok, 16) : digits.toUInt(&ok, 10);
    // Zero, surrogates and values past the last Unicode code point are refused, as are digits that
    // do not parse or overflow. The caller then leaves the entity in the text as written.
    if (!ok || code == 0 || code > 0x10FFFF || (code >= 0xD800 && code <= 0xDFFF))
        return std::nullopt;
    const char32_t c = code;
    return QString::fromUcs4(&c, 1);
}

std::optional<QString> entity(QStringView name)
{
    if (name.startsWith(u'#'))
        return numericEntity(name.sliced(1));
    static const QHash<QString, QString> named = {
        {u"gt"_s, u">"_s},    {u"lt"_s, u"<"_s},   {u"amp"_s, u"&"_s},
        {u"quot"_s, u"\""_s}, {u"apos"_s, u"'"_s}, {u"nbsp"_s, QString(QChar::Nbsp)},
    };
    const auto it = named.constFind(name.toString().toLower());
    return it == named.constEnd() ? std::nullopt : std::optional<QString>(it.value());
}

// Decodes once only: "&amp;lt;" becomes "&lt;", since the scan goes on behind the ';' and never
// looks at its own output. Unknown entities stay as they are.
QString decodeEntities(QStringView text)
{
    QString out;
    out.reserve(text.size());
    for (qsizetype i = 0; i < text.size(); ++i) {
        if (text[i] == u'&') {
            // Only a short stretch is searched, so that runs of '&' stay linear.
            const qsizetype semi =
                text.first(std::min(text.size(), i + MAX_ENTITY_LENGTH + 1)).indexOf(u';', i + 1);
            if (semi > i) {
                if (const auto decoded = entity(text.sliced(i + 1, semi - i - 1))) {
                    out.append(*decoded);
                    i = semi;
                    continue;
                }
            }
        }
        out.append(text[i]);
    }
    return out;
}

// Finds the '>' closing each tag. The scans of all the tag starts of one text together take time
// linear in its length, however many tags or quotes stay open: plain tags read a table made in one
// backward pass, and the searches of comments and declarations only ever move forward.
class TagScanner
{
public:
    explicit TagScanner(QStringView text)
        : m_text(text)
        , m_commentEnd(text, u"-->")
        , m_declarationEnd(text, u">")
    {
        // m_closer[p]: the result of scanning on from text[p] outside quotes.
        m_closer.assign(std::size_t(text.size()) + 1, -1);
        qsizetype nextDouble = -1;
        qsizetype nextSingle = -1;
        // For <a b=">"> the last '>' is at 8 and the quotes are at 5 and 7. Entry 8 is 8; the
        // quote at 5 jumps over its partner at 7 and copies entry 8, so entries 1 to 5 are 8 too
        // and the quoted '>' at 6 is passed over.
        for (qsizetype p = text.size() - 1; p >= 0; --p) {
            const QChar c = text[p];
            qsizetype result = m_closer[std::size_t(p) + 1];
            if (c == u'>') {
                result = p;
            } else if (c == u'<') {
                // Another '<' before any '>' means that the earlier one opened no tag.
                result = -1;
            } else if (c == u'"' || c == u'\'') {
                const qsizetype close = c == u'"' ? nextDouble : nextSingle;
                // A quote that never closes leaves its tag without an end, so the tag is shown as
                // text.
                result = close < 0 ? -1 : m_closer[std::size_t(close) + 1];
                (c == u'"' ? nextDouble : nextSingle) = p;
            }
            m_closer[std::size_t(p)] = result;
        }
    }

    // Index of the '>' closing the tag that starts at text[start] ('<'), or -1 when the '<' does
    // not start a tag and is shown as it stands. Calls come with growing starts.
    qsizetype tagEnd(qsizetype start)
    {
        const QStringView rest = m_text.sliced(start);
        if (rest.startsWith(u"<!--")) {
            // The search starts behind "<!--", so that its own dashes cannot count as part of the
            // "-->".
            const qsizetype end = m_commentEnd.next(start + 4);
            return end < 0 ? -1 : end + 2;
        }
        if (rest.startsWith(u"<!"))
            return m_declarationEnd.next(start);
        // A letter must follow '<' or "</": "a < b" and "<3" stay text.
        const qsizetype nameStart = rest.startsWith(u"</") ? 2 : 1;
        if (rest.size() <= nameStart || !rest[nameStart].isLetter())
            return -1;
        return m_closer[std::size_t(start) + 1];
    }

private:
    // The next occurrence of a needle, for starts that never go back.
    class ForwardSearch
    {
    public:
        ForwardSearch(QStringView text, QStringView needle)
            : m_text(text)
            , m_needle(needle)
        {}

        // A hit at or after start is still the nearest one and is reused. A miss is final, because
        // a later start cannot find what an earlier one did not. Both hold only while start never
        // goes back.
        qsizetype next(qsizetype start)
        {
            if (!m_searched || (m_found >= 0 && m_found < start)) {
                m_found = m_text.indexOf(m_needle, start);
                m_searched = true;
            }
            return m_found;
        }

    private:
        QStringView m_text;
        QStringView m_needle;
        qsizetype m_found = -1;
        bool m_searched = false;
    };

    QStringView m_text;
    std::vector<qsizetype> m_closer;
    ForwardSearch m_commentEnd;
    ForwardSearch m_declarationEnd;
};

qsizetype skipSpaces(QStringView text, qsizetype i)
{
    while (i < text.size() && text[i].isSpace())
        ++i;
    return i;
}

// Reads the value at i and moves i behind it, closing quote included. An unquoted value runs up to
// white space, so href=a/b gives "a/b".
QStringView attributeValue(QStringView text, qsizetype& i)
{
    if (i < text.size() && (text[i] == u'"' || text[i] == u'\'')) {
        const QChar quote = text[i];
        const qsizetype end = text.indexOf(quote, i + 1);
        const qsizetype stop = end < 0 ? text.size() : end;
        const QStringView value = text.sliced(i + 1, stop - i - 1);
        // Without a closing quote, i ends one past text.size(); parseAttributes() only compares it
        // with '<', which takes that as the end.
        i = stop + 1;
        return value;
    }
    const qsizetype start = i;
    while (i < text.size() && !text[i].isSpace())
        ++i;
    return text.sliced(start, i - start);
}

// Names are lower-cased, an attribute without '=' gets a null value, and of duplicates the last
// one wins.
QHash<QString, QString> parseAttributes(QStringView text)
{
    QHash<QString, QString> out;
    qsizetype i = skipSpaces(text, 0);
    while (i < text.size()) {
        const qsizetype nameStart = i;
        while (i < text.size() && isNameChar(text[i]))
            ++i;
        // A character that cannot be in a name is skipped, or the loop would stand still on it.
        if (i == nameStart) {
            i = skipSpaces(text, i + 1);
            continue;
        }
        const QString name = text.sliced(nameStart, i - nameStart).toString().toLower();
        i = skipSpaces(text, i);
        QString value;
        if (i < text.size() && text[i] == u'=') {
            i = skipSpaces(text, i + 1);
            value = decodeEntities(attributeValue(text, i));
        }
        out.insert(name, value);
        i = skipSpaces(text, i);
    }
    return out;
}

// Keeps a family name from breaking out of its CSS string.
QString cssString(const QString& text)
{
    QString out = text;
    // The double quote has to go as well, because the CSS ends up inside a double-quoted style
    // attribute.
    out.removeIf([](QChar c) { return c == u'\'' || c == u'"' || c == u'\\' || c == u';'; });
    return out;
}

// Unset weight, slant, underline and colour are written as plain values, while an unset family or
// size is left out.
QString charCss(const TextStyle& style)
{
    QStringList parts;
    if (style.fontFamily)
        parts << u"font-family:'%1'"_s.arg(cssString(Fonts::family(*style.fontFamily)));
    if (style.fontSize && *style.fontSize > 0)
        parts << u"font-size:%1px"_s.arg(*style.fontSize);
    parts << (style.bold.value_or(false) ? u"font-weight:700"_s : u"font-weight:400"_s);
    parts << (style.italic.value_or(false) ? u"font-style:italic"_s : u"font-style:normal"_s);
    parts << (style.underline.value_or(false) ? u"text-decoration:underline"_s
                                              : u"text-decoration:none"_s);
    parts << u"color:"_s + style.color.value_or(QColor(Qt::black)).name();
    return parts.join(u';');
}

// The properties charCss() writes.
bool sameCharacters(const TextStyle& a, const TextStyle& b)
{
    // A property added to charCss() belongs here too, or serialize() would reuse the previous
    // run's CSS for a run that differs in it.
    return a.fontFamily == b.fontFamily && a.fontSize == b.fontSize && a.bold == b.bold &&
           a.italic == b.italic && a.underline == b.underline && a.color == b.color;
}

QString alignCss(Qt::Alignment align)
{
    switch (align & Qt::AlignHorizontal_Mask) {
    case Qt::AlignRight:
        return u"text-align:right"_s;
    case Qt::AlignHCenter:
        return u"text-align:center"_s;
    case Qt::AlignJustify:
        return u"text-align:justify"_s;
    default:
        return u"text-align:left"_s;
    }
}

QString blockCss(const TextStyle& style)
{
    QStringList parts = {u"margin-top:0px"_s,   u"margin-bottom:0px"_s,  u"margin-left:0px"_s,
                         u"margin-right:0px"_s, u"-qt-block-indent:0"_s, u"text-indent:0px"_s};
    if (style.align)
        parts << alignCss(*style.align);
    if (style.leading && *style.leading != 0) {
        parts << u"line-height:%1px"_s.arg(*style.leading);
        // With this type Qt adds the leading between the lines instead of taking it as the whole
        // line height.
        parts << u"-qt-line-height-type:line-distance"_s;
    }
    return parts.join(u';');
}

} // namespace

// The sheet is kept as a bare pointer and read during toHtml(), so it must live as long as the
// translator is used.
MarkupTranslator::MarkupTranslator(const StyleSheet* sheet)
    : m_sheet(sheet)
{}

QString MarkupTranslator::toHtml(const QString& markup, int hoveredLink)
{
    m_hoveredLink = hoveredLink;
    m_linkCount = 0;
    // The root gives text outside all tags its style, and keeps m_stack.back() valid throughout.
    m_stack.assign(1, Element{});
    m_blocks.clear();
    m_blockClosed = false;
    m_openCount.clear();
    const QStringView text(markup);
    TagScanner scanner(text);
    qsizetype i = 0;
    while (i < text.size()) {
        if (text[i] == u'<') {
            const qsizetype end = scanner.tagEnd(i);
            if (end > i) {
                handleTag(text.sliced(i + 1, end - i - 1));
                i = end + 1;
                continue;
            }
        }
        // The search starts at i + 1 because text[i] may itself be a '<' that opens no tag; from i
        // it would find itself and never advance. "a < b" thus becomes "a " and "< b".
        qsizetype next = text.indexOf(u'<', i + 1);
        if (next < 0)
            next = text.size();
        addText(text.sliced(i, next - i));
        i = next;
    }
    return serialize();
}

int MarkupTranslator::linkIndex(const QTextCharFormat& format)
{
    for (const QString& name : format.anchorNames()) {
        if (name.startsWith(LINK_NAME_PREFIX)) {
            bool ok = false;
            const int index = name.sliced(LINK_NAME_PREFIX.size()).toInt(&ok);
            if (ok)
                return index;
        }
    }
    return -1;
}

// Gets the tag without its angle brackets, such as "b", "/b" or "br/".
void MarkupTranslator::handleTag(QStringView tag)
{
    if (tag.startsWith(u'!'))
        return;
    const bool closing = tag.startsWith(u'/');
    if (closing)
        tag = tag.sliced(1);
    const bool selfClosing = tag.endsWith(u'/');
    if (selfClosing)
        tag.chop(1);
    qsizetype nameEnd = 0;
    while (nameEnd < tag.size() && isNameChar(tag[nameEnd]))
        ++nameEnd;
    const QString name = tag.first(nameEnd).toString().toLower();
    // A line break holds no content, so it never goes on the stack, and "</br>" does nothing.
    if (name == u"br") {
        if (!closing)
            addLineBreak();
        return;
    }
    if (closing) {
        closeElement(name);
        return;
    }
    openElement(name, parseAttributes(tag.sliced(nameEnd)));
    // Opening and closing at once still has an effect for a paragraph: "<p/>" leaves an empty
    // block.
    if (selfClosing)
        closeElement(name);
}

void MarkupTranslator::openElement(const QString& name, const Attributes& attributes)
{
    Element element;
    element.tag = name;
    // The link is inherited, so that text in a <b> inside an <a> still belongs to the link.
    element.href = m_stack.back().href;
    element.link = m_stack.back().link;
    TextStyle own = ownStyle(name, attributes);
    // Must come before the merge below, since it may add the hover style to own.
    if (name == u"a")
        openLink(element, own, attributes);
    element.style = m_stack.back().style.merged(own);
    // Looks at the tag's own style, not the merged one: an inline display set on a parent does not
    // reach a <p> inside it.
    element.block = name == u"p" && !own.inlineDisplay.value_or(false);
    if (element.block)
        startParagraph(element.style);
    ++m_openCount[name];
    m_stack.push_back(std::move(element));
}

void MarkupTranslator::closeElement(const QString& name)
{
    // The root element (index 0) is never closed; a stray end tag is ignored without a search of
    // the stack, which could be deep.
    const auto open = m_openCount.find(name);
    if (open == m_openCount.end() || open.value() == 0)
        return;
    // The count above zero guarantees a match above the root, so the loop needs no bound.
    // Everything opened inside the match closes with it: after "<b><i>x</b>", both are gone.
    std::size_t k = m_stack.size() - 1;
    while (m_stack[k].tag != name)
        --k;
    for (std::size_t j = k; j < m_stack.size(); ++j) {
        m_blockClosed = m_blockClosed || m_stack[j].block;
        --m_openCount[m_stack[j].tag];
    }
    m_stack.resize(k);
}

// Later sources win: first the tag's built-in look, then the sheet, which can undo it, then the
// attributes of <font>.
TextStyle MarkupTranslator::ownStyle(const QString& name, const Attributes& attributes) const
{
    TextStyle own;
    if (name == u"b")
        own.bold = true;
    else if (name == u"i")
        own.italic = true;
    else if (name == u"u")
        own.underline = true;
    if (m_sheet) {
        if (const TextStyle* style = m_sheet->style(name))
            own = own.merged(*style);
    }
    if (name != u"font")
        return own;
    // Of a list of families only the first is used: "A, B" gives "A".
    if (const QString face = attributes.value(u"face"_s); !face.isEmpty())
        own.fontFamily = face.section(u',', 0, 0).trimmed();
    // SIZE is taken as stage pixels, like every other size of the application's text.
    bool ok = false;
    // A size that is missing, not a number or not above zero leaves the inherited one in force.
    if (const qreal size = attributes.value(u"size"_s).toDouble(&ok); ok && size > 0)
        own.fontSize = size;
    if (const QColor color = QColor::fromString(attributes.value(u"color"_s)); color.isValid())
        own.color = color;
    return own;
}

// An <a> without an href gets no index and keeps the link it inherited, if any. Indexes follow
// document order and do not depend on the hover, so one read from an earlier rendering of the same
// markup still fits.
void MarkupTranslator::openLink(Element& element, TextStyle& own, const Attributes& attributes)
{
    const QString href = attributes.value(u"href"_s);
    if (href.isEmpty())
        return;
    element.href = href;
    element.link = m_linkCount++;
    if (element.link != m_hoveredLink || !m_sheet)
        return;
    if (const TextStyle* hover = m_sheet->style(u"a:hover"_s))
        own = own.merged(*hover);
}

void MarkupTranslator::startParagraph(const TextStyle& style)
{
    // An open block without runs is restyled instead of followed by another, so "<p><p>a" makes
    // one paragraph with the inner style.
    if (m_blocks.empty() || m_blockClosed || !m_blocks.back().runs.empty())
        m_blocks.push_back(Block{style, {}});
    else
        m_blocks.back().style = style;
    m_blockClosed = false;
}

// Text outside a paragraph gets a block of its own: "<p>a</p>b" makes two. The reference holds
// only until the next block is added.
MarkupTranslator::Block& MarkupTranslator::contentBlock()
{
    if (m_blocks.empty() || m_blockClosed) {
        m_blocks.push_back(Block{m_stack.back().style, {}});
        m_blockClosed = false;
    }
    return m_blocks.back();
}

// A trailing space counts as a line start, so that white space on both sides of a tag gives one
// space: "a <b> b" becomes "a " and "b".
bool MarkupTranslator::atLineStart() const
{
    if (m_blocks.empty() || m_blockClosed || m_blocks.back().runs.empty())
        return true;
    const Run& last = m_blocks.back().runs.back();
    return last.lineBreak || last.text.endsWith(u' ');
}

void MarkupTranslator::addText(QStringView raw)
{
    // Collapsing comes before decoding, so spaces written as entities are not merged:
    // "a&#32;&#32;b" keeps both.
    QString text = collapseWhite(raw);
    if (text.contains(u'&'))
        text = decodeEntities(text);
    if (text.startsWith(u' ') && atLineStart())
        text.remove(0, 1);
    // Returning before contentBlock() keeps the white space between "</p>" and "<p>" from making a
    // paragraph.
    if (text.isEmpty())
        return;
    const Element& element = m_stack.back();
    contentBlock().runs.push_back(
        Run{std::move(text), element.style, element.href, element.link, false});
}

void MarkupTranslator::addLineBreak()
{
    const Element& element = m_stack.back();
    contentBlock().runs.push_back(Run{{}, element.style, element.href, element.link, true});
}

QString MarkupTranslator::serialize() const
{
    // About what each run writes, so that the text is not copied over and over as it grows.
    constexpr qsizetype RUN_MARKUP = 160;
    qsizetype estimate = 0;
    for (const Block& block : m_blocks) {
        for (const Run& run : block.runs)
            estimate += run.text.size() + RUN_MARKUP;
    }
    QString html;
    html.reserve(estimate);
    // Runs in a row mostly share their style: its CSS is written once for all of them.
    const TextStyle* cssStyle = nullptr;
    QString css;
    for (const Block& block : m_blocks) {
        // The first run's style decides the paragraph's alignment and leading, so a tag inside the
        // <p> can set them.
        const TextStyle& blockStyle = block.runs.empty() ? block.style : block.runs[0].style;
        html += u"<p style=\""_s + blockCss(blockStyle) + u"\">"_s;
        for (std::size_t k = 0; k < block.runs.size(); ++k) {
            const Run& run = block.runs[k];
            if (!cssStyle || !sameCharacters(*cssStyle, run.style)) {
                css = charCss(run.style);
                cssStyle = &run.style;
            }
            const bool lineEnd = k + 1 == block.runs.size() || block.runs[k + 1].lineBreak;
            appendRun(html, run, css, lineEnd);
        }
        html += u"</p>"_s;
    }
    return html;
}

void MarkupTranslator::appendRun(QString& html, const Run& run, const QString& css, bool lineEnd)
{
    if (run.lineBreak) {
        html += u"<br/>"_s;
        return;
    }
    QStringView text = run.text;
    // A space before a break or the block's end is dropped; a run that was just this space then
    // writes nothing, not even an empty link.
    if (lineEnd && text.endsWith(u' '))
        text.chop(1);
    if (text.isEmpty())
        return;
    if (run.link >= 0) {
        html += u"<a href=\""_s + run.href.toHtmlEscaped() + u"\" name=\""_s + LINK_NAME_PREFIX +
                QString::number(run.link) + u"\">"_s;
    }
    // The span goes inside the anchor, so that its colour and underline win over those Qt gives
    // links.
    html += u"<span style=\"";
    html += css;
    html += u"\">";
    // addText() decoded the entities, so the text must be escaped again here.
    html += text.toString().toHtmlEscaped();
    html += u"</span>";
    if (run.link >= 0)
        html += u"</a>"_s;
}
