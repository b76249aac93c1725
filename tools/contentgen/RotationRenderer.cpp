/*
 * Renders a bone by casting parallel rays, one per pixel, into a solid made of parts. The first
 * pass records where each ray hits, the normals are then blurred across the picture, and a second
 * pass shades hits and backdrop, with extra rays along the outline. Lights and rays are set up
 * relative to the viewer and turned into object coordinates, where hits and shading are worked
 * out. Thus the light stays put while the surface pattern turns with the bone.
 */
#include "RotationRenderer.h"

#include "DetMath.h"
#include "Raster.h"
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

    // Undoes toCamera: the tilt is taken back first, then the turn. Swapping the two steps would
    // break the round trip.
    Vec toObject(const Vec& v) const
    {
        const Vec tilted{v.x, v.y * ce + v.z * se, -v.y * se + v.z * ce};
        return {tilted.x * cy - tilted.z * sy, tilted.y, tilted.x * sy + tilted.z * cy};
    }
    // Turns about y, then tilts about x. With a positive elevation the top of the bone leans
    // towards the viewer, who looks from +z, so it is seen from above.
    Vec toCamera(const Vec& v) const
    {
        const Vec turned{v.x * cy + v.z * sy, v.y, -v.x * sy + v.z * cy};
        return {turned.x, turned.y * ce - turned.z * se, turned.y * se + turned.z * ce};
    }
};

// A rectangle in camera x and y, in the bone's units.
struct Box
{
    double x0, y0, x1, y1;
};

Vec unit(const Vec& v)
{
    const double l = std::sqrt(v.dot(v));
    // A vector of no length has no direction; a fixed one avoids dividing by zero.
    return l > 0 ? v * (1 / l) : Vec{0, 0, 1};
}

} // namespace

RotationRenderer::RotationRenderer(const QString& shape, double variation, const QString& seed)
    : m_bone(shape, variation)
    , m_seed(Rng::hash(seed))
{}

