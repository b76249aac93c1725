#include "Image.h"

#include "app/Osmira3.h"
#include "artwork/Artwork.h"
#include "assets/Asset.h"
#include "assets/AssetFactory.h"
#include "core/ContentPath.h"
#include "image/ArtworkPartItem.h"
#include "image/HotspotItem.h"
#include "image/HotspotLabel.h"
#include "image/HotspotShape.h"
#include "image/LeaderLine.h"
#include "image/ProgressIndicator.h"
#include "nav/Shell.h"
#include "util/Clock.h"
#include "util/FileLoader.h"
#include "util/TextField.h"
#include "util/Xml.h"

#include <QCoreApplication>
#include <QCursor>
#include <QElapsedTimer>
#include <QGestureEvent>
#include <QGraphicsRectItem>
#include <QPen>
#include <QPropertyAnimation>
#include <cmath>

namespace {

const QString SELF_REVIEW_NODE = QStringLiteral("sr");
const QString AXIAL = QStringLiteral("Axial Skeleton");
const QString APPENDICULAR = QStringLiteral("Appendicular Skeleton");
const QString MODULE_A = QStringLiteral("A");
const QString MODULE_H = QStringLiteral("H");
const QString LABEL_SHEET = QStringLiteral("hsLabel");
const QString LABEL_SHEET_INV = QStringLiteral("hsLabelInv");
// Stacks the artwork's parts in document order whatever order they are made in.
constexpr qreal Z_PER_ITEM = 1;

// A container that draws nothing itself.
class Layer : public QGraphicsObject
{
public:
    Layer(QGraphicsItem* parent, const QString& name)
        : QGraphicsObject(parent)
    {
        setObjectName(name);
        setFlag(ItemHasNoContents);
    }

    QRectF boundingRect() const override { return {}; }
    void paint(QPainter*, const QStyleOptionGraphicsItem*, QWidget*) override {}
};

// The "?nf=" number: milliseconds since the start, but never the same twice.
qint64 requestStamp()
{
    static QElapsedTimer sinceStart = [] {
        QElapsedTimer t;
        t.start();
        return t;
    }();
    static qint64 last = -1;
    last = std::max(last + 1, sinceStart.elapsed());
    return last;
}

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

qreal roundHalfUp(qreal v)
{
    return std::floor(v + 0.5);
}

QString errorText(const QString& text)
{
    return QStringLiteral("<p><b>Error:</b> %1</p>").arg(text);
}

} // namespace

Image::Image(QGraphicsItem* parent)
    : Common(parent)
{
    setFlag(ItemClipsChildrenToShape);
    defineSheets();
    buildLayers();
    connect(&m_artworkLoader, &ArtworkLoader::progress, m_progress,
            &ProgressIndicator::setProgress);
    // Labels are made ahead once the files are read, so that the reads start the workers first.
    connect(&m_artworkLoader, &ArtworkLoader::filesRead, this, &Image::startPreparingLabels);
    connect(&m_artworkLoader, &ArtworkLoader::measured, this, &Image::onArtworkMeasured);
    connect(&m_artworkLoader, &ArtworkLoader::loaded, this, &Image::onArtworkLoaded);
    // One label per turn of the event loop, so that the loads' answers are not held up.
    m_prepareTimer.setSingleShot(true);
    m_prepareTimer.setInterval(0);
    connect(&m_prepareTimer, &QTimer::timeout, this, &Image::prepareNextLabel);
    connect(&m_artworkLoader, &ArtworkLoader::failed, this, [this] {
        fail(QStringLiteral("image \"%1\" is missing.").arg(m_dataId.toHtmlEscaped()));
    });
    startCreationFades();
}

Image::~Image()
{
    // Labels and shapes call back into the loaders and the pronouncer: drop them first.
    const auto children = childItems();
    qDeleteAll(children);
}

