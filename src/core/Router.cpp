/*
 * Keeps the most recently constructed router as the target of the static route().
 */
#include "Router.h"

Router::Router()
{
    s_current = this;
}

Router::~Router()
{
    // A later router may have taken over, and its registration must outlive this one.
    if (s_current == this)
        s_current = nullptr;
}

void Router::route(const QString& command, const QVariant& argument)
{
    if (s_current)
        s_current->homeHandler(command, argument);
}
