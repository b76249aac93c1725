/*
 * Lays a backdrop, a help text and one image over the main view's scene, above the root view,
 * which is hidden once it runs. With assessment hotspots the image is set up at once; for self
 * review the image's data file is loaded first to collect its hotspot ids. Either way showImage()
 * wraps the id and hotspots in small XML elements, the form Image takes its data in. layOut()
 * places the items again on each resize and window state change.
 */
#include "ImageViewerWindow.h"

#include "app/App.h"
#include "core/Common.h"
#include "core/ContentPath.h"
#include "image/Image.h"
#include "util/FileLoader.h"
#include "util/Xml.h"

#include <QBrush>
#include <QDomDocument>
#include <QGraphicsRectItem>
#include <QGraphicsScene>
#include <QGraphicsTextItem>
#include <QKeyEvent>
#include <QPen>
#include <algorithm>

namespace {

// Above the start-up artwork and the root view, which this window never shows.
constexpr qreal BACKDROP_Z = 1000;
constexpr qreal IMAGE_Z = 1001;
constexpr quint32 BACKDROP_COLOR = 0x202828;
constexpr int ASSESSMENT_MODE = 2;

// Data that cannot be parsed gives an empty list, so the caller still shows the image, only
// without hotspots.
QStringList hotspotIds(const QByteArray& dataFile)
{
    QStringList ids;
    const auto data = Xml::parse(dataFile);
    if (!data)
        return ids;
    const auto elements = Xml::childElements(data->documentElement(), QStringLiteral("hs"));
    for (const QDomElement& element : elements)
        ids << element.attribute(QStringLiteral("id"));
    return ids;
}

// Builds a set of a single row, its hotspots joined by commas: ids 3 and 7 become "3,7".
QDomDocument selfReviewSet(const QString& imageId, const QStringList& hotspots)
{
    QDomDocument set;
    QDomElement root = set.createElement(QStringLiteral("sr"));
    QDomElement row = set.createElement(QStringLiteral("r"));
    row.setAttribute(QStringLiteral("img"), imageId);
    row.setAttribute(QStringLiteral("ot"), QStringLiteral("1"));
    row.setAttribute(QStringLiteral("hs"), hotspots.join(u','));
    root.appendChild(row);
    set.appendChild(root);
    return set;
}

} // namespace

ImageViewerWindow::ImageViewerWindow(Platform& platform, Settings& settings,
                                     const QString& contentFolder, const QString& imageId,
                                     const QStringList& assessmentHotspots, QWidget* parent)
    : Osmira3(platform, settings, contentFolder, parent)
{
    setWindowTitle(QStringLiteral("Osmira: %1").arg(imageId));
    m_backdrop = new QGraphicsRectItem;
    m_backdrop->setPen(Qt::NoPen);
    m_backdrop->setBrush(QColor(BACKDROP_COLOR));
    m_backdrop->setZValue(BACKDROP_Z);
    scene()->addItem(m_backdrop);

    const bool assessment = !assessmentHotspots.isEmpty();
    m_help = new QGraphicsTextItem;
    m_help->setDefaultTextColor(QColor(Common::color6));
    // The column left of the image, less a margin on both sides.
    m_help->setTextWidth(Common::IMAGE_OFFSET_LEFT - 2 * Common::TEXT_LEFT_OFFSET);
    m_help->setPlainText(
        QStringLiteral("%1\n%2\n\n+ and - zoom\n%3\nF or F11 full screen")
            .arg(imageId,
                 assessment ? QStringLiteral("assessment: ") + assessmentHotspots.join(u',')
                            : QStringLiteral("self review"),
                 assessment ? QStringLiteral("H shows or hides the hotspots")
                            : QStringLiteral("L shows or hides all labels")));
    m_help->setPos(Common::TEXT_LEFT_OFFSET, Common::IMAGETOOLBAR_HEIGHT);
    m_help->setZValue(IMAGE_Z);
    scene()->addItem(m_help);

    m_image = new Image;
    m_image->setObjectName(QStringLiteral("viewer_img_mc"));
    m_image->setPos(Common::IMAGE_OFFSET_LEFT, Common::IMAGETOOLBAR_HEIGHT);
    m_image->setZValue(IMAGE_Z);
    scene()->addItem(m_image);

    // The root view comes up behind this window's own; keep it out of sight.
    connect(this, &Osmira3::running, this, [this] {
        if (App* root = app())
            root->hide();
    });
    // The base measured the stage before these items existed, so they need a first placing here.
    layOut();
    if (!assessmentHotspots.isEmpty()) {
        showImage(imageId, assessmentHotspots, true);
        return;
    }
    // Self review draws the hotspots its row lists: here every one the data file has.
    m_dataLoader = std::make_unique<FileLoader>();
    // Both outcomes end in showImage(), a failed load with no hotspots. The lambdas copy imageId,
    // since the constructor's reference may be gone when the loader answers.
    connect(
        m_dataLoader.get(), &FileLoader::loaded, this,
        [this, imageId](const QByteArray& bytes) { showImage(imageId, hotspotIds(bytes), false); });
    connect(m_dataLoader.get(), &FileLoader::failed, this,
            [this, imageId] { showImage(imageId, {}, false); });
    m_dataLoader->load(ContentPath::file(ContentPath::Kind::Data, imageId),
                       ContentLimits::MAX_XML_BYTES);
}

