#pragma once

#include <QPointF>
#include <QRectF>
#include <QString>
#include <cstdint>

// A small seeded generator. Every picture, question list and layout draws from its own stream,
// keyed by a name, so that one item's output never depends on the order others are made in.
class Rng
{
public:
    explicit Rng(std::uint64_t seed)
        : m_state(seed)
    {}
    explicit Rng(const QString& key)
        : m_state(hash(key))
    {}

    std::uint64_t next()
    {
        std::uint64_t z = (m_state += 0x9E3779B97F4A7C15ull);
        z = (z ^ (z >> 30)) * 0xBF58476D1CE4E5B9ull;
        z = (z ^ (z >> 27)) * 0x94D049BB133111EBull;
        return z ^ (z >> 31);
    }
    // Uniform in [0, 1).
    double uniform() { return double(next() >> 11) * (1.0 / 9007199254740992.0); }
    double range(double low, double high) { return low + (high - low) * uniform(); }
    int below(int n) { return n <= 0 ? 0 : int(next() % std::uint64_t(n)); }
    bool chance(double p) { return uniform() < p; }
    // Two draws in a fixed order (the order of function arguments is not).
    QPointF in(const QRectF& box)
    {
        const double x = range(box.left(), box.right());
        return {x, range(box.top(), box.bottom())};
    }
    QPointF offset(double dx, double dy)
    {
        const double x = range(-dx, dx);
        return {x, range(-dy, dy)};
    }

    static std::uint64_t hash(const QString& key)
    {
        std::uint64_t h = 1469598103934665603ull;
        for (const QChar c : key) {
            h ^= c.unicode();
            h *= 1099511628211ull;
        }
        return h;
    }

private:
    std::uint64_t m_state;
};
