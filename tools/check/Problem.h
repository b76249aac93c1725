#pragma once

#include <QString>

// One fault found in a content folder: the file it was found in, relative to the folder, and
// what is wrong with it.
struct Problem
{
    QString file;
    QString reason;

    // "file: reason" on one line; line breaks inside content texts are written as escapes.
    QString toString() const
    {
        QString line = file + QStringLiteral(": ") + reason;
        line.replace(QLatin1Char('\r'), QStringLiteral("\\r"));
        line.replace(QLatin1Char('\n'), QStringLiteral("\\n"));
        line.replace(QLatin1Char('\t'), QStringLiteral("\\t"));
        return line;
    }
};
