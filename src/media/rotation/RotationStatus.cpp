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
    m_title = title;
    m_xmlStatus = xmlStatus;
    m_percent = percent;
    m_look = look;
    m_pending = true;
    if (isVisible())
        render();
}

QVariant RotationStatus::itemChange(GraphicsItemChange change, const QVariant& value)
{
    if (change == ItemVisibleHasChanged && value.toBool() && m_pending)
        render();
    return QGraphicsObject::itemChange(change, value);
}

QStringList RotationStatus::lines() const
{
    QStringList out{m_title, QStringLiteral("xml : ") + m_xmlStatus};
    if (m_percent == 100)
        out << QStringLiteral("obj : ok");
    else if (m_percent != 0)
        out << QStringLiteral("obj : %1%").arg(m_percent);
    out << QStringLiteral(" ");
    return out;
}

void RotationStatus::render()
{
    m_pending = false;
    QFont font(m_look.font.isEmpty() ? DEFAULT_FONT : m_look.font);
    font.setPixelSize(FONT_SIZE);
    QTextCharFormat titleFormat;
    titleFormat.setFont(font);
    titleFormat.setFontWeight(QFont::Bold);
    titleFormat.setForeground(m_look.titleColor);
    QTextCharFormat lineFormat;
    lineFormat.setFont(font);
    lineFormat.setForeground(m_look.progressColor);

    QTextDocument* doc = m_field->document();
    doc->clear();
    // Inserted as text: a title from the file is never read as markup.
    QTextCursor cursor(doc);
    const QStringList all = lines();
    for (qsizetype i = 0; i < all.size(); ++i) {
        if (i > 0)
            cursor.insertBlock();
        cursor.insertText(all.at(i), i == 0 ? titleFormat : lineFormat);
    }
    m_field->adjustSize();
}

QString RotationStatus::text() const
{
    return lines().join(u'\n');
}
