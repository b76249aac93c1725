/*
 * Constructs the summary on its Common base and adds nothing further.
 */
#include "Summary.h"

namespace nav {

Summary::Summary(QGraphicsItem* parent)
    : Common(parent)
{}

} // namespace nav