void Image::defineSheets()
{
    const QString verdana = QStringLiteral("Verdana");
    const QString p = QStringLiteral("p");
    for (const auto& [sheet, color] : {std::pair{LABEL_SHEET, color4}, {LABEL_SHEET_INV, color6}}) {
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

void Image::buildLayers()
{
    m_background = new QGraphicsRectItem(this);
    m_background->setPen(Qt::NoPen);
    m_imageLayer = new Layer(this, QStringLiteral("image_mc"));
    m_holder = new Layer(m_imageLayer, QStringLiteral("holder_mc"));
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
    replaceLayers();
    drawBackground();
    drawBorder();
}

void Image::startCreationFades()
{
    fade(m_imageLayer, 0, 1, LAYER_FADE_MS, QEasingCurve::InOutQuad);
    fade(m_holder, 0, 1, ARTWORK_FADE_MS, QEasingCurve::InOutQuad);
}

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

void Image::prepare(const LinkRecord& record, int mode)
{
    m_rotateBtn->hide();
    m_mode = mode;
    m_entries.clear();
    m_mod = record.moduleCode();
    if (Osmira3::shellObject) {
        const QString& which = Osmira3::shellObject->whichLinkClicked();
        if (which == AXIAL || which == APPENDICULAR)
            m_mod = MODULE_A;
    }
    m_rootColor = m_mod == MODULE_A ? DARK_BACKGROUND : LIGHT_BACKGROUND;
    m_backgroundColor = m_rootColor;
    drawBackground();
}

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
    m_current = index;
    clearImage();
    m_entry = index >= 0 && index < m_entries.size() ? m_entries[index] : Entry{};
    if (m_entry.img.isEmpty()) {
        fail(QStringLiteral("no image ID received; fix activity XML file."));
        return;
    }
    m_progress->show();
    m_progress->setOpacity(1);
    m_whiteBackground = WHITE_BACKGROUND_IMAGES.contains(m_entry.img);
    m_backgroundColor = m_whiteBackground ? LIGHT_BACKGROUND : m_rootColor;
    drawBackground();
    if (isSelfReview()) {
        m_rotateBtn->setVisible(Osmira3::shellObject &&
                                Osmira3::shellObject->rotateImgs().contains(m_entry.img));
    }
    requestData(m_entry.img);
}

void Image::clearImage()
{
    if (m_progressFade)
        m_progressFade->stop();
    m_dataLoader.reset();
    m_artworkLoader.abandon();
    dropPreparedLabels();
    replaceLayers();
    removeArtwork();
    removeInset();
    m_caption->setMarkup({});
    m_mag->setMarkup({});
    m_error->setMarkup({});
    m_error->hide();
    m_loaded = false;
    m_progress->wipe();
}

void Image::replaceLayers()
{
    delete m_leaderLayer;
    delete m_labelLayer;
    m_leaderLayer = new Layer(this, QStringLiteral("leaders_mc"));
    m_labelLayer = new Layer(this, QStringLiteral("labels_mc"));
    m_assessmentLeader = nullptr;
}

void Image::removeArtwork()
{
    const auto parts = m_holder->childItems();
    qDeleteAll(parts);
    m_holder->show();
    m_hotspots.clear();
    m_artwork.reset();
}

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
    connect(m_dataLoader.get(), &FileLoader::failed, this, [this] {
        fail(QStringLiteral("image data file \"%1\" is missing.")
                 .arg(m_dataAddress.toHtmlEscaped()));
    });
    // A refused id is not read at all, but answered as late as a read would be.
    m_dataLoader->load(ContentPath::file(ContentPath::Kind::Data, id),
                       ContentLimits::MAX_XML_BYTES);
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
    m_dataId = ContentPath::isSafeId(fileId) ? fileId : m_entry.img;
    m_artworkAddress = artworkAddressFor(m_dataId);
    // Asked for first: it answers only on a later turn, after the texts are laid out.
    m_artworkLoader.load(m_artworkAddress, Stage::contentRoot());
    if (isSelfReview())
        fillFields(root);
    reScaleDispAssets();
}

QString Image::artworkAddressFor(const QString& id) const
{
    const QString file = ContentPath::file(ContentPath::Kind::Artwork, id);
    if (Stage::isAndroid || file.isEmpty())
        return file;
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
    if (!artwork->naturalSize().isEmpty())
        placeArtwork(artwork);
}

