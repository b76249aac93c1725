#include "Osmira3.h"

#include "app/App.h"
#include "app/OsmiraDownloadContentScreen.h"
#include "assets/Asset.h"
#include "assets/AssetFactory.h"
#include "core/Alert.h"
#include "core/Platform.h"
#include "core/Settings.h"
#include "nav/Display.h"
#include "nav/Home.h"
#include "nav/Shell.h"
#include "review/SelfReview.h"
#include "util/FileLoader.h"
#include "util/Fonts.h"
#include "util/Xml.h"

#include <QContextMenuEvent>
#include <QCoreApplication>
#include <QDir>
#include <QFileInfo>
#include <QGraphicsPathItem>
#include <QKeyEvent>
#include <QPen>
#include <QTimer>
#include <QUrl>
#include <QtConcurrent/QtConcurrentRun>
#include <algorithm>
#include <cmath>
#include <utility>

namespace {

// A catalogue that asks for more than the limits is read as one that cannot be read.
bool withinLimits(const QDomDocument& catalogue)
{
    const QDomElement root = catalogue.documentElement();
    return Xml::childElements(root, QStringLiteral("mod")).size() <= ContentLimits::MAX_MODULES &&
           Xml::textsWithin(root, ContentLimits::MAX_TEXT_LENGTH);
}

} // namespace

Osmira3::Osmira3(Platform& platform, Settings& settings, const QString& contentFolder,
                 QWidget* parent)
    : QGraphicsView(parent)
    , m_platform(platform)
    , m_settings(settings)
    , m_scene(std::make_unique<QGraphicsScene>())
{
    resetGlobals();
    QString androidPath = QUrl::fromLocalFile(m_platform.storageFolder()).toString();
    if (!androidPath.endsWith(u'/'))
        androidPath += u'/';
    Stage::setContentRoots(QDir(contentFolder).absolutePath() + u'/', androidPath);
    Stage::setServices(&m_platform, &m_settings);

    // Every page hangs beneath one item at the top, so a spatial index could only ever find that
    // one, and keeping it up to date costs every move of every item.
    m_scene->setItemIndexMethod(QGraphicsScene::NoIndex);
    setScene(m_scene.get());
    setFrameShape(QFrame::NoFrame);
    setAlignment(Qt::AlignLeft | Qt::AlignTop);
    setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    setTransformationAnchor(QGraphicsView::NoAnchor);
    setViewportUpdateMode(QGraphicsView::SmartViewportUpdate);
    setRenderHints(QPainter::Antialiasing | QPainter::TextAntialiasing |
                   QPainter::SmoothPixmapTransform);
    setBackgroundBrush(Qt::white);
    // The background brush paints every pixel the view shows: the widgets need not fill it first.
    viewport()->setAttribute(Qt::WA_OpaquePaintEvent);

    m_startup = AssetFactory::create(QStringLiteral("StartupArtwork"));
    m_scene->addItem(m_startup);
    m_border = new QGraphicsPathItem;
    m_scene->addItem(m_border);

    m_minimum = m_startup->naturalSize();
    resize(m_minimum.toSize());
    setMinimumSize(1, 1);

    m_platform.setStageBounds([this] { return QRectF(rect()); });
    detectPlatform();
    if (!isMobile)
        setMinimumSize(DESKTOP_MINIMUM);
    handleResize();
    loadCatalogue();
}

Osmira3::~Osmira3()
{
    // Views reach each other through the globals while they are torn down; drop them first.
    m_scene->clear();
    resetGlobals();
}

void Osmira3::resetGlobals()
{
    DStageWidth = 0;
    DStageHeight = 0;
    appOjbect = nullptr;
    homeObject = nullptr;
    shellObject = nullptr;
    isMobile = false;
    isAndroid = false;
    needToDownloadContent = false;
    Stage::setServices(nullptr, nullptr);
}

