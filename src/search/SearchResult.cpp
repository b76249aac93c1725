/*
 * Turns one result's fields into two lines of markup, a title and a linked path, and lays them out
 * on request. Until realize creates the text fields, a setter only stores its value and marks the
 * markups stale; after that each change is laid out at once. rowHeight likewise switches from the
 * estimate to the real height. A press on the path routes the link record.
 */
#include "SearchResult.h"

#include "core/Router.h"
#include "util/TextField.h"

SearchResult::SearchResult(QGraphicsItem* parent)
    : Common(parent)
{}

// Only rows that come into view need the sheet: a long list defines it a few times.
void SearchResult::defineSheet()
{
    const QString verdana = QStringLiteral("Verdana");
    TM().newStyle(SHEET, QStringLiteral("p"),
                  {.fontFamily = verdana, .fontSize = 16, .color = QColor(color1)});
    TM().newStyle(SHEET, QStringLiteral("title"),
                  {.fontFamily = verdana, .fontSize = 18, .color = QColor(0x666666), .bold = true});
    TM().newStyle(SHEET, QStringLiteral("i"), {.italic = true});
    TM().newStyle(SHEET, QStringLiteral("u"), {.underline = true});
    TM().newStyle(SHEET, QStringLiteral("over"), {.color = QColor(0xFFFFFF)});
}

void SearchResult::setModule(const QString& value)
{
    set(m_module, value);
}

void SearchResult::setSystem(const QString& value)
{
    set(m_system, value);
}

void SearchResult::setRegion(const QString& value)
{
    set(m_region, value);
}

void SearchResult::setImage(const QString& value)
{
    set(m_image, value);
}

void SearchResult::setHotspot(const QString& value)
{
    set(m_hotspot, value);
}

void SearchResult::setModuleName(const QString& value)
{
    set(m_moduleName, value);
}

void SearchResult::setSystemName(const QString& value)
{
    set(m_systemName, value);
}

void SearchResult::setRegionName(const QString& value)
{
    set(m_regionName, value);
}

void SearchResult::setImageName(const QString& value)
{
    set(m_imageName, value);
}

void SearchResult::setHotspotName(const QString& value)
{
    set(m_hotspotName, value);
}

void SearchResult::set(QString& field, const QString& value)
{
    field = value;
    updateText();
}

void SearchResult::updateText()
{
    m_markupsStale = true;
    if (!isRealized())
        return;
    m_hotspotTitle->setMarkup(titleMarkup());
    m_breadcrumbField->setMarkup(pathMarkup());
    placePath();
}

const QString& SearchResult::titleMarkup() const
{
    writeMarkups();
    return m_titleMarkup;
}

const QString& SearchResult::pathMarkup() const
{
    writeMarkups();
    return m_pathMarkup;
}

void SearchResult::writeMarkups() const
{
    if (!m_markupsStale)
        return;
    m_markupsStale = false;
    // A result without a structure name, such as a caption match, is titled with the image's name.
    const QString& title = !m_hotspotName.isEmpty() ? m_hotspotName : m_imageName;
    m_titleMarkup =
        title.isEmpty() ? QString() : QStringLiteral("<p><title>%1</title></p>").arg(title);
    QString path;
    // An empty name drops its separator too: "Chest", "" and "Lungs" with the image "Front" give
    // "Chest > Lungs > Front ".
    for (const QString* part : {&m_moduleName, &m_systemName, &m_regionName}) {
        if (!part->isEmpty())
            path += *part + QStringLiteral(" > ");
    }
    path += m_imageName + QStringLiteral(" ");
    // Both values are filled in by one call, so a "%1" or "%2" inside a name stays as it is.
    m_pathMarkup = QStringLiteral("<p><u><a href=\"event:%1\">%2</a></u></p>").arg(OPEN_LINK, path);
}

bool SearchResult::realize()
{
    if (isRealized())
        return false;
    // Must be read before the fields exist, since rowHeight then measures them instead of
    // returning the estimate.
    const qreal placedBy = rowHeight();
    defineSheet();
    m_hotspotTitle = TM().newSingleLineTF(this, QStringLiteral("hotspotTitle"), 0, 0, 0, SHEET);
    m_breadcrumbField =
        TM().newSingleLineTF(this, QStringLiteral("breadcrumbField"), 0, 0, 0, SHEET);
    m_hotspotTitle->setMarkup(titleMarkup());
    m_breadcrumbField->setMarkup(pathMarkup());
    placePath();
    return rowHeight() != placedBy;
}

void SearchResult::placePath()
{
    // Depends on the title's height, so it runs after the title's markup is set. A title 24 high
    // puts the path at 29.
    m_breadcrumbField->setY(m_hotspotTitle->height() + PATH_GAP);
}

qreal SearchResult::rowHeight() const
{
    if (!isRealized())
        return m_estimatedHeight;
    return m_breadcrumbField->y() + m_breadcrumbField->height();
}

void SearchResult::onLinkEvent(TextField*, const QString& name)
{
    if (name != OPEN_LINK || m_activated)
        return;
    // Set before routing and not reset, so further presses on this row do nothing, even one
    // arriving while the route is handled.
    m_activated = true;
    Router::route(Router::ON_MODULE_LINK_CLICK, QVariant::fromValue(m_linkMC));
}
