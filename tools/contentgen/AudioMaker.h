#pragma once

#include <QString>
#include <QStringList>

// Spoken pronunciations: espeak-ng speaks each name into a WAV file and lame turns it into
// audio/<name>.mp3.
class AudioMaker
{
public:
    static QString missingTools();
    // Error text, or nothing.
    static QString make(const QStringList& names, const QString& audioDir, int threads);
};
