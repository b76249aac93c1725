#pragma once

#include <QImage>
#include <QString>

// The frames of a muscle animation: two bone segments meeting at a joint and the muscle
// between them shortening and thickening as it moves the joint, then relaxing again.
class AnimationFrames
{
public:
    static constexpr int width = 320;
    static constexpr int height = 240;
    static constexpr int rate = 15;
    static constexpr int count = 45;

    explicit AnimationFrames(const QString& id);
    QImage frame(int index) const;

private:
    double m_start;
    double m_sweep;
    double m_muscleSide;
    double m_upperAngle;
    int m_hue;
};