void Osmira3::detectPlatform()
{
    if (m_platform.manufacturer().contains(u"Android")) {
        const QString marker = QUrl(Stage::androidPath() + MARKER_FILE).toLocalFile();
        needToDownloadContent = !QFileInfo::exists(marker);
        isAndroid = true;
    }
    if (m_platform.supportsOrientationChange()) {
        isMobile = true;
        m_platform.setKeepAwake(true);
    }
}

void Osmira3::loadCatalogue()
{
    // Read and parsed on a worker while the window is made and shown, and taken on the event
    // loop's first turn, before the first frame is drawn.
    m_catalogue = QtConcurrent::run([address = Stage::path() + QStringLiteral("config.xml")] {
        std::optional<QDomDocument> catalogue;
        if (const std::optional<QByteArray> bytes =
                FileLoader::readNow(address, ContentLimits::MAX_XML_BYTES))
            catalogue = Xml::parse(*bytes);
        if (catalogue && !withinLimits(*catalogue))
            catalogue.reset();
        return catalogue;
    });
    QMetaObject::invokeMethod(this, &Osmira3::takeCatalogue, Qt::QueuedConnection);
}

void Osmira3::takeCatalogue()
{
    const std::optional<QDomDocument> catalogue = m_catalogue.result();
    m_catalogue = {};
    m_loadingCatalogue = false;
    if (!catalogue)
        return;
    m_state = State::Running;
    Fonts::registerEmbedded();
    m_app = new App(m_border);
    m_app->setObjectName(QStringLiteral("Osmira3_Main"));
    m_scene->addItem(m_app);
    // The pages cover the stage from here on; drawing the artwork beneath them is wasted.
    m_startup->hide();
    m_app->setData(*catalogue);
    if (needToDownloadContent)
        showDownloadScreen();
    Q_EMIT running();
    afterNextFrame(&Osmira3::buildHome);
}

void Osmira3::showDownloadScreen()
{
    m_download =
        new OsmiraDownloadContentScreen(m_platform, QUrl(Stage::androidPath()).toLocalFile(),
                                        QUrl(m_settings.value(Settings::CONTENT_SERVER)));
    connect(m_download, &OsmiraDownloadContentScreen::downloadComplete, this, [this] {
        m_scene->removeItem(m_download);
        std::exchange(m_download, nullptr)->deleteLater();
    });
    m_download->setZValue(1);
    m_scene->addItem(m_download);
    Q_EMIT downloadScreenShown();
}

// The splash reads "Loading..." and covers the stage: the pages are built beneath it once it is
// on screen, so the window shows something at once; the home page first, so that it takes
// presses from its first frame, and the shell, which nothing shows yet, after that frame.
void Osmira3::afterNextFrame(void (Osmira3::*step)())
{
    if (!isVisible()) {
        QTimer::singleShot(0, this, step);
        return;
    }
    connect(
        this, &Osmira3::framePainted, this, [this, step] { QTimer::singleShot(0, this, step); },
        Qt::SingleShotConnection);
    // A window that is never exposed gets no paint; its pages are built all the same.
    QTimer::singleShot(PAGE_BUILD_FALLBACK_MS, this, step);
}

void Osmira3::paintEvent(QPaintEvent* event)
{
    QGraphicsView::paintEvent(event);
    Q_EMIT framePainted();
}

void Osmira3::drawBackground(QPainter* painter, const QRectF& rect)
{
    // An overlay over the shell's pages paints every pixel there itself.
    if (shellObject && shellObject->coveredRect().contains(rect))
        return;
    QGraphicsView::drawBackground(painter, rect);
}

void Osmira3::buildHome()
{
    if (m_homeReady)
        return;
    m_app->buildHome();
    m_homeReady = true;
    Q_EMIT homeReady();
    afterNextFrame(&Osmira3::buildShell);
}

void Osmira3::buildShell()
{
    if (m_ready)
        return;
    m_app->buildShell();
    m_ready = true;
    Q_EMIT ready();
}

void Osmira3::resizeEvent(QResizeEvent* event)
{
    QGraphicsView::resizeEvent(event);
    handleResize();
}

