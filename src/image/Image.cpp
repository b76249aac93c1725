/*
 * Loads one entry's data file and artwork side by side and shows the artwork fitted, framed,
 * captioned and zoomable. An entry list must be set before loadImg, which clears the view and
 * starts both reads. Artwork answers wait until the data file is in; then the artwork is placed,
 * its hotspots are made and its parts installed. A load that succeeds or fails ends in an
 * EnableButtonsEvent, which event() turns into a signal. The layout code shares m_referenceWidth,
 * m_aspect and m_zoomed, and leaves the fit alone once the user has zoomed.
 */
#include "Image.h"

#include "artwork/Artwork.h"
#include "assets/Asset.h"
#include "assets/AssetFactory.h"
#include "core/AnimationHost.h"
#include "core/ContentPath.h"
#include "core/RotationHost.h"
#include "core/Stage.h"
#include "image/ArtworkPartItem.h"
#include "image/ProgressIndicator.h"
#include "util/Clock.h"
#include "util/FileLoader.h"
#include "util/TextField.h"
#include "util/Xml.h"
#include "widgets/Group.h"
#include "widgets/PreparedPicture.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QGestureEvent>
#include <QGraphicsRectItem>
#include <QGraphicsScene>
#include <QGraphicsSceneMouseEvent>
#include <QGraphicsSceneWheelEvent>
#include <QGraphicsView>
#include <QGuiApplication>
#include <QLineF>
#include <QPen>
#include <QPropertyAnimation>
#include <algorithm>

namespace {

const QString SELF_REVIEW_NODE = QStringLiteral("sr");
const QString MODULE_A = QStringLiteral("A");
const QString MODULE_H = QStringLiteral("H");

// The "?nf=" number: milliseconds since the start, but never the same twice.
qint64 requestStamp()
{
    // The clock starts on the first call rather than with the program, so the first stamp is at or
    // near 0.
    static QElapsedTimer sinceStart = [] {
        QElapsedTimer t;
        t.start();
        return t;
    }();
    static qint64 last = -1;
    // Two calls within one millisecond still differ: with last at 40 and 40 ms elapsed, the result
    // is 41.
    last = std::max(last + 1, sinceStart.elapsed());
    return last;
}

// Looks at the direct children of the root only. Exactly MAX_HOTSPOTS hotspots and a text of
// exactly MAX_TEXT_LENGTH still pass, and so does a null root, which has no children.
bool withinLimits(const QDomElement& root)
{
    int hotspots = 0;
    for (QDomElement e = root.firstChildElement(); !e.isNull(); e = e.nextSiblingElement()) {
        if (e.tagName() == u"hs" && ++hotspots > ContentLimits::MAX_HOTSPOTS)
            return false;
        if (Xml::firstText(e).size() > ContentLimits::MAX_TEXT_LENGTH)
            return false;
    }
    return true;
}

// The text goes in as markup, so callers escape ids and addresses before passing them.
QString errorText(const QString& text)
{
    return QStringLiteral("<p><b>Error:</b> %1</p>").arg(text);
}

} // namespace

// The loader's answers go through afterData because the artwork may be ready before the data file
// that names it. Each held answer keeps its own shared pointer, so the artwork lives until the
// answer has run.
Image::Image(QGraphicsItem* parent, FadeStart fades)
    : Common(parent)
{
    setFlag(ItemClipsChildrenToShape);
    defineSheets();
    buildLayers();
    connect(&m_hotspotLayer, &HotspotLayer::animationRequested, this, &Image::openAnimation);
    connect(&m_artworkLoader, &ArtworkLoader::progress, m_progress,
            &ProgressIndicator::setProgress);
    connect(&m_artworkLoader, &ArtworkLoader::measured, this,
            [this](const std::shared_ptr<const Artwork>& artwork) {
                afterData([this, artwork] { onArtworkMeasured(artwork); });
            });
    connect(&m_artworkLoader, &ArtworkLoader::loaded, this,
            [this](const std::shared_ptr<const Artwork>& artwork) {
                afterData([this, artwork] { onArtworkLoaded(artwork); });
            });
    connect(&m_artworkLoader, &ArtworkLoader::failed, this, [this] {
        // m_dataId is read when the answer runs, not when the artwork fails, so the message shows
        // the id settled by the data file.
        afterData([this] {
            fail(QStringLiteral("image \"%1\" is missing.").arg(m_dataId.toHtmlEscaped()));
        });
    });
    connect(&m_sharpener, &PictureSharpener::sharpened, this, &Image::repaintParts);
    // Both groups start transparent. Unless the fades start here, the first loadImg starts them.
    m_imageLayer->setOpacity(0);
    m_holder->setOpacity(0);
    if (fades == FadeStart::AtCreation)
        startCreationFades();
}

// The base class would delete the child items only after the members are gone, hence the explicit
// deletion. It works on a copy of the child list, because each deleted item leaves the view's own
// list.
Image::~Image()
{
    if (m_videoOpen && m_context.animationHost)
        m_context.animationHost->dropAnimation(this);
    // Labels and shapes call back into the loaders and the pronouncer: drop them first.
    const auto children = childItems();
    qDeleteAll(children);
}

