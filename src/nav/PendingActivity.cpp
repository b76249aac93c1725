#include "PendingActivity.h"

namespace nav {

PendingActivity::PendingActivity(QGraphicsItem* parent)
    : Common(parent)
{}

void PendingActivity::reload(const LinkRecord& params, const QDomDocument& xml)
{
    m_params = params;
    m_xml = xml;
    m_starts = 1;
}

void PendingActivity::reset()
{
    m_params = {};
    m_xml = {};
    m_starts = 0;
}

// Nothing is drawn yet, so nothing follows the stage size.
void PendingActivity::resize() {}

void PendingActivity::backFromSummary(bool repeat)
{
    if (repeat && !m_xml.isNull())
        ++m_starts;
}

} // namespace nav
