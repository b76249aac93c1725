#include "Display.h"

#include "app/Alert.h"
#include "app/Osmira3.h"
#include "assets/Asset.h"
#include "assets/AssetFactory.h"
#include "nav/Activity.h"
#include "nav/ArtworkStates.h"
#include "nav/DisplayViews.h"
#include "nav/Shell.h"
#include "nav/Summary.h"

#include <QGraphicsScene>

namespace nav {
namespace {

struct TabArtwork
{
    const char16_t* artwork;
    const char16_t* view;
    const char16_t* summary;
};

constexpr std::array<TabArtwork, 4> TABS = {{
    {u"srBtn", u"selfReview_mc", nullptr},
    {u"quizBtn", u"quiz_mc", u"sum_quiz"},
    {u"labBtn", u"lab_mc", u"sum_lab"},
    {u"animBtn", u"animations_mc", u"sum_anim"},
}};

constexpr std::array<Display::Tab, 3> ASSESSED = {Display::QuizTab, Display::LabTab,
                                                  Display::AnimationTab};

DisplayViews::MakeActivity maker(const DisplayViews& views, Display::Tab tab)
{
    switch (tab) {
    case Display::SelfReviewTab:
        return views.selfReview;
    case Display::QuizTab:
        return views.quiz;
    case Display::LabTab:
        return views.lab;
    case Display::AnimationTab:
        break;
    }
    return views.animations;
}

} // namespace

Display::Display(QGraphicsItem* parent)
    : Common(parent)
    , m_alertWarn(std::make_unique<Alert>())
{
    m_alertWarn->setObjectName(QStringLiteral("alertWarn"));
    m_alertWarn->setRetCallObj(this);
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
        const QString name = QString::fromUtf16(TABS[t].artwork);
        Asset* button = AssetFactory::create(name, this);
        button->setInteractive(true);
        button->setX(x);
        x += button->width() + TAB_GAP;
        connect(button, &Asset::pressed, this, [this, t] { onTabPress(Tab(t)); });
        m_slots[t].button = button;
    }
    const Asset* sr = m_slots[SelfReviewTab].button;
    m_background = AssetFactory::create(QStringLiteral("reviewBackground"), this);
    m_background->setPos(10, sr->height() - 3);
    m_background->setSize({Osmira3::DStageWidth - 5, Osmira3::DStageHeight - 125});
}

void Display::buildViews()
{
    const DisplayViews& views = DisplayViews::current();
    for (int t = SelfReviewTab; t <= AnimationTab; ++t) {
        Activity* view = maker(views, Tab(t))(this);
        view->setObjectName(QString::fromUtf16(TABS[t].view));
        view->setY(IMAGE_OFFSET_TOP);
        m_slots[t].view = view;
    }
    for (const Tab t : ASSESSED) {
        Summary* summary = views.summary(this);
        summary->setObjectName(QString::fromUtf16(TABS[t].summary));
        summary->setY(IMAGE_OFFSET_TOP);
        summary->hide();
        m_slots[t].summary = summary;
    }
}

void Display::reLoadDynamicComps(const LinkRecord& record, const std::optional<QDomDocument>& srXML,
                                 const std::optional<QDomDocument>& qzXML,
                                 const std::optional<QDomDocument>& labXML,
                                 const std::optional<QDomDocument>& animXML)
{
    m_record = record;
    m_slots[SelfReviewTab].view->reload(record, srXML.value_or(QDomDocument()));
    m_slots[QuizTab].view->reload(record, qzXML.value_or(QDomDocument()));
    m_slots[LabTab].view->reload(record, labXML.value_or(QDomDocument()));
    if (!animXML)
        return;
    m_showAnimBtn = true;
    m_slots[AnimationTab].button->show();
    m_slots[AnimationTab].view->reload(record, *animXML);
}

void Display::displayResize()
{
    m_slots[SelfReviewTab].view->resize();
    m_slots[QuizTab].view->resize();
    m_slots[LabTab].view->resize();
    if (m_showAnimBtn)
        m_slots[AnimationTab].view->resize();
    if (m_alertUp)
        m_alertWarn->resizeArt();
}

bool Display::isQuizOrLabActive() const
{
    return m_slots[QuizTab].chosen || m_slots[LabTab].chosen;
}

bool Display::IfQuizOpen()
{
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
    return ArtworkStates::current(m_slots[tab].button, 2);
}

void Display::setTabState(Tab tab, int state)
{
    ArtworkStates::show(m_slots[tab].button, state, 2);
}

