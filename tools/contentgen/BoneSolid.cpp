/*
 * Describes a bone as a list of ellipsoids and round cones and finds where a ray first meets them.
 * The constructor chooses the list by shape name, and the helpers it calls scale the radii and
 * work out each part's bounding sphere. hit() then tries the parts picked by its mask and keeps
 * the nearest hit in front of the origin. A part's index is its bit in that mask, so the order of
 * the calls in the constructor is part of the interface.
 */
#include "BoneSolid.h"

#include <algorithm>
#include <cmath>

namespace {

using Vec = BoneSolid::Vec;

double length(const Vec& v)
{
    return std::sqrt(v.dot(v));
}

// A zero vector has no direction, so it gets the z axis and no division by zero takes place.
Vec unit(const Vec& v)
{
    const double l = length(v);
    return l > 0 ? v * (1 / l) : Vec{0, 0, 1};
}

} // namespace

void BoneSolid::cone(Vec a, Vec b, double ra, double rb)
{
    // Only the radii are scaled by m_k, not the end points, so variation makes a bone stouter or
    // thinner without moving its parts.
    Part p{Part::Cone, a, b, {}, ra * m_k, rb * m_k, (a + b) * 0.5, 0};
    // The bounding sphere sits at the middle of the axis and has to take in both end spheres: with
    // ends 1 apart and radii 0.1 and 0.2 the reach is 0.5 + 0.2 = 0.7.
    p.reach = length(b - a) / 2 + std::max(p.ra, p.rb);
    m_parts.append(p);
}

void BoneSolid::ellipsoid(Vec c, Vec r)
{
    const Vec radii = r * m_k;
    Part p{Part::Ellipsoid, c, c, radii, 0, 0, c, std::max({radii.x, radii.y, radii.z})};
    m_parts.append(p);
}

// A variation of 1 scales the radii by 1.12, one of -1 by 0.88.
BoneSolid::BoneSolid(const QString& shape, double v)
    : m_k(1 + v * 0.12)
{
    if (shape == QLatin1String("humerus")) {
        // The two shaft cones share an end point and its radius, here 0.058 at y = -0.08, so the
        // surface has no step there. Keep both in line when changing either.
        cone({0.0, 0.56, 0.0}, {0.01, -0.08, 0.01}, 0.075, 0.058);
        cone({0.01, -0.08, 0.01}, {0.0, -0.62, 0.0}, 0.058, 0.068);
        cone({0.0, 0.5, 0.0}, {-0.05, 0.7, -0.02}, 0.075, 0.11);
        sphere({-0.06, 0.74, -0.025}, 0.13);
        ellipsoid({0.08, 0.69, 0.02}, {0.07, 0.1, 0.07});
        sphere({0.02, 0.65, 0.07}, 0.045);
        ellipsoid({0.055, 0.2, 0.02}, {0.035, 0.11, 0.035});
        cone({0.0, -0.58, 0.0}, {0.0, -0.76, 0.0}, 0.068, 0.1);
        ellipsoid({0.0, -0.8, 0.0}, {0.19, 0.075, 0.07});
        ellipsoid({-0.18, -0.79, -0.01}, {0.05, 0.06, 0.045});
        sphere({0.09, -0.86, 0.03}, 0.062);
        ellipsoid({-0.055, -0.87, 0.02}, {0.065, 0.06, 0.065});
    } else if (shape == QLatin1String("tibia")) {
        cone({0.0, 0.58, 0.0}, {0.0, -0.2, 0.01}, 0.1, 0.07);
        cone({0.0, -0.2, 0.01}, {0.0, -0.72, 0.0}, 0.07, 0.078);
        cone({0.0, 0.4, 0.02}, {0.0, 0.66, 0.0}, 0.1, 0.16);
        ellipsoid({-0.1, 0.68, 0.0}, {0.11, 0.085, 0.13});
        ellipsoid({0.1, 0.68, 0.0}, {0.1, 0.085, 0.12});
        sphere({0.0, 0.47, 0.09}, 0.055);
        cone({0.0, -0.6, 0.0}, {0.01, -0.78, 0.0}, 0.078, 0.1);
        ellipsoid({0.01, -0.8, 0.0}, {0.1, 0.07, 0.09});
        ellipsoid({-0.08, -0.85, 0.0}, {0.045, 0.09, 0.05});
    } else if (shape == QLatin1String("radius")) {
        cone({0.02, 0.7, 0.0}, {-0.02, -0.62, 0.0}, 0.045, 0.06);
        ellipsoid({-0.02, 0.77, 0.0}, {0.085, 0.05, 0.085});
        sphere({-0.01, 0.58, 0.04}, 0.045);
        cone({-0.02, -0.62, 0.0}, {0.0, -0.8, 0.0}, 0.06, 0.11);
        ellipsoid({0.02, -0.84, 0.0}, {0.14, 0.05, 0.08});
        sphere({0.16, -0.88, 0.0}, 0.045);
    } else if (shape == QLatin1String("ulna")) {
        cone({0.0, 0.6, 0.0}, {0.0, -0.78, 0.0}, 0.06, 0.04);
        ellipsoid({0.0, 0.8, -0.05}, {0.07, 0.13, 0.07});
        ellipsoid({0.04, 0.64, 0.06}, {0.06, 0.05, 0.06});
        sphere({0.0, -0.84, 0.0}, 0.06);
        sphere({-0.05, -0.9, -0.01}, 0.03);
    } else {
        // Femur: bowed shaft, neck and head turned medially, trochanters, two condyles.
        cone({0.02, 0.6, -0.005}, {0.0, 0.05, 0.02}, 0.075, 0.066);
        cone({0.0, 0.05, 0.02}, {0.02, -0.56, 0.0}, 0.066, 0.072);
        cone({0.0, 0.6, 0.0}, {-0.2, 0.76, 0.02}, 0.078, 0.07);
        sphere({-0.26, 0.8, 0.02}, 0.12);
        ellipsoid({0.1, 0.71, -0.01}, {0.08, 0.11, 0.08});
        sphere({-0.05, 0.51, -0.05}, 0.042);
        cone({0.02, -0.54, 0.0}, {0.0, -0.76, -0.01}, 0.072, 0.13);
        ellipsoid({-0.085, -0.84, -0.015}, {0.085, 0.085, 0.11});
        ellipsoid({0.085, -0.84, -0.015}, {0.08, 0.08, 0.1});
    }
}

