/*
 * Drives the content download from a full-stage page: the downloader does the work, and its
 * signals become text in a single progress field. The constructor only registers text styles and
 * connects signals; build() makes the visible parts when the item first enters a scene, so the
 * field and button pointers are null until then. A click on the download button hides both
 * buttons, checks the free space and starts the downloader. A failure, or closing the space
 * warning, brings the buttons back, while success emits downloadComplete at most once.
 */
#include "OsmiraDownloadContentScreen.h"

#include "app/ClickButton.h"
#include "app/ContentDownloader.h"
#include "app/HttpBackend.h"
#include "app/Osmira3.h"
#include "assets/Asset.h"
#include "assets/AssetFactory.h"
#include "core/Alert.h"
#include "core/Platform.h"
#include "util/TextField.h"

#include <QBrush>
#include <QGraphicsItemGroup>
#include <QGraphicsRectItem>
#include <QGraphicsSceneEvent>
#include <QPen>

namespace {

const QString SHEET = QStringLiteral("downloadStyle");
constexpr int ARCHIVE_COUNT = 9;

// The screen's white ground; it takes every pointer event, so nothing beneath can be reached.
class Ground : public QGraphicsRectItem
{
public:
    Ground(qreal width, qreal height, QGraphicsItem* parent)
        : QGraphicsRectItem(0, 0, width, height, parent)
    {
        setBrush(Qt::white);
        setPen(Qt::NoPen);
        setAcceptedMouseButtons(Qt::AllButtons);
        setAcceptHoverEvents(true);
    }

protected:
    // An accepted event stops at this item; an ignored press or wheel event would go on to the
    // item beneath.
    void mousePressEvent(QGraphicsSceneMouseEvent* event) override { event->accept(); }
    void mouseDoubleClickEvent(QGraphicsSceneMouseEvent* event) override { event->accept(); }
    void wheelEvent(QGraphicsSceneWheelEvent* event) override { event->accept(); }
};

QString medium(const QString& text)
{
    return QStringLiteral("<medium>") + text + QStringLiteral("</medium>");
}

} // namespace

OsmiraDownloadContentScreen::OsmiraDownloadContentScreen(Platform& platform,
                                                         const QString& storageFolder,
                                                         const QUrl& server, QGraphicsItem* parent)
    : Common(parent)
    , m_platform(platform)
    , m_downloader(new ContentDownloader(NetworkModule::backend(), storageFolder, server,
                                         Osmira3::MARKER_FILE, this))
{
    setObjectName(QStringLiteral("downloadContent_mc"));
    // Registered before build() runs, because the fields made there refer to this sheet. The names
    // big and medium are also the tags that the screen's markup wraps its text in.
    TM().newStyle(SHEET, QStringLiteral("big"),
                  {.fontFamily = QStringLiteral("Verdana"),
                   .fontSize = 30,
                   .color = QColor(convertHexToNum(color5)),
                   .bold = true});
    TM().newStyle(SHEET, QStringLiteral("medium"),
                  {.fontFamily = QStringLiteral("Verdana"),
                   .fontSize = 18,
                   .color = QColor(convertHexToNum(color7))});
    // These handlers write to m_progress, which exists only after build(). That holds because this
    // class starts the downloader solely from the button that build() creates. With the screen as
    // context object, the connections end when it is destroyed.
    connect(m_downloader, &ContentDownloader::progress, this,
            [this](int index, qint64 loaded, qint64 total) {
                setProgress(progressText(index, loaded, total));
            });
    connect(m_downloader, &ContentDownloader::saving, this,
            [this](int index) { setProgress(savingText(index)); });
    connect(m_downloader, &ContentDownloader::unpacking, this,
            [this](int index) { setProgress(unzippingText(index)); });
    connect(m_downloader, &ContentDownloader::failed, this, &OsmiraDownloadContentScreen::onFailed);
    connect(m_downloader, &ContentDownloader::completed, this,
            &OsmiraDownloadContentScreen::onCompleted);
}

OsmiraDownloadContentScreen::~OsmiraDownloadContentScreen() = default;

QString OsmiraDownloadContentScreen::progressText(int index, qint64 loaded, qint64 total)
{
    const QString loadedMb = QString::number(qreal(loaded) / MB, 'f', 2);
    const QString totalMb = QString::number(qreal(std::max<qint64>(total, 0)) / MB, 'f', 2);
    // Compares the rounded figures, so the switch agrees with what is displayed: of 100.00 MB,
    // 98.99 still shows the count, while 99.00 already shows the unzipping text.
    if (loadedMb.toDouble() >= totalMb.toDouble() - 1)
        return unzippingText(index);
    // The index counts from 0 and the text from 1, so index 0 reads "1 of 9".
    return medium(QStringLiteral("Content download %1 of %2: %3 MB of %4 MB ")
                      .arg(index + 1)
                      .arg(ARCHIVE_COUNT)
                      .arg(loadedMb, totalMb));
}

QString OsmiraDownloadContentScreen::savingText(int index)
{
    return medium(QStringLiteral("Content download %1 of %2: Saving content...")
                      .arg(index + 1)
                      .arg(ARCHIVE_COUNT));
}

