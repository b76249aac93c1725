#pragma once

#include "core/Common.h"
#include "core/LinkRecord.h"

#include <QString>

class TextField;

// One row of the results page: the matched structure (or caption) as its title, and below it the
// underlined path of the entry, whose first press opens the entry at the found image. The two
// texts are laid out only once the row comes into view: a long list costs no more than its
// visible part.
class SearchResult : public Common
{
    Q_OBJECT

public:
    static inline const QString SHEET = QStringLiteral("searchLink");
    static inline const QString OPEN_LINK = QStringLiteral("openResult");
    static constexpr qreal PATH_GAP = 5;

    explicit SearchResult(QGraphicsItem* parent = nullptr);

    const QString& module() const { return m_module; }
    const QString& system() const { return m_system; }
    const QString& region() const { return m_region; }
    const QString& image() const { return m_image; }
    const QString& hotspot() const { return m_hotspot; }
    const QString& moduleName() const { return m_moduleName; }
    const QString& systemName() const { return m_systemName; }
    const QString& regionName() const { return m_regionName; }
    const QString& imageName() const { return m_imageName; }
    const QString& hotspotName() const { return m_hotspotName; }
    void setModule(const QString& value);
    void setSystem(const QString& value);
    void setRegion(const QString& value);
    void setImage(const QString& value);
    void setHotspot(const QString& value);
    void setModuleName(const QString& value);
    void setSystemName(const QString& value);
    void setRegionName(const QString& value);
    void setImageName(const QString& value);
    void setHotspotName(const QString& value);

    const LinkRecord& linkMC() const { return m_linkMC; }
    void setLinkMC(const LinkRecord& record) { m_linkMC = record; }

    // The markups of the two texts, whether laid out yet or not.
    const QString& titleMarkup() const;
    const QString& pathMarkup() const;

    // Lays the texts out; true when the row's height differs from the height it was placed by.
    bool realize();
    bool isRealized() const { return m_hotspotTitle != nullptr; }
    TextField* hotspotTitle() const { return m_hotspotTitle; }
    TextField* breadcrumbField() const { return m_breadcrumbField; }

    // The height the row takes in the list: its texts' once laid out, else the estimate.
    qreal rowHeight() const;
    void setEstimatedHeight(qreal height) { m_estimatedHeight = height; }

protected:
    void onLinkEvent(TextField* field, const QString& name) override;

private:
    void defineSheet();
    void set(QString& field, const QString& value);
    void updateText();
    // The markups are written when first needed: a row filled field by field writes them once.
    void writeMarkups() const;
    void placePath();

    QString m_module;
    QString m_system;
    QString m_region;
    QString m_image;
    QString m_hotspot;
    QString m_moduleName;
    QString m_systemName;
    QString m_regionName;
    QString m_imageName;
    QString m_hotspotName;
    LinkRecord m_linkMC;

    mutable QString m_titleMarkup;
    mutable QString m_pathMarkup;
    mutable bool m_markupsStale = true;
    TextField* m_hotspotTitle = nullptr;
    TextField* m_breadcrumbField = nullptr;
    qreal m_estimatedHeight = 0;
    bool m_activated = false;
};
