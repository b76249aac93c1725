#pragma once

#include "Catalogue.h"

#include <QByteArray>

// The activity files of one entry: its self-review set, quiz, lab practical and, where the
// catalogue lists one, its animation quiz.
class ActivityWriter
{
public:
    ActivityWriter(const Catalogue& catalogue, const Entry& entry)
        : m_cat(catalogue)
        , m_entry(entry)
    {}

    QByteArray reviewSet() const;
    QByteArray quiz() const;
    QByteArray lab() const;
    QByteArray animationQuiz() const;

private:
    QString rootAttributes() const;

    const Catalogue& m_cat;
    const Entry& m_entry;
};