void Image::onArtworkLoaded(const std::shared_ptr<const Artwork>& artwork)
{
    if (artwork != m_artwork) {
        const QSizeF natural = artwork->naturalSize();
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
    m_loaded = true;
    fadeProgress();
}

void Image::placeArtwork(const std::shared_ptr<const Artwork>& artwork)
{
    m_artwork = artwork;
    const QSizeF natural = m_artwork->naturalSize();
    m_referenceWidth = width();
    m_holder->setTransform(QTransform::fromScale(m_referenceWidth / natural.width(), 1));
    m_holder->setPos(-m_referenceWidth / 2, -natural.height() / 2);
    m_aspect = natural.width() / natural.height();
    fit();
    showPlaced(false);
    processHotspots();
}

void Image::showPlaced(bool shown)
{
    m_holder->setVisible(shown);
    m_labelLayer->setVisible(shown);
    m_leaderLayer->setVisible(shown);
}

void Image::installParts()
{
    for (qsizetype i = 0; i < m_artwork->itemCount(); ++i) {
        const QString& name = m_artwork->itemName(i);
        if (name.contains(Artwork::HOTSPOT_PREFIX) || name == Artwork::THUMBNAIL)
            continue;
        auto* part = new ArtworkPartItem(m_artwork, i, m_holder);
        part->setZValue(qreal(i) * Z_PER_ITEM);
        // The photograph is scaled and filtered once per zoom, not on every hover repaint.
        part->setCacheMode(QGraphicsItem::DeviceCoordinateCache);
    }
}

void Image::enableGestures()
{
    if (m_gesturesOn)
        return;
    m_gesturesOn = true;
    setAcceptTouchEvents(true);
    grabGesture(Qt::PinchGesture);
}

void Image::processHotspots()
{
    const QStringList ids = m_entry.hs.split(u',');
    const auto elements = Xml::childElements(m_data.documentElement(), QStringLiteral("hs"));
    for (const QDomElement& element : elements)
        processHotspot(element, ids);
    // Listed in the data file but without an artwork item: never shown.
    dropPreparedLabels();
}

void Image::dropPreparedLabels()
{
    m_prepareTimer.stop();
    m_labelsToPrepare.clear();
    for (const auto& label : std::as_const(m_preparedLabels))
        delete label;
    m_preparedLabels.clear();
}

void Image::fadeProgress()
{
    auto* tween = new QPropertyAnimation(m_progress, "opacity", this);
    tween->setStartValue(1.0);
    tween->setEndValue(0.0);
    tween->setDuration(Clock::ms(PROGRESS_FADE_MS));
    tween->setEasingCurve(QEasingCurve::InQuad);
    connect(tween, &QPropertyAnimation::finished, this, &Image::onProgressFaded);
    m_progressFade = tween;
    addTween(tween);
    tween->start(QAbstractAnimation::DeleteWhenStopped);
}

void Image::onProgressFaded()
{
    m_progress->hide();
    if (m_inset && m_entry.ot == u"1")
        m_inset->show();
    dispatchEnableButtons();
}

void Image::fail(const QString& text)
{
    dropPreparedLabels();
    m_progress->hide();
    m_error->setMarkup(errorText(text));
    m_error->show();
    dispatchEnableButtons();
}

// Posted, so that a listener may drop this view at once, and never answered inside loadImg.
void Image::dispatchEnableButtons()
{
    QCoreApplication::postEvent(this, new EnableButtonsEvent);
}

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
        replaceLayers();
    m_loaded = false;
    m_showAllLabels = false;
    removeInset();
    removeArtwork();
    m_enabledHotSpot.reset();
    m_assessmentLeader = nullptr;
}

void Image::resizeImageClip()
{
    placeInset();
    drawBackground();
    drawBorder();
    reScaleDispAssets();
}

void Image::reScaleDispAssets()
{
    const qreal r = layoutWidth();
    if (!m_zoomed) {
        fit();
        m_mag->setPos(r - m_mag->width() - FIELD_MARGIN, FIELD_Y);
        const qreal right = m_mod == MODULE_H ? m_mag->x() : r;
        m_caption->setPos(right - m_caption->width() - FIELD_MARGIN, FIELD_Y);
    }
    if (!m_artwork)
        return;
    for (const auto& item : std::as_const(m_hotspots)) {
        if (item && !item->omitted())
            realign(item);
    }
}

