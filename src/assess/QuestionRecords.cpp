/*
 * Keeps five lists in step, one entry per question: start sizes them all to the rows, while
 * clearAnswers renews only the three that belong to one attempt.
 */
#include "QuestionRecords.h"

#include <numeric>

void QuestionRecords::start(const QList<QDomElement>& rows)
{
    randomQsDB = rows;
    correctAnswers = QStringList(rows.size());
    clearAnswers();
}

void QuestionRecords::clearAnswers()
{
    const qsizetype n = randomQsDB.size();
    usrAnswers = QStringList(n);
    numCorrectAns = QList<int>(n, 0);
    screenShotArray = QList<QImage>(n);
}

void QuestionRecords::clear()
{
    start({});
}

int QuestionRecords::numCorrect() const
{
    return std::accumulate(numCorrectAns.begin(), numCorrectAns.end(), 0,
                           [](int sum, int v) { return sum + (v == 1 ? 1 : 0); });
}
