#pragma once

#include "core/Common.h"
#include "nav/OsmiraSplashScreen.h"

#include <QDomDocument>
#include <QList>
#include <QPointer>
#include <QThreadPool>
#include <memory>

class Asset;
class MenuPanel;
class QGraphicsRectItem;
class TextField;
namespace widgets {
class Group;
class LinkItem;
} // namespace widgets

// The first screen, and where every breadcrumb "Home" leads: a header bar with its links, a
// column with the logo and the welcome texts, and one module panel per module as an accordion.
class Home : public Common
{
    Q_OBJECT

public:
    struct TopBarLink
    {
        QString name;
        QString value;
        QString url;
        bool na = false;
    };

    static constexpr qreal _menuTLWidth = 70;
    static constexpr qreal ROUND_RECT_ELLIPSE = 18;
    static constexpr int SPLASH_DELAY_MS = 2000;
    static constexpr int SPLASH_FADE_MS = 2000;
    // The fade steps through the levels of a pixel's alpha: a tick that would not change a
    // pixel paints no frame.
    static constexpr qreal ALPHA_STEPS = 255;
    static inline const QString COPYRIGHT =
        QStringLiteral("© 2025 Osmira Learning. All rights reserved.");

    explicit Home(QGraphicsItem* parent = nullptr);
    ~Home() override;

    // The header bar, the left column and the empty panel area, beneath the splash.
    void buildPage();
    void setData(const QDomDocument& catalogue);
    // From here on the panels read their pictures. Under the opaque splash they are not seen:
    // they are read after the page's first frame, which their hand-over would hold back.
    void readPanelPictures();
    void homePageResize();
    // The accordion: a press anywhere on a panel opens it and folds those before it.
    void menuPanelClick(MenuPanel* pressed);
    // Opens the module's panel with the system unfolded; an unknown module changes nothing.
    void showEntry(const QString& moduleId, const QString& systemId);

    const TopBarLink* getlinkObj(const QString& name) const;
    const QList<TopBarLink>& tbarLinksContent() const { return m_tbarLinksContent; }
    const QList<widgets::LinkItem*>& tbarLinks() const { return m_tbarLinks; }
    widgets::Group* tbar() const { return m_tbar; }
    widgets::Group* hcontent() const { return m_hcontent; }
    widgets::Group* menuPanel_mc() const { return m_menuPanel; }
    const QList<MenuPanel*>& mpanels() const { return m_mpanels; }
    OsmiraSplashScreen* splashScreen() const { return m_splashScreen; }
    // The width of the left column: its widest item.
    qreal columnWidth() const;

protected:
    void onLinkEvent(TextField* field, const QString& name) override;

private:
    void buildTopBar();
    void buildColumn();
    TextField* addColumnText(const QString& name, const QString& markup, bool multiLine,
                             qreal minHeight = 0);
    void layOutColumn(qreal stageHeight);
    void layOutTopBar(qreal stageWidth);
    void addSplashScreen();
    void fadeSplash();
    // The header bar, the column and the panel area, each drawn from its own layer pixmap while
    // the splash lies over them: not at all while it hides them, one blit a frame while it fades.
    QList<QGraphicsItem*> pageParts() const;
    void layPageUnderSplash();
    void coverPage();
    void livePage();
    void onTopBarPress(const QString& itemName);
    void startPictureReads();

    QGraphicsRectItem* m_backdrop = nullptr;
    QList<TopBarLink> m_tbarLinksContent;
    QList<widgets::LinkItem*> m_tbarLinks;
    widgets::Group* m_tbar = nullptr;
    Asset* m_tbarBackground = nullptr;
    widgets::Group* m_hcontent = nullptr;
    Asset* m_logo = nullptr;
    TextField* m_welcome = nullptr;
    TextField* m_desc = nullptr;
    TextField* m_instr = nullptr;
    TextField* m_cprt = nullptr;
    QList<TextField*> m_smallLinks;
    widgets::Group* m_menuPanel = nullptr;
    QList<MenuPanel*> m_mpanels;
    // The panel pictures are read one after another on a thread of their own: each further
    // thread started while the first loads the picture decoder would wait for it.
    std::unique_ptr<QThreadPool> m_pictureReads;
    bool m_picturesWanted = false;
    QPointer<OsmiraSplashScreen> m_splashScreen;
};