qreal Image::layoutWidth() const
{
    if (m_inFullscreenMode)
        return Stage::isAndroid ? FULLSCREEN_LAYOUT_WIDTH_ANDROID : FULLSCREEN_LAYOUT_WIDTH;
    return width();
}

void Image::fit()
{
    if (!m_artwork || m_aspect <= 0 || m_referenceWidth <= 0)
        return;
    const qreal areaW = imageWidth();
    const qreal areaH = imageHeight();
    qreal w = areaW;
    qreal h = areaW / m_aspect;
    if (h > areaH) {
        h = areaH;
        w = areaH * m_aspect;
    }
    m_imageLayer->setTransform(
        QTransform::fromScale(w / m_referenceWidth, h / m_artwork->naturalSize().height()));
    const qreal shift = Stage::DStageWidth > WIDE_STAGE ? WIDE_STAGE_SHIFT : 0;
    m_imageLayer->setPos(w / 2 + shift, h / 2);
}

qreal Image::scaleX() const
{
    return m_imageLayer->transform().m11();
}

qreal Image::scaleY() const
{
    return m_imageLayer->transform().m22();
}

QRectF Image::artworkRect() const
{
    if (!m_loaded)
        return {};
    return m_holder->mapRectToItem(this, QRectF(QPointF(0, 0), m_artwork->naturalSize()));
}

QRectF Image::localExtent() const
{
    const qreal overhang = BORDER_WIDTH / 2;
    QRectF extent = QRectF(0, 0, imageWidth(), imageHeight())
                        .adjusted(-overhang, -overhang, overhang, overhang);
    if (m_zoomed && !m_holder->childItems().isEmpty())
        extent |= m_holder->mapRectToItem(this, m_holder->childrenBoundingRect());
    const auto labels = m_labelLayer->childItems();
    for (const QGraphicsItem* label : labels) {
        if (label->isVisible())
            extent |= label->mapRectToItem(this, label->boundingRect());
    }
    return extent;
}

qreal Image::width() const
{
    return mapRectToParent(localExtent()).width();
}

qreal Image::height() const
{
    return mapRectToParent(localExtent()).height();
}

QRectF Image::boundingRect() const
{
    return QRectF(0, 0, imageWidth(), imageHeight());
}

QPainterPath Image::shape() const
{
    QPainterPath clip;
    clip.addRect(boundingRect());
    return clip;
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
    m_border->setBrush(Qt::NoBrush);
    m_border->setRect(boundingRect());
}

