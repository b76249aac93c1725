/*
 * Keeps the state that ties an index page to its hover menu and its one video player. The menu's
 * frame, background and player are made once and reused, while the item group and its two tweens
 * are made anew for each opening. The page takes part in playback as a VideoOwner, whose
 * closeVideo it overrides.
 */
#pragma once

#include "core/Common.h"
#include "core/VideoOwner.h"

#include <QDomElement>
#include <QList>
#include <QPointer>

class FileLoader;
class MoviePlayBack;
class QPropertyAnimation;
class QVariantAnimation;
class SlideMenu;
class TextField;
namespace widgets {
class Group;
class LinkItem;
class ShapeView;
} // namespace widgets

// The 3D Animations page: the muscles' animation videos grouped by body region. Pointing at a
// region slides out a menu of its muscles; pressing one plays its video over the shell.
class ThreeDAnimation : public Common, public VideoOwner
{
    Q_OBJECT

public:
    static inline const QString INDEX_FILE = QStringLiteral("sdb/AX.xml");
    // A text node that equals this once trimmed starts the second column instead of making a
    // heading.
    static inline const QString NEW_COLUMN = QStringLiteral("NEWCOLUMN");
    // Appended to a muscle's id, so an id of "a1" loads "a1.mp4".
    static inline const QString VIDEO_EXTENSION = QStringLiteral(".mp4");
    static constexpr qreal TOP = 35;
    static constexpr qreal FIRST_COLUMN_X = 50;
    static constexpr qreal SECOND_COLUMN_X = 525;
    static constexpr qreal HEADING_WIDTH = 350;
    static constexpr qreal HEADING_MIN_HEIGHT = 30;
    // Serves as an entry's hit area, and its width also sets how far right the menu opens.
    static constexpr QSizeF ENTRY_SIZE{215, 20};
    static constexpr qreal ARROW_X = 200;
    // Counted in ticks, which Clock::frames converts for the animations.
    static constexpr int MENU_FADE_TICKS = 10;
    static constexpr int MENU_GROW_TICKS = 5;
    // The menu's bottom edge stays this far above the stage's bottom.
    static constexpr qreal MENU_BOTTOM_MARGIN = 100;

    explicit ThreeDAnimation(QGraphicsItem* parent = nullptr);
    ~ThreeDAnimation() override;

    void resize3D();
    void closeVideo() override;

    bool playingVideo() const { return m_playingVideo; }
    MoviePlayBack* videoPlay() const { return m_videoPlay; }
    SlideMenu* slideMenu() const { return m_slideMenu; }
    const QList<TextField*>& hdrArray() const { return m_hdrArray; }
    const QList<QGraphicsItem*>& subArray() const { return m_subArray; }

private:
    void defineSheets();
    void onIndexLoaded(const QByteArray& bytes);
    void build(const QDomElement& index);
    widgets::LinkItem* addRegion(const QDomElement& reg, QPointF at);
    void slideOut(widgets::LinkItem* entry);
    void closeMenu();
    void playVideo(const QString& id);

    QList<TextField*> m_hdrArray;
    // Prompts and region entries together, in index order, hence the common base type.
    QList<QGraphicsItem*> m_subArray;
    SlideMenu* m_slideMenu = nullptr;
    widgets::ShapeView* m_menuBackground = nullptr;
    // Null while no menu is open.
    widgets::Group* m_menuItems = nullptr;
    QPointer<QPropertyAnimation> m_fade;
    QPointer<QVariantAnimation> m_grow;
    MoviePlayBack* m_videoPlay = nullptr;
    FileLoader* m_loader = nullptr;
    // Gives region entries distinct names, from "reg_mc0" on.
    int m_regionCount = 0;
    bool m_playingVideo = false;
};
