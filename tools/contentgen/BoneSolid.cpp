#include "BoneSolid.h"

#include <cmath>

BoneSolid::BoneSolid(const QString& shape, double v)
{
    const double k = 1 + v * 0.15;
    if (shape == QLatin1String("humerus")) {
        capsule({0, -0.72, 0}, {0, 0.6, 0}, 0.075 * k);
        sphere({-0.07, 0.72, -0.02}, 0.15 * k);
        sphere({0.09, 0.68, 0.04}, 0.08 * k);
        sphere({-0.1, -0.76, 0.02}, 0.085 * k);
        sphere({0.06, -0.78, 0.03}, 0.075 * k);
        sphere({-0.2, -0.72, 0}, 0.05 * k);
        sphere({0.17, -0.72, 0}, 0.04 * k);
        capsule({0.02, 0.3, 0.05}, {0.04, 0.05, 0.06}, 0.05 * k);
    } else if (shape == QLatin1String("tibia")) {
        capsule({0, -0.78, 0}, {0, 0.62, 0}, 0.085 * k);
        sphere({-0.11, 0.72, 0}, 0.13 * k);
        sphere({0.11, 0.72, 0}, 0.12 * k);
        capsule({0, 0.6, 0.1}, {0, 0.35, 0.09}, 0.06 * k);
        sphere({-0.1, -0.86, 0}, 0.075 * k);
        sphere({0.03, -0.82, 0}, 0.09 * k);
    } else if (shape == QLatin1String("radius")) {
        capsule({0.02, -0.72, 0}, {-0.02, 0.66, 0}, 0.05 * k);
        sphere({-0.02, 0.76, 0}, 0.085 * k);
        capsule({0.0, -0.78, 0}, {0.16, -0.8, 0}, 0.08 * k);
        sphere({0.2, -0.86, 0}, 0.05 * k);
    } else if (shape == QLatin1String("ulna")) {
        capsule({0, -0.8, 0}, {0, 0.6, 0}, 0.055 * k);
        capsule({0, 0.6, -0.04}, {0.02, 0.9, -0.06}, 0.085 * k);
        sphere({0.06, 0.62, 0.06}, 0.07 * k);
        sphere({0, -0.86, 0}, 0.065 * k);
    } else {
        capsule({0, -0.74, 0}, {0, 0.6, 0}, 0.085 * k);
        capsule({0, 0.6, 0}, {-0.2, 0.76, 0}, 0.07 * k);
        sphere({-0.25, 0.8, 0}, 0.125 * k);
        sphere({0.1, 0.7, 0}, 0.095 * k);
        sphere({-0.06, 0.5, 0.03}, 0.05 * k);
        sphere({-0.09, -0.8, 0.02}, 0.12 * k);
        sphere({0.09, -0.8, 0.02}, 0.11 * k);
        sphere({0, -0.74, 0.08}, 0.08 * k);
    }
}

bool BoneSolid::hit(const Vec& ro, const Vec& rd, unsigned mask, double& tBest, Vec& nBest) const
{
    bool any = false;
    tBest = 1e30;
    for (int i = 0; i < m_parts.size(); ++i) {
        if (!(mask & (1u << i)))
            continue;
        const Part& part = m_parts.at(i);
        const Vec ba = part.b - part.a;
        const Vec oa = ro - part.a;
        const double baba = ba.dot(ba);
        double t = -1;
        Vec n;
        if (baba < 1e-12) {
            const double b = oa.dot(rd);
            const double c = oa.dot(oa) - part.r * part.r;
            const double h = b * b - c;
            if (h < 0)
                continue;
            t = -b - std::sqrt(h);
            n = (oa + rd * t) * (1 / part.r);
        } else {
            const double bard = ba.dot(rd);
            const double baoa = ba.dot(oa);
            const double rdoa = rd.dot(oa);
            const double oaoa = oa.dot(oa);
            const double a = baba - bard * bard;
            const double b = baba * rdoa - baoa * bard;
            const double c = baba * oaoa - baoa * baoa - part.r * part.r * baba;
            double h = b * b - a * c;
            if (h < 0)
                continue;
            t = (-b - std::sqrt(h)) / a;
            const double y = baoa + t * bard;
            if (y <= 0 || y >= baba) {
                // Beyond the shaft: the rounded cap at that end.
                const Vec oc = y <= 0 ? oa : ro - part.b;
                const double bb = rd.dot(oc);
                const double cc = oc.dot(oc) - part.r * part.r;
                h = bb * bb - cc;
                if (h < 0)
                    continue;
                t = -bb - std::sqrt(h);
                n = (oc + rd * t) * (1 / part.r);
            } else {
                const Vec p = oa + rd * t;
                n = (p - ba * (y / baba)) * (1 / part.r);
            }
        }
        if (t > 0 && t < tBest) {
            tBest = t;
            nBest = n;
            any = true;
        }
    }
    return any;
}