void Image::takeInset()
{
    const qsizetype index = m_artwork->indexOf(Artwork::THUMBNAIL.toString());
    if (index < 0)
        return;
    const QRectF bounds = m_artwork->item(index).bounds;
    m_inset = new Layer(this, QStringLiteral("thumbnail"));
    auto* picture = new ArtworkPartItem(m_artwork, index, m_inset);
    picture->setPos(-bounds.topLeft());
    m_inset->hide();
    const QPointF at = bounds.topLeft();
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

void Image::startPreparingLabels()
{
    const QStringList ids = m_entry.hs.split(u',');
    const auto elements = Xml::childElements(m_data.documentElement(), QStringLiteral("hs"));
    for (const QDomElement& element : elements) {
        if (ids.contains(element.attribute(QStringLiteral("id"))))
            m_labelsToPrepare.append(element);
    }
    if (!m_labelsToPrepare.isEmpty())
        m_prepareTimer.start();
}

void Image::prepareNextLabel()
{
    if (m_labelsToPrepare.isEmpty())
        return;
    const QDomElement element = m_labelsToPrepare.takeFirst();
    const QString id = element.attribute(QStringLiteral("id"));
    if (!m_preparedLabels.contains(id)) {
        HotspotLabel* label = newLabel(element);
        label->hide();
        label->prepare(TM(), darkScheme() ? LABEL_SHEET_INV : LABEL_SHEET, Xml::firstText(element));
        m_preparedLabels.insert(id, label);
    }
    if (!m_labelsToPrepare.isEmpty())
        m_prepareTimer.start();
}

HotspotLabel* Image::newLabel(const QDomElement& element)
{
    return new HotspotLabel(element.attribute(QStringLiteral("id")),
                            element.attribute(QStringLiteral("an")), m_labelLayer);
}

void Image::processHotspot(const QDomElement& element, const QStringList& ids)
{
    const QString id = element.attribute(QStringLiteral("id"));
    const auto& hotspots = m_artwork->hotspots();
    const auto found = std::find_if(hotspots.cbegin(), hotspots.cend(),
                                    [&id](const Artwork::Hotspot& h) { return h.id == id; });
    if (found == hotspots.cend())
        return;
    auto* item = new HotspotItem(m_artwork, found - hotspots.cbegin(), element, m_holder);
    item->setZValue(qreal(m_artwork->indexOf(found->itemName)) * Z_PER_ITEM);
    item->hide();
    item->setOmitted(!ids.contains(id));
    m_hotspots.append(item);
    if (item->omitted())
        return;
    drawLabel(item);
    addLeader(item);
    drawShape(item);
}

void Image::drawLabel(HotspotItem* item)
{
    const auto& anchor = item->hotspot().label;
    if (!anchor)
        return;
    const QString an = item->attribute(QStringLiteral("an"));
    HotspotLabel* label = m_preparedLabels.take(item->id());
    if (!label)
        label = newLabel(item->element());
    label->setPos(item->mapToItem(m_labelLayer, anchor->position));
    const bool withIcon = !an.isEmpty() && m_entry.node == SELF_REVIEW_NODE;
    label->build(TM(), darkScheme() ? LABEL_SHEET_INV : LABEL_SHEET, item->text(), *anchor,
                 withIcon);
    if (isSelfReview()) {
        label->setInteractive(true);
        connectHotspot(label);
        connect(label, &HotspotLabel::pressed, this, &Image::pronounce);
        connect(label, &HotspotLabel::doubleClicked, &m_pronouncer, &Pronouncer::stop);
    }
    label->setVisible(m_showAllLabels);
    item->setLabel(label);
}

void Image::addLeader(HotspotItem* item)
{
    if (!item->label() || !item->hotspot().snapPoint)
        return;
    auto* leader =
        new LeaderLine(item->id(), item->attribute(QStringLiteral("llt")), m_leaderLayer);
    item->setLeader(leader);
    if (isSelfReview()) {
        leader->setInteractive(true);
        connectHotspot(leader);
    }
    drawLeader(item);
    const bool dark = darkScheme();
    leader->setGlow(QColor(dark ? 0x000000 : 0xFFFFFF), dark ? 1 : 3);
    if (isSelfReview()) {
        leader->setVisible(m_showAllLabels);
    } else {
        leader->show();
        m_assessmentLeader = leader;
    }
}

void Image::drawLeader(HotspotItem* item)
{
    HotspotLabel* label = item->label();
    LeaderLine* leader = item->leader();
    const Artwork::Hotspot& h = item->hotspot();
    if (!label || !leader || !h.snapPoint)
        return;
    const QPointF t = leader->mapFromItem(m_labelLayer, label->pos());
    const TextField* field = label->field();
    const auto marker = [&](const std::optional<QPointF>& p) -> std::optional<QPointF> {
        if (!p)
            return std::nullopt;
        return leader->mapFromItem(item, *p);
    };
    LeaderLine::Points points{.snap = leader->mapFromItem(item, *h.snapPoint),
                              .snap01 = marker(h.snapPoint01),
                              .snap02 = marker(h.snapPoint02),
                              .labelCentre = QPointF(roundHalfUp(t.x() + field->width() / 2),
                                                     roundHalfUp(t.y() + field->height() / 2))};
    const qreal eraseWidth =
        (label->icon() ? label->width() : field->width()) + LeaderLine::ERASE_MARGIN;
    const QRectF erase(t.x(), t.y() - LeaderLine::ERASE_MARGIN, eraseWidth,
                       field->height() + LeaderLine::ERASE_MARGIN);
    const QColor color = darkScheme() ? QColor(DARK_LINE_COLOR) : QColor(color4);
    leader->draw(LeaderLine::strokes(leader->llt(), points), erase, color);
}

void Image::drawShape(HotspotItem* item)
{
    if (HotspotShape* shape = item->shapeItem()) {
        shape->setColor(
            QColor(hsColors[size_t(colourClass(item->attribute(QStringLiteral("t"))))]));
        shape->setAlpha(isSelfReview() ? hsAlphaNorm : hsAlphaOver);
        shape->setCursor(Qt::PointingHandCursor);
        shape->setEnabled(true);
    }
    if (isSelfReview()) {
        item->setInteractive(true);
        connectHotspot(item);
        connect(item, &HotspotItem::pressed, this, &Image::pronounce);
        connect(item, &HotspotItem::doubleClicked, &m_pronouncer, &Pronouncer::stop);
    } else {
        if (!m_enabledHotSpot)
            m_enabledHotSpot.emplace();
        m_enabledHotSpot->append(item);
    }
    item->show();
}

int Image::colourClass(const QString& t) const
{
    const QString cls = t.isEmpty() ? QStringLiteral("0") : t;
    if (SPECIAL_IMAGES.contains(m_entry.img))
        return 0;
    if (m_mod == MODULE_H && cls == u"0")
        return MODULE_H_CLASS;
    bool ok = false;
    const int n = cls.toInt(&ok);
    // Classes beyond the table are not in the content; they take the first colour.
    return ok && n >= 0 && n < MODULE_H_CLASS ? n : 0;
}

void Image::connectHotspot(QObject* source)
{
    if (auto* item = qobject_cast<HotspotItem*>(source)) {
        connect(item, &HotspotItem::rollOver, this, &Image::reveal);
        connect(item, &HotspotItem::rollOut, this, &Image::conceal);
    } else if (auto* label = qobject_cast<HotspotLabel*>(source)) {
        connect(label, &HotspotLabel::rollOver, this, &Image::reveal);
        connect(label, &HotspotLabel::rollOut, this, &Image::conceal);
    } else if (auto* leader = qobject_cast<LeaderLine*>(source)) {
        connect(leader, &LeaderLine::rollOver, this, &Image::reveal);
        connect(leader, &LeaderLine::rollOut, this, &Image::conceal);
    }
}

void Image::realign(HotspotItem* item)
{
    HotspotLabel* label = item->label();
    const auto& anchor = item->hotspot().label;
    if (!label || !anchor)
        return;
    label->setPos(item->mapToItem(m_labelLayer, anchor->position));
    drawLeader(item);
}

QList<HotspotItem*> Image::itemsWithId(const QString& id) const
{
    QList<HotspotItem*> found;
    for (const auto& item : m_hotspots) {
        if (item && !item->omitted() && item->id() == id)
            found.append(item);
    }
    return found;
}

HotspotItem* Image::hotspotItem(const QString& id) const
{
    const auto found = itemsWithId(id);
    if (!found.isEmpty())
        return found.first();
    for (const auto& item : m_hotspots) {
        if (item && item->id() == id)
            return item;
    }
    return nullptr;
}

void Image::reveal(const QString& id)
{
    const auto items = itemsWithId(id);
    for (HotspotItem* item : items) {
        if (item->shapeItem())
            item->shapeItem()->setAlpha(hsAlphaOver);
        if (item->label())
            item->label()->show();
        if (item->leader())
            item->leader()->show();
    }
}

void Image::conceal(const QString& id)
{
    const auto items = itemsWithId(id);
    for (HotspotItem* item : items) {
        if (item->shapeItem()) {
            item->shapeItem()->setAlpha(hsAlphaNorm);
            item->shapeItem()->show();
        }
        if (item->label())
            item->label()->setVisible(m_showAllLabels);
        if (item->leader())
            item->leader()->setVisible(item->label() && item->label()->isVisible());
    }
}

void Image::pronounce(const QString& id)
{
    if (HotspotItem* item = hotspotItem(id))
        m_pronouncer.play(item->text());
}

void Image::setShowAllLabels(bool show)
{
    m_showAllLabels = show;
    if (!m_artwork)
        return;
    for (const auto& item : std::as_const(m_hotspots)) {
        if (!item || item->omitted())
            continue;
        if (item->shapeItem())
            item->shapeItem()->setEnabled(true);
        if (item->label())
            item->label()->setVisible(show);
        if (item->leader())
            item->leader()->setVisible(item->label() && item->label()->isVisible());
    }
}

void Image::showHotspot()
{
    if (!m_enabledHotSpot)
        return;
    for (const auto& item : std::as_const(*m_enabledHotSpot)) {
        if (item)
            item->show();
    }
}

void Image::hideHotspot()
{
    if (!m_enabledHotSpot)
        return;
    for (const auto& item : std::as_const(*m_enabledHotSpot)) {
        if (item)
            item->hide();
    }
}

// --- Zoom and gestures ---

bool Image::zoomStep(bool zoomingOut, bool fullScreen)
{
    if (!m_loaded || m_referenceWidth <= 0)
        return false;
    qreal sx = scaleX();
    qreal sy = scaleY();
    const qreal wd = sx * m_referenceWidth;
    const qreal hd = sy * m_artwork->naturalSize().height();
    const qreal stepX = ZOOM_STEP * hd / (wd + hd);
    const qreal stepY = (fullScreen ? ZOOM_STEP_FULLSCREEN : ZOOM_STEP) * wd / (wd + hd);
    if (zoomingOut) {
        const qreal lowest = Stage::isAndroid ? initialScaleUpdateAndroid : initialScaleUpdate;
        const qreal lowestFull = Stage::isAndroid ? initialScaleUpdateForFullScreenAndroid
                                                  : initialScaleUpdateForFullScreen;
        if (!(sx > lowest || (m_inFullscreenMode && sx > lowestFull)))
            return false;
        // The larger full-screen vertical step would otherwise flip the artwork upside down.
        if (sx - stepX <= 0 || sy - stepY <= 0)
            return false;
        sx -= stepX;
        sy -= stepY;
    } else {
        if (!(sx < MAX_ZOOM))
            return false;
        sx += stepX;
        sy += stepY;
    }
    m_imageLayer->setTransform(QTransform::fromScale(sx, sy));
    return true;
}

void Image::zoomByButton(bool zoomingOut, bool fullScreen)
{
    const bool labelsShown = m_showAllLabels;
    if (labelsShown)
        setShowAllLabels(false);
    zoomStep(zoomingOut, fullScreen);
    m_zoomed = true;
    reScaleDispAssets();
    if (labelsShown)
        setShowAllLabels(true);
}

void Image::gestureZoom(qreal scaleX, qreal scaleY, GesturePhase phase)
{
    zoomStep((scaleX + scaleY) / 2 <= 1, m_inFullscreenMode);
    gestureBoundary(phase);
}

void Image::gesturePan(qreal dx, qreal dy, GesturePhase phase)
{
    m_imageLayer->moveBy(dx, dy);
    gestureBoundary(phase);
}

void Image::gestureBoundary(GesturePhase phase)
{
    if (phase == GesturePhase::Begin && m_showAllLabels) {
        m_labelsHiddenForGesture = true;
        setShowAllLabels(false);
    } else if (phase == GesturePhase::End) {
        m_zoomed = true;
        reScaleDispAssets();
        if (std::exchange(m_labelsHiddenForGesture, false))
            setShowAllLabels(true);
    }
}

bool Image::sceneEvent(QEvent* event)
{
    if (event->type() == QEvent::Gesture && handleGesture(event))
        return true;
    return Common::sceneEvent(event);
}

// Qt reports every move of two fingers as a pinch, whether they spread or move side by side:
// an event whose spread changed is a zoom step, any other moves the artwork with the fingers.
bool Image::handleGesture(QEvent* event)
{
    auto* gestures = static_cast<QGestureEvent*>(event);
    auto* pinch = static_cast<QPinchGesture*>(gestures->gesture(Qt::PinchGesture));
    if (!pinch)
        return false;
    gestures->accept(pinch);
    GesturePhase phase = GesturePhase::Update;
    if (pinch->state() == Qt::GestureStarted)
        phase = GesturePhase::Begin;
    else if (pinch->state() == Qt::GestureFinished || pinch->state() == Qt::GestureCanceled)
        phase = GesturePhase::End;
    const qreal factor = pinch->scaleFactor();
    if (phase == GesturePhase::Update && std::abs(factor - 1) >= PINCH_THRESHOLD) {
        gestureZoom(factor, factor, phase);
        return true;
    }
    const QPointF move =
        phase == GesturePhase::Update ? pinch->centerPoint() - pinch->lastCenterPoint() : QPointF();
    gesturePan(move.x(), move.y(), phase);
    return true;
}
