#pragma once

#include <cmath>

// Trigonometry from plain arithmetic. The C library picks CPU-specific versions of sin and cos
// whose last bits can differ between machines; pictures must come out the same everywhere.
namespace DetMath {

inline constexpr double pi = 3.14159265358979323846;

inline double sinReduced(double x)
{
    const double x2 = x * x;
    return x * (1 - x2 / 6 *
                        (1 - x2 / 20 *
                                 (1 - x2 / 42 * (1 - x2 / 72 * (1 - x2 / 110 * (1 - x2 / 156))))));
}

inline double cosReduced(double x)
{
    const double x2 = x * x;
    return 1 -
           x2 / 2 * (1 - x2 / 12 * (1 - x2 / 30 * (1 - x2 / 56 * (1 - x2 / 90 * (1 - x2 / 132)))));
}

inline double sin(double x)
{
    const double quarter = pi / 2;
    const double k = std::floor(x / quarter + 0.5);
    const double r = x - k * quarter;
    switch (static_cast<long long>(k) & 3) {
    case 0:
        return sinReduced(r);
    case 1:
        return cosReduced(r);
    case 2:
        return -sinReduced(r);
    default:
        return -cosReduced(r);
    }
}

inline double cos(double x)
{
    return sin(x + pi / 2);
}

inline double radians(double degrees)
{
    return degrees * pi / 180;
}

inline double clamp01(double v)
{
    return v < 0 ? 0 : (v > 1 ? 1 : v);
}

inline double smoothstep(double edge0, double edge1, double x)
{
    const double t = clamp01((x - edge0) / (edge1 - edge0));
    return t * t * (3 - 2 * t);
}

inline double powInt(double base, int exponent)
{
    double result = 1;
    for (int i = 0; i < exponent; ++i)
        result *= base;
    return result;
}

} // namespace DetMath
