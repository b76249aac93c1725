/*
 * Fills an alert with the escaped address and makes it its own owner.
 */
#include "WebLinkAlert.h"

namespace nav {

WebLinkAlert::WebLinkAlert(const QUrl& address)
{
    setObjectName(QStringLiteral("webLinkAlert_mc"));
    setZValue(Z);
    setRetCallObj(this);
    setData(TITLE, TEXT.arg(address.toDisplayString().toHtmlEscaped()), false, true);
}

void WebLinkAlert::closeAlertBox(bool)
{
    hide();
    // Deferred, because the alert may still be handling the press.
    deleteLater();
}

} // namespace nav
