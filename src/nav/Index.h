#pragma once

#include "core/Common.h"
#include "core/LinkRecord.h"

#include <QDomDocument>
#include <QList>

class TextField;
namespace widgets {
class Group;
class LinkItem;
} // namespace widgets

// The index page: every module, system and region of the catalogue in columns; each entry that
// opens is a link that hands on the same record as its module panel.
class Index : public Common
{
    Q_OBJECT

public:
    static constexpr qreal COLUMN_GAP = 35;
    // Divided systems' headings: a grey that reads on white (4.5 : 1).
    static constexpr quint32 HEADING_COLOR = 0x767676;
    static constexpr qreal MODULE_WIDTH = 200;
    static constexpr qreal REGION_INDENT = 20;

    explicit Index(QGraphicsItem* parent = nullptr);

    // The entries are laid out when the page is first shown or asked for, not at start-up.
    void setXMLData(const QDomDocument& catalogue);
    void resizeIdx();

    qreal maxHeight() const { return m_maxHeight; }
    widgets::Group* title_mc() const { return m_titleView; }
    TextField* title_tf() const { return m_title; }
    widgets::Group* entries() const { return m_entries; }
    const QList<TextField*>& moduleFields();
    const QList<widgets::LinkItem*>& items();

protected:
    QVariant itemChange(GraphicsItemChange change, const QVariant& value) override;

private:
    struct Cursor
    {
        qreal x = 0;
        qreal y = 0;
        qreal widest = 0;
    };

    void defineSheets();
    void build();
    void startColumn(Cursor& at) const;
    TextField* placeModule(const QDomElement& mod, bool first, Cursor& at);
    // moduleTitle: the module's title when this is its first system.
    void placeSystem(const QDomElement& sys, const QDomElement& mod, TextField* moduleTitle,
                     Cursor& at);
    void carryOver(TextField* moduleTitle, Cursor& at) const;
    void placeRegion(const QDomElement& reg, const QDomElement& sys, const QDomElement& mod,
                     Cursor& at);
    widgets::LinkItem* addItem(const QString& name, QPointF pos);
    void makeLink(widgets::LinkItem* item, const LinkRecord& record);
    qreal columnTop() const;

    QDomDocument m_catalogue;
    bool m_built = true;
    qreal m_maxHeight = 0;
    widgets::Group* m_titleView = nullptr;
    TextField* m_title = nullptr;
    widgets::Group* m_entries = nullptr;
    QList<TextField*> m_moduleFields;
    QList<widgets::LinkItem*> m_items;
};