void ImageViewerWindow::showImage(const QString& imageId, const QStringList& hotspots,
                                  bool assessment)
{
    LinkRecord record;
    record.prnId = imageId.left(1);
    if (assessment) {
        QDomDocument owner;
        QDomElement question = owner.createElement(QStringLiteral("q"));
        question.setAttribute(QStringLiteral("img"), imageId);
        question.setAttribute(QStringLiteral("hs"), hotspots.join(u','));
        m_image->setDataQz(record, {question}, ASSESSMENT_MODE);
    } else {
        m_image->setDataSr(record, selfReviewSet(imageId, hotspots));
        // Labels are what an author comes to check.
        m_image->setShowAllLabels(true);
    }
    // Index 0 is the one entry of the data just set, which has to be in place before the load.
    m_image->loadImg(0);
}

ImageViewerWindow::~ImageViewerWindow()
{
    // Before the base clears the scene, while the globals the image reads are still set.
    delete m_image;
}

void ImageViewerWindow::resizeEvent(QResizeEvent* event)
{
    // The base goes first: it updates the stage size that layOut() reads.
    Osmira3::resizeEvent(event);
    layOut();
}

void ImageViewerWindow::layOut()
{
    // Both pointers are null until the constructor has made the items; a pass before then does
    // nothing, or sizes the backdrop alone.
    if (!m_backdrop)
        return;
    m_backdrop->setRect(0, 0, DStageWidth, DStageHeight);
    if (!m_image)
        return;
    m_image->resizeImageClip();
    // Full screen gives the whole window to the image's frame, kept in its proportions.
    const bool full = isFullScreen();
    m_help->setVisible(!full);
    // Also taken while the image has no size, which would make the division below meaningless.
    // Scale and position are both set back, undoing what full screen changed.
    if (!full || m_image->imageWidth() <= 0 || m_image->imageHeight() <= 0) {
        m_image->setScale(1);
        m_image->setPos(Common::IMAGE_OFFSET_LEFT, Common::IMAGETOOLBAR_HEIGHT);
        return;
    }
    // The smaller ratio lets the whole frame fit. An 800 by 600 image on a 1920 by 1080 stage gets
    // min(2.4, 1.8) = 1.8, so it is drawn 1440 by 1080 with 240 free on either side.
    const qreal scale =
        std::min(DStageWidth / m_image->imageWidth(), DStageHeight / m_image->imageHeight());
    m_image->setScale(scale);
    m_image->setPos((DStageWidth - scale * m_image->imageWidth()) / 2,
                    (DStageHeight - scale * m_image->imageHeight()) / 2);
}

void ImageViewerWindow::changeEvent(QEvent* event)
{
    Osmira3::changeEvent(event);
    // layOut() depends on isFullScreen() as well as on the size, so a state change needs its own
    // pass, whichever order the resize comes in.
    if (event->type() == QEvent::WindowStateChange)
        layOut();
}

// Keys handled here are accepted without reaching the base, so items of the scene never see them.
// The rest go to the base, which offers them to the scene first.
void ImageViewerWindow::keyPressEvent(QKeyEvent* event)
{
    switch (event->key()) {
    case Qt::Key_Plus:
    // Plus shares its key with the equals sign on many keyboards, so zooming in works without
    // Shift.
    case Qt::Key_Equal:
        m_image->zoomByButton(false, false);
        break;
    case Qt::Key_Minus:
        m_image->zoomByButton(true, false);
        break;
    case Qt::Key_L:
        m_image->setShowAllLabels(!m_image->showAllLabels());
        break;
    case Qt::Key_F:
    case Qt::Key_F11:
        // Flips the full-screen bit alone; a maximized window is still maximized on return.
        setWindowState(windowState() ^ Qt::WindowFullScreen);
        break;
    case Qt::Key_Escape:
        // In a plain window Escape is left to the base, which can close a dialog with it.
        if (!isFullScreen()) {
            Osmira3::keyPressEvent(event);
            return;
        }
        setWindowState(windowState() & ~Qt::WindowFullScreen);
        break;
    case Qt::Key_H:
        // Label visibility is read back from the image, but hotspot visibility is tracked here. It
        // starts as true, so the first press hides them.
        m_hotspotsShown = !m_hotspotsShown;
        if (m_hotspotsShown)
            m_image->showHotspot();
        else
            m_image->hideHotspot();
        break;
    default:
        Osmira3::keyPressEvent(event);
        return;
    }
    event->accept();
}
