/*
 * Makes an MP3 for each name by running a speech tool and then an encoder. The jobs go through
 * ParallelRunner and share one temporary folder, and errors travel as text, with an empty string
 * for success. make() does not look for the tools itself, so missingTools() is the call to make
 * first.
 */
#include "AudioMaker.h"

#include "ExternalTool.h"
#include "ParallelRunner.h"

#include <QTemporaryDir>

namespace {

ExternalTool speaker()
{
    return ExternalTool(QStringLiteral("espeak-ng"), QStringLiteral("espeak-ng"));
}

ExternalTool encoder()
{
    return ExternalTool(QStringLiteral("lame"), QStringLiteral("lame"));
}

} // namespace

QString AudioMaker::missingTools()
{
    for (const ExternalTool& tool : {speaker(), encoder()}) {
        if (!tool.found())
            return tool.missingMessage();
    }
    return {};
}

QString AudioMaker::make(const QStringList& names, const QString& audioDir, int threads)
{
    // The folder is deleted when this object goes out of scope, so the WAV files last only as long
    // as this call.
    QTemporaryDir scratch;
    if (!scratch.isValid())
        return QStringLiteral("cannot make a temporary folder for speech");
    const ExternalTool speak = speaker();
    const ExternalTool lame = encoder();
    return ParallelRunner::run(int(names.size()), threads, [&](int i) {
        // The WAV is named by index, so no two jobs share a file.
        const QString wav = scratch.filePath(QString::number(i) + QStringLiteral(".wav"));
        // The name goes in on standard input, so no name is ever read as an option.
        QString error =
            speak.run({QStringLiteral("-v"), QStringLiteral("en-us"), QStringLiteral("-s"),
                       QStringLiteral("150"), QStringLiteral("-w"), wav, QStringLiteral("--stdin")},
                      names.at(i).toUtf8() + '\n');
        if (!error.isEmpty())
            return error;
        // The MP3 carries the name itself, so "femur" becomes "femur.mp3"; names must be distinct
        // and usable as file names.
        const QString mp3 = audioDir + QLatin1Char('/') + names.at(i) + QStringLiteral(".mp3");
        error = lame.run({QStringLiteral("--quiet"), QStringLiteral("--noreplaygain"),
                          QStringLiteral("-m"), QStringLiteral("m"), QStringLiteral("-b"),
                          QStringLiteral("32"), QStringLiteral("--resample"),
                          QStringLiteral("22.05"), wav, mp3});
        return error.isEmpty() ? QString() : names.at(i) + QStringLiteral(": ") + error;
    });
}
