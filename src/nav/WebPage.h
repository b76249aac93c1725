#pragma once

#include <QString>

class QGraphicsItem;

namespace nav::WebPage {

// Opens in the system's browser the page that the setting key names, for a view on the stage.
// Only http and https addresses are opened; one that no browser opens is shown in an alert.
void open(const QGraphicsItem* from, const QString& settingKey);

} // namespace nav::WebPage