bool BoneSolid::hitEllipsoid(const Part& part, const Vec& ro, const Vec& rd, double& t, Vec& n)
{
    // Dividing by the radii turns the ellipsoid into a unit sphere at the origin. The direction is
    // scaled too but not made unit length again, so t still measures along the original ray. No
    // radius may be zero.
    const Vec inv{1 / part.r.x, 1 / part.r.y, 1 / part.r.z};
    const Vec o{(ro.x - part.a.x) * inv.x, (ro.y - part.a.y) * inv.y, (ro.z - part.a.z) * inv.z};
    const Vec d{rd.x * inv.x, rd.y * inv.y, rd.z * inv.z};
    const double a = d.dot(d), b = o.dot(d), c = o.dot(o) - 1;
    // The quadratic is a t² + 2b t + c = 0, so the halved form b² - ac serves as discriminant. For
    // a unit sphere and a ray from z = 3 towards it, a = 1, b = -3 and c = 8 give h = 1 and t = 2.
    const double h = b * b - a * c;
    if (h < 0)
        return false;
    // This is the nearer root. It is negative when the origin lies inside, and hit() drops such
    // results.
    t = (-b - std::sqrt(h)) / a;
    const Vec p = o + d * t;
    // Dividing by the radii once more gives the ellipsoid's gradient; the sphere's own normal
    // would lean wrongly where the radii differ.
    n = unit({p.x * inv.x, p.y * inv.y, p.z * inv.z});
    return true;
}

// Ray against a round cone, after Inigo Quilez's intersectors.
bool BoneSolid::hitCone(const Part& part, const Vec& ro, const Vec& rd, double& t, Vec& n)
{
    const Vec ba = part.b - part.a;
    const Vec oa = ro - part.a;
    const Vec ob = ro - part.b;
    const double rr = part.ra - part.rb;
    const double m0 = ba.dot(ba), m1 = ba.dot(oa), m2 = ba.dot(rd), m3 = rd.dot(oa);
    const double m5 = oa.dot(oa), m6 = ob.dot(rd), m7 = ob.dot(ob);
    const double d2 = m0 - rr * rr;
    const double k2 = d2 - m2 * m2;
    const double k1 = d2 * m3 - m1 * m2 + m2 * rr * part.ra;
    const double k0 = d2 * m5 - m1 * m1 + m1 * rr * part.ra * 2 - m0 * part.ra * part.ra;
    const double h = k1 * k1 - k0 * k2;
    if (h >= 0 && std::abs(k2) > 1e-12) {
        const double tb = (-std::sqrt(h) - k1) / k2;
        const double y = m1 - part.ra * rr + tb * m2;
        // y tells how far along the axis the hit lies, scaled so that the side surface spans 0 to
        // d2. With equal radii and an axis of length 2, d2 is 4 and a hit halfway has y = 2.
        // Outside that range the end spheres take over.
        if (y > 0 && y < d2) {
            t = tb;
            // With equal radii this points straight away from the axis; otherwise it leans towards
            // the thinner end.
            n = unit((oa + rd * tb) * d2 - ba * y);
            return true;
        }
    }
    // Otherwise the ray can only meet one of the two end spheres.
    const double h1 = m3 * m3 - m5 + part.ra * part.ra;
    const double h2 = m6 * m6 - m7 + part.rb * part.rb;
    if (std::max(h1, h2) < 0)
        return false;
    double best = 1e30;
    if (h1 > 0) {
        best = -m3 - std::sqrt(h1);
        n = (oa + rd * best) * (1 / part.ra);
    }
    if (h2 > 0) {
        const double t2 = -m6 - std::sqrt(h2);
        // When the ray crosses both spheres, the nearer entry point supplies distance and normal
        // together.
        if (t2 < best) {
            best = t2;
            n = (ob + rd * t2) * (1 / part.rb);
        }
    }
    t = best;
    return true;
}

bool BoneSolid::hit(const Vec& ro, const Vec& rd, unsigned mask, double& tBest, Vec& nBest) const
{
    bool any = false;
    tBest = 1e30;
    for (int i = 0; i < m_parts.size(); ++i) {
        // Bit i stands for part i, so a mask of 5 tries parts 0 and 2. The longest list, the
        // humerus, has 12 parts. The bounding spheres are not consulted here, so culling has to
        // come in through the mask.
        if (!(mask & (1u << i)))
            continue;
        const Part& part = m_parts.at(i);
        double t = 0;
        Vec n;
        const bool found = part.kind == Part::Ellipsoid ? hitEllipsoid(part, ro, rd, t, n)
                                                        : hitCone(part, ro, rd, t, n);
        // Hits behind the origin are dropped, and on a tie the earlier part stays. After a miss
        // nBest keeps the caller's value.
        if (found && t > 0 && t < tBest) {
            tBest = t;
            nBest = n;
            any = true;
        }
    }
    return any;
}
