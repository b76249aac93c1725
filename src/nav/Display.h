#pragma once

#include "app/Common.h"
#include "app/LinkRecord.h"

#include <QDomDocument>
#include <optional>

namespace nav {

// The tab host: the activities of an opened entry behind their tab buttons. It lives in a
// namespace because X11, which Qt's application headers include, declares a global Display.
class Display : public Common
{
    Q_OBJECT

public:
    explicit Display(QGraphicsItem* parent = nullptr);

    void reLoadDynamicComps(const LinkRecord& record, const std::optional<QDomDocument>& srXML,
                            const std::optional<QDomDocument>& qzXML,
                            const std::optional<QDomDocument>& labXML,
                            const std::optional<QDomDocument>& animXML);
    void resetDisp();
    void displayResize();

    const LinkRecord& record() const { return m_record; }
    bool hasAnimationQuiz() const { return m_animXML.has_value(); }

private:
    LinkRecord m_record;
    std::optional<QDomDocument> m_srXML;
    std::optional<QDomDocument> m_qzXML;
    std::optional<QDomDocument> m_labXML;
    std::optional<QDomDocument> m_animXML;
};

} // namespace nav
