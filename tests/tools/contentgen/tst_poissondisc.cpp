#include "DetMath.h"
#include "PoissonDisc.h"
#include "Rng.h"

#include <QTest>
#include <cmath>

// How cells are spread over a micrograph: never closer than the spacing, no empty gap a cell
// could still take, and no lattice.
class TestPoissonDisc : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void keepsSpacingAndLeavesNoGap();
    void keepsToNoLattice();
    void stopsAtItsLimitAndOnBadInput();
};

namespace {

const QRectF box(10, 20, 400, 300);
constexpr double spacing = 12;

double distance(QPointF a, QPointF b)
{
    const QPointF d = a - b;
    return std::sqrt(d.x() * d.x() + d.y() * d.y());
}

} // namespace

void TestPoissonDisc::keepsSpacingAndLeavesNoGap()
{
    Rng rng(QStringLiteral("spread"));
    const QList<QPointF> points = PoissonDisc::fill(box, spacing, 100000, rng);
    QVERIFY(points.size() > 300);
    for (qsizetype i = 0; i < points.size(); ++i) {
        QVERIFY(box.contains(points.at(i)));
        for (qsizetype j = i + 1; j < points.size(); ++j)
            QVERIFY(distance(points.at(i), points.at(j)) >= spacing - 1e-9);
    }
    // Every spot of the box lies within twice the spacing of a point.
    for (double y = box.top(); y <= box.bottom(); y += 4) {
        for (double x = box.left(); x <= box.right(); x += 4) {
            double nearest = 1e9;
            for (const QPointF& p : points)
                nearest = std::min(nearest, distance(p, {x, y}));
            QVERIFY2(nearest <= 2 * spacing, qPrintable(QStringLiteral("%1,%2").arg(x).arg(y)));
        }
    }
    Rng again(QStringLiteral("spread"));
    QCOMPARE(PoissonDisc::fill(box, spacing, 100000, again), points);
}

// In a lattice every point sees its nearest neighbour along one of a few directions; here the
// directions, folded into a sixth of a turn, fill every part of it.
void TestPoissonDisc::keepsToNoLattice()
{
    Rng rng(QStringLiteral("lattice"));
    const QList<QPointF> points = PoissonDisc::fill(box, spacing, 100000, rng);
    int bins[6] = {};
    QList<double> gaps;
    for (const QPointF& p : points) {
        QPointF nearest;
        double best = 1e9;
        for (const QPointF& q : points) {
            const double d = distance(p, q);
            if (d > 0 && d < best) {
                best = d;
                nearest = q;
            }
        }
        gaps.append(best);
        double angle = std::atan2(nearest.y() - p.y(), nearest.x() - p.x()) + DetMath::pi;
        angle = std::fmod(angle, DetMath::pi / 3);
        ++bins[std::min(5, int(angle / (DetMath::pi / 3) * 6))];
    }
    for (const int count : bins)
        QVERIFY2(count * 6 > points.size() / 2, qPrintable(QString::number(count)));
    double mean = 0, spread = 0;
    for (const double g : gaps)
        mean += g / gaps.size();
    for (const double g : gaps)
        spread += (g - mean) * (g - mean) / gaps.size();
    // Neighbours lie at uneven distances, as cells do.
    QVERIFY(std::sqrt(spread) > 0.05 * mean);
}

void TestPoissonDisc::stopsAtItsLimitAndOnBadInput()
{
    Rng rng(QStringLiteral("limit"));
    QCOMPARE(PoissonDisc::fill(box, spacing, 40, rng).size(), 40);
    QVERIFY(PoissonDisc::fill(box, 0, 40, rng).isEmpty());
    QVERIFY(PoissonDisc::fill(box, -3, 40, rng).isEmpty());
    QVERIFY(PoissonDisc::fill(QRectF(), spacing, 40, rng).isEmpty());
    QVERIFY(PoissonDisc::fill(box, spacing, 0, rng).isEmpty());
    // A spacing too fine for its box makes no endless work.
    QVERIFY(PoissonDisc::fill(QRectF(0, 0, 1e6, 1e6), 0.01, 40, rng).isEmpty());
}

QTEST_GUILESS_MAIN(TestPoissonDisc)
#include "tst_poissondisc.moc"
