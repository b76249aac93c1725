#include "RotationRenderer.h"

#include "DetMath.h"
#include "Noise.h"
#include "Rng.h"

#include <algorithm>
#include <cmath>
#include <vector>

namespace {

using Vec = BoneSolid::Vec;

// The turn about the long axis and the tilt towards the viewer, as both directions of the
// change between camera and object coordinates.
struct View
{
    double cy, sy, ce, se;

    Vec toObject(const Vec& v) const
    {
        const Vec tilted{v.x, v.y * ce + v.z * se, -v.y * se + v.z * ce};
        return {tilted.x * cy - tilted.z * sy, tilted.y, tilted.x * sy + tilted.z * cy};
    }
    Vec toCamera(const Vec& v) const
    {
        const Vec turned{v.x * cy + v.z * sy, v.y, -v.x * sy + v.z * cy};
        return {turned.x, turned.y * ce - turned.z * se, turned.y * se + turned.z * ce};
    }
};

struct Box
{
    double x0, y0, x1, y1;
};

} // namespace

RotationRenderer::RotationRenderer(const QString& shape, double variation, const QString& seed)
    : m_bone(shape, variation)
    , m_seed(Rng::hash(seed))
{}

QImage RotationRenderer::render(double yaw, double elevation) const
{
    const View view{DetMath::cos(DetMath::radians(yaw)), DetMath::sin(DetMath::radians(yaw)),
                    DetMath::cos(DetMath::radians(elevation)),
                    DetMath::sin(DetMath::radians(elevation))};
    const double ll = 1 / std::sqrt(0.45 * 0.45 + 0.55 * 0.55 + 0.7 * 0.7);
    const Vec light = view.toObject(Vec{-0.45 * ll, 0.55 * ll, 0.7 * ll});
    const Vec eye = view.toObject(Vec{0, 0, 1});
    const Vec dir = view.toObject(Vec{0, 0, -1});
    const Vec half = (light + eye) * (1 / std::sqrt((light + eye).dot(light + eye)));
    const Noise texture(m_seed);
    const int n = frameSize;
    const double scale = 2.05 / n;

    // Screen rectangles of the parts, so that each ray is tried only on parts it can meet.
    QList<Box> boxes;
    for (const BoneSolid::Part& part : m_bone.parts()) {
        const Vec a = view.toCamera(part.a);
        const Vec b = view.toCamera(part.b);
        boxes.append({std::min(a.x, b.x) - part.r, std::min(a.y, b.y) - part.r,
                      std::max(a.x, b.x) + part.r, std::max(a.y, b.y) + part.r});
    }
    const auto sample = [&](double x, double y, bool& hit) {
        unsigned mask = 0;
        for (int i = 0; i < boxes.size(); ++i) {
            const Box& b = boxes.at(i);
            if (x >= b.x0 && x <= b.x1 && y >= b.y0 && y <= b.y1)
                mask |= 1u << i;
        }
        double t = 0;
        Vec normal;
        hit = mask && m_bone.hit(view.toObject(Vec{x, y, 3}), dir, mask, t, normal);
        if (!hit) {
            const double bg = 246 - 30 * (x * x + y * y) * 0.18;
            return Vec{bg, bg, bg + 2};
        }
        const Vec p = view.toObject(Vec{x, y, 3}) + dir * t;
        const double diffuse = std::max(0.0, normal.dot(light));
        const double spec = DetMath::powInt(std::max(0.0, normal.dot(half)), 24);
        const double rim = DetMath::powInt(1 - std::max(0.0, normal.dot(eye)), 3);
        const double mottle = texture.fractal(p.x * 9 + p.z * 7, p.y * 9, 3);
        const double ends = 1 - 0.12 * DetMath::smoothstep(0.55, 0.9, std::abs(p.y));
        const double shade = (0.28 + 0.72 * diffuse) * (0.86 + 0.22 * mottle) * ends - 0.1 * rim;
        return Vec{255 * 0.9 * shade + 70 * spec, 255 * 0.83 * shade + 66 * spec,
                   255 * 0.68 * shade + 58 * spec};
    };
    const auto at = [&](double px, double py) {
        return Vec{(px - n / 2.0) * scale, (n / 2.0 - py) * scale};
    };

    // One sample per pixel, then four where the outline passes, for smooth edges.
    std::vector<Vec> colour(size_t(n) * n);
    std::vector<char> hits(size_t(n) * n);
    for (int py = 0; py < n; ++py) {
        for (int px = 0; px < n; ++px) {
            bool hit = false;
            const Vec c = at(px + 0.5, py + 0.5);
            colour[size_t(py) * n + px] = sample(c.x, c.y, hit);
            hits[size_t(py) * n + px] = hit;
        }
    }
    QImage img(n, n, QImage::Format_RGB32);
    const auto ch = [](double v) { return std::clamp(int(v + 0.5), 0, 255); };
    for (int py = 0; py < n; ++py) {
        auto* line = reinterpret_cast<QRgb*>(img.scanLine(py));
        for (int px = 0; px < n; ++px) {
            const char h = hits[size_t(py) * n + px];
            bool edge = false;
            for (const auto& [dx, dy] : {std::pair{-1, 0}, {1, 0}, {0, -1}, {0, 1}}) {
                const int qx = px + dx, qy = py + dy;
                if (qx >= 0 && qy >= 0 && qx < n && qy < n && hits[size_t(qy) * n + qx] != h)
                    edge = true;
            }
            Vec c = colour[size_t(py) * n + px];
            if (edge) {
                c = Vec{};
                for (int s = 0; s < 4; ++s) {
                    bool hit = false;
                    const Vec q = at(px + 0.25 + 0.5 * (s & 1), py + 0.25 + 0.5 * (s >> 1));
                    c = c + sample(q.x, q.y, hit) * 0.25;
                }
            }
            line[px] = qRgb(ch(c.x), ch(c.y), ch(c.z));
        }
    }
    return img;
}
