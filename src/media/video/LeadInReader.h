#pragma once

#include <QByteArray>
#include <QIODevice>

// Reads silence first, then a stretch of sound held in memory, without copying it.
class LeadInReader : public QIODevice
{
public:
    // Opens for reading: silenceBytes of zeros, then sound from byte `from` to its end.
    void start(const QByteArray& sound, qint64 from, qint64 silenceBytes);

    bool isSequential() const override { return true; }
    qint64 bytesAvailable() const override;

protected:
    qint64 readData(char* data, qint64 maxSize) override;
    qint64 writeData(const char*, qint64) override { return -1; }

private:
    QByteArray m_sound;
    qint64 m_silence = 0;
    qint64 m_at = 0;
};
