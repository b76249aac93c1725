/*
 * Blends hashed values from the four lattice points around a position, and layers such blends at
 * rising frequency; results depend only on seed, coordinates and octave count.
 */
#include "Noise.h"

#include "Raster.h"

#include <cmath>

double Noise::lattice(std::int64_t x, std::int64_t y) const
{
    return Raster::hash01(m_seed, x, y);
}

double Noise::at(double x, double y) const
{
    // Floor, unlike truncation, keeps cells uniform below zero: x = -0.25 falls in cell -1 with tx
    // = 0.75.
    const double fx = std::floor(x);
    const double fy = std::floor(y);
    const auto ix = std::int64_t(fx);
    const auto iy = std::int64_t(fy);
    const double tx = x - fx;
    const double ty = y - fy;
    // Zero slope at both ends hides the joins between cells.
    const double sx = tx * tx * (3 - 2 * tx);
    const double sy = ty * ty * (3 - 2 * ty);
    const double a = lattice(ix, iy);
    const double b = lattice(ix + 1, iy);
    const double c = lattice(ix, iy + 1);
    const double d = lattice(ix + 1, iy + 1);
    return (a + (b - a) * sx) * (1 - sy) + (c + (d - c) * sx) * sy;
}

double Noise::fractal(double x, double y, int octaves) const
{
    double sum = 0;
    double weight = 0.5;
    double total = 0;
    for (int i = 0; i < octaves; ++i) {
        sum += weight * at(x, y);
        total += weight;
        x *= 2.03;
        y *= 2.03;
        weight *= 0.5;
    }
    return sum / total * 0.999999;
}
