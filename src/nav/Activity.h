#pragma once

#include "app/Common.h"
#include "app/LinkRecord.h"

#include <QDomDocument>

namespace nav {

// An activity view as the tab host drives it: Self Review, Quiz, Lab Practical or the animation
// quiz. Each activity overrides the calls it answers. The base itself is an empty view that
// ignores every call; the tab host holds one under a tab whose activity is not built yet.
class Activity : public Common
{
    Q_OBJECT

public:
    explicit Activity(QGraphicsItem* parent = nullptr);

    // reloadSr, reloadQz, reloadLb, reloadAn: a new entry's data file (null when none came).
    virtual void reload(const LinkRecord& params, const QDomDocument& xml);
    // resetSr, resetQz, resetLb, resetAn.
    virtual void reset();
    // resizeSr, resizeQz, resizeLb, resizeAnim.
    virtual void resize();
    // Assessed activities: start afresh, with new questions when repeat is set, and hide the
    // result summary.
    virtual void backFromSummary(bool repeat);
    // Self Review: its tab has become the active one.
    virtual void resetGalleryButtons();
    // Self Review: back to the first image after a result summary.
    virtual void fromSummary();
    // Self Review: remove the leader lines drawn outside the view.
    virtual void killLeaderLines();
};

} // namespace nav
