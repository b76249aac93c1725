#pragma once

#include <QList>
#include <QObject>
#include <QString>
#include <array>
#include <optional>

class QGraphicsItem;
class TextManager;
namespace widgets {
class LinkItem;
} // namespace widgets

// The shell's breadcrumb trail: five link items side by side, of which the linked ones lead
// back. Each item is written once and the trail laid out once: an item left as it was costs
// nothing.
class Breadcrumb : public QObject
{
    Q_OBJECT

public:
    static constexpr int CRUMB_COUNT = 5;
    // The "{module} : {system}" item.
    static constexpr int TRAIL_CRUMB = 3;
    static constexpr qreal CRUMB_GUTTER = 4;
    static inline const QString SHEET = QStringLiteral("crumbLink");

    struct Crumb
    {
        QString markup;
        QString value;
        bool linked = false;
    };
    static Crumb homeCrumb();
    static Crumb separatorCrumb();
    static Crumb linkCrumb(const QString& value);
    static Crumb titleCrumb(const QString& value);

    // The items are made by tm under parent, in the sheet, which this defines.
    Breadcrumb(TextManager& tm, QGraphicsItem* parent);

    // A trail longer than the room up to x shrinks to fit; unlimited until set.
    void setRightLimit(qreal x) { m_rightLimit = x; }
    // The trail's first items; the items after them are emptied.
    void show(const QList<Crumb>& trail);
    // Empties the items up to last.
    void clear(int last);

    // Item n, from 1.
    widgets::LinkItem* crumb(int n) const { return m_crumbs.at(size_t(n - 1)); }

Q_SIGNALS:
    // Linked item n (from 1) was pressed.
    void pressed(int n);

private:
    void set(int n, const Crumb& content);
    void chain();

    std::array<widgets::LinkItem*, CRUMB_COUNT> m_crumbs{};
    std::optional<qreal> m_rightLimit;
};