QString OsmiraDownloadContentScreen::unzippingText(int index)
{
    return medium(QStringLiteral("Content downloaded %1 of %2: Unzipping content...")
                      .arg(index + 1)
                      .arg(ARCHIVE_COUNT));
}

QVariant OsmiraDownloadContentScreen::itemChange(GraphicsItemChange change, const QVariant& value)
{
    // This change is also reported when the item leaves a scene, where scene() is null, and when
    // it enters another one, where m_built prevents a second set of children.
    if (change == ItemSceneHasChanged && scene() && !m_built)
        build();
    return Common::itemChange(change, value);
}

// Laid out once, for the stage size of the moment it is added.
void OsmiraDownloadContentScreen::build()
{
    m_built = true;
    const qreal w = Stage::DStageWidth;
    const qreal h = Stage::DStageHeight;
    // Sibling items of equal z-value stack in the order of their creation, so the ground must come
    // first to lie under the rest.
    m_background = new Ground(w, h, this);

    m_header = AssetFactory::create(QStringLiteral("menuBarBkg"), this);
    m_header->setSize({w, m_header->naturalSize().height()});
    const qreal headerHeight = m_header->height();
    // Starts 5 units above the header's lower edge, so no strip of the white ground shows between
    // the two.
    m_band = new QGraphicsRectItem(0, headerHeight - 5, w, BAND_HEIGHT, this);
    m_band->setBrush(QColor(BAND_COLOR));
    m_band->setPen(Qt::NoPen);
    m_logo = AssetFactory::create(QStringLiteral("OsmiraLogo"), this);
    m_logo->setPos(20, headerHeight + 30);

    m_content = new QGraphicsItemGroup(this);
    // A group takes its children's events by default; switched off, the text fields receive their
    // own.
    m_content->setHandlesChildEvents(false);
    m_content->setPos(20, m_logo->y() + m_logo->height() + 65);
    m_title = TM().newSingleLineTF(m_content, QStringLiteral("title_tf"), 0, 0, 0, SHEET);
    m_description = TM().newMultiLineTF(m_content, QStringLiteral("description_tf"), 0, 0, 50,
                                        DESCRIPTION_WIDTH, 0, SHEET);
    m_progress = TM().newSingleLineTF(m_content, QStringLiteral("progress_tf"), 0, 0, 145, SHEET);
    m_title->setMarkup(TITLE);
    m_description->setMarkup(INTRODUCTION);

    // The buttons are children of the screen, not of the group, so the group's offset has to be
    // included here.
    const qreal buttonY = m_content->y() + 250;
    m_download = new ClickButton(QStringLiteral("DownloadButton"), this);
    m_download->setObjectName(QStringLiteral("download_btn"));
    m_download->setPos(20, buttonY);
    m_cancel = new ClickButton(QStringLiteral("CancelButton"), this);
    m_cancel->setObjectName(QStringLiteral("cancel_btn"));
    m_cancel->setPos(245, buttonY);
    connect(m_download, &ClickButton::clicked, this,
            &OsmiraDownloadContentScreen::onDownloadClicked);
    connect(m_cancel, &ClickButton::clicked, this, [this] { m_platform.quit(); });
}

void OsmiraDownloadContentScreen::offerButtons(bool offered)
{
    for (ClickButton* button : {m_download, m_cancel}) {
        button->setVisible(offered);
        button->setReacting(offered);
    }
}

void OsmiraDownloadContentScreen::onDownloadClicked()
{
    // Hidden before anything else, so a second click cannot start a second run. From here the
    // buttons return only through closeAlertBox() or onFailed().
    offerButtons(false);
    m_description->setMarkup(PLEASE_WAIT);
    if (m_downloader->freeSpace() < ContentDownloader::REQUIRED_FREE_SPACE) {
        // One dialog is made at the first shortage and reused for later ones. The downloader is
        // not started in this branch; the user can click again once the dialog is closed.
        if (!m_alert) {
            m_alert = new Alert(this);
            m_alert->setObjectName(QStringLiteral("alert_mc"));
            m_alert->setRetCallObj(this);
        }
        m_alert->setData(ERROR_TITLE, NO_SPACE, false, true);
        m_alert->show();
        return;
    }
    m_downloader->start();
}

void OsmiraDownloadContentScreen::closeAlertBox(bool)
{
    // Needs m_alert, so it may be called only after a shortage was reported. The answer is
    // ignored, as either one leads back to the buttons.
    m_alert->hide();
    offerButtons(true);
}

void OsmiraDownloadContentScreen::onFailed()
{
    // The handler receives no reason, so every failure shows the same text.
    setProgress(SAVE_ERROR);
    offerButtons(true);
}

void OsmiraDownloadContentScreen::onCompleted()
{
    setProgress(SUCCESS);
    // A repeated completion refreshes the text but does not emit again: exchange returns the old
    // flag, false the first time and true from then on.
    if (std::exchange(m_announced, true))
        return;
    Q_EMIT downloadComplete();
}

void OsmiraDownloadContentScreen::setProgress(const QString& markup)
{
    m_progress->setMarkup(markup);
}
