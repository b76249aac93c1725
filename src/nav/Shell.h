#pragma once

#include "core/AlertOwner.h"
#include "core/Common.h"
#include "core/LinkRecord.h"
#include "core/PageCover.h"
#include "core/RotationHost.h"
#include "nav/ActivityFileReader.h"
#include "nav/Breadcrumb.h"

#include <QDomDocument>
#include <QPointer>
#include <QStringList>
#include <memory>
#include <optional>
#include <vector>

class Alert;
class AnimationOverlay;
class Asset;
class FileLoader;
class Index;
class OsmiraImageScroller;
class QGraphicsRectItem;
class RotationFramePool;
class Search;
class SearchInput;
class ThreeDAnimation;
namespace widgets {
class Group;
class LinkItem;
} // namespace widgets
namespace nav {
class Display;
} // namespace nav

// The screen behind everything but the home page: a header bar with the logo, the breadcrumb
// trail, the header links and the search field, and one page at a time below it.
class Shell : public Common, public AlertOwner, public RotationHost, public PageCover
{
    Q_OBJECT

public:
    static constexpr qreal PAGE_Y = SHELL_HEADERBAR_HEIGHT + 6;
    static constexpr qreal VOLUME_GAP = 16;
    static inline const QString SEARCH_PROMPT = QStringLiteral("Search this module");

    explicit Shell(QGraphicsItem* parent = nullptr);
    ~Shell() override;

    using QGraphicsObject::show;
    // Opens an entry: loads its activity files, then routes "showShell".
    void show(const LinkRecord& record);
    void showAxPage();
    void showIdxPage();
    void showHelp();
    void showCredits();
    void switchOffAx();
    void switchOffIdx();
    void hideHelp();
    void hideCredits();
    void resetShell();
    void destroyAndResetSearch();
    // Runs a search for a trimmed, non-empty term in the module and puts its page in front.
    void showSearch(const QString& term, const QDomElement& module);
    void shellResize();
    // After the user confirmed leaving an activity.
    void goToHome();
    void killLeaderLines();
    // The fifth breadcrumb item's markup: the open entry's title in bold.
    QString getQuizLabSummaryName() const;
    void closeAlertBox(bool confirmed) override;
    // The rotation of the first entry of rotate.xml that lists the image, over the shell.
    void openRotation(const QString& imageId) override;
    // The pages stop drawing by going fully transparent; nothing else about them changes.
    void coverPages(const QGraphicsItem* overlay) override;
    void uncoverPages() override;
    // Where, in scene coordinates, an overlay paints every pixel over covered pages; empty while
    // no overlay covers them.
    QRectF coveredRect() const { return m_coveredRect; }

    Asset* newSearch() const { return m_newSearch; }
    widgets::Group* searchField() const { return m_searchField; }
    SearchInput* searchInput() const { return m_input; }
    Asset* searchButton() const { return m_searchButton; }
    Index* index_mc() const { return m_index; }
    nav::Display* display() const { return m_display; }
    OsmiraImageScroller* helpPage() const { return m_help; }
    OsmiraImageScroller* creditsPage() const { return m_credits; }
    ThreeDAnimation* axPage() const { return m_ax; }
    AnimationOverlay* animations() const { return m_animations; }
    // The search page, whether shown (a child) or not.
    Search* searchPage() const { return m_search.get(); }
    Alert* alert() const { return m_alert.get(); }
    bool alertUp() const { return m_alertUp; }
    bool dontPromptAlertAgain() const { return m_dontPromptAlertAgain; }
    // Breadcrumb item n, from 1.
    widgets::LinkItem* crumb(int n) const { return m_breadcrumb->crumb(n); }
    widgets::LinkItem* helpLink() const { return m_helpLink; }
    widgets::LinkItem* indexLink() const { return m_indexLink; }
    widgets::LinkItem* animationsLink() const { return m_animationsLink; }

