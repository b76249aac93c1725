#pragma once

#include <QByteArray>
#include <QList>
#include <optional>

// Writes ZIP archives byte by byte, so that a test can make the archives no honest tool would:
// names that climb out, symbolic links, wrong CRCs, sizes that lie.
class ZipWriter
{
public:
    static constexpr quint32 REGULAR = 0100644;
    static constexpr quint32 FOLDER = 040755;
    static constexpr quint32 SYMLINK = 0120777;

    struct Entry
    {
        QByteArray name;
        QByteArray data;
        bool deflate = false;
        quint32 mode = REGULAR;
        std::optional<quint32> crc;          // the recorded CRC, when it is to be wrong
        std::optional<quint32> recordedSize; // the recorded size, when it is to lie
        // Already-deflated bytes of data, to repeat one large entry cheaply.
        std::optional<QByteArray> deflated;
    };

    ZipWriter& add(Entry entry);
    ZipWriter& file(const QByteArray& name, const QByteArray& data);
    ZipWriter& folder(const QByteArray& name);
    QByteArray bytes() const;

    static QByteArray rawDeflate(const QByteArray& data);
    static quint32 crcOf(const QByteArray& data);

private:
    QList<Entry> m_entries;
};
