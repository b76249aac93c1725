#pragma once

#include <QString>
#include <QStringList>

// Compares a typed answer with the accepted answers of a lab practical question: only letter
// case, space characters and the letters "THE" may differ.
namespace AnswerMatcher {

// Upper case; every "THE" removed in one pass from the left, inside words too; then every space
// (code 32) removed. Tabs and other white space stay.
QString normalise(const QString& text);
bool matches(const QString& accepted, const QString& typed);
bool matchesAny(const QStringList& accepted, const QString& typed);

// Letters inserted, deleted or replaced to turn one text into the other.
int editDistance(const QString& a, const QString& b);
inline constexpr int CLOSE_DISTANCE = 2;
// A wrong answer within CLOSE_DISTANCE of an accepted one, both normalised.
bool nearMiss(const QStringList& accepted, const QString& typed);

} // namespace AnswerMatcher
