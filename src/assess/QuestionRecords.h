#pragma once

#include <QDomElement>
#include <QImage>
#include <QList>
#include <QStringList>

// The lists an assessment keeps per drawn question, in question order, and that its result
// summary reads: the row, the answer given ("--" when right, "" when none), the correct answer's
// text, whether it counts as right, and the capture of the question's screen (null for none).
struct QuestionRecords
{
    static inline const QString CORRECT = QStringLiteral("--");

    QList<QDomElement> randomQsDB;
    QStringList usrAnswers;
    QStringList correctAnswers;
    QList<int> numCorrectAns;
    QList<QImage> screenShotArray;

    // Fresh entries for the rows: no answers, nothing right, no captures.
    void start(const QList<QDomElement>& rows);
    // Every answer, score and capture cleared; the rows and the correct answers stay.
    void clearAnswers();
    void clear();
    int count() const { return int(randomQsDB.size()); }
    int numCorrect() const;
};
