#pragma once

#include "core/AlertOwner.h"
#include "core/Common.h"
#include "core/EntryContext.h"
#include "core/LinkRecord.h"
#include "nav/ActivityFiles.h"

#include <QDomDocument>
#include <array>
#include <memory>
#include <optional>

class Alert;
class QGraphicsRectItem;
class AssessedActivity;
class Lab;
class Quiz;
class ResultSummary;
class SelfReview;
class Asset;
class Animations;
class AudioSliderassets;
class Shell;

namespace nav {

// The tab host: the activities of an opened entry behind their tab buttons, one shown at a time,
// with a warning before a running quiz or lab practical is thrown away. It lives in a namespace
// because X11, which Qt's application headers include, declares a global Display.
class Display : public Common, public AlertOwner
{
    Q_OBJECT

public:
    enum Tab
    {
        SelfReviewTab,
        QuizTab,
        LabTab,
        AnimationTab
    };
    static constexpr int NORMAL = 1;
    static constexpr int SELECTED = 2;
    static constexpr qreal TAB_GAP = 4;
    static constexpr qreal VOLUME_Y = 8;
    static constexpr qreal BACKGROUND_X = 10;

    static inline const QString WARNING_TITLE = QStringLiteral("WARNING !!");
    static inline const QString WARNING_TEXT = QStringLiteral(
        "If you exit this activity, all answers will be lost.<br/>Do you still want to "
        "exit?<br/><br/>Press \"EXIT\" to stop working on the activity and discard your "
        "work.<br/><br/>Press \"CONTINUE\" to continue working on this activity.");

    explicit Display(QGraphicsItem* parent = nullptr);
    ~Display() override;

    // What the entry opened next means for its activities; given before its files arrive.
    void setEntryContext(const EntryContext& context);
    const EntryContext& entryContext() const { return m_context; }
    // selfReviewLoaded: reloadSelfReview() had the entry's set already.
    void reLoadDynamicComps(const LinkRecord& record, const ActivityFiles& files,
                            bool selfReviewLoaded = false);
    // Self Review's part of reLoadDynamicComps, ahead of the rest.
    void reloadSelfReview(const LinkRecord& record, const QDomDocument& set);
    // Lets Self Review make its next view while an entry's files are read.
    void prepareSelfReview();
    // Presses a tab the entry offers, as the student would.
    void chooseTab(Tab tab);
    void displayResize();
    // The Quiz or Lab Practical tab is the one chosen last.
    bool isQuizOrLabActive() const;
    // Asked before leaving the entry: true when the warning had to be shown.
    bool IfQuizOpen();
    void closeAlertBox(bool confirmed) override;
    // A result summary's way back to the study of the entry.
    void showSrPanelToOne();
    void killLeaderLines();
    void resetDisp();

    ResultSummary* sum_quiz() const { return m_sumQuiz; }
    ResultSummary* sum_lab() const { return m_sumLab; }
    ResultSummary* sum_anim() const { return m_sumAnim; }

    Asset* tabButton(Tab tab) const { return m_tabs[tab].button; }
    SelfReview* selfReview() const { return m_selfReview; }
    Quiz* quiz() const { return m_quiz; }
    Lab* lab() const { return m_lab; }
    // The view under the Animation tab, whose activity is not built yet.
    Animations* animations() const { return m_animations; }
    // The activity view under a tab.
    Common* view(Tab tab) const;
    Asset* background() const { return m_background; }
    // In the tab row, in front of the views that its slider unfolds over.
    AudioSliderassets* volume() const { return m_volume; }
    int tabState(Tab tab) const;
    bool chosen(Tab tab) const { return m_tabs[tab].chosen; }
    bool showAnimBtn() const { return m_showAnimBtn; }
    bool alertUp() const { return m_alertUp; }
    Alert* alertWarn() const { return m_alertWarn.get(); }
    const LinkRecord& record() const { return m_record; }

Q_SIGNALS:
    // reLoadDynamicComps has handed the entry's files to the activities.
    void entryLoaded();

private:
    void keepInPanel(QGraphicsRectItem* border) const;
    void sizeBackground();
    // The shell this tab host belongs to, which alerts cover and whose Home link it follows.
    Shell* shell() const;

    struct TabButton
    {
        Asset* button = nullptr;
        bool chosen = false;
        int target = NORMAL;
    };

    void buildTabs();
    void buildViews();
    ResultSummary* addSummary(const QString& name);
    // Self Review chosen and shown, the Animation tab gone.
    void showStartTabs();
    void dropAnimationTab();
    void offerTab(Tab tab, bool offered);
    // The tabs shown, side by side from the left.
    void placeTabs();
    void onTabPress(Tab tab);
    void recordChoice(Tab tab);
    bool activityOpen() const;
    bool isShown(const QGraphicsItem* view) const;
    void switchTab();
    void showChoice(Tab tab, QGraphicsItem* activity, ResultSummary* summary);
    void setTabState(Tab tab, int state);
    // True when the activity was open and has started afresh with a new, empty summary.
    bool restartIfOpen(QGraphicsItem* view, AssessedActivity* activity, ResultSummary*& summary);
    void replaceSummary(ResultSummary*& summary);
    void showWarning();
    void removeWarning();

    std::array<TabButton, 4> m_tabs;
    Asset* m_background = nullptr;
    // The views back to front, in the order of their tabs.
    SelfReview* m_selfReview = nullptr;
    Quiz* m_quiz = nullptr;
    Lab* m_lab = nullptr;
    Animations* m_animations = nullptr;
    ResultSummary* m_sumQuiz = nullptr;
    ResultSummary* m_sumLab = nullptr;
    ResultSummary* m_sumAnim = nullptr;
    AudioSliderassets* m_volume = nullptr;
    bool m_showAnimBtn = false;
    bool m_alertUp = false;
    bool m_shellLink = false;
    std::unique_ptr<Alert> m_alertWarn;
    LinkRecord m_record;
    EntryContext m_context;
};

} // namespace nav
