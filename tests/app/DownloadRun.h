#pragma once

#include "app/Osmira3.h"
#include "core/Platform.h"
#include "core/Settings.h"

#include <QStringList>
#include <QTemporaryDir>
#include <memory>

class OsmiraDownloadContentScreen;

// The tablet build started with an empty storage folder, its download screen up, every text the
// progress field shows recorded. The storage folder lies inside a folder of its own, so that
// anything written beside it shows.
class DownloadRun
{
public:
    DownloadRun(const QString& contentFolder, const QString& server);
    ~DownloadRun();

    Osmira3& main() const { return *m_main; }
    OsmiraDownloadContentScreen* screen() const { return m_main->downloadScreen(); }
    QString storage() const { return m_outer.filePath(QStringLiteral("storage")); }
    const QStringList& progressTexts() const { return m_texts; }
    int completions() const { return m_completions; }

    // Replaces QStorageInfo's answer for the storage folder.
    void setFreeSpace(qint64 bytes) const;
    void clickDownload() const;
    // Waits for downloadComplete, or for the error text; false when neither comes.
    bool waitForCompletion(int timeoutMs = 20000) const;
    bool waitForError(int timeoutMs = 20000) const;

    // Every file and folder in the storage folder, relative, folders ending in "/".
    QStringList storageContents() const;
    // The entries beside the storage folder; nothing but the folder itself.
    QStringList besideStorage() const;

private:
    QTemporaryDir m_outer;
    Platform m_platform{Platform::Kind::Android};
    Settings m_settings;
    std::unique_ptr<Osmira3> m_main;
    QStringList m_texts;
    int m_completions = 0;
};
