/*
 * Hosts the four tabs of an opened entry: it builds the buttons, views and result summaries, hands
 * an entry's files to the activities and shows the chosen one. A tab press first goes to
 * recordChoice(), which merely notes the choice; switchTab() puts it on the screen, either at once
 * or, while an assessed activity is open, after closeAlertBox() brings a confirmed answer. A
 * summary's curShown() flag decides whether the summary or its activity stands under the tab.
 * IfQuizOpen() raises the same warning for the shell, and m_shellLink remembers which of the two
 * is waiting for the answer.
 */
#include "Display.h"

#include "assess/Animations.h"
#include "assess/Lab.h"
#include "assess/Quiz.h"
#include "assess/ResultSummary.h"
#include "assets/Asset.h"
#include "assets/AssetFactory.h"
#include "core/Alert.h"
#include "core/Stage.h"
#include "media/MoviePlayBack.h"
#include "nav/AudioSliderassets.h"
#include "nav/Shell.h"
#include "review/SelfReview.h"
#include "widgets/ArtworkStates.h"

#include <QGraphicsRectItem>
#include <QGraphicsScene>
#include <QPen>

namespace nav {
namespace {

// Indexed by Tab, so the order must follow that enum.
constexpr std::array<const char16_t*, 4> TAB_ARTWORKS = {u"srBtn", u"quizBtn", u"labBtn",
                                                         u"animBtn"};

} // namespace

Display::Display(QGraphicsItem* parent)
    : Common(parent)
    , m_alertWarn(std::make_unique<Alert>())
{
    m_alertWarn->setObjectName(QStringLiteral("alertWarn"));
    m_alertWarn->setRetCallObj(this);
    // The order matters: the views are children made after the buttons and the panel background,
    // so they lie in front of them, and showStartTabs() uses both buttons and views.
    buildTabs();
    buildViews();
    showStartTabs();
}

Display::~Display()
{
    // The warning may be shown on the shell; it is ours, not the shell's.
    removeWarning();
}

void Display::buildTabs()
{
    qreal x = 10;
    for (int t = SelfReviewTab; t <= AnimationTab; ++t) {
        Asset* button = AssetFactory::create(QString::fromUtf16(TAB_ARTWORKS[t]), this);
        button->setInteractive(true);
        button->setX(x);
        x += button->width() + TAB_GAP;
        connect(button, &Asset::pressed, this, [this, t] { onTabPress(Tab(t)); });
        m_tabs[t].button = button;
    }
    const Asset* sr = m_tabs[SelfReviewTab].button;
    m_background = AssetFactory::create(QStringLiteral("reviewBackground"), this);
    // The panel starts 3 units above the foot of the buttons, so that the two overlap.
    m_background->setPos(BACKGROUND_X, sr->height() - 3);
    sizeBackground();
}

void Display::buildViews()
{
    m_selfReview = new SelfReview(this);
    m_selfReview->setY(IMAGE_OFFSET_TOP);
    m_quiz = new Quiz(this);
    m_lab = new Lab(this);
    m_animations = new Animations(this);
    auto* player = new MoviePlayBack;
    player->setObjectName(QStringLiteral("videoPlay"));
    m_animations->setPlayer(player);
    for (Common* activity : {static_cast<Common*>(m_quiz), static_cast<Common*>(m_lab),
                             static_cast<Common*>(m_animations)}) {
        activity->setY(IMAGE_OFFSET_TOP);
        activity->hide();
    }
    m_sumQuiz = addSummary(QStringLiteral("sum_quiz"));
    m_sumLab = addSummary(QStringLiteral("sum_lab"));
    m_sumAnim = addSummary(QStringLiteral("sum_anim"));
    m_quiz->setSummary(m_sumQuiz);
    m_lab->setSummary(m_sumLab);
    m_animations->setSummary(m_sumAnim);
    m_volume = new AudioSliderassets(this);
    m_volume->setObjectName(QStringLiteral("volume_mc"));
    m_volume->setY(VOLUME_Y);
}

ResultSummary* Display::addSummary(const QString& name)
{
    auto* summary = new ResultSummary(this);
    summary->setObjectName(name);
    summary->setY(IMAGE_OFFSET_TOP);
    // The shell is looked up when the title is asked for, not now, because the host may have no
    // shell yet while it is being built. Without one the title is empty.
    summary->setTitleSource([this] {
        const Shell* host = shell();
        return host ? host->getQuizLabSummaryName() : QString();
    });
    connect(summary, &ResultSummary::returnPressed, this, &Display::showSrPanelToOne);
    summary->hide();
    return summary;
}

Common* Display::view(Tab tab) const
{
    switch (tab) {
    case SelfReviewTab:
        return m_selfReview;
    case QuizTab:
        return m_quiz;
    case LabTab:
        return m_lab;
    case AnimationTab:
        break;
    }
    return m_animations;
}

void Display::setEntryContext(const EntryContext& context)
{
    m_context = context;
    m_selfReview->setEntryContext(context);
    m_quiz->setEntryContext(context);
    m_lab->setEntryContext(context);
    m_animations->setEntryContext(context);
}

void Display::reLoadDynamicComps(const LinkRecord& record, const ActivityFiles& files,
                                 bool selfReviewLoaded)
{
    m_record = record;
    // A set that reloadSelfReview() was given earlier is not loaded a second time. An absent file
    // reaches Self Review, Quiz and Lab as an empty document, whereas the animations are reloaded
    // just when there is a file and otherwise go through dropAnimationTab().
    if (!selfReviewLoaded)
        reloadSelfReview(record, files.selfReview.value_or(QDomDocument()));
    m_quiz->reloadQz(record, files.quiz.value_or(QDomDocument()));
    m_lab->reloadLb(record, files.lab.value_or(QDomDocument()));
    offerTab(QuizTab, files.quiz.has_value());
    offerTab(LabTab, files.lab.has_value());
    if (files.animationQuiz) {
        m_showAnimBtn = true;
        m_tabs[AnimationTab].button->show();
        m_animations->reloadAn(record, *files.animationQuiz);
    } else {
        dropAnimationTab();
    }
    // Runs after the tabs have been offered or dropped, since it places only those that are
    // visible.
    placeTabs();
    Q_EMIT entryLoaded();
}

void Display::chooseTab(Tab tab)
{
    // Visibility is asked relative to this host, so a tab counts as offered even while the host
    // itself is hidden.
    if (m_tabs[tab].button->isVisibleTo(this))
        onTabPress(tab);
}

// An entry whose catalogue lists no quiz or no lab practical has no tab for it.
void Display::offerTab(Tab tab, bool offered)
{
    // If the tab that disappears is the chosen one, Self Review takes its place at once, without
    // the warning: the activity's files have already been replaced.
    m_tabs[tab].button->setVisible(offered);
    if (offered || !m_tabs[tab].chosen)
        return;
    recordChoice(SelfReviewTab);
    switchTab();
}

void Display::placeTabs()
{
    // Hidden tabs leave no gap. With buttons 80 wide the tabs stand at 10, 94 and 178; without the
    // quiz, the lab moves from 178 to 94.
    qreal x = 10;
    for (const TabButton& tab : m_tabs) {
        if (!tab.button->isVisibleTo(this))
            continue;
        tab.button->setX(x);
        x += tab.button->width() + TAB_GAP;
    }
}

void Display::reloadSelfReview(const LinkRecord& record, const QDomDocument& set)
{
    m_selfReview->reloadSr(record, set);
}

void Display::prepareSelfReview()
{
    m_selfReview->prepareView();
}

// The tab host is not reset when an entry was left for another page; an Animation tab kept from
// that entry would offer its quiz on an entry that has none.
void Display::dropAnimationTab()
{
    if (!m_showAnimBtn)
        return;
    const bool wasChosen = m_tabs[AnimationTab].chosen;
    // Cleared before switchTab() runs, so that it and displayResize() leave the animations out.
    m_showAnimBtn = false;
    m_tabs[AnimationTab].button->hide();
    m_animations->resetAn();
    m_animations->hide();
    m_sumAnim->setCurShown(false);
    m_sumAnim->hide();
    if (!wasChosen)
        return;
    recordChoice(SelfReviewTab);
    switchTab();
}

// As wide as the stage less a margin on both sides, so that its right edge shows.
void Display::sizeBackground()
{
    m_background->setSize({Stage::DStageWidth - 2 * BACKGROUND_X, Stage::DStageHeight - 125});
}

// The activities' borders reach a margin below their image area that fits the panel of a
// 768-pixel stage; on a taller one it would run past the panel's foot.
void Display::keepInPanel(QGraphicsRectItem* border) const
{
    // The panel's foot is mapped into the border's own coordinates. Half the pen width comes off
    // because the stroke straddles the rectangle's edge: with a foot at 600 and a pen of 4, the
    // rectangle may reach down to 598. A border that ends higher is left alone.
    const qreal foot = border->mapFromItem(m_background, 0, m_background->height()).y() -
                       border->pen().widthF() / 2;
    QRectF rect = border->rect();
    if (rect.bottom() <= foot)
        return;
    rect.setBottom(foot);
    border->setRect(rect);
}

void Display::displayResize()
{
    // The background goes first, because keepInPanel() measures the borders against its new
    // height. The borders are cut after the views have resized themselves.
    sizeBackground();
    m_selfReview->resizeSr();
    m_quiz->resizeQz();
    m_lab->resizeLb();
    for (QGraphicsRectItem* border : {m_selfReview->blueBorder(), m_quiz->frame(), m_lab->frame()})
        keepInPanel(border);
    if (m_showAnimBtn)
        m_animations->resizeAnim();
    if (m_alertUp)
        m_alertWarn->resizeArt();
}

bool Display::isQuizOrLabActive() const
{
    return m_tabs[QuizTab].chosen || m_tabs[LabTab].chosen;
}

bool Display::IfQuizOpen()
{
    // With nothing open the shell may leave at once. Otherwise the answer comes later through
    // closeAlertBox(), which reads m_shellLink to know that it is about going Home and not about a
    // tab.
    if (!activityOpen()) {
        m_shellLink = false;
        return false;
    }
    showWarning();
    m_shellLink = true;
    return true;
}

int Display::tabState(Tab tab) const
{
    return widgets::ArtworkStates::current(m_tabs[tab].button, 2);
}

void Display::setTabState(Tab tab, int state)
{
    widgets::ArtworkStates::show(m_tabs[tab].button, state, 2);
}

void Display::onTabPress(Tab tab)
{
    // The button's artwork is tested, not the chosen flag. After a refused warning the flag
    // already names the refused tab, while its button still shows NORMAL and has to answer another
    // press.
    if (tabState(tab) == SELECTED)
        return;
    recordChoice(tab);
    if (activityOpen())
        showWarning();
    else
        switchTab();
}

void Display::recordChoice(Tab tab)
{
    // Leaves exactly one tab chosen. The artwork is not touched here: target holds the state that
    // switchTab() will show.
    for (int t = SelfReviewTab; t <= AnimationTab; ++t) {
        m_tabs[t].chosen = t == tab;
        m_tabs[t].target = t == tab ? SELECTED : NORMAL;
    }
}

bool Display::isShown(const QGraphicsItem* view) const
{
    // The view's own flag: it stays set while the whole tab host is hidden behind another page.
    return view->isVisibleTo(this);
}

bool Display::activityOpen() const
{
    // A summary counts by its flag and not by its visibility, so answers already summed up are
    // still warned about.
    return m_sumQuiz->curShown() || isShown(m_quiz) || isShown(m_lab) || m_sumLab->curShown() ||
           m_sumAnim->curShown() || isShown(m_animations);
}

void Display::switchTab()
{
    const TabButton& sr = m_tabs[SelfReviewTab];
    m_selfReview->setVisible(sr.chosen);
    if (sr.chosen)
        m_selfReview->resetGalleryButtons();
    setTabState(SelfReviewTab, sr.target);
    showChoice(QuizTab, m_quiz, m_sumQuiz);
    showChoice(LabTab, m_lab, m_sumLab);
    if (m_showAnimBtn)
        showChoice(AnimationTab, m_animations, m_sumAnim);
    // Comes last, so that the sizes are set once the new view is shown.
    displayResize();
}

void Display::showChoice(Tab tab, QGraphicsItem* activity, ResultSummary* summary)
{
    // Just one of the pair follows the choice; the other keeps the visibility it has.
    if (summary->curShown())
        summary->setVisible(m_tabs[tab].chosen);
    else
        activity->setVisible(m_tabs[tab].chosen);
    setTabState(tab, m_tabs[tab].target);
}

Shell* Display::shell() const
{
    // Null when the parent is missing or is not a Shell, so callers have to test the result.
    return qobject_cast<Shell*>(parentObject());
}

void Display::closeAlertBox(bool confirmed)
{
    removeWarning();
    // The flag is cleared before the shell is called, so that the next tab warning is not taken
    // for a request to go Home.
    if (m_shellLink) {
        m_shellLink = false;
        if (Shell* host = shell(); confirmed && host)
            host->goToHome();
        return;
    }
    // After a refusal the open activity stays as it was. The choice noted by recordChoice() also
    // stays, until the next press or reset.
    if (!confirmed) {
        for (ResultSummary* summary : {m_sumQuiz, m_sumLab, m_sumAnim}) {
            if (summary->curShown())
                summary->show();
        }
        return;
    }
    // restartIfOpen() deletes the old summary and points the member at a new one. The activity was
    // given the old one, so it must be handed the new one before anything else uses it.
    if (restartIfOpen(m_quiz, m_quiz, m_sumQuiz))
        m_quiz->setSummary(m_sumQuiz);
    if (restartIfOpen(m_lab, m_lab, m_sumLab))
        m_lab->setSummary(m_sumLab);
    if (restartIfOpen(m_animations, m_animations, m_sumAnim))
        m_animations->setSummary(m_sumAnim);
    switchTab();
}

bool Display::restartIfOpen(QGraphicsItem* view, AssessedActivity* activity,
                            ResultSummary*& summary)
{
    if (!summary->curShown() && !isShown(view))
        return false;
    // The activity is restarted while its old summary still exists; only then is the summary
    // replaced.
    activity->backFromSummary(true);
    replaceSummary(summary);
    return true;
}

void Display::replaceSummary(ResultSummary*& summary)
{
    // Holds the old summary until the end of the function, as its name and its place in the
    // stacking order are still needed. stackBefore() works between siblings, and both are children
    // of this host. The member already points at the new summary when the old one is deleted.
    std::unique_ptr<ResultSummary> discarded(summary);
    ResultSummary* fresh = addSummary(discarded->objectName());
    const Asset* sr = m_tabs[SelfReviewTab].button;
    fresh->setY(sr->y() + sr->height() + 15);
    fresh->stackBefore(discarded.get());
    summary = fresh;
}

void Display::showSrPanelToOne()
{
    // Works like onTabPress(), but without the early return for a selected tab. fromSummary() runs
    // either way, even while the warning waits for its answer.
    setTabState(SelfReviewTab, NORMAL);
    recordChoice(SelfReviewTab);
    if (activityOpen())
        showWarning();
    else
        switchTab();
    m_selfReview->fromSummary();
}

void Display::killLeaderLines()
{
    m_selfReview->killLeaderLines();
}

void Display::showStartTabs()
{
    // Flags, targets and artwork are set here directly and without a warning, so that chosen() and
    // tabState() agree from the start.
    for (int t = SelfReviewTab; t <= AnimationTab; ++t)
        m_tabs[t].chosen = t == SelfReviewTab;
    m_quiz->hide();
    m_lab->hide();
    m_animations->hide();
    m_selfReview->show();
    setTabState(SelfReviewTab, SELECTED);
    m_tabs[SelfReviewTab].target = SELECTED;
    for (const Tab t : {AnimationTab, QuizTab, LabTab}) {
        setTabState(t, NORMAL);
        m_tabs[t].target = NORMAL;
    }
    m_showAnimBtn = false;
    m_tabs[AnimationTab].button->hide();
    m_sumAnim->hide();
}

void Display::resetDisp()
{
    showStartTabs();
    m_selfReview->resetSr();
    m_quiz->resetQz();
    m_lab->resetLb();
    m_animations->resetAn();
    // Without this, activityOpen() would still count a summary from the entry just left.
    for (ResultSummary* summary : {m_sumQuiz, m_sumLab, m_sumAnim})
        summary->setCurShown(false);
}

void Display::showWarning()
{
    m_alertWarn->setData(WARNING_TITLE, WARNING_TEXT, true);
    // Without a shell the alert gets no parent, yet m_alertUp is set all the same.
    if (Shell* host = shell())
        m_alertWarn->setParentItem(host);
    m_alertUp = true;
}

void Display::removeWarning()
{
    m_alertUp = false;
    if (!m_alertWarn->parentItem())
        return;
    // Taking the parent away leaves the alert in the scene as a top-level item, so it has to be
    // removed from there too. removeItem() hands ownership back to the caller, which leaves
    // m_alertWarn as the sole owner.
    m_alertWarn->setParentItem(nullptr);
    if (QGraphicsScene* s = m_alertWarn->scene())
        s->removeItem(m_alertWarn.get());
}

} // namespace nav
