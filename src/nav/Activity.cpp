/*
 * Gives each virtual call an empty body, so a plain Activity is usable and subclasses override
 * only what they need.
 */
#include "Activity.h"

namespace nav {

Activity::Activity(QGraphicsItem* parent)
    : Common(parent)
{}

void Activity::reload(const LinkRecord&, const QDomDocument&) {}

void Activity::reset() {}

void Activity::resize() {}

void Activity::backFromSummary(bool) {}

void Activity::resetGalleryButtons() {}

void Activity::fromSummary() {}

void Activity::killLeaderLines() {}

} // namespace nav
