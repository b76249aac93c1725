#pragma once

#include "app/Common.h"
#include "app/LinkRecord.h"

#include <QDomDocument>
#include <QStringList>
#include <memory>
#include <optional>
#include <vector>

class Asset;
namespace nav {
class Display;
}
class FileLoader;
class Index;
class OsmiraImageScroller;
class Search;
class ThreeDAnimation;

// The screen behind everything but the home page: a header bar and one page at a time below it.
class Shell : public Common
{
    Q_OBJECT

public:
    static constexpr qreal PAGE_Y = SHELL_HEADERBAR_HEIGHT + 6;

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
    void shellResize();

    Asset* newSearch() const { return m_newSearch; }
    QGraphicsObject* searchField() const { return m_searchField; }
    Index* index_mc() const { return m_index; }
    nav::Display* display() const { return m_display; }
    OsmiraImageScroller* helpPage() const { return m_help; }
    OsmiraImageScroller* creditsPage() const { return m_credits; }
    ThreeDAnimation* axPage() const { return m_ax; }
    // The search page, whether shown (a child) or not.
    Search* searchPage() const { return m_search.get(); }

    const QString& whichLinkClicked() const { return m_whichLinkClicked; }
    const std::optional<QString>& currentModule() const { return m_currentModule; }
    const QStringList& rotateImgs() const { return m_rotateImgs; }
    const QStringList& roateImgsLink() const { return m_roateImgsLink; }

private:
    enum class ActKind
    {
        SelfReview,
        Quiz,
        Lab,
        Animation
    };
    static ActKind kindOf(const QString& text);

    void buildPages();
    void buildHeader();
    void loadRotationList();
    void onRotationListLoaded(const QByteArray& bytes);
    void startActivityLoads();
    void onActivityLoaded(ActKind kind, const QByteArray& bytes);
    void onActivityFailed();
    void buildActivityPage();
    std::optional<QDomDocument>& slot(ActKind kind);
    void showPage(QGraphicsObject* page);
    void detachSearch();

    nav::Display* m_display = nullptr;
    OsmiraImageScroller* m_help = nullptr;
    OsmiraImageScroller* m_credits = nullptr;
    ThreeDAnimation* m_ax = nullptr;
    Index* m_index = nullptr;
    Asset* m_headerBar = nullptr;
    Asset* m_logo = nullptr;
    std::unique_ptr<Search> m_search;
    Common* m_headerGroup = nullptr;
    Asset* m_newSearch = nullptr;
    Common* m_searchField = nullptr;

    LinkRecord m_params;
    QList<QDomElement> m_actList;
    std::vector<std::unique_ptr<FileLoader>> m_actLoaders;
    std::optional<QDomDocument> m_srXML;
    std::optional<QDomDocument> m_qzXML;
    std::optional<QDomDocument> m_labXML;
    std::optional<QDomDocument> m_animXML;
    int m_numXmlLoaded = 0;
    bool m_alreadyCalled = false;
    bool m_errorLoad = false;
    bool m_firstSearchClick = true;
    QString m_whichLinkClicked;
    std::optional<QString> m_currentModule;

    std::unique_ptr<FileLoader> m_rotationLoader;
    QStringList m_rotateImgs;
    QStringList m_roateImgsLink;
};
