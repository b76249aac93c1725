/*
 * Decodes one file's sound into a block of PCM in memory, then feeds that block to an audio sink
 * from a requested position. setSource() starts the decoding, whose buffers collect in m_pcm until
 * onDecoded() gives the decoder up. While a decoder exists play() starts nothing, so a caller
 * waits for decoded(). After a start, a timer polls the sink until it has consumed more than its
 * first buffer, and flowing() goes out. Decoder, byte arithmetic and sink share the one format set
 * in the constructor.
 */
#include "VideoSound.h"

#include <QAudioBuffer>
#include <QAudioDecoder>
#include <QAudioSink>
#include <QMediaDevices>
#include <dlfcn.h>

namespace {

// Qt registers its video sink with GStreamer at a rank that lets a decoding pipeline plug it in
// as though it were a decoder; made without a picture to draw into, it crashes. Taking it out of
// the ranking keeps it where Qt builds it by name. GStreamer is reached where Qt loaded it, so
// that no build needs its headers.
void keepVideoSinkOutOfDecoders()
{
    static bool done = false;
    if (done)
        return;
    // RTLD_NOLOAD yields a handle only if the library is already in the process. Without one, done
    // stays false and the next setSource() tries again. The handle counts as a reference, which
    // dlclose() gives back.
    void* gst = dlopen("libgstreamer-1.0.so.0", RTLD_NOW | RTLD_NOLOAD);
    if (!gst)
        return;
    using Find = void* (*)(const char*);
    using SetRank = void (*)(void*, unsigned);
    using Unref = void (*)(void*);
    const auto find = reinterpret_cast<Find>(dlsym(gst, "gst_element_factory_find"));
    const auto setRank = reinterpret_cast<SetRank>(dlsym(gst, "gst_plugin_feature_set_rank"));
    const auto unref = reinterpret_cast<Unref>(dlsym(gst, "gst_object_unref"));
    if (find && setRank && unref) {
        if (void* factory = find("qtvideosink")) {
            setRank(factory, 0);
            unref(factory);
            done = true;
        }
    }
    dlclose(gst);
}

} // namespace

VideoSound::VideoSound()
{
    m_flowCheck.setInterval(FLOW_CHECK_MS);
    connect(&m_flowCheck, &QTimer::timeout, this, &VideoSound::checkFlow);
    m_format.setSampleRate(SAMPLE_RATE);
    m_format.setChannelCount(CHANNELS);
    m_format.setSampleFormat(QAudioFormat::Int16);
}

VideoSound::~VideoSound()
{
    // m_reader is destroyed before m_output, so the sink has to stop pulling from it first.
    stop();
    dropDecoder();
}

void VideoSound::dropDecoder()
{
    if (!m_decoder)
        return;
    // Disconnected first, so that nothing emitted while stopping gets back into onDecoded() or
    // fail().
    m_decoder->disconnect(this);
    m_decoder->stop();
    m_decoder.reset();
}

void VideoSound::setSource(const QUrl& file)
{
    stop();
    dropDecoder();
    m_file = file;
    m_pcm.clear();
    m_problem.clear();
    if (file.isEmpty())
        return;
    keepVideoSinkOutOfDecoders();
    m_decoder = std::make_unique<QAudioDecoder>();
    m_decoder->setAudioFormat(m_format);
    connect(m_decoder.get(), &QAudioDecoder::bufferReady, this, [this] {
        const QAudioBuffer buffer = m_decoder->read();
        // Bytes left under the cap. At 44100 frames of 4 bytes a second, 600 seconds come to
        // 105,840,000 bytes.
        const qint64 room =
            m_format.bytesForDuration(qint64(MAX_SECONDS) * 1'000'000) - m_pcm.size();
        m_pcm.append(buffer.constData<char>(), std::min<qint64>(buffer.byteCount(), room));
        // A buffer that exactly fills the room ends the decoding too. This counts as success:
        // m_problem stays empty and the sound up to the cap is kept.
        if (room <= buffer.byteCount()) {
            m_decoder->disconnect(this);
            m_decoder->stop();
            onDecoded();
        }
    });
    connect(m_decoder.get(), &QAudioDecoder::finished, this, &VideoSound::onDecoded);
    connect(m_decoder.get(), qOverload<QAudioDecoder::Error>(&QAudioDecoder::error), this, [this] {
        fail(QStringLiteral("the sound of %1 cannot be decoded: %2")
                 .arg(m_file.toLocalFile(), m_decoder->errorString()));
    });
    m_decoder->setSource(file);
    m_decoder->start();
}

