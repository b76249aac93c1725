#include "TextField.h"

#include "Fonts.h"
#include "MarkupTranslator.h"

#include <QAbstractTextDocumentLayout>
#include <QCursor>
#include <QGraphicsSceneHoverEvent>
#include <QGraphicsSceneMouseEvent>
#include <QPainter>
#include <QTextDocument>

using namespace Qt::StringLiterals;

namespace {

constexpr auto EVENT_PREFIX = "event:"_L1;

} // namespace

TextField::TextField(Kind kind, QGraphicsItem* parent)
    : QGraphicsTextItem(parent)
    , m_kind(kind)
{
    Fonts::registerEmbedded();
    // Links are handled here, on press; Qt's own link handling would act on release and take
    // keyboard focus away from text inputs.
    setTextInteractionFlags(Qt::NoTextInteraction);
    // Laying out and drawing glyphs again on every frame of a fade costs more than the pixmap.
    setCacheMode(DeviceCoordinateCache);
    setUp(document());
}

TextField::~TextField()
{
    // Qt 6.4 leaves the record of an item's pixmap cache behind unless the cache is switched off.
    setCacheMode(NoCache);
}

void TextField::setUp(QTextDocument* doc) const
{
    doc->setUndoRedoEnabled(false);
    doc->setDocumentMargin(0);
    QTextOption option = doc->defaultTextOption();
    option.setWrapMode(m_kind == Kind::SingleLine ? QTextOption::NoWrap : QTextOption::WordWrap);
    doc->setDefaultTextOption(option);
    QFont font = doc->defaultFont();
    font.setStyleStrategy(QFont::PreferAntialias);
    // Vertical hinting only: glyphs keep their sub-pixel horizontal positions.
    font.setHintingPreference(QFont::PreferVerticalHinting);
    doc->setDefaultFont(font);
}

void TextField::setStyleSheet(std::shared_ptr<const StyleSheet> sheet)
{
    m_sheet = std::move(sheet);
    render();
}

void TextField::setMarkup(const QString& markup)
{
    m_markup = markup;
    m_hasMarkup = true;
    m_hoveredLink = -1;
    render();
}

void TextField::setFieldWidth(qreal width)
{
    m_fieldWidth = width;
    if (m_kind != Kind::MultiLine)
        return;
    setTextWidth(width);
    if (m_spare)
        m_spare->setTextWidth(width);
}

void TextField::setStartHeight(qreal height)
{
    m_startHeight = height;
}

qreal TextField::width() const
{
    if (m_kind == Kind::MultiLine && m_fieldWidth >= 0)
        return m_fieldWidth;
    return document()->size().width();
}

qreal TextField::height() const
{
    if (m_kind == Kind::MultiLine && !m_hasMarkup)
        return m_startHeight;
    return document()->size().height();
}

void TextField::paint(QPainter* painter, const QStyleOptionGraphicsItem* option, QWidget* widget)
{
    painter->setRenderHint(QPainter::TextAntialiasing);
    QGraphicsTextItem::paint(painter, option, widget);
}

void TextField::mousePressEvent(QGraphicsSceneMouseEvent* event)
{
    const QString href = document()->documentLayout()->anchorAt(event->pos());
    if (event->button() != Qt::LeftButton || !href.startsWith(EVENT_PREFIX)) {
        // Not ours: the press goes on to whatever lies under the text.
        event->ignore();
        return;
    }
    event->accept();
    Q_EMIT linkEvent(href.sliced(EVENT_PREFIX.size()));
}

void TextField::hoverEnterEvent(QGraphicsSceneHoverEvent* event)
{
    setHoveredLink(linkAt(event->pos()));
}

void TextField::hoverMoveEvent(QGraphicsSceneHoverEvent* event)
{
    setHoveredLink(linkAt(event->pos()));
}

void TextField::hoverLeaveEvent(QGraphicsSceneHoverEvent*)
{
    setHoveredLink(-1);
}

void TextField::render()
{
    // The same markup, sheet and hover give the same rich text.
    Source source{m_sheet, m_sheet ? m_sheet->revision() : 0, m_markup, m_hoveredLink};
    if (source == m_rendered)
        return;
    m_rendered = std::move(source);
    MarkupTranslator translator(m_sheet.get());
    QString html = translator.toHtml(m_markup, m_hoveredLink);
    // Only fields with links take hover, so that plain labels never steal roll-overs.
    setAcceptHoverEvents(translator.linkCount() > 0);
    // The same rich text would only be parsed and laid out again to the same result.
    if (html == m_html)
        return;
    if (m_spare && html == m_spareHtml) {
        showSpare();
        return;
    }
    // An empty document is not worth keeping: the text goes straight into it.
    if (m_html.isEmpty()) {
        m_html = std::move(html);
        document()->setHtml(m_html);
        return;
    }
    if (!m_spare) {
        m_spare = new QTextDocument(this);
        setUp(m_spare);
        m_spare->setPageSize(document()->pageSize());
    }
    m_spareHtml = std::move(html);
    m_spare->setHtml(m_spareHtml);
    showSpare();
}

void TextField::showSpare()
{
    QTextDocument* shown = document();
    // The text control deletes a document of its own once another replaces it: the one going out
    // becomes this field's, the one coming in the control's, as a field's shown document always is.
    QObject* control = shown->parent();
    shown->setParent(this);
    m_spare->setParent(control);
    setDocument(m_spare);
    m_spare = shown;
    std::swap(m_html, m_spareHtml);
    // Documents of the same size do not repaint on their own.
    update();
}

void TextField::setHoveredLink(int link)
{
    // Setting a cursor asks the window system where the pointer is: only on a change, not on
    // every move.
    const bool hand = hasCursor() && cursor().shape() == Qt::PointingHandCursor;
    if (link >= 0 && !hand)
        setCursor(Qt::PointingHandCursor);
    else if (link < 0 && hasCursor())
        unsetCursor();
    if (link == m_hoveredLink)
        return;
    m_hoveredLink = link;
    render();
}

int TextField::linkAt(const QPointF& pos) const
{
    const QTextFormat format = document()->documentLayout()->formatAt(pos);
    return MarkupTranslator::linkIndex(format.toCharFormat());
}
