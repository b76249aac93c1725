#pragma once

#include <QString>

class QGraphicsItem;

namespace nav::WebPage {

// Opens in the system's browser the page that the setting key names, for a view on the stage.
// Only http and https addresses are opened; nothing is reported back.
void open(const QGraphicsItem* from, const QString& settingKey);

} // namespace nav::WebPage
