/*
 * Compares answers in normalised form and, for those that fail, measures by edit distance whether
 * they come close.
 */
#include "AnswerMatcher.h"

#include <QList>
#include <algorithm>

namespace AnswerMatcher {

QString normalise(const QString& text)
{
    QString out = text.toUpper();
    // Runs before the spaces go, so that joined words cannot form a new match: "at heart" gives
    // "ATHEART", where the other order would give "AART".
    out.remove(QStringLiteral("THE"));
    out.remove(u' ');
    return out;
}

bool matches(const QString& accepted, const QString& typed)
{
    return normalise(accepted) == normalise(typed);
}

bool matchesAny(const QStringList& accepted, const QString& typed)
{
    return std::any_of(accepted.begin(), accepted.end(),
                       [&typed](const QString& a) { return matches(a, typed); });
}

int editDistance(const QString& a, const QString& b)
{
    // Two rows are enough: previous holds the distances from the first i - 1 letters of a to each
    // beginning of b, and current is built from it.
    QList<int> previous(b.size() + 1);
    QList<int> current(b.size() + 1);
    for (qsizetype j = 0; j <= b.size(); ++j)
        previous[j] = int(j);
    for (qsizetype i = 1; i <= a.size(); ++i) {
        current[0] = int(i);
        for (qsizetype j = 1; j <= b.size(); ++j) {
            const int replace = previous[j - 1] + (a[i - 1] == b[j - 1] ? 0 : 1);
            current[j] = std::min({previous[j] + 1, current[j - 1] + 1, replace});
        }
        std::swap(previous, current);
    }
    // The last swap left the finished row in previous; for an empty a it is still the starting
    // row, which gives b's length.
    return previous[b.size()];
}

bool nearMiss(const QStringList& accepted, const QString& typed)
{
    const QString t = normalise(typed);
    if (t.isEmpty() || matchesAny(accepted, typed))
        return false;
    return std::any_of(accepted.begin(), accepted.end(), [&t](const QString& a) {
        const QString n = normalise(a);
        // A short answer two letters off is another word, not a misspelling of this one.
        return n.size() > CLOSE_DISTANCE && editDistance(n, t) <= CLOSE_DISTANCE;
    });
}

} // namespace AnswerMatcher