void Display::onTabPress(Tab tab)
{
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
    for (int t = SelfReviewTab; t <= AnimationTab; ++t) {
        m_slots[t].chosen = t == tab;
        m_slots[t].target = t == tab ? SELECTED : NORMAL;
    }
}

bool Display::isShown(const QGraphicsItem* view) const
{
    // The view's own flag: it stays set while the whole tab host is hidden behind another page.
    return view->isVisibleTo(this);
}

bool Display::activityOpen() const
{
    for (const Tab t : ASSESSED) {
        const TabSlot& slot = m_slots[t];
        if (slot.summary->curShown() || isShown(slot.view))
            return true;
    }
    return false;
}

void Display::switchTab()
{
    TabSlot& sr = m_slots[SelfReviewTab];
    sr.view->setVisible(sr.chosen);
    if (sr.chosen)
        sr.view->resetGalleryButtons();
    setTabState(SelfReviewTab, sr.target);
    showChoice(m_slots[QuizTab]);
    setTabState(QuizTab, m_slots[QuizTab].target);
    showChoice(m_slots[LabTab]);
    setTabState(LabTab, m_slots[LabTab].target);
    if (m_showAnimBtn) {
        showChoice(m_slots[AnimationTab]);
        setTabState(AnimationTab, m_slots[AnimationTab].target);
    }
    displayResize();
}

void Display::showChoice(TabSlot& slot)
{
    if (slot.summary->curShown())
        slot.summary->setVisible(slot.chosen);
    else
        slot.view->setVisible(slot.chosen);
}

void Display::closeAlertBox(bool confirmed)
{
    removeWarning();
    if (m_shellLink) {
        m_shellLink = false;
        if (confirmed && Osmira3::shellObject)
            Osmira3::shellObject->goToHome();
        return;
    }
    if (!confirmed) {
        for (const Tab t : ASSESSED) {
            if (m_slots[t].summary->curShown())
                m_slots[t].summary->show();
        }
        return;
    }
    for (const Tab t : ASSESSED) {
        TabSlot& slot = m_slots[t];
        if (slot.summary->curShown() || isShown(slot.view)) {
            slot.view->backFromSummary(true);
            replaceSummary(slot);
        }
    }
    switchTab();
}

void Display::replaceSummary(TabSlot& slot)
{
    std::unique_ptr<Summary> discarded(slot.summary);
    Summary* fresh = DisplayViews::current().summary(this);
    fresh->setObjectName(discarded->objectName());
    fresh->hide();
    const Asset* sr = m_slots[SelfReviewTab].button;
    fresh->setY(sr->y() + sr->height() + 15);
    fresh->stackBefore(discarded.get());
    slot.summary = fresh;
}

void Display::showSrPanelToOne()
{
    setTabState(SelfReviewTab, NORMAL);
    recordChoice(SelfReviewTab);
    if (activityOpen())
        showWarning();
    else
        switchTab();
    m_slots[SelfReviewTab].view->fromSummary();
}

void Display::killLeaderLines()
{
    m_slots[SelfReviewTab].view->killLeaderLines();
}

void Display::showStartTabs()
{
    for (const Tab t : ASSESSED) {
        m_slots[t].chosen = false;
        m_slots[t].view->hide();
    }
    m_slots[SelfReviewTab].chosen = true;
    m_slots[SelfReviewTab].view->show();
    setTabState(SelfReviewTab, SELECTED);
    m_slots[SelfReviewTab].target = SELECTED;
    for (const Tab t : {AnimationTab, QuizTab, LabTab}) {
        setTabState(t, NORMAL);
        m_slots[t].target = NORMAL;
    }
    m_showAnimBtn = false;
    m_slots[AnimationTab].button->hide();
    m_slots[AnimationTab].summary->hide();
}

void Display::resetDisp()
{
    showStartTabs();
    for (int t = SelfReviewTab; t <= AnimationTab; ++t)
        m_slots[t].view->reset();
    for (const Tab t : ASSESSED)
        m_slots[t].summary->setCurShown(false);
}

void Display::showWarning()
{
    m_alertWarn->setData(WARNING_TITLE, WARNING_TEXT, true);
    if (Shell* shell = Osmira3::shellObject)
        m_alertWarn->setParentItem(shell);
    m_alertUp = true;
}

void Display::removeWarning()
{
    m_alertUp = false;
    if (!m_alertWarn->parentItem())
        return;
    m_alertWarn->setParentItem(nullptr);
    if (QGraphicsScene* s = m_alertWarn->scene())
        s->removeItem(m_alertWarn.get());
}

} // namespace nav
