#pragma once

#include <QHash>
#include <QString>
#include <atomic>

// Unpacks one downloaded ZIP archive into the storage folder, trusting nothing in it. Every entry
// name is checked before anything is written: an absolute name, a ".." component, a backslash or
// a symbolic link refuses the whole archive, so nothing is ever written outside the folder. The
// inflated total must fit the free space; each file is written beside its place under a
// temporary name, checked against its recorded size and CRC, and only then renamed into place.
// Folder entries naming "__MACOSX" and file entries naming ".DS_Store" are skipped. Runs on any
// thread.
class ArchiveUnpacker
{
public:
    enum class Result
    {
        Unpacked,
        CannotOpen,
        UnsafeEntry,
        TooLarge,
        Corrupt,
        WriteFailed,
        Cancelled
    };

    static constexpr qint64 CHUNK_BYTES = 256 * 1024;
    static inline const QString PART_SUFFIX = QStringLiteral(".osmira-part");

    // storageFolder: a local path.
    explicit ArchiveUnpacker(const QString& storageFolder);

    // The entry named entryName is written under writtenAs instead (both relative names).
    void holdBack(const QString& entryName, const QString& writtenAs);
    // Checked between pieces; set from another thread to stop early.
    void setCancelFlag(const std::atomic<bool>* cancelled) { m_cancelled = cancelled; }

    Result unpack(const QString& archivePath, qint64 freeBytes) const;

    // A relative name with "/" separators that stays inside the folder it is unpacked into.
    static bool isSafeName(const QString& name);

private:
    struct Archive;
    Result check(Archive& archive, qint64 freeBytes) const;
    Result extract(Archive& archive, qint64 index) const;
    Result writeFile(Archive& archive, qint64 index, const QString& target) const;
    bool cancelled() const { return m_cancelled && m_cancelled->load(); }

    QString m_root;
    QHash<QString, QString> m_heldBack;
    const std::atomic<bool>* m_cancelled = nullptr;
};
