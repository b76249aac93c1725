#pragma once

#include <QPainterPath>
#include <QRect>
#include <cstdint>
#include <vector>

// Per-pixel building blocks of the painters: float planes, the coverage of a shape, distances
// from a shape's edge, blurs and noise. Only +, -, *, / and sqrt are used, which every x86-64
// machine computes to the same bits.
namespace Raster {

// A float image of a rectangle of the picture.
struct Plane
{
    QRect rect; // in picture pixels
    std::vector<float> v;

    Plane() = default;
    explicit Plane(const QRect& r, float fill = 0)
        : rect(r)
        , v(size_t(r.width()) * size_t(r.height()), fill)
    {}
    int width() const { return rect.width(); }
    int height() const { return rect.height(); }
    // x, y in the plane's own pixels.
    float& at(int x, int y) { return v[size_t(y) * size_t(rect.width()) + size_t(x)]; }
    float at(int x, int y) const { return v[size_t(y) * size_t(rect.width()) + size_t(x)]; }
    // Picture coordinates; 0 outside.
    float get(int px, int py) const
    {
        const int x = px - rect.x(), y = py - rect.y();
        if (x < 0 || y < 0 || x >= rect.width() || y >= rect.height())
            return 0;
        return at(x, y);
    }
    // Bilinear, picture coordinates, clamped at the border.
    float sample(double px, double py) const;
};

// Antialiased coverage (0..1) of the filled path over the rectangle.
Plane coverage(const QPainterPath& path, const QRect& rect);

// For every pixel, the distance in pixels to the nearest pixel whose coverage is below one
// half: 0 outside the shape, growing towards its middle.
Plane insideDistance(const Plane& cover);

// Three running-box passes in each direction: close to a Gaussian of sigma about radius.
void blur(Plane& plane, int radius);

// Smooth noise in [0, 1) that repeats every 256 units in x and y: the sum of six octaves of
// value noise, the coarsest with 8 cells across the tile.
float fbm(double x, double y);
// The same kind of noise from another seed, independent of fbm.
float fbm2(double x, double y);

// Cellular noise with cells of unit size: the distances to the nearest and second nearest
// feature point, and a number in [0, 1) that names the nearest point's cell.
struct Cell
{
    double f1;
    double f2;
    double id;
    double cx; // the nearest feature point
    double cy;
};
Cell cellular(double x, double y, std::uint64_t seed);

// A hash of three integers into [0, 1).
double hash01(std::uint64_t seed, std::int64_t a, std::int64_t b);

inline float clamp01(float v)
{
    return v < 0 ? 0 : (v > 1 ? 1 : v);
}

inline float smooth(float e0, float e1, float x)
{
    const float t = clamp01((x - e0) / (e1 - e0));
    return t * t * (3 - 2 * t);
}

inline float mixf(float a, float b, float t)
{
    return a + (b - a) * t;
}

} // namespace Raster
