#pragma once

#include "Catalogue.h"

#include <QString>
#include <QStringList>
#include <functional>

// Writes a complete content folder from a catalogue: texts first, then pictures, rotations,
// pronunciations and videos. Every file is a fixed function of the catalogue.
class ContentGenerator
{
public:
    ContentGenerator(const Catalogue& catalogue, const QString& out, int threads)
        : m_cat(catalogue)
        , m_out(out)
        , m_threads(threads)
    {}

    // Error text, or nothing.
    QString run();

    int files() const { return m_files; }
    // "texts 0.3 s", "pictures 4.1 s", ...: how long each step took.
    QStringList phases() const { return m_phases; }
    qint64 bytes() const { return m_bytes; }

    // Empties the folder if it is a content folder (or makes it); refuses any other folder
    // that holds files.
    static QString prepareFolder(const QString& out);

private:
    QString writeTexts();
    QString writePictures();
    QString checkPools(const Entry& entry) const;
    QString timed(const char* phase, const std::function<QString()>& step);
    void count();

    const Catalogue& m_cat;
    QString m_out;
    int m_threads;
    int m_files = 0;
    qint64 m_bytes = 0;
    QStringList m_phases;
};
