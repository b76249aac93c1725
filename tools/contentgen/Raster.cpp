/*
 * Builds the float planes and noise that painters combine pixel by pixel. A path becomes coverage,
 * coverage can become a distance from the edge, and a plane can be blurred in place. The noise
 * functions depend on their arguments and fixed seeds alone, so the same point gives the same
 * value in whatever order pixels are made. The two smooth noises read tiles that are computed once
 * and then only looked up.
 */
#include "Raster.h"

#include <QImage>
#include <QPainter>
#include <algorithm>
#include <array>
#include <cmath>

namespace Raster {

float Plane::sample(double px, double py) const
{
    // Pixel values sit at pixel centres, hence the half: px = rect.x() + 0.5 gives x = 0, exactly
    // the first pixel. The clamp needs a plane at least one pixel wide and high.
    const double x = std::clamp(px - rect.x() - 0.5, 0.0, double(rect.width() - 1));
    const double y = std::clamp(py - rect.y() - 0.5, 0.0, double(rect.height() - 1));
    const int x0 = int(x), y0 = int(y);
    // On the last column or row the neighbour is the pixel itself, which keeps the read inside the
    // plane.
    const int x1 = std::min(x0 + 1, rect.width() - 1), y1 = std::min(y0 + 1, rect.height() - 1);
    const float fx = float(x - x0), fy = float(y - y0);
    const float a = at(x0, y0) + (at(x1, y0) - at(x0, y0)) * fx;
    const float b = at(x0, y1) + (at(x1, y1) - at(x0, y1)) * fx;
    return a + (b - a) * fy;
}

Plane coverage(const QPainterPath& path, const QRect& rect)
{
    QImage mask(rect.size(), QImage::Format_Alpha8);
    // A new QImage holds undefined pixels, so it must be cleared before painting.
    mask.fill(0);
    QPainter p(&mask);
    p.setRenderHint(QPainter::Antialiasing);
    // The path is in picture coordinates; this moves the rectangle's corner to the mask's origin.
    p.translate(-rect.x(), -rect.y());
    p.fillPath(path, QColor(255, 255, 255, 255));
    // Painting must be finished before the mask's bytes are read.
    p.end();
    Plane out(rect);
    for (int y = 0; y < rect.height(); ++y) {
        const uchar* line = mask.constScanLine(y);
        for (int x = 0; x < rect.width(); ++x)
            out.at(x, y) = float(line[x]) * (1.0f / 255.0f);
    }
    return out;
}

namespace {

// Squared distance transform of one line (Felzenszwalb and Huttenlocher).
void transformLine(const float* f, int n, float* d, std::vector<int>& v, std::vector<float>& z)
{
    constexpr float inf = 1e20f;
    int k = 0;
    v[0] = 0;
    z[0] = -inf;
    z[1] = inf;
    for (int q = 1; q < n; ++q) {
        // The point where the new parabola crosses the last one kept; to its right the new one is
        // lower.
        float s = ((f[q] + float(q) * float(q)) - (f[v[k]] + float(v[k]) * float(v[k]))) /
                  float(2 * q - 2 * v[k]);
        // A crossing at or before the start of the last parabola means that one is hidden, so it
        // is dropped. The loop stops at k = 0, because dividing by at least 2 keeps s above z[0]
        // for values up to 1e20.
        while (s <= z[k]) {
            --k;
            s = ((f[q] + float(q) * float(q)) - (f[v[k]] + float(v[k]) * float(v[k]))) /
                float(2 * q - 2 * v[k]);
        }
        ++k;
        v[k] = q;
        z[k] = s;
        z[k + 1] = inf;
    }
    k = 0;
    for (int q = 0; q < n; ++q) {
        // q only grows, so k never has to go back and the scan takes linear time.
        while (z[k + 1] < float(q))
            ++k;
        d[q] = float(q - v[k]) * float(q - v[k]) + f[v[k]];
    }
}

} // namespace

// Squared distances separate by axis: the columns are transformed first, the rows then work on
// that result, and the root is taken at the end. A fully covered 3 by 3 plane gives 2 in the
// middle and 1 elsewhere.
Plane insideDistance(const Plane& cover)
{
    const int w = cover.width(), h = cover.height();
    // One pixel of outside all round, so that the border counts as the edge.
    const int W = w + 2, H = h + 2;
    std::vector<float> grid(size_t(W) * H, 0.0f);
    for (int y = 0; y < h; ++y) {
        for (int x = 0; x < w; ++x)
            grid[size_t(y + 1) * W + x + 1] = cover.at(x, y) >= 0.5f ? 1e20f : 0.0f;
    }
    // One set of buffers serves columns and rows, so it takes the longer side.
    const int n = std::max(W, H);
    std::vector<float> f(static_cast<size_t>(n)), d(static_cast<size_t>(n));
    std::vector<float> z(static_cast<size_t>(n) + 1);
    std::vector<int> v(static_cast<size_t>(n));
    for (int x = 0; x < W; ++x) {
        for (int y = 0; y < H; ++y)
            f[size_t(y)] = grid[size_t(y) * W + x];
        transformLine(f.data(), H, d.data(), v, z);
        for (int y = 0; y < H; ++y)
            grid[size_t(y) * W + x] = d[size_t(y)];
    }
    for (int y = 0; y < H; ++y) {
        float* line = &grid[size_t(y) * W];
        // The row is copied out because transformLine still reads f while it writes d.
        std::copy(line, line + W, f.begin());
        transformLine(f.data(), W, d.data(), v, z);
        std::copy(d.begin(), d.begin() + W, line);
    }
    Plane out(cover.rect);
    for (int y = 0; y < h; ++y) {
        for (int x = 0; x < w; ++x)
            out.at(x, y) = std::sqrt(grid[size_t(y + 1) * W + x + 1]);
    }
    return out;
}

namespace {

// A stride of 1 walks a row and a stride of the plane's width walks a column. in and out must not
// overlap, as values already passed are read again when they leave the window. With r = 1, {0, 0,
// 3} becomes {0, 1, 2}.
void boxLine(const float* in, float* out, int n, int stride, int r)
{
    // Running mean over [i - r, i + r], the ends held at the border values.
    double sum = 0;
    for (int i = -r; i <= r; ++i)
        sum += in[size_t(std::clamp(i, 0, n - 1)) * stride];
    const double scale = 1.0 / (2 * r + 1);
    for (int i = 0; i < n; ++i) {
        out[size_t(i) * stride] = float(sum * scale);
        const int add = std::min(i + r + 1, n - 1);
        const int drop = std::max(i - r, 0);
        sum += in[size_t(add) * stride] - in[size_t(drop) * stride];
    }
}

} // namespace

void blur(Plane& plane, int radius)
{
    if (radius < 1 || plane.v.empty())
        return;
    const int w = plane.width(), h = plane.height();
    // Radius 3 gives r = 2, a box five pixels wide; three passes of it have a sigma of sqrt(6),
    // about 2.45.
    const int r = std::max(1, int(radius * 0.58 + 0.5));
    std::vector<float> tmp(plane.v.size());
    for (int pass = 0; pass < 3; ++pass) {
        // Rows go from plane to tmp and columns back again, so each pass ends with its result in
        // plane.
        for (int y = 0; y < h; ++y)
            boxLine(&plane.v[size_t(y) * w], &tmp[size_t(y) * w], w, 1, r);
        for (int x = 0; x < w; ++x)
            boxLine(&tmp[size_t(x)], &plane.v[size_t(x)], h, w, r);
    }
}

double hash01(std::uint64_t seed, std::int64_t a, std::int64_t b)
{
    // The unsigned casts make negative coordinates wrap in a defined way.
    std::uint64_t h = seed ^ (std::uint64_t(a) * 0x9E3779B97F4A7C15ull) ^
                      (std::uint64_t(b) * 0xC2B2AE3D27D4EB4Full);
    h ^= h >> 33;
    h *= 0xFF51AFD7ED558CCDull;
    h ^= h >> 33;
    h *= 0xC4CEB9FE1A85EC53ull;
    h ^= h >> 33;
    // The top 53 bits fill a double's precision exactly, and scaling by 2 to the power -53 keeps
    // the result below 1.
    return double(h >> 11) * (1.0 / 9007199254740992.0);
}

namespace {

constexpr int tileSize = 256;
// Masking wraps a coordinate only because tileSize is a power of two; it also brings negatives
// into range, -1 to 255.
constexpr int tileMask = tileSize - 1;

struct Tile
{
    std::array<float, tileSize * tileSize> v;

