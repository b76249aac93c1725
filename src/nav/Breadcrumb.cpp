/*
 * Builds a row of link items and fills them from small Crumb records, which the static factories
 * make for home, separator, link and title. Both show() and clear() write the items through set()
 * and then call chain(), which puts the labels side by side and shrinks the row when a right limit
 * is set. A press on an item comes out as this object's own signal, carrying the item's number
 * counted from 1.
 */
#include "Breadcrumb.h"

#include "core/Common.h"
#include "util/TextField.h"
#include "util/TextManager.h"
#include "widgets/LinkItem.h"

namespace {

const QString HOME_CRUMB = QStringLiteral("<p><u>Home</u></p>");
const QString CRUMB_SEPARATOR = QStringLiteral("<p>&gt;</p>");

QString underlined(const QString& value)
{
    return QStringLiteral("<p><u>%1</u></p>").arg(value);
}

} // namespace

Breadcrumb::Crumb Breadcrumb::homeCrumb()
{
    return {HOME_CRUMB, QStringLiteral("Home"), true};
}

Breadcrumb::Crumb Breadcrumb::separatorCrumb()
{
    return {CRUMB_SEPARATOR, {}, false};
}

Breadcrumb::Crumb Breadcrumb::linkCrumb(const QString& value)
{
    return {underlined(value), value, true};
}

Breadcrumb::Crumb Breadcrumb::titleCrumb(const QString& value)
{
    return {QStringLiteral("<p><b>%1</b></p>").arg(value), value, false};
}

Breadcrumb::Breadcrumb(TextManager& tm, QGraphicsItem* parent)
{
    tm.newStyle(SHEET, QStringLiteral("p"),
                {.fontFamily = QStringLiteral("Myriad Pro"),
                 .fontSize = 16,
                 .color = QColor(Common::color7)});
    tm.newStyle(SHEET, QStringLiteral("b"), {.bold = true});
    tm.newStyle(SHEET, QStringLiteral("u"), {.underline = true});
    tm.newStyle(SHEET, QStringLiteral("over"), {.color = QColor(0x00B2B2)});
    for (int n = 1; n <= CRUMB_COUNT; ++n) {
        auto* item =
            new widgets::LinkItem(tm, QStringLiteral("crumb%1_mc").arg(n),
                                  QStringLiteral("crumtrail_tf%1").arg(n), {0, 0}, SHEET, parent);
        item->setPos(100, 10);
        // n is captured by value, so each item reports its own number and not the loop's last one.
        connect(item, &widgets::LinkItem::pressed, this, [this, n] { Q_EMIT pressed(n); });
        m_crumbs.at(size_t(n - 1)) = item;
    }
}

void Breadcrumb::set(int n, const Crumb& content)
{
    widgets::LinkItem* item = crumb(n);
    item->setMarkup(content.markup);
    item->setValue(content.value);
    item->setLinked(content.linked);
    // An unlinked item is given empty hover texts, so that nothing of an earlier linked crumb
    // stays with it.
    item->setHoverMarkup(content.linked
                             ? QStringLiteral("<p><over><u>%1</u></over></p>").arg(content.value)
                             : QString(),
                         content.linked ? underlined(content.value) : QString());
}

void Breadcrumb::show(const QList<Crumb>& trail)
{
    // QList::value() returns a default Crumb past the end: a trail of three empties items 4 and 5,
    // and a sixth crumb would be ignored.
    for (int n = 1; n <= CRUMB_COUNT; ++n)
        set(n, trail.value(n - 1));
    chain();
}

void Breadcrumb::clear(int last)
{
    for (int n = 1; n <= last; ++n)
        set(n, {});
    chain();
}

void Breadcrumb::chain()
{
    qreal x = 0;
    for (widgets::LinkItem* item : m_crumbs) {
        item->label()->setX(x);
        item->fitHitArea();
        const qreal width = item->label()->width();
        // Fields measure their text alone; a small gutter keeps the trail from running together.
        x += width > 0 ? width + CRUMB_GUTTER : 0;
    }
    if (!m_rightLimit)
        return;
    // The trail of a long entry would run under the header's icons: it shrinks to the room left.
    const qreal room = *m_rightLimit - CRUMB_GUTTER * 2 - m_crumbs.front()->x();
    const qreal scale = x > room ? room / x : 1;
    for (widgets::LinkItem* item : m_crumbs)
        item->setScale(scale);
}
