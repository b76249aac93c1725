#include "ThreeDAnimation.h"

ThreeDAnimation::ThreeDAnimation(QGraphicsItem* parent)
    : Common(parent)
{}

void ThreeDAnimation::resize3D() {}
