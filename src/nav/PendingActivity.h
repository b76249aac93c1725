#pragma once

#include "core/Common.h"
#include "core/LinkRecord.h"

#include <QDomDocument>

namespace nav {

// The view under a tab whose activity is not built yet. It answers the tab host's calls the way
// an activity does, as far as the tab host can tell: it keeps the entry handed to it, starts on
// it, starts afresh when asked, and forgets it on reset.
class PendingActivity : public Common
{
    Q_OBJECT

public:
    explicit PendingActivity(QGraphicsItem* parent = nullptr);

    void reload(const LinkRecord& params, const QDomDocument& xml);
    void reset();
    void resize();
    void backFromSummary(bool repeat);

    const LinkRecord& params() const { return m_params; }
    const QDomDocument& xml() const { return m_xml; }
    // How often it started on the entry it holds.
    int starts() const { return m_starts; }

private:
    LinkRecord m_params;
    QDomDocument m_xml;
    int m_starts = 0;
};

} // namespace nav