void Image::defineSheets()
{
    const QString verdana = QStringLiteral("Verdana");
    const QString p = QStringLiteral("p");
    // The two label sheets differ only in the colour of their paragraphs; the scheme of a load
    // decides which one is used.
    for (const auto& [sheet, color] :
         {std::pair{HotspotLayer::LABEL_SHEET, color4}, {HotspotLayer::LABEL_SHEET_INV, color6}}) {
        TM().newStyle(
            sheet, p,
            {.fontFamily = verdana, .fontSize = 12, .color = QColor(color), .bold = true});
        TM().newStyle(sheet, QStringLiteral("b"), {.bold = true});
        TM().newStyle(sheet, QStringLiteral("i"), {.italic = true});
    }
    const QString cap = QStringLiteral("imgCap");
    TM().newStyle(cap, p,
                  {.fontFamily = verdana,
                   .fontSize = 15,
                   .color = QColor(color5),
                   .bold = true,
                   .align = Qt::AlignRight});
    TM().newStyle(cap, QStringLiteral("gray"), {.color = QColor(0xCCCCCC), .inlineDisplay = true});
    TM().newStyle(cap, QStringLiteral("green"), {.color = QColor(0x00FFCC), .inlineDisplay = true});
    TM().newStyle(QStringLiteral("imgProg"), p,
                  {.fontFamily = verdana, .fontSize = 12, .color = QColor(color1)});
    const QString error = QStringLiteral("imgError");
    TM().newStyle(error, p, {.fontFamily = verdana, .fontSize = 15, .color = QColor(0xCC0000)});
    TM().newStyle(error, QStringLiteral("b"), {.bold = true});
}

// Siblings with equal z values are drawn in the order they are made, so the order here is the
// stacking: background, artwork, border, then the indicator, the texts and the button.
void Image::buildLayers()
{
    m_background = new QGraphicsRectItem(this);
    m_background->setPen(Qt::NoPen);
    m_imageLayer = widgets::Group::container(QStringLiteral("image_mc"), this);
    // The transform is split over two groups: the holder centres and stretches the artwork once
    // per placement, while m_imageLayer around it carries the fit.
    m_holder = widgets::Group::container(QStringLiteral("holder_mc"), m_imageLayer);
    m_zoom = std::make_unique<ImageZoom>(m_imageLayer);
    m_border = new QGraphicsRectItem(this);
    m_progress = new ProgressIndicator(TM(), this);
    m_progress->setObjectName(QStringLiteral("progress_mc"));
    m_progress->setPos(PROGRESS_X, PROGRESS_Y);
    m_progress->hide();
    m_caption = TM().newSingleLineTF(this, QStringLiteral("caption_tf"), 0, 0, FIELD_Y,
                                     QStringLiteral("imgCap"));
    m_mag = TM().newSingleLineTF(this, QStringLiteral("mag_tf"), 0, 0, FIELD_Y,
                                 QStringLiteral("imgCap"));
    m_error = TM().newMultiLineTF(this, QStringLiteral("error_tf"), 0, ERROR_X, ERROR_Y,
                                  ERROR_WIDTH, 0, QStringLiteral("imgError"));
    m_error->hide();
    m_rotateBtn = AssetFactory::create(QStringLiteral("rotateBtn"), this);
    m_rotateBtn->setObjectName(QStringLiteral("rotate_btn"));
    m_rotateBtn->setInteractive(true);
    m_rotateBtn->hide();
    connect(m_rotateBtn, &Asset::pressed, this, &Image::rotationPressed);
    // The entry is read at the time of the press, so one connection serves all later loads.
    connect(this, &Image::rotationPressed, this, [this] {
        if (m_context.rotationHost)
            m_context.rotationHost->openRotation(m_entry.img);
    });
    m_hotspotLayer.replaceLayers();
    drawBackground();
    drawBorder();
}

// The holder lies inside the image layer, so the two opacities multiply; artworkOpacity gives the
// product.
void Image::startCreationFades()
{
    m_fadesStarted = true;
    fade(m_imageLayer, 0, 1, LAYER_FADE_MS, QEasingCurve::InOutQuad);
    fade(m_holder, 0, 1, ARTWORK_FADE_MS, QEasingCurve::InOutQuad);
}

// The tween deletes itself when it stops, so a caller that wants to stop it early needs a guarded
// pointer.
void Image::fade(QObject* target, qreal from, qreal to, int ms, QEasingCurve::Type curve)
{
    auto* tween = new QPropertyAnimation(target, "opacity", this);
    tween->setStartValue(from);
    tween->setEndValue(to);
    tween->setDuration(Clock::ms(ms));
    tween->setEasingCurve(curve);
    addTween(tween);
    tween->start(QAbstractAnimation::DeleteWhenStopped);
}

// --- Entry lists ---

void Image::setDataSr(const LinkRecord& record, const QDomDocument& set)
{
    prepare(record, SELF_REVIEW);
    const QDomElement root = set.documentElement();
    const auto rows = Xml::childElements(root, QStringLiteral("r"));
    for (const QDomElement& row : rows) {
        Entry e = entryOf(row);
        // hotspotScheme compares this tag with SELF_REVIEW_NODE to turn on the label icons.
        // Entries made from questions keep no node and so never match.
        e.node = root.tagName();
        m_entries.append(e);
    }
}

void Image::setDataQz(const LinkRecord& record, const QList<QDomElement>& questions, int mode)
{
    prepare(record, mode);
    for (const QDomElement& question : questions)
        m_entries.append(entryOf(question));
}

// Must run before entries are appended, since it empties the list. It also settles the module and
// the colours that loadImg falls back to for each image.
void Image::prepare(const LinkRecord& record, int mode)
{
    m_rotateBtn->hide();
    m_mode = mode;
    m_entries.clear();
    m_mod = record.moduleCode();
    // A skeleton region counts as module A whatever the link record says, which brings the dark
    // background with it.
    if (m_context.skeletonRegion())
        m_mod = MODULE_A;
    m_rootColor = m_mod == MODULE_A ? DARK_BACKGROUND : LIGHT_BACKGROUND;
    m_backgroundColor = m_rootColor;
    drawBackground();
}

