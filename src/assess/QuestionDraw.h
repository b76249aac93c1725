#pragma once

#include "util/Random.h"

#include <QDomElement>
#include <QList>
#include <functional>

// How an assessment picks its questions from a file's rows and orders a question's choices,
// both from the shared random source.
namespace QuestionDraw {

inline constexpr int QUESTIONS = 20;
// Shares of the places that ask to identify the highlighted structure and that ask other things.
inline constexpr double IDENTIFY_SHARE = 0.8;
inline constexpr double OTHER_SHARE = 0.2;
inline const QString IDENTIFY = QStringLiteral("0");
inline const QString OTHER = QStringLiteral("1");

// The places of each kind for a quiz of that many questions: identification first.
int identifyPlaces(int questions);
int otherPlaces(int questions);

// Distinct rows: first up to identifyPlaces rows of kind "0", then up to otherPlaces of kind
// "1", each group in random order. A pool short of one kind gives every row it has of that kind.
QList<QDomElement> draw(const QList<QDomElement>& pool, int questions = QUESTIONS);

// The position a choice at one place is swapped with, for a draw u in [0, 1) among n choices:
// u × (n - 1) rounded halves up, so the two ends are drawn half as often as the inner places.
int swapPosition(double u, int n);
// The choices reordered by one swap per place, first to last, each swap from one draw of the
// source (the shared random source unless another is given).
QList<QDomElement> shuffle(QList<QDomElement> choices,
                           const std::function<double()>& draw = Random::uniform);

} // namespace QuestionDraw
