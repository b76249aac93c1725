#include "LeadInReader.h"

#include <algorithm>
#include <cstring>

void LeadInReader::start(const QByteArray& sound, qint64 from, qint64 silenceBytes)
{
    close();
    m_sound = sound;
    m_at = std::clamp<qint64>(from, 0, sound.size());
    m_silence = std::max<qint64>(silenceBytes, 0);
    open(QIODevice::ReadOnly);
}

qint64 LeadInReader::bytesAvailable() const
{
    return m_silence + (m_sound.size() - m_at) + QIODevice::bytesAvailable();
}

qint64 LeadInReader::readData(char* data, qint64 maxSize)
{
    const qint64 zeros = std::min(maxSize, m_silence);
    std::memset(data, 0, size_t(zeros));
    m_silence -= zeros;
    const qint64 bytes = std::min(maxSize - zeros, m_sound.size() - m_at);
    std::memcpy(data + zeros, m_sound.constData() + m_at, size_t(bytes));
    m_at += bytes;
    return zeros + bytes;
}