    const LinkRecord& params() const { return m_params; }
    const QString& whichLinkClicked() const { return m_whichLinkClicked; }
    const std::optional<QString>& currentModule() const { return m_currentModule; }
    // The catalogue, which the search reads its module from.
    void setCatalogue(const QDomDocument& catalogue) { m_catalogue = catalogue; }
    const QStringList& rotateImgs() const { return *m_rotateImgs; }
    const QStringList& roateImgsLink() const { return m_roateImgsLink; }
    // The memory that one rotation after another decodes its frames into.
    const std::shared_ptr<RotationFramePool>& framePool() const { return m_framePool; }
    // The term and module of the search last run.
    const QString& searchTerm() const { return m_searchTerm; }
    const QDomElement& searchModule() const { return m_searchModule; }

    // The module code searched for the current module's title.
    static QString moduleCode(const std::optional<QString>& moduleTitle);

private:
    void defineSheets();
    void buildPages();
    void buildHeader();
    void buildHeaderLinks();
    void buildSearchField();
    widgets::LinkItem* addHeaderLink(const QString& name, const QString& labelName,
                                     const QString& label);
    void loadRotationList();
    void onRotationListLoaded(const QByteArray& bytes);
    void startSelfReview(const QDomDocument& set);
    void buildActivityPage();
    void showPage(QGraphicsObject* page, const QString& name);
    // resetShell but the breadcrumb, for a caller that writes the whole trail next.
    void resetPages();
    void detachSearch();

    void onCrumbPress(int n);
    // toEntry: the home page opens on the module and system of the entry left.
    void leaveToHome(bool toEntry = false);
    void markHelpCurrent(bool current);
    void toggleSearchField();

    void onSearchInputPress();
    void startSearch();
    void runSearch(const QString& input);
    void showWarning();
    void removeWarning();

    QGraphicsRectItem* m_backdrop = nullptr;
    nav::Display* m_display = nullptr;
    OsmiraImageScroller* m_help = nullptr;
    OsmiraImageScroller* m_credits = nullptr;
    ThreeDAnimation* m_ax = nullptr;
    AnimationOverlay* m_animations = nullptr;
    Index* m_index = nullptr;
    Asset* m_headerBar = nullptr;
    Asset* m_logo = nullptr;
    std::unique_ptr<Search> m_search;
    widgets::Group* m_headerGroup = nullptr;
    std::unique_ptr<Breadcrumb> m_breadcrumb;
    widgets::Group* m_headerLinks = nullptr;
    widgets::LinkItem* m_helpLink = nullptr;
    widgets::LinkItem* m_indexLink = nullptr;
    widgets::LinkItem* m_animationsLink = nullptr;
    Asset* m_newSearch = nullptr;
    widgets::Group* m_searchField = nullptr;
    SearchInput* m_input = nullptr;
    Asset* m_searchButton = nullptr;
    std::unique_ptr<Alert> m_alert;

    LinkRecord m_params;
    ActivityFileReader m_reader;
    bool m_alreadyCalled = false;
    // Self Review has the entry's set while other files are still read.
    bool m_selfReviewStarted = false;
    bool m_firstSearchClick = true;
    bool m_dontPromptAlertAgain = false;
    bool m_alertUp = false;
    QString m_whichLinkClicked;
    std::optional<QString> m_currentModule;
    QString m_searchTerm;
    QDomElement m_searchModule;
    QDomDocument m_catalogue;

    std::unique_ptr<FileLoader> m_rotationLoader;
    // Shared with the entry contexts handed down.
    std::shared_ptr<QStringList> m_rotateImgs = std::make_shared<QStringList>();
    QStringList m_roateImgsLink;
    // Pages an overlay covers, with the opacity each had.
    struct Covered
    {
        QGraphicsItem* item;
        QPointer<QGraphicsObject> object;
        bool isObject;
        qreal opacity;
    };
    std::vector<Covered> m_covered;
    QRectF m_coveredRect;
    std::shared_ptr<RotationFramePool> m_framePool;
};
