#include "WebPage.h"

#include "app/Osmira3.h"
#include "app/Platform.h"
#include "app/Settings.h"

#include <QGraphicsItem>
#include <QGraphicsScene>
#include <QUrl>

namespace nav::WebPage {

void open(const QGraphicsItem* from, const QString& settingKey)
{
    if (!from || !from->scene())
        return;
    const auto views = from->scene()->views();
    for (QGraphicsView* view : views) {
        if (auto* main = qobject_cast<Osmira3*>(view)) {
            const QUrl url(main->settings().value(settingKey), QUrl::StrictMode);
            main->platform().openUrl(url);
            return;
        }
    }
}

} // namespace nav::WebPage
