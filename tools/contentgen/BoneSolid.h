#pragma once

#include <QList>
#include <QString>

// A bone as a union of spheres and capsules (a shaft, heads, condyles, trochanters), with the
// ray intersection a software renderer needs.
class BoneSolid
{
public:
    struct Vec
    {
        double x = 0, y = 0, z = 0;
        Vec operator+(const Vec& o) const { return {x + o.x, y + o.y, z + o.z}; }
        Vec operator-(const Vec& o) const { return {x - o.x, y - o.y, z - o.z}; }
        Vec operator*(double s) const { return {x * s, y * s, z * s}; }
        double dot(const Vec& o) const { return x * o.x + y * o.y + z * o.z; }
    };

    // Known shapes: femur, humerus, tibia, radius, ulna; anything else gives a femur.
    explicit BoneSolid(const QString& shape, double variation = 0);

    struct Part
    {
        Vec a;
        Vec b; // equal to a for a sphere
        double r;
    };

    const QList<Part>& parts() const { return m_parts; }
    // Nearest hit, among the parts whose bit is set in mask, of the ray origin + t * dir (dir of
    // unit length) with t > 0: t and the outward unit normal, or false.
    bool hit(const Vec& origin, const Vec& dir, unsigned mask, double& t, Vec& normal) const;

private:
    void capsule(Vec a, Vec b, double r) { m_parts.append({a, b, r}); }
    void sphere(Vec c, double r) { m_parts.append({c, c, r}); }

    QList<Part> m_parts;
};
