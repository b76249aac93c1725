#include "WebPage.h"

#include "core/Platform.h"
#include "core/Settings.h"
#include "core/Stage.h"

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
    platform->openUrl(QUrl(settings->value(settingKey), QUrl::StrictMode));
}

} // namespace nav::WebPage
