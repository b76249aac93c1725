#pragma once

#include <QtPlugin>
#include <functional>
#include <memory>

class QUrl;

// Plays one sound file at a time.
class AudioPlayback
{
public:
    virtual ~AudioPlayback() = default;

    // Plays the local file from its start; ended runs once when it has played out or failed,
    // never after stop().
    virtual void play(const QUrl& file, std::function<void()> ended) = 0;
    virtual void stop() = 0;
};

// The audio module's entry point. The media libraries live in that module, so that they are
// loaded with the first sound instead of delaying every start.
class AudioBackend
{
public:
    virtual ~AudioBackend() = default;

    virtual std::unique_ptr<AudioPlayback> createPlayback() = 0;
};

#define OSMIRA_AUDIO_BACKEND_IID "org.osmira.AudioBackend/1.0"
Q_DECLARE_INTERFACE(AudioBackend, OSMIRA_AUDIO_BACKEND_IID)

namespace AudioModule {

// The module's backend, loaded on the first call; null when the module cannot be loaded, and
// then every sound is silent.
AudioBackend* backend();

} // namespace AudioModule