// A missing attribute becomes an empty string; loadImg reports an empty img as an error.
Image::Entry Image::entryOf(const QDomElement& element)
{
    return {.id = element.attribute(QStringLiteral("id")),
            .img = element.attribute(QStringLiteral("img")),
            .ot = element.attribute(QStringLiteral("ot")),
            .hs = element.attribute(QStringLiteral("hs")),
            .t = element.attribute(QStringLiteral("t")),
            .node = std::nullopt};
}

// --- Loading ---

void Image::loadImg(int index, bool)
{
    if (!m_fadesStarted)
        startCreationFades();
    m_current = index;
    clearImage();
    // An index outside the list gives an empty entry, which takes the same error path as an entry
    // without an image: with three entries, index 3 or -1 ends in fail.
    m_entry = index >= 0 && index < m_entries.size() ? m_entries[index] : Entry{};
    if (m_entry.img.isEmpty()) {
        fail(QStringLiteral("no image ID received; fix activity XML file."));
        return;
    }
    m_progress->show();
    m_progress->setOpacity(1);
    // The listed images get a light background even in module A, and darkScheme then answers false
    // for them as well.
    m_whiteBackground = WHITE_BACKGROUND_IMAGES.contains(m_entry.img);
    m_backgroundColor = m_whiteBackground ? LIGHT_BACKGROUND : m_rootColor;
    drawBackground();
    // Only self review offers the rotation; in the other modes the button stays hidden as prepare
    // left it.
    if (isSelfReview())
        m_rotateBtn->setVisible(m_context.hasRotation(m_entry.img));
    requestData(m_entry.img);
    // The data file names the artwork after the entry's own id: both are read at once.
    requestArtwork(m_entry.img);
}

// Brings the view back to the state before any load. Everything that could still answer for the
// previous entry is cut off first, then its items go.
void Image::clearImage()
{
    // An animation stopped before its end emits no finished signal, so the old load can't hide the
    // new load's indicator or enable the buttons too early.
    if (m_progressFade)
        m_progressFade->stop();
    // Destroying the loader also ends its connections, so no late data file of the previous entry
    // can reach onDataLoaded.
    m_dataLoader.reset();
    m_artworkLoader.abandon();
    // Cleared together with the held answers: a flag left true would let the new artwork be
    // handled before its data file is in.
    m_dataIn = false;
    m_heldAnswers.clear();
    m_hotspotLayer.dropPreparedLabels();
    m_hotspotLayer.replaceLayers();
    removeArtwork();
    removeInset();
    m_caption->setMarkup({});
    m_mag->setMarkup({});
    m_error->setMarkup({});
    m_error->hide();
    m_loaded = false;
    m_progress->wipe();
}

// Deletes the parts and hotspot items under the holder, and only then lets the hotspot layer
// forget them. The inset hangs from the view itself and is removed separately.
void Image::removeArtwork()
{
    const auto parts = m_holder->childItems();
    qDeleteAll(parts);
    // Undoes the hiding done while an artwork is placed but not yet loaded.
    m_holder->show();
    m_hotspotLayer.forgetItems();
    dropPreparedParts();
    m_artwork.reset();
    m_sharpener.want({}, {});
}

// Deleting a null pointer does nothing, so this may be called when there is no inset.
void Image::removeInset()
{
    delete m_inset;
    m_inset = nullptr;
}

void Image::requestData(const QString& id)
{
    // As the error text shows it, even for an id that is not read.
    m_dataAddress = Stage::path() + xmlpath + id + QStringLiteral(".xml");
    m_dataLoader = std::make_unique<FileLoader>();
    connect(m_dataLoader.get(), &FileLoader::loaded, this, &Image::onDataLoaded);
    connect(m_dataLoader.get(), &FileLoader::failed, this, &Image::onDataFailed);
    // A refused id is not read at all, but answered as late as a read would be.
    m_dataLoader->load(ContentPath::file(ContentPath::Kind::Data, id),
                       ContentLimits::MAX_XML_BYTES);
}

void Image::requestArtwork(const QString& id)
{
    // Kept so that onDataLoaded can tell whether the artwork under way is the one the data file
    // names.
    m_artworkId = id;
    m_artworkAddress = artworkAddressFor(id);
    // The photograph is decoded for the image area at first, and in full once it is shown larger.
    const QSizeF unit = devicePixelsPerUnit(this);
    // The target size is in device pixels: an image area of 600 by 400 units at 1.5 pixels per
    // unit asks for 900 by 600.
    m_artworkLoader.load(m_artworkAddress, Stage::contentRoot(),
                         QSizeF(imageWidth() * unit.width(), imageHeight() * unit.height()));
}

// Runs the answer at once when the data file is in, and otherwise queues it. Queued answers run in
// the order they came.
void Image::afterData(std::function<void()> answer)
{
    if (m_dataIn)
        answer();
    else
        m_heldAnswers.push_back(std::move(answer));
}

// Without its data file the load is over, even if the artwork is fine. Dropping the held answers
// keeps an early artwork from being placed and a second error from replacing this one.
void Image::onDataFailed()
{
    m_artworkLoader.abandon();
    m_heldAnswers.clear();
    fail(QStringLiteral("image data file \"%1\" is missing.").arg(m_dataAddress.toHtmlEscaped()));
}

