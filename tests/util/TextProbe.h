#pragma once

#include "util/TextField.h"

#include <QAbstractTextDocumentLayout>
#include <QTextBlock>
#include <QTextCursor>
#include <QTextDocument>
#include <QTextLayout>

// Reads back what a field rendered: the format of a character, and where it stands.
namespace TextProbe {

inline QString rawText(const TextField& field)
{
    return field.document()->toRawText();
}

// Position of the first character of text in the document, or -1.
inline int positionOf(const TextField& field, const QString& text)
{
    return static_cast<int>(rawText(field).indexOf(text));
}

// The format of the first character of text.
inline QTextCharFormat formatOf(const TextField& field, const QString& text)
{
    const int pos = positionOf(field, text);
    if (pos < 0)
        return {};
    QTextCursor cursor(field.document());
    cursor.setPosition(pos + 1);
    return cursor.charFormat();
}

inline QTextBlockFormat blockFormatOf(const TextField& field, const QString& text)
{
    return field.document()->findBlock(positionOf(field, text)).blockFormat();
}

// Laid-out lines over all blocks (QTextDocument::lineCount() only counts blocks here).
inline int lineCount(const TextField& field)
{
    field.document()->size(); // lays the document out
    int lines = 0;
    for (QTextBlock b = field.document()->begin(); b.isValid(); b = b.next())
        lines += b.layout()->lineCount();
    return lines;
}

// The centre of the first character of text, in the field's coordinates.
inline QPointF pointOf(const TextField& field, const QString& text)
{
    const int pos = positionOf(field, text);
    const QTextBlock block = field.document()->findBlock(pos);
    const QTextLayout* layout = block.layout();
    const int offset = pos - block.position();
    const QTextLine line = layout->lineForTextPosition(offset);
    const qreal x = (line.cursorToX(offset) + line.cursorToX(offset + 1)) / 2;
    const QPointF origin = field.document()->documentLayout()->blockBoundingRect(block).topLeft();
    return origin + QPointF(x, line.y() + line.height() / 2);
}

} // namespace TextProbe
