/*
 * Keeps one program-wide set of factory functions for the tab host's views and summaries, starting
 * with standard() and replaced as a whole by install().
 */
#include "DisplayViews.h"

#include "nav/Activity.h"
#include "nav/Summary.h"

namespace nav {
namespace {

DisplayViews& installed()
{
    // Made on first use, so it is ready whatever the order of static initialisation.
    static DisplayViews views = DisplayViews::standard();
    return views;
}

Activity* emptyActivity(QGraphicsItem* parent)
{
    return new Activity(parent);
}

} // namespace

DisplayViews DisplayViews::standard()
{
    return {
        .selfReview = emptyActivity,
        .quiz = emptyActivity,
        .lab = emptyActivity,
        .animations = emptyActivity,
        .summary = [](QGraphicsItem* parent) { return new Summary(parent); },
    };
}

const DisplayViews& DisplayViews::current()
{
    return installed();
}

void DisplayViews::install(DisplayViews views)
{
    installed() = std::move(views);
}

} // namespace nav
