/*
 * Turns a name into a sound file below the content root and plays it through the audio backend. A
 * new sound first ends the one before, and the name has to pass fileFor() to be played. The
 * playback object is made once, by the zero timer or by a play() that comes earlier.
 */
#include "Pronouncer.h"

#include "core/AudioBackend.h"
#include "core/ContentPath.h"
#include "core/Stage.h"
#include "util/FileLoader.h"

#include <QDir>
#include <QFileInfo>
#include <QTimer>
#include <QUrl>

Pronouncer::Pronouncer(QObject* parent)
    : QObject(parent)
{
    // The module is loaded soon after the view appears, not on the first press, which then
    // only has its sound to decode.
    QTimer::singleShot(0, this, &Pronouncer::ensurePlayback);
}

Pronouncer::~Pronouncer() = default;

QString Pronouncer::fileFor(const QString& root, const QString& name)
{
    if (!ContentPath::isSafeId(name))
        return {};
    const QString folder = FileLoader::localPath(root);
    if (folder.isEmpty())
        return {};
    const QDir audio(QDir(folder).filePath(AUDIO_FOLDER));
    const QString file = audio.filePath(name + EXTENSION);
    // A link inside the folder must not lead out of it either.
    const QString canonical = QFileInfo(file).canonicalFilePath();
    const QString canonicalFolder = audio.canonicalPath();
    // The added slash matters: a bare prefix test would let a sibling folder such as "audio2" pass
    // for "audio". A missing file has an empty canonical path and ends here too.
    if (canonical.isEmpty() || canonicalFolder.isEmpty() ||
        !canonical.startsWith(canonicalFolder + u'/'))
        return {};
    return canonical;
}

void Pronouncer::play(const QString& name)
{
    stop();
    const QString file = fileFor(Stage::contentRoot(), name);
    if (file.isEmpty() || !QFileInfo(file).isFile())
        return;
    ensurePlayback();
    m_current = file;
    if (m_playback)
        m_playback->play(QUrl::fromLocalFile(file), [this](const QString& problem) {
            m_current.clear();
            if (!problem.isEmpty())
                AudioModule::reportProblem(problem);
        });
    Q_EMIT started(file);
}

void Pronouncer::stop()
{
    if (m_current.isEmpty())
        return;
    const QString file = std::exchange(m_current, {});
    if (m_playback)
        m_playback->stop();
    Q_EMIT stopped(file);
}

void Pronouncer::ensurePlayback()
{
    // The flag is set before the attempt, so an absent backend is asked for once only.
    if (std::exchange(m_loaded, true))
        return;
    if (AudioBackend* backend = AudioModule::backend())
        m_playback = backend->createPlayback();
}