void Image::onDataLoaded(const QByteArray& bytes)
{
    // A file that is not well-formed, or asks for more than the limits, still lets the artwork
    // show, without texts or hotspots.
    m_data = Xml::parse(bytes).value_or(QDomDocument());
    if (!withinLimits(m_data.documentElement()))
        m_data = QDomDocument();
    const QDomElement root = m_data.documentElement();
    const QString fileId = root.attribute(QStringLiteral("id"));
    // An id that isn't safe to build a path from is replaced by the entry's own image id, which
    // then also counts as the artwork's name.
    m_dataId = ContentPath::isSafeId(fileId) ? fileId : m_entry.img;
    if (isSelfReview())
        fillFields(root);
    // The fields are placed by their widths, so this has to follow the new texts.
    reScaleDispAssets();
    // From here on artwork answers run directly, including those of a second request made below.
    m_dataIn = true;
    // The workers are busy with the artwork meanwhile; an answer held for the data file drops
    // the labels again if it fails.
    prepareLabels();
    // The queue is emptied before its answers run, because a listener called from one of them may
    // start another load, which clears m_heldAnswers during the loop.
    std::vector<std::function<void()>> held = std::exchange(m_heldAnswers, {});
    // A file that names another artwork: what came for the entry's id is not this image's.
    if (m_dataId != m_artworkId) {
        // The answers taken from the queue are discarded unrun. If the entry says a and its file
        // says b, the artwork of a is never placed and b is requested instead.
        requestArtwork(m_dataId);
        return;
    }
    // The last answer may let a listener drop this view.
    const QPointer<Image> self(this);
    for (const std::function<void()>& answer : held) {
        if (!self)
            return;
        answer();
    }
}

QString Image::artworkAddressFor(const QString& id) const
{
    const QString file = ContentPath::file(ContentPath::Kind::Artwork, id);
    // An empty path stays empty: a query added to it would make it look like a file to load.
    if (Stage::isAndroid || file.isEmpty())
        return file;
    // The rising stamp gives each request its own address, even when the same image is asked for
    // twice.
    return file + NO_CACHE_QUERY + QString::number(requestStamp());
}

void Image::fillFields(const QDomElement& root)
{
    const QString cap = Xml::firstText(root.firstChildElement(QStringLiteral("cap")));
    const QString mag = Xml::firstText(root.firstChildElement(QStringLiteral("mag")));
    const QString grey = QStringLiteral("<p><gray>%1</gray></p>");
    const QString plain = QStringLiteral("<p>%1</p>");
    m_caption->setMarkup((darkScheme() ? grey : plain).arg(cap));
    m_mag->setMarkup((m_mod == MODULE_A ? grey : plain).arg(mag));
}

// An artwork with a frame is placed as soon as it is measured: its hotspots, labels and leader
// lines are made while the photograph is still decoding, and appear with it.
void Image::onArtworkMeasured(const std::shared_ptr<const Artwork>& artwork)
{
    // Without a frame there is no size to place by; onArtworkLoaded then does the placing.
    if (!artwork->naturalSize().isEmpty())
        placeArtwork(artwork);
}

void Image::onArtworkLoaded(const std::shared_ptr<const Artwork>& artwork)
{
    // The same pointer means the artwork was already placed when it was measured, and only its
    // pictures were outstanding.
    if (artwork != m_artwork) {
        const QSizeF natural = artwork->naturalSize();
        // placeArtwork and fit divide by both sides, so an empty size must not get further than
        // this.
        if (natural.width() <= 0 || natural.height() <= 0) {
            fail(QStringLiteral("image \"%1\" is missing.").arg(m_dataId.toHtmlEscaped()));
            return;
        }
        placeArtwork(artwork);
    }
    installParts();
    takeInset();
    if (Stage::isMobile)
        enableGestures();
    showPlaced(true);
    // Set before sharpenPictures, which does nothing while the view isn't loaded.
    m_loaded = true;
    sharpenPictures();
    fadeProgress();
}

// Sets the sizes that fit works from, and makes the hotspots while everything is still hidden. The
// natural size must not be empty.
void Image::placeArtwork(const std::shared_ptr<const Artwork>& artwork)
{
    m_artwork = artwork;
    const QSizeF natural = m_artwork->naturalSize();
    // Remembers the width at placement. Later changes of size alter only the image layer's scale,
    // relative to this value.
    m_referenceWidth = width();
    // Only the width is scaled here, and fit corrects the proportions. An 800 by 600 artwork with
    // a reference width of 400 becomes 400 by 600; in an area of 400 by 400, fit then scales it by
    // 1 and 0.5 to 400 by 300.
    m_holder->setTransform(QTransform::fromScale(m_referenceWidth / natural.width(), 1));
    // Puts the artwork's centre on the origin of the image layer, so that scaling the layer keeps
    // the centre in place.
    m_holder->setPos(-m_referenceWidth / 2, -natural.height() / 2);
    m_aspect = natural.width() / natural.height();
    // Must come before prepareParts, which reads the size on screen from the resulting transform.
    fit();
    showPlaced(false);
    prepareParts();
    processHotspots();
}

// The label and leader layers are children of the view, not of the holder, so hiding the holder
// alone would leave them showing.
void Image::showPlaced(bool shown)
{
    m_holder->setVisible(shown);
    m_hotspotLayer.labelLayer()->setVisible(shown);
    m_hotspotLayer.leaderLayer()->setVisible(shown);
}

// Hotspots are drawn by the hotspot layer and the thumbnail by the inset; whatever remains is
// drawn by installParts.
bool Image::isPart(qsizetype itemIndex) const
{
    const QString& name = m_artwork->itemName(itemIndex);
    return !name.contains(Artwork::HOTSPOT_PREFIX) && name != Artwork::THUMBNAIL;
}

