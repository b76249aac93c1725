#pragma once

#include "core/Common.h"
#include "core/LinkRecord.h"

#include <QDomElement>
#include <QFutureWatcher>
#include <QImage>
#include <QList>
#include <QPixmap>
#include <QThreadPool>
#include <memory>

class QGraphicsPixmapItem;
class QPropertyAnimation;
class TextField;
namespace widgets {
class Group;
class ShapeView;
} // namespace widgets
namespace nav {
class PanelEntry;
} // namespace nav

// One module on the home page: its picture with the title running down a tab at the right edge.
// While active it lists the module's systems; a system unfolds its regions, and a system without
// regions or a region opens the entry's activities.
class MenuPanel : public Common
{
    Q_OBJECT

public:
    static constexpr qreal _tLWidth = 75;
    static constexpr qreal ROUND_RECT_ELLIPSE = 18;
    static constexpr int SLIDE_MS = 300;
    static constexpr qreal FOOTNOTE_WIDTH = 222;
    // Space kept between the longest entry and the title's strip.
    static constexpr qreal ENTRY_MARGIN = 5;
    static constexpr quint32 TAB_COLOR = 0x38A6A7;
    static constexpr qreal INACTIVE_TAB_OPACITY = 0.7;
    // Shown in place of a picture that cannot be read.
    static constexpr quint32 MISSING_PICTURE_COLOR = 0x1F6E70;

    explicit MenuPanel(QGraphicsItem* parent = nullptr);
    ~MenuPanel() override;

    // The panel's area: presses anywhere on it reach the accordion.
    QRectF boundingRect() const override;

    void setTitle(const QString& title);
    const QString& thisTitle() const { return m_thisTitle; }
    // Starts reading the panel picture images/ui/{module}.jpg on a worker of pool.
    void setImage(const QString& module, QThreadPool* pool = QThreadPool::globalInstance());
    void setData(const QDomElement& mod);
    void mpanelResize();

    bool active() const { return m_active; }
    void setActive(bool active);
    // Opens the panel, with the system's regions unfolded when it has them.
    void showSystem(const QString& systemId);
    // Slide the panel so that only its tab stays in view, or back open. They do not change the
    // panel's visibility.
    void hide();
    void show();
    // Puts the panel at x at once, ending any slide.
    void placeAt(qreal x);
    bool isSliding() const;

    // Collapsed (the owner's flag, set before hide or show).
    bool hideFlag() const { return m_hide; }
    void setHideFlag(bool collapsed) { m_hide = collapsed; }
    qreal _initW() const { return m_initW; }
    void setInitW(qreal width);

    const QString& id() const { return m_id; }
    bool pictureReady() const { return m_pictureReady; }
    // The entries are made when the panel is first made active or asked for them: until then
    // only its tab shows.
    const QList<nav::PanelEntry*>& links() const;
    widgets::Group* img_mc() const { return m_img; }
    widgets::ShapeView* border_mc() const { return m_border; }
    widgets::Group* links_mc() const { return m_linksGroup; }
    TextField* footnote_tf() const { return m_footnote; }
    widgets::ShapeView* title_bg_mc() const { return m_tab; }
    widgets::Group* title_mc() const { return m_titleGroup; }
    TextField* title_tf() const { return m_titleField; }

Q_SIGNALS:
    void pressed(MenuPanel* panel);

protected:
    void mousePressEvent(QGraphicsSceneMouseEvent* event) override;

private:
    void defineSheets();
    void buildItems();
    void buildEntries();
    void addEntry(nav::PanelEntry* entry);
    void placeEntries();
    void fitEntries();
    void unfold(nav::PanelEntry* entry);
    void openEntry(const LinkRecord& record);
    void setPicture(const QPixmap& picture);
    void showTitle(const QString& tag);
    void onTabOver();
    void onTabOut();
    void slideTo(qreal target);
    qreal restingX() const;

    QString m_id;
    QString m_thisTitle;
    qreal m_initW = 0;
    bool m_hide = false;
    bool m_active = false;
    bool m_pictureReady = false;
    QDomElement m_module;
    bool m_entriesBuilt = false;
    QList<nav::PanelEntry*> m_links;
    widgets::Group* m_img = nullptr;
    QGraphicsPixmapItem* m_picture = nullptr;
    widgets::ShapeView* m_border = nullptr;
    widgets::Group* m_linksGroup = nullptr;
    TextField* m_footnote = nullptr;
    widgets::ShapeView* m_tab = nullptr;
    widgets::Group* m_titleGroup = nullptr;
    TextField* m_titleField = nullptr;
    QPropertyAnimation* m_slide = nullptr;
    // Read and decoded on a worker thread.
    std::unique_ptr<QFutureWatcher<QImage>> m_pictureRead;
};
