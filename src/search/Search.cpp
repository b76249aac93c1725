#include "Search.h"

Search::Search(QGraphicsItem* parent)
    : Common(parent)
{}

void Search::resize() {}