// The photograph's first frame is drawn on a worker, at the size it is shown, while the hotspots
// are made here, when the artwork comes with its pictures. A photograph decoded later is drawn
// by its first paint: with nothing left to do meanwhile, a worker would only add the hand-over.
void Image::prepareParts()
{
    dropPreparedParts();
    const QList<QGraphicsView*> views = scene() ? scene()->views() : QList<QGraphicsView*>();
    // With no view there is no device size to draw for. Nothing is prepared, and installParts
    // carries on without it.
    if (views.isEmpty())
        return;
    const QTransform device = m_holder->deviceTransform(views.first()->viewportTransform());
    for (qsizetype i = 0; i < m_artwork->itemCount(); ++i) {
        if (!isPart(i))
            continue;
        if (auto prepared = ArtworkPartItem::prepare(*m_artwork, i, device, pictureBuffers().get()))
            m_preparedParts.insert(i, std::move(prepared));
    }
}

// The pointers are shared, so clearing the container alone would not stop work that another owner
// still holds.
void Image::dropPreparedParts()
{
    for (const std::shared_ptr<widgets::PreparedPicture>& prepared : std::as_const(m_preparedParts))
        prepared->cancel();
    m_preparedParts.clear();
}

void Image::installParts()
{
    for (qsizetype i = 0; i < m_artwork->itemCount(); ++i) {
        if (!isPart(i))
            continue;
        auto* part = new ArtworkPartItem(m_artwork, i, m_holder);
        // The hotspots are made before the parts, so creation order would put the parts on top.
        // The index as z value keeps the artwork's own order: item 3 lies between items 2 and 4.
        part->setZValue(qreal(i) * HotspotLayer::Z_PER_ITEM);
        // Gives an empty pointer for an item with nothing prepared.
        part->setPrepared(m_preparedParts.take(i));
        // The photograph is scaled and filtered once per zoom, not on every frame of a fade.
        part->cacheWhenDrawnWhole();
    }
}

// Runs after every load, but the view needs to grab the gesture only once.
void Image::enableGestures()
{
    if (m_gesturesOn)
        return;
    m_gesturesOn = true;
    setAcceptTouchEvents(true);
    grabGesture(Qt::PinchGesture);
}

// Last in every path that calls it. Without a fade to wait for, the listeners hear at once,
// before the frame that shows the image is painted; one may drop this view meanwhile.
void Image::fadeProgress()
{
    if (Clock::ms(PROGRESS_FADE_MS) == 0) {
        endProgress();
        // An event that is sent may live on the stack, unlike a posted one, which the event queue
        // deletes. Nothing here may touch the view after the send.
        EnableButtonsEvent event;
        QCoreApplication::sendEvent(this, &event);
        return;
    }
    auto* tween = new QPropertyAnimation(m_progress, "opacity", this);
    tween->setStartValue(1.0);
    tween->setEndValue(0.0);
    tween->setDuration(Clock::ms(PROGRESS_FADE_MS));
    tween->setEasingCurve(QEasingCurve::InQuad);
    connect(tween, &QPropertyAnimation::finished, this, &Image::onProgressFaded);
    // Kept so that clearImage can stop the fade when another load begins.
    m_progressFade = tween;
    addTween(tween);
    tween->start(QAbstractAnimation::DeleteWhenStopped);
}

void Image::onProgressFaded()
{
    endProgress();
    dispatchEnableButtons();
}

// The inset waits for the indicator to go, and appears only for entries whose ot is 1.
void Image::endProgress()
{
    m_progress->hide();
    if (m_inset && m_entry.ot == u"1")
        m_inset->show();
}

// Ends a load that can't be completed. m_loaded stays false, so zooming and dragging are ignored,
// and the buttons event is still posted so that listeners aren't left waiting.
void Image::fail(const QString& text)
{
    m_hotspotLayer.dropPreparedLabels();
    m_progress->hide();
    m_error->setMarkup(errorText(text));
    m_error->show();
    dispatchEnableButtons();
}

// Posted, so that a listener may drop this view at once, and never answered inside loadImg.
void Image::dispatchEnableButtons()
{
    // The queue owns the event and drops it if the view is deleted before delivery.
    QCoreApplication::postEvent(this, new EnableButtonsEvent);
}

// The signal is the last use of the view here, since a listener may delete it.
bool Image::event(QEvent* event)
{
    if (event->type() == EnableButtonsEvent::eventType()) {
        Q_EMIT enableButtons();
        return true;
    }
    return Common::event(event);
}

// --- Layout ---

void Image::reset()
{
    // Hotspots placed for a load still under way go: the load places them again when it ends.
    if (m_artwork && !m_loaded)
        m_hotspotLayer.replaceLayers();
    // Goes false along with the artwork: while it is true, artworkRect and zoomStep use m_artwork
    // without checking it.
    m_loaded = false;
    m_hotspotLayer.reset();
    removeInset();
    // With m_artwork cleared, the answer of a load still under way no longer matches it, so
    // onArtworkLoaded places the artwork again.
    removeArtwork();
}

// To be called after the image area has changed size; each step reads the new size for itself.
void Image::resizeImageClip()
{
    placeInset();
    drawBackground();
    drawBorder();
    reScaleDispAssets();
    if (m_videoOpen && m_context.animationHost)
        m_context.animationHost->relayoutAnimation();
}

void Image::openAnimation(const QString& aniURL)
{
    if (m_mode != SELF_REVIEW || !m_context.animationHost)
        return;
    m_context.animationHost->openAnimation(aniURL, this);
    // While this is set, a resize also lays out the animation, and the destructor tells the host
    // to drop it.
    m_videoOpen = true;
}

void Image::closeVideo()
{
    m_videoOpen = false;
}