void Osmira3::handleResize()
{
    if (isMobile && isAndroid) {
        const QRectF screen = m_platform.visibleScreenBounds();
        DStageWidth = screen.width();
        DStageHeight = screen.height();
    } else {
        DStageWidth = width();
        DStageHeight = height();
    }
    if (DStageWidth < m_minimum.width() && DStageHeight < m_minimum.height())
        return;
    m_startup->setSize({DStageWidth, DStageHeight});
    redrawBorder();
    m_scene->setSceneRect(0, 0, width(), height());
    if (appOjbect)
        appOjbect->appPageReSize();
    if (homeObject)
        homeObject->homePageResize();
    if (shellObject)
        shellObject->shellResize();
}

void Osmira3::redrawBorder()
{
    const qreal w = width();
    const qreal h = height();
    QPainterPath outline;
    outline.moveTo(0, 0);
    outline.lineTo(w - 1, 0);
    outline.lineTo(w - 1, h - 1);
    outline.lineTo(0, h - 1);
    outline.lineTo(0, 0);
    QPen pen{QColor(BORDER_COLOR)};
    pen.setWidthF(1);
    pen.setCapStyle(Qt::SquareCap);
    pen.setJoinStyle(Qt::MiterJoin);
    m_border->setPen(pen);
    m_border->setPath(outline);
}

// The arrows would scroll the view, which shows the stage 1:1 and never scrolls.
void Osmira3::keyPressEvent(QKeyEvent* event)
{
    QCoreApplication::sendEvent(m_scene.get(), event);
    if (event->isAccepted())
        return;
    if (event->key() == Qt::Key_Escape && dismissDialog()) {
        event->accept();
        return;
    }
    SelfReview* review = shellObject ? shellObject->display()->selfReview() : nullptr;
    event->setAccepted(review && review->isVisible() && review->keyPressed(event->key()));
}

bool Osmira3::focusNextPrevChild(bool next)
{
    // A view in front that takes Tab itself (an answer field's) has it first.
    QKeyEvent tab(QEvent::KeyPress, next ? Qt::Key_Tab : Qt::Key_Backtab, Qt::NoModifier);
    QCoreApplication::sendEvent(m_scene.get(), &tab);
    if (tab.isAccepted())
        return true;
    const QRectF stage(QPointF(0, 0), size());
    QList<QGraphicsItem*> chain;
    const QList<QGraphicsItem*> items = m_scene->items();
    for (QGraphicsItem* item : items) {
        if ((item->flags() & QGraphicsItem::ItemIsFocusable) && item->isVisible() &&
            item->isEnabled() && stage.intersects(item->sceneBoundingRect()))
            chain.append(item);
    }
    if (chain.isEmpty())
        return false;
    // Rows of the page top to bottom, each left to right.
    const auto place = [](const QGraphicsItem* item) {
        const QRectF r = item->sceneBoundingRect();
        return std::pair{std::floor(r.center().y() / FOCUS_ROW_HEIGHT), r.left()};
    };
    std::sort(chain.begin(), chain.end(), [&place](const QGraphicsItem* a, const QGraphicsItem* b) {
        return place(a) < place(b);
    });
    const qsizetype at = chain.indexOf(m_scene->focusItem());
    const qsizetype count = chain.size();
    const qsizetype to = at < 0 ? (next ? 0 : count - 1) : (at + (next ? 1 : count - 1)) % count;
    chain.at(to)->setFocus(next ? Qt::TabFocusReason : Qt::BacktabFocusReason);
    return true;
}

// The dialog in front, if one is up.
bool Osmira3::dismissDialog()
{
    const QList<QGraphicsItem*> items = m_scene->items();
    for (QGraphicsItem* item : items) {
        auto* alert = dynamic_cast<Alert*>(item->toGraphicsObject());
        if (alert && alert->isVisible()) {
            alert->dismiss();
            return true;
        }
    }
    return false;
}

void Osmira3::contextMenuEvent(QContextMenuEvent* event)
{
    // The stage has no context menu: not the view's, nor any item's.
    event->accept();
}
