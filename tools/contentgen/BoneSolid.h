#pragma once

#include <QList>
#include <QString>

// A bone as a union of simple solids (tapered shafts, ellipsoidal heads, condyles and
// tuberosities), with the ray intersection a software renderer needs. The long axis is y,
// from -1 (distal) to 1 (proximal); x points laterally, z forwards.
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
        enum Kind
        {
            Ellipsoid, // centre a, radii r
            Cone       // a round cone from a (radius ra) to b (radius rb)
        } kind;
        Vec a;
        Vec b;
        Vec r;
        double ra = 0, rb = 0;
        // Bounding sphere, for culling.
        Vec centre;
        double reach = 0;
    };

    const QList<Part>& parts() const { return m_parts; }
    // Nearest hit, among the parts whose bit is set in mask, of the ray origin + t * dir (dir of
    // unit length) with t > 0: t and the outward unit normal, or false.
    bool hit(const Vec& origin, const Vec& dir, unsigned mask, double& t, Vec& normal) const;

    static bool hitEllipsoid(const Part& part, const Vec& ro, const Vec& rd, double& t, Vec& n);
    static bool hitCone(const Part& part, const Vec& ro, const Vec& rd, double& t, Vec& n);

private:
    void cone(Vec a, Vec b, double ra, double rb);
    void ellipsoid(Vec c, Vec r);
    void sphere(Vec c, double r) { ellipsoid(c, {r, r, r}); }

    double m_k = 1;
    QList<Part> m_parts;
};
