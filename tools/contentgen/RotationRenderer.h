#pragma once

#include "BoneSolid.h"

#include <QImage>

// One view of a bone turned about its long axis and seen from a height, lit and shaded in
// software, on a light backdrop.
class RotationRenderer
{
public:
    static constexpr int frameSize = 500;

    RotationRenderer(const QString& shape, double variation, const QString& seed);
    // yaw: degrees about the long axis; elevation: degrees above the horizon.
    QImage render(double yaw, double elevation) const;

private:
    BoneSolid m_bone;
    quint64 m_seed;
};
