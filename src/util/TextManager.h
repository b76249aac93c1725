#pragma once

#include "StyleSheet.h"
#include "TextField.h"

#include <QHash>
#include <functional>
#include <memory>

class QGraphicsItem;

// Makes every text field of one view, with the view's own registry of style sheets.
class TextManager
{
public:
    using LinkHandler = std::function<void(TextField* field, const QString& name)>;

    // linkHandler receives the "event:" links of every field this manager makes.
    explicit TextManager(LinkHandler linkHandler = {});
    // Starts with copies of base's sheets, which stay apart from base's from then on.
    TextManager(const TextManager& base, LinkHandler linkHandler);

    // Creates the sheet if needed, then sets (replaces) the style.
    void newStyle(const QString& sheet, const QString& style, const TextStyle& properties);
    std::shared_ptr<const StyleSheet> sheet(const QString& name) const;

    // depth has no effect: the field is appended in front of the parent's other children, which
    // owns it (the caller owns a field made without a parent). A sheet name missing from the
    // registry leaves the field without a sheet.
    TextField* newSingleLineTF(QGraphicsItem* parent, const QString& name, int depth, qreal x,
                               qreal y, const QString& sheet);
    TextField* newSingleLineTF(QGraphicsItem* parent, const QString& name, int depth, qreal x,
                               qreal y, std::shared_ptr<const StyleSheet> sheet);
    TextField* newMultiLineTF(QGraphicsItem* parent, const QString& name, int depth, qreal x,
                              qreal y, qreal width, qreal height, const QString& sheet);
    TextField* newMultiLineTF(QGraphicsItem* parent, const QString& name, int depth, qreal x,
                              qreal y, qreal width, qreal height,
                              std::shared_ptr<const StyleSheet> sheet);

private:
    TextField* setUp(TextField* field, QGraphicsItem* parent, const QString& name, qreal x, qreal y,
                     std::shared_ptr<const StyleSheet> sheet);

    QHash<QString, std::shared_ptr<StyleSheet>> m_sheets;
    LinkHandler m_linkHandler;
};
