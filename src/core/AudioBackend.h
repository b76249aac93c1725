#pragma once

#include <QString>
#include <QtPlugin>
#include <functional>
#include <memory>

class QUrl;

// Plays one sound file at a time.
class AudioPlayback
{
public:
    // Called once per play: with an empty text when the sound has played out, else with why it
    // could not play.
    using Ended = std::function<void(const QString& problem)>;

    virtual ~AudioPlayback() = default;

    // Plays the local file from its start, cutting off what played before; ended runs once when
    // it has played out or failed, never after stop() or the next play().
    virtual void play(const QUrl& file, Ended ended) = 0;
    virtual void stop() = 0;
};

// The audio module's entry point. The media libraries live in that module, so that they are
// loaded when the first view that can sound appears instead of delaying every start.
class AudioBackend
{
public:
    virtual ~AudioBackend() = default;

    // A playback whose every sound is heard from its first sample, the first one included.
    virtual std::unique_ptr<AudioPlayback> createPlayback() = 0;
};

#define OSMIRA_AUDIO_BACKEND_IID "org.osmira.AudioBackend/2.0"
Q_DECLARE_INTERFACE(AudioBackend, OSMIRA_AUDIO_BACKEND_IID)

namespace AudioModule {

// The module's backend, loaded on the first call; null when the module cannot be loaded, and
// then every sound is silent (reported once).
AudioBackend* backend();

// Why sound failed, on standard error: once per run, however often it fails.
void reportProblem(const QString& problem);

} // namespace AudioModule
