/*
 * Builds an archive in memory: for each entry a local header, its name and its stored bytes, then
 * the central directory and the end record. One pass over the entries fills both the output and
 * the directory, so the two agree even where a CRC or size is wrong on purpose. Multi-byte numbers
 * are little-endian, as ZIP requires.
 */
#include "ZipWriter.h"

#include <QtEndian>
#include <zlib.h>

namespace {

void put16(QByteArray& out, quint32 value)
{
    char bytes[2];
    qToLittleEndian(quint16(value), bytes);
    out.append(bytes, 2);
}

void put32(QByteArray& out, quint32 value)
{
    char bytes[4];
    qToLittleEndian(value, bytes);
    out.append(bytes, 4);
}

constexpr quint32 UTF8_NAMES = 0x0800;
// The host in the high byte tells readers to take the external attributes as a Unix mode, without
// which a symbolic link would not be recognised.
constexpr quint32 MADE_ON_UNIX = (3 << 8) | 20;

} // namespace

ZipWriter& ZipWriter::add(Entry entry)
{
    m_entries << std::move(entry);
    return *this;
}

ZipWriter& ZipWriter::file(const QByteArray& name, const QByteArray& data)
{
    return add({.name = name, .data = data});
}

ZipWriter& ZipWriter::folder(const QByteArray& name)
{
    return add({.name = name, .mode = FOLDER});
}

quint32 ZipWriter::crcOf(const QByteArray& data)
{
    return quint32(
        crc32(crc32(0, nullptr, 0), reinterpret_cast<const Bytef*>(data.constData()), data.size()));
}

QByteArray ZipWriter::rawDeflate(const QByteArray& data)
{
    // Negative window bits give a bare deflate stream, without the zlib header and trailer that
    // ZIP does not use.
    z_stream stream{};
    deflateInit2(&stream, 9, Z_DEFLATED, -MAX_WBITS, 8, Z_DEFAULT_STRATEGY);
    // Room for the worst case, so a single deflate call with Z_FINISH can complete.
    QByteArray out(int(deflateBound(&stream, uLong(data.size()))), Qt::Uninitialized);
    stream.next_in = reinterpret_cast<Bytef*>(const_cast<char*>(data.constData()));
    stream.avail_in = uInt(data.size());
    stream.next_out = reinterpret_cast<Bytef*>(out.data());
    stream.avail_out = uInt(out.size());
    deflate(&stream, Z_FINISH);
    out.resize(qsizetype(stream.total_out));
    deflateEnd(&stream);
    return out;
}

QByteArray ZipWriter::bytes() const
{
    QByteArray out;
    QByteArray central;
    for (const Entry& e : m_entries) {
        // Ready-made deflated bytes win over the deflate flag, but data is still needed for the
        // default CRC and size.
        const QByteArray stored = e.deflated  ? *e.deflated
                                  : e.deflate ? rawDeflate(e.data)
                                              : e.data;
        const quint32 method = (e.deflate || e.deflated) ? 8 : 0;
        const quint32 crc = e.crc.value_or(crcOf(e.data));
        const quint32 size = e.recordedSize.value_or(quint32(e.data.size()));
        // Taken before the header is written: after a first entry with a 5-byte name and 10 stored
        // bytes, the next starts at 30 + 5 + 10 = 45.
        const quint32 offset = quint32(out.size());
        put32(out, 0x04034b50);
        put16(out, 20);
        put16(out, UTF8_NAMES);
        put16(out, method);
        put16(out, 0);
        put16(out, 0x21);
        put32(out, crc);
        // The stored size is the real one even when the other lies, so a reader can still step to
        // the next entry.
        put32(out, quint32(stored.size()));
        put32(out, size);
        put16(out, quint32(e.name.size()));
        put16(out, 0);
        out += e.name;
        out += stored;

        put32(central, 0x02014b50);
        put16(central, MADE_ON_UNIX);
        put16(central, 20);
        put16(central, UTF8_NAMES);
        put16(central, method);
        put16(central, 0);
        put16(central, 0x21);
        put32(central, crc);
        put32(central, quint32(stored.size()));
        put32(central, size);
        put16(central, quint32(e.name.size()));
        put16(central, 0);
        put16(central, 0);
        put16(central, 0);
        put16(central, 0);
        // The mode fills the upper 16 bits: SYMLINK, 0xA1FF, becomes 0xA1FF0000.
        put32(central, e.mode << 16);
        put32(central, offset);
        central += e.name;
    }
    const quint32 centralOffset = quint32(out.size());
    out += central;
    put32(out, 0x06054b50);
    put16(out, 0);
    put16(out, 0);
    put16(out, quint32(m_entries.size()));
    put16(out, quint32(m_entries.size()));
    put32(out, quint32(central.size()));
    put32(out, centralOffset);
    put16(out, 0);
    return out;
}