void VideoSound::onDecoded()
{
    // An ending reported after the decoder was given up is ignored, so decoded() goes out at most
    // once for a source.
    if (!m_decoder)
        return;
    m_decoder->disconnect(this);
    // Called from the decoder's own signal.
    m_decoder.release()->deleteLater();
    if (m_pcm.isEmpty() && m_problem.isEmpty())
        m_problem = QStringLiteral("%1 holds no sound").arg(m_file.toLocalFile());
    // m_decoder is already null here, so a slot may call play() directly.
    Q_EMIT decoded();
}

// Keeps the first problem and drops what was decoded so far, so play() finds nothing to start. It
// ends through onDecoded(), so listeners hear decoded() after a failure as well.
void VideoSound::fail(const QString& problem)
{
    if (m_problem.isEmpty())
        m_problem = problem;
    m_pcm.clear();
    onDecoded();
}

// Opened with the first sound, so that a video without one never asks for the sound server.
bool VideoSound::openOutput()
{
    if (m_output)
        return true;
    m_device = QMediaDevices::defaultAudioOutput();
    if (m_device.isNull()) {
        // m_output stays null, so the next play() looks for a device again.
        m_problem = QStringLiteral("no audio output device was found");
        return false;
    }
    m_output = std::make_unique<QAudioSink>(m_device, m_format);
    m_output->setVolume(m_volume);
    return true;
}

void VideoSound::play(qint64 fromMs)
{
    stop();
    if (m_decoder || m_pcm.isEmpty() || !openOutput())
        return;
    // Milliseconds become microseconds, then bytes: 500 ms is 22050 frames, or 88200 bytes. A
    // negative position counts as 0.
    const qint64 offset = m_format.bytesForDuration(std::max<qint64>(fromMs, 0) * 1000);
    // A whole frame, so that the channels stay in place.
    const qint64 at = offset - offset % m_format.bytesPerFrame();
    // A position at or past the end plays nothing: 10 seconds of sound are 1,764,000 bytes, which
    // is also the offset for 10000 ms.
    if (at >= m_pcm.size())
        return;
    // The silent lead-in has to match the sink's first buffer. A sink that reports no size yet
    // gets the fallback: 145 ms is 6394 whole frames, or 25576 bytes.
    const qint64 firstBuffer = m_output->bufferSize() > 0
                                   ? m_output->bufferSize()
                                   : m_format.bytesForDuration(FIRST_BUFFER_MS * 1000);
    m_reader.start(m_pcm, at, firstBuffer - firstBuffer % m_format.bytesPerFrame());
    m_output->start(&m_reader);
    // After a failed start the flow check stays off, so isStarting() is false and flowing() is not
    // emitted.
    if (m_output->error() != QAudio::NoError) {
        m_problem = QStringLiteral("the audio output %1 failed (error %2)")
                        .arg(m_device.description())
                        .arg(int(m_output->error()));
        return;
    }
    m_flowCheck.start();
}

void VideoSound::checkFlow()
{
    if (!m_output || m_output->state() == QAudio::StoppedState) {
        m_flowCheck.stop();
        return;
    }
    // Asked again on each tick, since the size may have been settled only by the start. For 25576
    // bytes it is 144,988 µs, so more than 154,988 µs must have been processed.
    const qint64 firstBufferUs = m_format.durationForBytes(m_output->bufferSize());
    if (m_output->processedUSecs() > firstBufferUs + FLOW_CHECK_MS * 1000) {
        // Stopped before the signal, so that isStarting() is already false in the slots and each
        // play() reports at most once.
        m_flowCheck.stop();
        Q_EMIT flowing();
    }
}

void VideoSound::stop()
{
    m_flowCheck.stop();
    if (m_output && m_output->state() != QAudio::StoppedState)
        m_output->stop();
    // Closed only after the sink has stopped reading from it. The sink itself is kept for the next
    // play().
    m_reader.close();
}

void VideoSound::setVolume(float volume)
{
    m_volume = volume;
    if (m_output)
        m_output->setVolume(volume);
}
