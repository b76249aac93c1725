#pragma once

#include "Catalogue.h"

#include <QList>
#include <QString>
#include <QStringList>

class Rng;

// One multiple-choice row: the question, and its choices in file order with the index of the
// correct one.
struct ChoiceQuestion
{
    QString t;
    QString img;
    QString hs;
    QString an;
    QString text;
    QStringList choices;
    int correct = 0;
};

// One typed-answer row with every accepted answer, the one shown as correct first.
struct TypedQuestion
{
    QString t;
    QString img;
    QString hs;
    QString text;
    QStringList answers;
};

// Writes the question pools of an entry from the structures on its set's images: an
// identification question for every highlighted structure, and questions on what the
// structure is, where it belongs and the facts the description gives.
class QuestionMaker
{
public:
    QuestionMaker(const Catalogue& catalogue, const Entry& entry);

    QList<ChoiceQuestion> quiz() const;
    QList<TypedQuestion> lab() const;
    QList<ChoiceQuestion> animationQuiz() const;

    // Every typed form that should count: the name, its plural, with and without "the" and
    // the kind word, and the description's synonyms.
    static QStringList acceptedAnswers(const QString& name, const QStringList& synonyms);
    static QString plural(const QString& phrase);

private:
    struct Target
    {
        const ImageSpec* image;
        const Structure* structure;
    };

    QStringList wrongNames(const Target& target, int count, Rng& rng) const;
    QStringList otherSystems(int count, Rng& rng) const;

    const Catalogue& m_cat;
    const Entry& m_entry;
    QList<Target> m_targets;
    QStringList m_names;
};
