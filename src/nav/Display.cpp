#include "Display.h"

namespace nav {

Display::Display(QGraphicsItem* parent)
    : Common(parent)
{}

void Display::reLoadDynamicComps(const LinkRecord& record, const std::optional<QDomDocument>& srXML,
                                 const std::optional<QDomDocument>& qzXML,
                                 const std::optional<QDomDocument>& labXML,
                                 const std::optional<QDomDocument>& animXML)
{
    m_record = record;
    m_srXML = srXML;
    m_qzXML = qzXML;
    m_labXML = labXML;
    m_animXML = animXML;
}

void Display::resetDisp()
{
    m_srXML.reset();
    m_qzXML.reset();
    m_labXML.reset();
    m_animXML.reset();
}

void Display::displayResize() {}

} // namespace nav
