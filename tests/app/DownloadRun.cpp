/*
 * Starts the application on a fresh temporary storage folder and drives its download screen for a
 * test. The constructor hooks recorders to the screen when it appears and returns after waiting
 * for it to be built. Tests then click, wait on the recorded state and list what the run left on
 * disk.
 */
#include "DownloadRun.h"

#include "TestSupport.h"
#include "app/ClickButton.h"
#include "app/ContentDownloader.h"
#include "app/OsmiraDownloadContentScreen.h"
#include "util/TextField.h"

#include <QDir>
#include <QDirIterator>
#include <QTest>

using namespace TestSupport;

DownloadRun::DownloadRun(const QString& contentFolder, const QString& server)
{
    QDir().mkpath(storage());
    m_platform.setStorageFolder(storage());
    m_settings.override(Settings::CONTENT_SERVER, server);
    m_main = std::make_unique<Osmira3>(m_platform, m_settings, contentFolder);
    m_main->resize(1024, 768);
    // Connected before show(), so a screen raised while the window comes up is caught too. The
    // inner connections use the screen as context and end with it, so record never reads a deleted
    // screen.
    QObject::connect(m_main.get(), &Osmira3::downloadScreenShown, m_main.get(), [this] {
        OsmiraDownloadContentScreen* shown = screen();
        const auto record = [this, shown] { m_texts << shown->progressField()->markup(); };
        ContentDownloader* downloader = &shown->downloader();
        // Connected after the screen's own handlers, so each sees the text just shown.
        QObject::connect(downloader, &ContentDownloader::progress, shown, record);
        QObject::connect(downloader, &ContentDownloader::saving, shown, record);
        QObject::connect(downloader, &ContentDownloader::unpacking, shown, record);
        QObject::connect(downloader, &ContentDownloader::failed, shown, record);
        QObject::connect(shown, &OsmiraDownloadContentScreen::downloadComplete, shown,
                         [this, record] {
                             // Recorded before the count rises, so a test that sees a completion
                             // also finds its text.
                             record();
                             ++m_completions;
                         });
    });
    m_main->show();
    // setFreeSpace and clickDownload use screen() unchecked, so it has to exist before a test goes
    // on.
    QVERIFY(waitFor([this] { return screen() && screen()->isBuilt(); }));
}

DownloadRun::~DownloadRun() = default;

void DownloadRun::setFreeSpace(qint64 bytes) const
{
    // The probe ignores the folder it is asked about and gives the same figure each time.
    screen()->downloader().setFreeSpaceProbe([bytes](const QString&) { return bytes; });
}

void DownloadRun::clickDownload() const
{
    click(*m_main, screen()->downloadButton());
}

bool DownloadRun::waitForCompletion(int timeoutMs) const
{
    // Waits for the screen to go as well, not just for the signal.
    return waitFor([this] { return m_completions > 0 && !screen(); }, timeoutMs);
}

bool DownloadRun::waitForError(int timeoutMs) const
{
    return waitFor(
        [this] {
            return screen() &&
                   screen()->progressField()->markup() == OsmiraDownloadContentScreen::SAVE_ERROR;
        },
        timeoutMs);
}

QStringList DownloadRun::storageContents() const
{
    QStringList found;
    // Hidden entries are listed so that leftover dot files show up.
    QDirIterator it(storage(), QDir::AllEntries | QDir::NoDotAndDotDot | QDir::Hidden,
                    QDirIterator::Subdirectories);
    const QDir base(storage());
    while (it.hasNext()) {
        const QFileInfo info(it.next());
        found << base.relativeFilePath(info.filePath()) +
                     (info.isDir() ? QStringLiteral("/") : QString());
    }
    // QDirIterator promises no order; sorting lets tests compare whole lists, such as "a/",
    // "a/b.txt".
    found.sort();
    return found;
}

QStringList DownloadRun::besideStorage() const
{
    return QDir(m_outer.path())
        .entryList(QDir::AllEntries | QDir::NoDotAndDotDot | QDir::Hidden, QDir::Name);
}
