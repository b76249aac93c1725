/*
 * Turns a text item into a one-line input box of fixed size. Return and Enter emit entered() and
 * never reach the base class; other keys and input method text go there first, and keepOneLine()
 * then repairs the result if a line break or too much text got in.
 */
#include "AnswerField.h"

#include "util/Fonts.h"

#include <QCursor>
#include <QFont>
#include <QKeyEvent>
#include <QPainter>
#include <QPainterPath>
#include <QStyleOptionGraphicsItem>
#include <QTextCursor>
#include <QTextDocument>
#include <QTextOption>

AnswerField::AnswerField(qreal width, qreal height, QGraphicsItem* parent)
    : QGraphicsTextItem(parent)
    , m_width(width)
    , m_height(height)
{
    Fonts::registerEmbedded();
    QFont font(Fonts::family(QStringLiteral("Myriad Pro")));
    font.setPixelSize(int(FONT_PIXELS));
    setFont(font);
    setDefaultTextColor(QColor(TEXT_COLOR));
    document()->setDocumentMargin(1);
    QTextOption option = document()->defaultTextOption();
    option.setWrapMode(QTextOption::NoWrap);
    document()->setDefaultTextOption(option);
    setTextInteractionFlags(Qt::TextEditorInteraction);
    setCursor(Qt::IBeamCursor);
    // Without wrapping, a long answer runs past the right edge; clipping to shape(), the whole
    // box, hides that part.
    setFlag(ItemClipsToShape);
}

QString AnswerField::text() const
{
    return toPlainText();
}

void AnswerField::setText(const QString& text)
{
    setPlainText(text.left(MAX_CHARS));
    // Setting the text puts the cursor at the start, so it is moved to the end, where typing goes
    // on.
    QTextCursor end(document());
    end.movePosition(QTextCursor::End);
    setTextCursor(end);
}

void AnswerField::setReadOnly(bool readOnly)
{
    setTextInteractionFlags(readOnly ? Qt::NoTextInteraction : Qt::TextEditorInteraction);
}

QRectF AnswerField::boundingRect() const
{
    return {0, 0, m_width, m_height};
}

QPainterPath AnswerField::shape() const
{
    QPainterPath path;
    path.addRect(boundingRect());
    return path;
}

bool AnswerField::contains(const QPointF& point) const
{
    return boundingRect().contains(point);
}

void AnswerField::paint(QPainter* painter, const QStyleOptionGraphicsItem* option, QWidget* widget)
{
    painter->fillRect(boundingRect(), Qt::white);
    // The border below stands for the focus frame the text item would draw.
    QStyleOptionGraphicsItem plain(*option);
    plain.state &= ~(QStyle::State_Selected | QStyle::State_HasFocus);
    QGraphicsTextItem::paint(painter, &plain, widget);
    painter->setPen(QPen(QColor(BORDER_COLOR), 1));
    painter->setBrush(Qt::NoBrush);
    // A pen 1 wide is centred on its line, so the line moves half a unit inwards: in a box 100
    // wide it runs from 0.5 to 99.5 and covers 0 to 100.
    painter->drawRect(boundingRect().adjusted(0.5, 0.5, -0.5, -0.5));
}

void AnswerField::keyPressEvent(QKeyEvent* event)
{
    if (event->key() == Qt::Key_Return || event->key() == Qt::Key_Enter) {
        event->accept();
        Q_EMIT entered();
        return;
    }
    QGraphicsTextItem::keyPressEvent(event);
    keepOneLine();
}

void AnswerField::inputMethodEvent(QInputMethodEvent* event)
{
    QGraphicsTextItem::inputMethodEvent(event);
    keepOneLine();
}

void AnswerField::keepOneLine()
{
    // Text that already fits is left alone, because setText() would move the cursor to the end
    // after each key.
    const QString text = toPlainText();
    if (text.size() <= MAX_CHARS && !text.contains(u'\n') &&
        !text.contains(QChar::ParagraphSeparator))
        return;
    QString single = text;
    single.replace(u'\n', u' ');
    single.replace(QChar::ParagraphSeparator, u' ');
    setText(single);
}
