/*
 * Creates the summary as a plain item, not yet marked shown.
 */
#include "PendingSummary.h"

namespace nav {

PendingSummary::PendingSummary(QGraphicsItem* parent)
    : Common(parent)
{}

} // namespace nav