    explicit Tile(std::uint64_t seed)
    {
        std::array<double, tileSize * tileSize> sum{};
        double weight = 1, total = 0;
        // Cells double from 8 to 256 per side while the weight halves from 1 to 1/32, so the
        // finest octave has one cell per pixel.
        for (int octave = 0, cells = 8; octave < 6; ++octave, cells *= 2) {
            const double size = double(tileSize) / cells;
            for (int y = 0; y < tileSize; ++y) {
                const double gy = y / size;
                const int iy = int(gy);
                const double ty = gy - iy;
                const double sy = ty * ty * (3 - 2 * ty);
                for (int x = 0; x < tileSize; ++x) {
                    const double gx = x / size;
                    const int ix = int(gx);
                    const double tx = gx - ix;
                    const double sx = tx * tx * (3 - 2 * tx);
                    const auto lat = [&](int a, int b) {
                        // The remainder makes the lattice point past the last cell the same as the
                        // first, so the tile repeats without a seam. Each octave adds its number
                        // to the seed to get its own lattice.
                        return hash01(seed + std::uint64_t(octave), a % cells, b % cells);
                    };
                    const double a = lat(ix, iy), b = lat(ix + 1, iy);
                    const double c = lat(ix, iy + 1), d = lat(ix + 1, iy + 1);
                    sum[size_t(y) * tileSize + x] +=
                        weight * ((a + (b - a) * sx) * (1 - sy) + (c + (d - c) * sx) * sy);
                }
            }
            total += weight;
            weight *= 0.5;
        }
        // Spread the values over [0, 1): the sum of octaves gathers round one half.
        for (size_t i = 0; i < v.size(); ++i) {
            // A mean of 0.7 becomes 0.94; means below about 0.27 or above 0.73 are clamped. The
            // upper bound stays under 1 as a float too.
            const double n = (sum[i] / total - 0.5) * 2.2 + 0.5;
            v[i] = float(std::clamp(n, 0.0, 0.999999));
        }
    }

