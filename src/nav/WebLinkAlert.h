#pragma once

#include "core/Alert.h"
#include "core/AlertOwner.h"

#include <QUrl>

namespace nav {

// Tells the student that a web page could not be opened, with its address to open by hand. It
// owns itself: its button drops it.
class WebLinkAlert : public Alert, public AlertOwner
{
    Q_OBJECT

public:
    static inline const QString TITLE = QStringLiteral("Page not opened");
    static inline const QString TEXT = QStringLiteral(
        "<p>No web browser could be found to open this page. You can open it yourself at:</p>"
        "<p><b>%1</b></p>");
    static constexpr qreal Z = 2000;

    explicit WebLinkAlert(const QUrl& address);

    void closeAlertBox(bool confirmed) override;
};

} // namespace nav
