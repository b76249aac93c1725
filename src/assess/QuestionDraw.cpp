#include "QuestionDraw.h"

#include "util/Random.h"

#include <algorithm>
#include <cmath>

namespace QuestionDraw {
namespace {

// Rejection from the whole pool, as the rows stand in the file; only asked for as many rows as
// the pool holds of the kind, so every draw can end.
void drawKind(const QList<QDomElement>& pool, const QString& kind, int places, QList<int>& taken)
{
    qsizetype available = 0;
    for (const QDomElement& row : pool)
        available += row.attribute(QStringLiteral("t")) == kind ? 1 : 0;
    const qsizetype wanted = std::min<qsizetype>(places, available);
    const auto n = double(pool.size());
    for (qsizetype k = 0; k < wanted; ++k) {
        int r = 0;
        do {
            r = std::min(int(std::floor(Random::uniform() * n)), int(pool.size()) - 1);
        } while (taken.contains(r) || pool.at(r).attribute(QStringLiteral("t")) != kind);
        taken.append(r);
    }
}

} // namespace

int identifyPlaces(int questions)
{
    return int(questions * IDENTIFY_SHARE);
}

int otherPlaces(int questions)
{
    return int(questions * OTHER_SHARE);
}

QList<QDomElement> draw(const QList<QDomElement>& pool, int questions)
{
    QList<int> taken;
    drawKind(pool, IDENTIFY, identifyPlaces(questions), taken);
    drawKind(pool, OTHER, otherPlaces(questions), taken);
    QList<QDomElement> rows;
    rows.reserve(taken.size());
    for (const int r : taken)
        rows.append(pool.at(r));
    return rows;
}

int swapPosition(double u, int n)
{
    return int(std::floor(u * (n - 1) + 0.5));
}

QList<QDomElement> shuffle(QList<QDomElement> choices, const std::function<double()>& draw)
{
    const auto n = int(choices.size());
    for (int k = 0; k < n; ++k)
        choices.swapItemsAt(k, std::clamp(swapPosition(draw(), n), 0, n - 1));
    return choices;
}

} // namespace QuestionDraw
