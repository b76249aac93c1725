#pragma once

#include <cstdint>

// Value noise on an integer lattice, smooth between lattice points; a fixed function of its
// seed and position.
class Noise
{
public:
    explicit Noise(std::uint64_t seed)
        : m_seed(seed)
    {}

    // In [0, 1).
    double lattice(std::int64_t x, std::int64_t y) const;
    double at(double x, double y) const;
    // Sum of octaves, each twice as fine and half as strong; in [0, 1).
    double fractal(double x, double y, int octaves) const;

private:
    std::uint64_t m_seed;
};
