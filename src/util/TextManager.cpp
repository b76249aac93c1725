/*
 * Builds text fields and wires them to one link handler. The overloads taking a sheet name look it
 * up and pass the pointer to the overload that creates the field, and both kinds of field then go
 * through setUp for name, stacking, position, sheet and links. The lookup happens once, at
 * creation, so a sheet has to be registered with newStyle before a field asks for it by name.
 */
#include "TextManager.h"

#include <QGraphicsItem>
#include <algorithm>

TextManager::TextManager(LinkHandler linkHandler)
    : m_linkHandler(std::move(linkHandler))
{}

// The handler comes from the argument alone; base's own handler is not taken over.
TextManager::TextManager(const TextManager& base, LinkHandler linkHandler)
    : m_linkHandler(std::move(linkHandler))
{
    // A sheet's styles are shared until one side changes them.
    for (auto it = base.m_sheets.cbegin(); it != base.m_sheets.cend(); ++it)
        m_sheets.insert(it.key(), std::make_shared<StyleSheet>(*it.value()));
}

void TextManager::newStyle(const QString& sheet, const QString& style, const TextStyle& properties)
{
    // An unknown name makes operator[] insert a null pointer, which is filled through this
    // reference. A known sheet is changed in place, so whoever already holds its pointer sees the
    // new style.
    std::shared_ptr<StyleSheet>& entry = m_sheets[sheet];
    if (!entry)
        entry = std::make_shared<StyleSheet>();
    entry->setStyle(style, properties);
}

std::shared_ptr<const StyleSheet> TextManager::sheet(const QString& name) const
{
    // Unlike operator[], value() adds no entry for an unknown name and gives a null pointer.
    return m_sheets.value(name);
}

TextField* TextManager::newSingleLineTF(QGraphicsItem* parent, const QString& name, int, qreal x,
                                        qreal y, const QString& sheetName)
{
    // The pointer as last argument selects the other overload, so this does not call itself.
    return newSingleLineTF(parent, name, 0, x, y, sheet(sheetName));
}

TextField* TextManager::newSingleLineTF(QGraphicsItem* parent, const QString& name, int, qreal x,
                                        qreal y, std::shared_ptr<const StyleSheet> sheet)
{
    auto* field = new TextField(TextField::Kind::SingleLine);
    return setUp(field, parent, name, x, y, std::move(sheet));
}

TextField* TextManager::newMultiLineTF(QGraphicsItem* parent, const QString& name, int, qreal x,
                                       qreal y, qreal width, qreal height, const QString& sheetName)
{
    return newMultiLineTF(parent, name, 0, x, y, width, height, sheet(sheetName));
}

TextField* TextManager::newMultiLineTF(QGraphicsItem* parent, const QString& name, int, qreal x,
                                       qreal y, qreal width, qreal height,
                                       std::shared_ptr<const StyleSheet> sheet)
{
    auto* field = new TextField(TextField::Kind::MultiLine);
    field->setFieldWidth(width);
    field->setStartHeight(height);
    return setUp(field, parent, name, x, y, std::move(sheet));
}

TextField* TextManager::setUp(TextField* field, QGraphicsItem* parent, const QString& name, qreal x,
                              qreal y, std::shared_ptr<const StyleSheet> sheet)
{
    field->setObjectName(name);
    if (parent) {
        // Equal z keeps insertion order, so matching the highest sibling puts the field in front.
        const QList<QGraphicsItem*> siblings = parent->childItems();
        // Starting from 0 keeps the field at 0 or above: siblings at -2 and -1 give 0, siblings at
        // 1 and 3 give 3.
        qreal z = 0;
        for (const QGraphicsItem* sibling : siblings)
            z = std::max(z, sibling->zValue());
        field->setZValue(z);
        field->setParentItem(parent);
    }
    field->setPos(x, y);
    field->setStyleSheet(std::move(sheet));
    if (m_linkHandler) {
        // The lambda holds its own copy of the handler, so links work without the manager. With
        // the field as context, the connection ends when the field is destroyed, and the captured
        // pointer is not used after that.
        QObject::connect(
            field, &TextField::linkEvent, field,
            [handler = m_linkHandler, field](const QString& link) { handler(field, link); });
    }
    return field;
}
