#include "RotationStatus.h"

#include <QGraphicsTextItem>
#include <QTextCursor>
#include <QTextDocument>

RotationStatus::RotationStatus(QGraphicsItem* parent)
    : QGraphicsObject(parent)
    , m_field(new QGraphicsTextItem(this))
{
    setObjectName(QStringLiteral("progBar_mc"));
    m_field->setObjectName(QStringLiteral("intro_txt"));
    m_field->setTextInteractionFlags(Qt::NoTextInteraction);
    m_field->setAcceptedMouseButtons(Qt::NoButton);
    m_field->document()->setDocumentMargin(0);
}

void RotationStatus::show(const QString& title, const QString& xmlStatus, int percent,
                          const Look& look)
{
    QFont font(look.font.isEmpty() ? DEFAULT_FONT : look.font);
    font.setPixelSize(FONT_SIZE);
    QTextCharFormat titleFormat;
    titleFormat.setFont(font);
    titleFormat.setFontWeight(QFont::Bold);
    titleFormat.setForeground(look.titleColor);
    QTextCharFormat lineFormat;
    lineFormat.setFont(font);
    lineFormat.setForeground(look.progressColor);

    QTextDocument* doc = m_field->document();
    doc->clear();
    // Inserted as text: a title from the file is never read as markup.
    QTextCursor cursor(doc);
    cursor.insertText(title, titleFormat);
    cursor.insertBlock();
    cursor.insertText(QStringLiteral("xml : ") + xmlStatus, lineFormat);
    if (percent == 100) {
        cursor.insertBlock();
        cursor.insertText(QStringLiteral("obj : ok"), lineFormat);
    } else if (percent != 0) {
        cursor.insertBlock();
        cursor.insertText(QStringLiteral("obj : %1%").arg(percent), lineFormat);
    }
    cursor.insertBlock();
    cursor.insertText(QStringLiteral(" "), lineFormat);
    m_field->adjustSize();
}

QString RotationStatus::text() const
{
    return m_field->document()->toPlainText();
}