void Image::reScaleDispAssets()
{
    const qreal r = layoutWidth();
    // A new fit would undo the user's zoom, so after zooming only the labels and the sharpness are
    // brought up to date.
    if (!m_zoomed) {
        fit();
        m_mag->setPos(r - m_mag->width() - FIELD_MARGIN, FIELD_Y);
        // In module H the caption ends to the left of m_mag, elsewhere at the right edge. With r
        // at 500, a margin of 10 and m_mag 60 wide, m_mag starts at 430 and the caption ends at
        // 420 in module H, otherwise at 490.
        const qreal right = m_mod == MODULE_H ? m_mag->x() : r;
        m_caption->setPos(right - m_caption->width() - FIELD_MARGIN, FIELD_Y);
    }
    m_hotspotLayer.realignAll();
    sharpenPictures();
}

// Full screen lays the fields out by a fixed width for the platform, not by the extent of the
// view.
qreal Image::layoutWidth() const
{
    if (m_inFullscreenMode)
        return Stage::isAndroid ? FULLSCREEN_LAYOUT_WIDTH_ANDROID : FULLSCREEN_LAYOUT_WIDTH;
    return width();
}

void Image::fit()
{
    // Also reached before any artwork is placed, when the data file comes in or the view is
    // resized.
    if (!m_artwork || m_aspect <= 0 || m_referenceWidth <= 0)
        return;
    const qreal areaW = imageWidth();
    const qreal areaH = imageHeight();
    qreal w = areaW;
    qreal h = areaW / m_aspect;
    // Fits the width first and falls back to the height: a square artwork in an area of 600 by 400
    // would be 600 high, so it becomes 400 by 400.
    if (h > areaH) {
        h = areaH;
        w = areaH * m_aspect;
    }
    m_imageLayer->setTransform(
        QTransform::fromScale(w / m_referenceWidth, h / m_artwork->naturalSize().height()));
    // The shift never pushes the artwork past the right edge of the image area.
    const qreal shift =
        Stage::DStageWidth > WIDE_STAGE ? std::clamp(areaW - w, 0.0, WIDE_STAGE_SHIFT) : 0;
    // The layer's origin is the artwork's centre, so half the size puts the top left corner at the
    // shift and 0.
    m_imageLayer->setPos(w / 2 + shift, h / 2);
}

// Relative to the reference width, not to the artwork's natural width, because the holder's own
// stretch isn't included.
qreal Image::scaleX() const
{
    return m_imageLayer->transform().m11();
}

qreal Image::scaleY() const
{
    return m_imageLayer->transform().m22();
}

qreal Image::artworkOpacity() const
{
    return m_imageLayer->opacity() * m_holder->opacity();
}

// Empty until the load is complete, even if the artwork has already been placed.
QRectF Image::artworkRect() const
{
    if (!m_loaded)
        return {};
    return m_holder->mapRectToItem(this, QRectF(QPointF(0, 0), m_artwork->naturalSize()));
}

// A pen draws half its width on either side of the rectangle, so the border reaches that far
// beyond the bounds.
QRectF Image::frameRect() const
{
    const qreal overhang = BORDER_WIDTH / 2;
    return boundingRect().adjusted(-overhang, -overhang, overhang, overhang);
}

// The space really taken up, in the view's own coordinates. A fitted artwork stays inside the
// image area and needs no counting; a zoomed one may reach beyond it, as may any visible label.
QRectF Image::localExtent() const
{
    QRectF extent = frameRect();
    if (m_zoomed && !m_holder->childItems().isEmpty())
        extent |= m_holder->mapRectToItem(this, m_holder->childrenBoundingRect());
    const auto labels = m_hotspotLayer.labelLayer()->childItems();
    for (const QGraphicsItem* label : labels) {
        if (label->isVisible())
            extent |= label->mapRectToItem(this, label->boundingRect());
    }
    return extent;
}

// Measured in the parent's coordinates, so it includes the view's own scale, the border and any
// visible label that sticks out. It is therefore not the same as imageWidth().
qreal Image::width() const
{
    return mapRectToParent(localExtent()).width();
}

qreal Image::height() const
{
    return mapRectToParent(localExtent()).height();
}

// A frame can only cut the image area down: an area of 600 by 400 with a frame of 500 by 450 gives
// 500 by 400. Full screen ignores the frame.
QRectF Image::boundingRect() const
{
    const QRectF area(0, 0, imageWidth(), imageHeight());
    if (m_frame && !m_inFullscreenMode)
        return area & QRectF(QPointF(0, 0), *m_frame);
    return area;
}

void Image::setInFullscreenMode(bool on)
{
    // The scene must be told before the value changes, because boundingRect depends on it. The
    // same holds for setFrame.
    prepareGeometryChange();
    m_inFullscreenMode = on;
}

void Image::setFrame(QSizeF frame)
{
    prepareGeometryChange();
    m_frame = frame;
}

// The clip flag set in the constructor cuts the children off at this path.
QPainterPath Image::shape() const
{
    QPainterPath clip;
    clip.addRect(boundingRect());
    return clip;
}

// Counts only the background, and only when it is visible and without transparency; otherwise the
// area is empty.
QPainterPath Image::opaqueArea() const
{
    if (!m_background->isVisible() || m_background->opacity() < 1 ||
        m_background->brush().color().alpha() < 255)
        return {};
    QPainterPath area;
    area.addRect(m_background->rect() & boundingRect());
    return area;
}

