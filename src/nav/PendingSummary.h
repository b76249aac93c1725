#pragma once

#include "core/Common.h"

namespace nav {

// The result summary of an assessed activity as the tab host sees it, before the summary is
// built: whether it is the current content of its tab.
class PendingSummary : public Common
{
    Q_OBJECT

public:
    explicit PendingSummary(QGraphicsItem* parent = nullptr);

    bool curShown() const { return m_curShown; }
    void setCurShown(bool shown) { m_curShown = shown; }

private:
    bool m_curShown = false;
};

} // namespace nav
