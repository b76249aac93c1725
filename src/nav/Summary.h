#pragma once

#include "app/Common.h"

namespace nav {

// A result summary as the tab host sees it: whether it is the current content of its tab.
// The summary of the assessed activities derives from it.
class Summary : public Common
{
    Q_OBJECT

public:
    explicit Summary(QGraphicsItem* parent = nullptr);

    bool curShown() const { return m_curShown; }
    void setCurShown(bool shown) { m_curShown = shown; }

private:
    bool m_curShown = false;
};

} // namespace nav
