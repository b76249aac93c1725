#include "Pronouncer.h"

#include "app/Osmira3.h"
#include "util/FileLoader.h"

#include <QAudioOutput>
#include <QDir>
#include <QFileInfo>
#include <QMediaPlayer>
#include <QUrl>

Pronouncer::Pronouncer(QObject* parent)
    : QObject(parent)
{}

Pronouncer::~Pronouncer()
{
    if (m_player)
        m_player->stop();
}

QString Pronouncer::fileFor(const QString& root, const QString& name)
{
    if (name.isEmpty() || name.contains(u'/') || name.contains(u'\\') || name.contains(QChar(0)))
        return {};
    const QString folder = FileLoader::localPath(root);
    if (folder.isEmpty())
        return {};
    const QDir audio(QDir(folder).filePath(AUDIO_FOLDER));
    const QString file = audio.filePath(name + EXTENSION);
    // A link inside the folder must not lead out of it either.
    const QString canonical = QFileInfo(file).canonicalFilePath();
    const QString canonicalFolder = audio.canonicalPath();
    if (canonical.isEmpty() || canonicalFolder.isEmpty() ||
        !canonical.startsWith(canonicalFolder + u'/'))
        return {};
    return canonical;
}

void Pronouncer::play(const QString& name)
{
    stop();
    const QString file = fileFor(Osmira3::contentRoot(), name);
    if (file.isEmpty() || !QFileInfo(file).isFile())
        return;
    ensurePlayer();
    m_current = file;
    m_player->setSource(QUrl::fromLocalFile(file));
    m_player->setPosition(0);
    m_player->play();
    Q_EMIT started(file);
}

void Pronouncer::stop()
{
    if (m_current.isEmpty())
        return;
    const QString file = std::exchange(m_current, {});
    m_player->stop();
    Q_EMIT stopped(file);
}

void Pronouncer::ensurePlayer()
{
    if (m_player)
        return;
    m_output = std::make_unique<QAudioOutput>();
    m_output->setVolume(1);
    m_player = std::make_unique<QMediaPlayer>();
    m_player->setAudioOutput(m_output.get());
    m_player->setLoops(1);
    connect(m_player.get(), &QMediaPlayer::errorOccurred, this, &Pronouncer::finished);
    connect(m_player.get(), &QMediaPlayer::mediaStatusChanged, this,
            [this](QMediaPlayer::MediaStatus status) {
                if (status == QMediaPlayer::EndOfMedia || status == QMediaPlayer::InvalidMedia)
                    finished();
            });
}

void Pronouncer::finished()
{
    m_current.clear();
}