// Both angles are in degrees.
QImage RotationRenderer::render(double yaw, double elevation) const
{
    const View view{DetMath::cos(DetMath::radians(yaw)), DetMath::sin(DetMath::radians(yaw)),
                    DetMath::cos(DetMath::radians(elevation)),
                    DetMath::sin(DetMath::radians(elevation))};
    // Studio light from the upper left and in front; a weaker fill from the right.
    const Vec key = view.toObject(unit(Vec{-0.45, 0.55, 0.7}));
    const Vec fill = view.toObject(unit(Vec{0.7, -0.1, 0.5}));
    const Vec eye = view.toObject(Vec{0, 0, 1});
    const Vec dir = view.toObject(Vec{0, 0, -1});
    // Halfway between light and eye: the highlight is strongest where the normal points this way.
    const Vec half = unit(key + eye);
    // Shifts the noise so that bones with different seeds get different markings.
    const double offset = double(m_seed % 997);
    const int n = frameSize;
    // The picture spans 2.05 units, from -1.025 to 1.025 on each axis.
    const double scale = 2.05 / n;

    // Screen boxes of the parts, so that each ray is tried only on parts it can meet.
    QList<Box> boxes;
    for (const BoneSolid::Part& part : m_bone.parts()) {
        const Vec c = view.toCamera(part.centre);
        // reach is taken as a radius, so the box holds from whichever side the part is seen.
        boxes.append({c.x - part.reach, c.y - part.reach, c.x + part.reach, c.y + part.reach});
    }
    struct Hit
    {
        bool hit = false;
        Vec p;
        Vec n;
    };
    // Rays are parallel, starting at z = 3 before the bone and running along -z, so there is no
    // perspective.
    const auto trace = [&](double x, double y) {
        unsigned mask = 0;
        for (int i = 0; i < boxes.size(); ++i) {
            const Box& b = boxes.at(i);
            if (x >= b.x0 && x <= b.x1 && y >= b.y0 && y <= b.y1)
                mask |= 1u << i;
        }
        Hit h;
        double t = 0;
        const Vec origin = view.toObject(Vec{x, y, 3});
        // With no box under the ray the mask is 0 and the solid is not tested at all.
        h.hit = mask && m_bone.hit(origin, dir, mask, t, h.n);
        if (h.hit)
            h.p = origin + dir * t;
        return h;
    };
    const auto at = [&](double px, double py) {
        // Pixel rows run downwards but y runs upwards, hence the swapped difference.
        return Vec{(px - n / 2.0) * scale, (n / 2.0 - py) * scale};
    };

    // One ray per pixel; the normals are then averaged over a few pixels, which rounds off
    // the creases where the parts of the bone meet.
    const QRect all(0, 0, n, n);
    std::vector<Hit> hits(size_t(n) * n);
    Raster::Plane weight(all), nx(all), ny(all), nz(all);
    for (int py = 0; py < n; ++py) {
        for (int px = 0; px < n; ++px) {
            const Vec c = at(px + 0.5, py + 0.5);
            const Hit h = trace(c.x, c.y);
            hits[size_t(py) * n + px] = h;
            if (h.hit) {
                weight.at(px, py) = 1;
                nx.at(px, py) = float(h.n.x);
                ny.at(px, py) = float(h.n.y);
                nz.at(px, py) = float(h.n.z);
            }
        }
    }
    // The weight is blurred just like the normals, so it tells how much bone lies round each
    // pixel.
    for (Raster::Plane* plane : {&weight, &nx, &ny, &nz})
        Raster::blur(*plane, 3);

    const auto shade = [&](const Hit& h, const Vec& normal) {
        const Vec& p = h.p;
        // The noise is sampled at the object point, so the markings stay fixed to the bone from
        // frame to frame. Larger factors give finer detail: stain is the broadest, pits the
        // finest.
        const double mottle = Raster::fbm(p.x * 60 + p.z * 45 + offset, p.y * 60);
        const double pits = Raster::fbm2(p.x * 400 + p.z * 310 + offset, p.y * 400 - p.z * 120);
        const double stain = Raster::fbm2(p.x * 20 + offset, p.y * 24 + p.z * 20);
        // A fine bump from the pits, into the normal.
        const Vec bumped =
            unit(normal + Vec{(pits - 0.5) * 0.25, (mottle - 0.5) * 0.12, (pits - 0.5) * 0.25});
        // Lets the key light reach a little past the edge of its shadow: a dot product of 0 still
        // gives 0.13, and light ends at -0.15.
        const double diffuse = std::max(0.0, (bumped.dot(key) + 0.15) / 1.15);
        const double soft = std::max(0.0, bumped.dot(fill)) * 0.25;
        const double specular = DetMath::powInt(std::max(0.0, bumped.dot(half)), 20);
        // Near 0 where the surface faces the viewer and 1 at the silhouette, where it is
        // subtracted to darken the outline.
        const double rim = DetMath::powInt(1 - std::max(0.0, bumped.dot(eye)), 3);
        const double ends = 1 - 0.1 * DetMath::smoothstep(0.6, 0.92, std::abs(p.y));
        const double tone = (0.86 + 0.2 * mottle) * (0.94 + 0.1 * stain) * ends;
        const double light = (0.22 + 0.7 * diffuse + soft) * tone - 0.08 * rim;
        // The base colour falls from red to blue for a warm bone tone, while the highlight is
        // closer to white. Results may leave 0 to 255; ch clamps them.
        return Vec{255 * 0.9 * light + 60 * specular, 255 * 0.82 * light + 56 * specular,
                   255 * 0.66 * light + 48 * specular};
    };
    const auto smoothNormal = [&](int px, int py, const Vec& own) {
        const float w = weight.at(px, py);
        // With next to no bone nearby the division would blow up rounding errors or divide by
        // zero, so the ray's own normal is used.
        if (w <= 1e-4f)
            return own;
        return unit(Vec{nx.at(px, py) / w, ny.at(px, py) / w, nz.at(px, py) / w});
    };

    // The backdrop, and the soft shadow where the bone stands.
    const Vec foot = view.toCamera(Vec{0, -0.96, 0});
    // Seen level the shadow is a thin ellipse 0.04 high; at 80 degrees the ground opens up to
    // about 0.24.
    const double shadowRx = 0.3, shadowRy = 0.04 + 0.2 * std::abs(view.se);
    const auto backdrop = [&](double x, double y) {
        // Falls from 246 in the middle by 5.4 per unit of squared distance, to about 235 in the
        // corners. The shadow then takes off up to 28 percent.
        const double bg = 246 - 30 * (x * x + y * y) * 0.18;
        const double dx = (x - foot.x) / shadowRx, dy = (y - (foot.y - 0.04)) / shadowRy;
        const double s = std::max(0.0, 1 - (dx * dx + dy * dy));
        const double dark = 1 - 0.28 * s * s;
        return Vec{bg * dark, bg * dark, (bg + 2) * dark};
    };

    QImage img(n, n, QImage::Format_RGB32);
    const auto ch = [](double v) { return std::clamp(int(v + 0.5), 0, 255); };
    for (int py = 0; py < n; ++py) {
        auto* line = reinterpret_cast<QRgb*>(img.scanLine(py));
        for (int px = 0; px < n; ++px) {
            const Hit& h = hits[size_t(py) * n + px];
            // A pixel is on the edge when one of its four neighbours differs in hitting the bone,
            // so both sides of the outline are refined.
            bool edge = false;
            for (const auto& [dx, dy] : {std::pair{-1, 0}, {1, 0}, {0, -1}, {0, 1}}) {
                const int qx = px + dx, qy = py + dy;
                if (qx >= 0 && qy >= 0 && qx < n && qy < n &&
                    hits[size_t(qy) * n + qx].hit != h.hit)
                    edge = true;
            }
            const Vec here = at(px + 0.5, py + 0.5);
            Vec c;
            if (!edge) {
                c = h.hit ? shade(h, smoothNormal(px, py, h.n)) : backdrop(here.x, here.y);
            } else {
                // Four rays where the outline passes, for a smooth edge.
                for (int s = 0; s < 4; ++s) {
                    // The bits of s pick the centres of the pixel's four quarters: s = 1 gives
                    // (0.75, 0.25) and s = 2 gives (0.25, 0.75). Each adds a quarter of the
                    // colour, so one hit in four blends a quarter of bone into the backdrop.
                    const Vec q = at(px + 0.25 + 0.5 * (s & 1), py + 0.25 + 0.5 * (s >> 1));
                    const Hit sub = trace(q.x, q.y);
                    c = c +
                        (sub.hit ? shade(sub, smoothNormal(px, py, sub.n)) : backdrop(q.x, q.y)) *
                            0.25;
                }
            }
            line[px] = qRgb(ch(c.x), ch(c.y), ch(c.z));
        }
    }
    return img;
}
