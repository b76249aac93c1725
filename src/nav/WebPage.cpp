/*
 * Looks up an address in the settings, hands http and https ones to the platform, and adds an
 * alert to the item's scene when opening fails.
 */
#include "WebPage.h"

#include "core/Platform.h"
#include "core/Settings.h"
#include "core/Stage.h"
#include "nav/WebLinkAlert.h"

#include <QGraphicsItem>
#include <QGraphicsScene>
#include <QUrl>

namespace nav::WebPage {

void open(const QGraphicsItem* from, const QString& settingKey)
{
    Platform* platform = Stage::platform();
    Settings* settings = Stage::settings();
    if (!from || !from->scene() || !platform || !settings)
        return;
    const QUrl address(settings->value(settingKey), QUrl::StrictMode);
    const bool web =
        address.isValid() && (address.scheme() == u"https" || address.scheme() == u"http");
    // An unusable address ends here silently; only a failed opening reaches the alert.
    if (!web || platform->openUrl(address))
        return;
    from->scene()->addItem(new WebLinkAlert(address));
}

} // namespace nav::WebPage