// True only when front surely covers this view. False may just mean that it couldn't be shown, as
// with views under different parents.
bool Image::hiddenBy(const Image* front) const
{
    // A rotated or sheared front is turned down because the bounding rectangle used below would
    // then be larger than the area really covered.
    if (!front || !front->isVisible() || !qFuzzyCompare(front->effectiveOpacity(), 1) ||
        !parentItem() || front->parentItem() != parentItem() ||
        front->sceneTransform().type() > QTransform::TxScale)
        return false;
    // Siblings are listed in drawing order.
    const QList<QGraphicsItem*> siblings = parentItem()->childItems();
    const auto at = [&siblings](const QGraphicsItem* item) {
        return std::find(siblings.cbegin(), siblings.cend(), item) - siblings.cbegin();
    };
    if (at(front) < at(this))
        return false;
    const QRectF opaque = front->mapToScene(front->opaqueArea()).boundingRect();
    return opaque.contains(sceneBoundingRect());
}

void Image::drawBackground()
{
    m_background->setRect(boundingRect());
    m_background->setBrush(QColor(m_backgroundColor));
    // Children are placed in the view's own coordinates, also while it is stretched.
    const QRectF extent = localExtent();
    m_rotateBtn->setPos(extent.width() - m_rotateBtn->width() - ROTATE_MARGIN,
                        extent.height() - m_rotateBtn->height() - ROTATE_MARGIN);
    update();
}

void Image::drawBorder()
{
    QPen pen{QColor(BORDER_COLOR)};
    pen.setWidthF(BORDER_WIDTH);
    pen.setCapStyle(Qt::SquareCap);
    pen.setJoinStyle(Qt::MiterJoin);
    m_border->setPen(pen);
    // The border lies above the artwork, so a filled rectangle would hide it.
    m_border->setBrush(Qt::NoBrush);
    m_border->setRect(boundingRect());
}

// Makes the inset from the artwork's thumbnail, if it has one, and picks its corner from where the
// thumbnail sits in the artwork.
void Image::takeInset()
{
    const qsizetype index = m_artwork->indexOf(Artwork::THUMBNAIL.toString());
    if (index < 0)
        return;
    const QRectF bounds = m_artwork->item(index).bounds;
    m_inset = widgets::Group::container(QStringLiteral("thumbnail"), this);
    auto* picture = new ArtworkPartItem(m_artwork, index, m_inset);
    // Moves the picture's top left corner to the group's origin, so that placeInset can position
    // the group as if it were the picture.
    picture->setPos(-bounds.topLeft());
    m_inset->hide();
    const QPointF at = bounds.topLeft();
    // Height decides first: a thumbnail near the top goes to the top left whatever its x, and only
    // lower ones are split into left and right.
    if (at.y() <= INSET_TOP_LIMIT)
        m_insetCorner = InsetCorner::TopLeft;
    else if (at.x() > INSET_LEFT_LIMIT)
        m_insetCorner = InsetCorner::BottomRight;
    else
        m_insetCorner = InsetCorner::BottomLeft;
    placeInset();
}

void Image::placeInset()
{
    if (!m_inset)
        return;
    const QSizeF size = m_inset->childrenBoundingRect().size();
    const qreal bottom = localExtent().height() - size.height() - INSET_MARGIN;
    switch (m_insetCorner) {
    case InsetCorner::TopLeft:
        m_inset->setPos(INSET_MARGIN, INSET_MARGIN);
        break;
    case InsetCorner::BottomRight:
        // Measured from the right edge of the stage, not of the view; subtracting x() turns the
        // stage position into the view's coordinates.
        m_inset->setPos(Stage::DStageWidth - x() - INSET_MARGIN - size.width() - IMAGE_OFFSET_RIGHT,
                        bottom);
        break;
    case InsetCorner::BottomLeft:
        m_inset->setPos(INSET_MARGIN, bottom);
        break;
    }
}

// --- Hotspots ---

bool Image::darkScheme() const
{
    return m_mod == MODULE_A && !m_whiteBackground;
}

HotspotLayer::Scheme Image::hotspotScheme() const
{
    return {.selfReview = isSelfReview(),
            .dark = darkScheme(),
            .moduleH = m_mod == MODULE_H,
            .img = m_entry.img,
            .labelIcons = m_entry.node == SELF_REVIEW_NODE};
}

void Image::prepareLabels()
{
    // An empty hs splits into a list holding one empty string, not into an empty list.
    m_hotspotLayer.prepareLabels(m_data.documentElement(), m_entry.hs.split(u','), hotspotScheme());
}

void Image::processHotspots()
{
    // Passes the same ids and scheme as prepareLabels, so the labels made ahead suit the hotspots
    // made here.
    m_hotspotLayer.processHotspots(m_artwork, m_holder, m_data.documentElement(),
                                   m_entry.hs.split(u','), hotspotScheme());
}

void Image::setShowAllLabels(bool show)
{
    m_hotspotLayer.setShowAllLabels(show);
}

void Image::showHotspot()
{
    m_hotspotLayer.showHotspot();
}

void Image::hideHotspot()
{
    m_hotspotLayer.hideHotspot();
}

// --- Zoom and gestures ---

bool Image::zoomStep(bool zoomingOut, bool fullScreen)
{
    // The reference size given to the zoom exists only once an artwork has been placed.
    if (!m_loaded || m_referenceWidth <= 0)
        return false;
    const bool stepped = m_zoom->step(zoomingOut, fullScreen, m_inFullscreenMode,
                                      QSizeF(m_referenceWidth, m_artwork->naturalSize().height()));
    if (stepped)
        sharpenPictures();
    return stepped;
}

