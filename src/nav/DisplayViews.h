#pragma once

#include <functional>

class QGraphicsItem;

namespace nav {

class Activity;
class Summary;

// How the tab host makes its activity views and result summaries. Each activity plugs in here;
// tests install their own.
struct DisplayViews
{
    using MakeActivity = std::function<Activity*(QGraphicsItem* parent)>;
    using MakeSummary = std::function<Summary*(QGraphicsItem* parent)>;

    MakeActivity selfReview;
    MakeActivity quiz;
    MakeActivity lab;
    MakeActivity animations;
    MakeSummary summary;

    // The views of the application.
    static DisplayViews standard();
    // What tab hosts built from now on use.
    static const DisplayViews& current();
    static void install(DisplayViews views);
};

} // namespace nav
