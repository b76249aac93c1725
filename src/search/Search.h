#pragma once

#include "core/Common.h"

// The search results page; a fresh one is made for every search.
class Search : public Common
{
    Q_OBJECT

public:
    explicit Search(QGraphicsItem* parent = nullptr);

    void resize();
};