// Device pixels that one unit of the item takes across and down, as the first view of the
// scene shows it (the screen's pixel ratio without one).
QSizeF Image::devicePixelsPerUnit(const QGraphicsItem* item) const
{
    const QList<QGraphicsView*> views = scene() ? scene()->views() : QList<QGraphicsView*>();
    const QTransform toDevice = views.isEmpty()
                                    ? item->sceneTransform()
                                    : item->deviceTransform(views.first()->viewportTransform());
    const qreal ratio =
        views.isEmpty() ? qGuiApp->devicePixelRatio() : views.first()->devicePixelRatioF();
    // Measures the length of a mapped unit step, so rotation doesn't matter: a quarter turn at
    // scale 2 maps (1, 0) to a step of length 2, which is 3 pixels at a ratio of 1.5.
    return QSizeF(QLineF(toDevice.map(QPointF(0, 0)), toDevice.map(QPointF(1, 0))).length(),
                  QLineF(toDevice.map(QPointF(0, 0)), toDevice.map(QPointF(0, 1))).length()) *
           ratio;
}

// The photograph's full decode is asked for once it is drawn beyond its first decode, and
// dropped when the view is back within it before the decode ends.
void Image::sharpenPictures()
{
    if (!m_loaded || !m_artwork)
        return;
    QList<qsizetype> coarse;
    QList<QGraphicsItem*> parts = m_holder->childItems();
    if (m_inset)
        parts += m_inset->childItems();
    for (const QGraphicsItem* item : parts) {
        // The holder also contains hotspot items, which the cast skips.
        if (const auto* part = qgraphicsitem_cast<const ArtworkPartItem*>(item)) {
            for (const qsizetype picture :
                 m_artwork->coarsePictures(part->itemIndex(), devicePixelsPerUnit(part))) {
                // Several parts may share a picture, which is requested once.
                if (!coarse.contains(picture))
                    coarse.append(picture);
            }
        }
    }
    // Called with an empty list too, since that is what withdraws an earlier request.
    m_sharpener.want(m_artwork, coarse);
}

void Image::repaintParts()
{
    QList<QGraphicsItem*> parts = m_holder->childItems();
    if (m_inset)
        parts += m_inset->childItems();
    for (QGraphicsItem* part : parts)
        part->update();
}

// Before the artwork is up there is nothing to zoom: the press is dropped, so that the fit and the
// fields' places are still made when it arrives.
void Image::zoomByButton(bool zoomingOut, bool fullScreen)
{
    if (!m_loaded)
        return;
    // Show-all is switched off around the step and comes back only after the labels have been
    // realigned to the new scale.
    const bool labelsShown = showAllLabels();
    if (labelsShown)
        setShowAllLabels(false);
    zoomStep(zoomingOut, fullScreen);
    // Must be set before reScaleDispAssets, which would otherwise fit the artwork again and undo
    // the step.
    m_zoomed = true;
    reScaleDispAssets();
    if (labelsShown)
        setShowAllLabels(true);
}

void Image::gestureZoom(qreal scaleX, qreal scaleY, GesturePhase phase)
{
    // Only the direction of the gesture counts, not its size. A mean factor of exactly 1, such as
    // from 0.9 and 1.1, zooms out.
    zoomStep((scaleX + scaleY) / 2 <= 1, m_inFullscreenMode);
    gestureBoundary(phase);
}

void Image::gesturePan(qreal dx, qreal dy, GesturePhase phase)
{
    m_zoom->pan(dx, dy);
    gestureBoundary(phase);
}

// Hides the labels for the length of a gesture or drag and lays the view out at its end. The flag
// brings back only labels that were hidden here, so show-all stays off if it was off before.
void Image::gestureBoundary(GesturePhase phase)
{
    if (phase == GesturePhase::Begin && showAllLabels()) {
        m_labelsHiddenForGesture = true;
        setShowAllLabels(false);
    } else if (phase == GesturePhase::End) {
        m_zoomed = true;
        reScaleDispAssets();
        if (std::exchange(m_labelsHiddenForGesture, false))
            setShowAllLabels(true);
    }
}

void Image::wheelEvent(QGraphicsSceneWheelEvent* event)
{
    // An ignored event is passed on to the items behind.
    if (!m_loaded || event->delta() == 0) {
        event->ignore();
        return;
    }
    zoomByButton(event->delta() < 0, m_inFullscreenMode);
    event->accept();
}

void Image::mousePressEvent(QGraphicsSceneMouseEvent* event)
{
    // Unzoomed, the artwork already fits and there is nothing to drag. Ignoring the press also
    // leaves the moves and the release to other items.
    if (event->button() != Qt::LeftButton || !m_loaded || !m_zoomed) {
        event->ignore();
        return;
    }
    m_dragging = true;
    gestureBoundary(GesturePhase::Begin);
    event->accept();
}

void Image::mouseMoveEvent(QGraphicsSceneMouseEvent* event)
{
    if (!m_dragging)
        return;
    // The artwork follows the pointer in the view's own coordinates, also while stretched.
    const QPointF move = event->pos() - event->lastPos();
    m_zoom->pan(move.x(), move.y());
}

void Image::mouseReleaseEvent(QGraphicsSceneMouseEvent* event)
{
    // A release without a drag started here changes nothing; the exchange also ends the drag
    // before the layout runs.
    if (!std::exchange(m_dragging, false))
        return;
    gestureBoundary(GesturePhase::End);
    event->accept();
}

bool Image::sceneEvent(QEvent* event)
{
    if (event->type() == QEvent::Gesture) {
        if (const auto gesture = ImageZoom::read(static_cast<QGestureEvent*>(event))) {
            // A gesture with a factor zooms by it on both axes, and one without pans by its move.
            // If nothing can be read from the event, the base class gets it.
            if (gesture->factor)
                gestureZoom(*gesture->factor, *gesture->factor, gesture->phase);
            else
                gesturePan(gesture->move.x(), gesture->move.y(), gesture->phase);
            return true;
        }
    }
    return Common::sceneEvent(event);
}
