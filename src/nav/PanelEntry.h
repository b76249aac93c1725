#pragma once

#include "core/LinkRecord.h"

#include <QDomElement>
#include <QGraphicsObject>
#include <QList>

class TextManager;

namespace widgets {
class Group;
class LinkItem;
class ShapeView;
} // namespace widgets

namespace nav {

// One line of a module panel: a body system, with the list of its regions when it has any, or a
// separator rule. A system's fields are the record its press hands on when it has no regions.
class PanelEntry : public QGraphicsObject
{
    Q_OBJECT

public:
    static constexpr qreal REGION_X = 20;
    static constexpr qreal REGION_GAP = 5;
    static constexpr quint32 RULE_COLOR = 0xC4C4C4;
    static inline const QString SEPARATOR_ID = QStringLiteral("hr");
    // The transparent area a separator's rule is drawn over.
    static constexpr QSizeF SEPARATOR_SIZE{203, 20};

    // A system entry of the module moduleTitle / moduleId, labels in tm's "panelLink" sheet.
    PanelEntry(TextManager& tm, const QDomElement& sys, const QString& moduleTitle,
               const QString& moduleId, QGraphicsItem* parent = nullptr);
    // A separator.
    explicit PanelEntry(QGraphicsItem* parent = nullptr);

    QRectF boundingRect() const override { return {}; }
    void paint(QPainter*, const QStyleOptionGraphicsItem*, QWidget*) override {}

    bool isSeparator() const { return m_id == SEPARATOR_ID; }
    // Whether the entry responds to the pointer at all.
    bool reacts() const { return m_reacts; }
    bool hasRegions() const { return !m_regions.isEmpty(); }
    qreal height() const;
    // Shrinks labels longer than width, measured from the entry's left edge, to fit.
    void fitWidth(qreal width);

    const QString& id() const { return m_id; }
    const QString& value() const { return m_value; }
    const QDomElement& node() const { return m_node; }
    LinkRecord record() const;

    bool subList() const { return m_subList; }
    void setSubList(bool shown);
    widgets::Group* sub() const { return m_sub; }
    widgets::LinkItem* button() const { return m_button; }
    const QList<widgets::LinkItem*>& regions() const { return m_regions; }

Q_SIGNALS:
    // A system without regions, or one of the regions, was pressed.
    void opened(const LinkRecord& record);
    // A system with regions was pressed.
    void unfoldRequested(PanelEntry* entry);

private:
    void buildRegions(TextManager& tm);
    void onButtonPress();

    QString m_id;
    QString m_value;
    QDomElement m_node;
    QString m_prnVal;
    QString m_prnId;
    bool m_reacts = false;
    bool m_subList = false;
    widgets::LinkItem* m_button = nullptr;
    widgets::Group* m_sub = nullptr;
    QList<widgets::LinkItem*> m_regions;
    widgets::ShapeView* m_rule = nullptr;
};

} // namespace nav
