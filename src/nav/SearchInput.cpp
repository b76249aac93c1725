/*
 * Makes a text item behave as a single-line field. Wrapping is off, Enter is reported instead of
 * inserted, and line breaks that come in by pasting or an input method become spaces once the base
 * class has handled the event.
 */
#include "SearchInput.h"

#include "util/Fonts.h"

#include <QCursor>
#include <QFont>
#include <QGraphicsSceneMouseEvent>
#include <QKeyEvent>
#include <QTextDocument>
#include <QTextOption>

SearchInput::SearchInput(QGraphicsItem* parent)
    : QGraphicsTextItem(parent)
{
    // The fonts are registered before a family is looked up among them.
    Fonts::registerEmbedded();
    QFont font(Fonts::family(QStringLiteral("Verdana")));
    font.setPixelSize(int(FONT_PIXELS));
    setFont(font);
    setDefaultTextColor(QColor(TEXT_COLOR));
    document()->setDocumentMargin(2);
    QTextOption option = document()->defaultTextOption();
    option.setWrapMode(QTextOption::NoWrap);
    document()->setDefaultTextOption(option);
    setTextInteractionFlags(Qt::TextEditorInteraction);
    setCursor(Qt::IBeamCursor);
}

QString SearchInput::text() const
{
    return toPlainText();
}

void SearchInput::setText(const QString& text)
{
    setPlainText(text);
}

void SearchInput::mousePressEvent(QGraphicsSceneMouseEvent* event)
{
    // Sent before the base class places the caret, so a listener may still empty the text.
    Q_EMIT pressed();
    QGraphicsTextItem::mousePressEvent(event);
}

void SearchInput::keyPressEvent(QKeyEvent* event)
{
    if (event->key() == Qt::Key_Return || event->key() == Qt::Key_Enter) {
        event->accept();
        Q_EMIT submitted();
        return;
    }
    QGraphicsTextItem::keyPressEvent(event);
    dropLineBreaks();
}

void SearchInput::inputMethodEvent(QInputMethodEvent* event)
{
    QGraphicsTextItem::inputMethodEvent(event);
    dropLineBreaks();
}

void SearchInput::dropLineBreaks()
{
    const QString text = toPlainText();
    // Replacing the text also discards the undo history, so text without breaks is left untouched.
    // "cat" and "eye" on two lines become "cat eye".
    if (!text.contains(u'\n') && !text.contains(QChar::ParagraphSeparator))
        return;
    QString single = text;
    single.replace(u'\n', u' ');
    single.replace(QChar::ParagraphSeparator, u' ');
    setPlainText(single);
}
