#include "OsmiraImageScroller.h"

OsmiraImageScroller::OsmiraImageScroller(QGraphicsItem* parent)
    : QGraphicsObject(parent)
{}
