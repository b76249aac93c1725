#pragma once

#include "core/AlertOwner.h"
#include "core/Common.h"

#include <QUrl>

class Alert;
class Asset;
class ClickButton;
class ContentDownloader;
class Platform;
class QGraphicsItemGroup;
class QGraphicsRectItem;

// The tablet build's first screen while its content is missing: it explains the download, and on
// request fetches and unpacks the nine content archives into the storage folder, then announces
// downloadComplete. After a failure the download button is offered again and goes on from the
// archive that failed; the cancel button quits.
class OsmiraDownloadContentScreen : public Common, public AlertOwner
{
    Q_OBJECT

public:
    static constexpr quint32 BAND_COLOR = 0xEEFBFA;
    static constexpr qreal BAND_HEIGHT = 150;
    static constexpr qreal DESCRIPTION_WIDTH = 600;
    static constexpr qreal MB = 1024 * 1024;

    static inline const QString TITLE = QStringLiteral("<big>Downloading Osmira3 Content</big>");
    static inline const QString INTRODUCTION = QStringLiteral(
        "<medium>Content must be downloaded before you can initially use the Osmira 3.0 app. "
        "Due to the large size of the content download (895 mb), it is recommended that you "
        "check your device for adequate storage and complete the download using a wi-fi "
        "connection. Once the content download is complete, the app will function in offline "
        "mode.</medium>");
    static inline const QString PLEASE_WAIT = QStringLiteral(
        "<medium>Content may take several minutes to download; please don\u2019t leave this "
        "screen until download is complete.</medium>");
    static inline const QString SAVE_ERROR = QStringLiteral(
        "<medium>Error saving content. Please make sure your device has enough free space to "
        "install Osmira3 content.</medium>");
    static inline const QString SUCCESS =
        QStringLiteral("<medium>Content downloaded successfully</medium>");
    static inline const QString ERROR_TITLE = QStringLiteral("Download Error");
    static inline const QString NO_SPACE = QStringLiteral(
        "It appears that you don\u2019t have enough free storage space on your device to install "
        "this application. Please try re-installing the Osmira 3.0 app on your SD card.");

    // storageFolder: a local path; server: the content server's base address.
    OsmiraDownloadContentScreen(Platform& platform, const QString& storageFolder,
                                const QUrl& server, QGraphicsItem* parent = nullptr);
    ~OsmiraDownloadContentScreen() override;

    // What the progress field shows while archive index (from 0) has loaded bytes of total.
    static QString progressText(int index, qint64 loaded, qint64 total);
    static QString savingText(int index);
    static QString unzippingText(int index);

    void closeAlertBox(bool confirmed) override;

    ContentDownloader& downloader() const { return *m_downloader; }
    TextField* titleField() const { return m_title; }
    TextField* descriptionField() const { return m_description; }
    TextField* progressField() const { return m_progress; }
    ClickButton* downloadButton() const { return m_download; }
    ClickButton* cancelButton() const { return m_cancel; }
    // The "Download Error" dialog; null until it is first needed.
    Alert* alert() const { return m_alert; }
    bool isBuilt() const { return m_built; }

Q_SIGNALS:
    void downloadComplete();

protected:
    QVariant itemChange(GraphicsItemChange change, const QVariant& value) override;

private:
    void build();
    void offerButtons(bool offered);
    void onDownloadClicked();
    void onFailed();
    void onCompleted();
    void setProgress(const QString& markup);

    Platform& m_platform;
    ContentDownloader* m_downloader;
    QGraphicsRectItem* m_background = nullptr;
    Asset* m_header = nullptr;
    QGraphicsRectItem* m_band = nullptr;
    Asset* m_logo = nullptr;
    QGraphicsItemGroup* m_content = nullptr;
    TextField* m_title = nullptr;
    TextField* m_description = nullptr;
    TextField* m_progress = nullptr;
    ClickButton* m_download = nullptr;
    ClickButton* m_cancel = nullptr;
    Alert* m_alert = nullptr;
    bool m_built = false;
    bool m_announced = false;
};