    float at(double x, double y) const
    {
        // floor, unlike a cast, rounds negatives down: x = -0.25 lies three quarters of the way
        // from column 255 to column 0.
        const double fx = std::floor(x), fy = std::floor(y);
        const int ix = int(std::int64_t(fx) & tileMask), iy = int(std::int64_t(fy) & tileMask);
        const int jx = (ix + 1) & tileMask, jy = (iy + 1) & tileMask;
        const float tx = float(x - fx), ty = float(y - fy);
        const float a = v[size_t(iy) * tileSize + ix], b = v[size_t(iy) * tileSize + jx];
        const float c = v[size_t(jy) * tileSize + ix], d = v[size_t(jy) * tileSize + jx];
        return (a + (b - a) * tx) * (1 - ty) + (c + (d - c) * tx) * ty;
    }
};

const Tile& tileA()
{
    // Built on the first call; initialisation of a local static is thread-safe, so threads may
    // call at once.
    static const Tile tile(0x5eed0001ull);
    return tile;
}

const Tile& tileB()
{
    static const Tile tile(0x5eed0777ull);
    return tile;
}

} // namespace

float fbm(double x, double y)
{
    return tileA().at(x, y);
}

float fbm2(double x, double y)
{
    return tileB().at(x, y);
}

// Looks at the feature points of the cell holding the point and its eight neighbours. A feature
// point depends on its cell and the seed alone, so neighbouring pixels agree on where it lies.
Cell cellular(double x, double y, std::uint64_t seed)
{
    const double fx = std::floor(x), fy = std::floor(y);
    const auto ix = std::int64_t(fx), iy = std::int64_t(fy);
    Cell c{1e9, 1e9, 0, 0, 0};
    for (int dy = -1; dy <= 1; ++dy) {
        for (int dx = -1; dx <= 1; ++dx) {
            const std::int64_t cx = ix + dx, cy = iy + dy;
            // Anywhere in its cell: cells of tissue keep to no lattice.
            const double px = double(cx) + 0.02 + 0.96 * hash01(seed, cx, cy);
            const double py = double(cy) + 0.02 + 0.96 * hash01(seed ^ 0xabcdefull, cx, cy);
            const double d = (px - x) * (px - x) + (py - y) * (py - y);
            if (d < c.f1) {
                // The former nearest point becomes the second nearest before it is overwritten.
                c.f2 = c.f1;
                c.f1 = d;
                c.id = hash01(seed ^ 0x1234567ull, cx, cy);
                c.cx = px;
                c.cy = py;
            } else if (d < c.f2) {
                c.f2 = d;
            }
        }
    }
    // Comparisons use squared distances, so the roots are taken once, here.
    c.f1 = std::sqrt(c.f1);
    c.f2 = std::sqrt(c.f2);
    return c;
}

} // namespace Raster
