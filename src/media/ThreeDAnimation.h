#pragma once

#include "core/Common.h"

// The 3D Animations page: the animation index and its player.
class ThreeDAnimation : public Common
{
    Q_OBJECT

public:
    explicit ThreeDAnimation(QGraphicsItem* parent = nullptr);

    void resize3D();
};
