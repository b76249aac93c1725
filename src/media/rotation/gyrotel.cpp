#include "gyrotel.h"

#include "media/rotation/RotationCursor.h"
#include "media/rotation/RotationFrame.h"
#include "media/rotation/RotationFrameSource.h"
#include "media/rotation/RotationFrames.h"
#include "media/rotation/RotationStatus.h"
#include "util/Clock.h"
#include "util/FileLoader.h"
#include "util/Xml.h"

#include <QCursor>
#include <QDir>
#include <QFileInfo>
#include <QGraphicsScene>
#include <QKeyEvent>
#include <QTimer>
#include <algorithm>
#include <cmath>

namespace {

double roundHalfUp(double x)
{
    return std::floor(x + 0.5);
}

// Whether path lies inside folder, symbolic links followed; a path that does not exist does not.
bool isInside(const QString& path, const QString& folder)
{
    const QString root = QFileInfo(folder).canonicalFilePath();
    const QString target = QFileInfo(path).canonicalFilePath();
    return !root.isEmpty() && !target.isEmpty() && target.startsWith(root + u'/');
}

} // namespace

// The hidden field that takes the keyboard focus once the user has pressed and released on
// the view; it passes the keys on and lets every other key travel on to the host.
class RotationFocusField : public QGraphicsItem
{
public:
    explicit RotationFocusField(gyrotel* owner)
        : QGraphicsItem(owner)
        , m_owner(owner)
    {
        setFlag(ItemIsFocusable);
        setAcceptedMouseButtons(Qt::NoButton);
        setPos(gyrotel::PARK, gyrotel::PARK);
    }

    QRectF boundingRect() const override { return {}; }
    void paint(QPainter*, const QStyleOptionGraphicsItem*, QWidget*) override {}

protected:
    void keyPressEvent(QKeyEvent* event) override
    {
        if (!m_owner->m_settings.keyboard || !handles(event->key())) {
            event->ignore();
            return;
        }
        m_owner->key(event->key());
    }

private:
    static bool handles(int key)
    {
        switch (key) {
        case Qt::Key_Left:
        case Qt::Key_Right:
        case Qt::Key_Up:
        case Qt::Key_Down:
        case Qt::Key_A:
        case Qt::Key_Z:
        case Qt::Key_Q:
        case Qt::Key_S:
        case Qt::Key_X:
        case Qt::Key_Space:
            return true;
        default:
            return false;
        }
    }

    gyrotel* m_owner;
};

gyrotel::gyrotel(QGraphicsItem* parent)
    : QGraphicsObject(parent)
    , m_spinTimer(Clock::timer(SPIN_TIMER_MS, this))
    , m_frameSource(new RotationFrameSource(this))
{
    // Only its items draw; the view need not prepare a paint for it on every turn.
    setFlag(ItemHasNoContents);
    connect(m_spinTimer, &QTimer::timeout, this, &gyrotel::spinTick);
    connect(m_frameSource, &RotationFrameSource::loaded, this, &gyrotel::onFrameLoaded);
    connect(m_frameSource, &RotationFrameSource::failed, this,
            [this](int, const QString& path) { Q_EMIT loadError(path); });
    // The first refresh loads a source that was only stored.
    QTimer::singleShot(0, this, [this] {
        if (!m_loadStarted && !m_source.isEmpty())
            loadVR(m_source);
    });
}

gyrotel::~gyrotel()
{
    // The frames go first, without handing the pointer's cursor back: that looks up the items
    // under the pointer, and a parent being destroyed around this one is no item any more.
    delete m_frames;
    m_frames = nullptr;
    tearDown();
}

void gyrotel::setContentFolder(const QString& folder)
{
    m_frameSource->setContentFolder(folder);
}

void gyrotel::setFramePool(std::shared_ptr<RotationFramePool> pool)
{
    m_frameSource->setFramePool(std::move(pool));
}

QString gyrotel::contentFolder() const
{
    return m_frameSource->contentFolder();
}

RotationFrame* gyrotel::frame(int index) const
{
    return index >= 0 && size_t(index) < m_frameItems.size() ? m_frameItems[size_t(index)]
                                                             : nullptr;
}

QGraphicsItem* gyrotel::focusField() const
{
    return m_focusField;
}

bool gyrotel::spinning() const
{
    return m_spinTimer->isActive();
}

QRectF gyrotel::boundingRect() const
{
    return {0, 0, m_width, m_height};
}

QRectF gyrotel::opaqueRect() const
{
    const RotationFrame* shown = frame(m_activeImage);
    if (!m_frames || !shown || !shown->isLoaded() || shown->opacity() < 1 ||
        m_frames->opacity() < 1 || shown->image().hasAlphaChannel())
        return {};
    return QRectF(shown->pos(), shown->displaySize()) & boundingRect();
}

// --- Loading ---

void gyrotel::loadVR(const QString& path)
{
    tearDown();
    prepareGeometryChange();
    m_settings = {};
    m_count = m_views = m_firstFrame = m_loaded = m_activeImage = 0;
    m_width = m_height = m_nodeWidth = m_nodeHeight = 0;
    m_masterX = m_masterY = 0;
    m_masterZoom = 1;
    m_rotating = 0;
    m_direction = RotationDescription::CW;
    m_tempo = RotationDescription::DEFAULT_TEMPO;
    m_objectLoaded = false;
    m_isDragging = false;
    m_doMouseOut = true;
    m_prior = {};
    m_xmlStatus.clear();
    m_source = path;
    m_loadStarted = true;
    if (path.isEmpty())
        return;
    m_frames = new RotationFrames(this);
    connect(m_frames, &RotationFrames::rollOver, this, &gyrotel::rollOver);
    connect(m_frames, &RotationFrames::pointerOver, this, &gyrotel::pointerOver);
    connect(m_frames, &RotationFrames::rollOut, this, &gyrotel::rollOut);
    connect(m_frames, &RotationFrames::pressed, this, &gyrotel::press);
    connect(m_frames, &RotationFrames::dragged, this, &gyrotel::drag);
    connect(m_frames, &RotationFrames::released, this, &gyrotel::release);
    connect(m_frames, &RotationFrames::wheel, this, &gyrotel::wheel);

    m_descriptionLoader = std::make_unique<FileLoader>();
    connect(m_descriptionLoader.get(), &FileLoader::loaded, this, &gyrotel::onDescription);
    connect(m_descriptionLoader.get(), &FileLoader::failed, this,
            [this, path] { Q_EMIT loadError(path); });
    const QString folder = contentFolder().isEmpty() ? QDir::currentPath() : contentFolder();
    // A description outside the content folder is not read: it is reported as missing.
    const bool inside = isInside(FileLoader::localPath(path), folder);
    m_descriptionLoader->load(inside ? path : QString(), ContentLimits::MAX_XML_BYTES);
}

void gyrotel::tearDown()
{
    m_spinTimer->stop();
    m_descriptionLoader.reset();
    removeControl();
    m_frameSource->cancel();
    m_frameItems.clear();
    delete m_status;
    m_status = nullptr;
    delete m_frames;
    m_frames = nullptr;
}

void gyrotel::onDescription(const QByteArray& bytes)
{
    m_descriptionLoader.reset();
    const auto description = RotationDescription::parse(bytes);
    if (!description) {
        m_xmlStatus = ERROR;
        m_settings.title = RotationDescription::BLANK_TITLE;
        showStatus(0);
        Q_EMIT descriptionRead();
        return;
    }
    m_settings = *description;
    m_rotating = m_settings.rotating;
    m_direction = m_settings.direction;
    m_tempo = m_settings.tempo;
    m_count = int(m_settings.frames.size());
    const int layers = m_settings.layers;
    m_xmlStatus = m_count % layers == 0 ? OK : ERROR;
    if (m_xmlStatus == OK) {
        m_views = m_count / layers;
        m_firstFrame = m_views * (m_settings.activeLayer - 1);
        m_activeImage = m_firstFrame;
    }
    if (m_settings.progress)
        showStatus(0);
    if (m_xmlStatus == OK) {
        m_frameItems.assign(size_t(m_count), nullptr);
        requestBatch(0);
    } else {
        m_settings.title = RotationDescription::BLANK_TITLE;
        showStatus(0);
    }
    Q_EMIT descriptionRead();
}

void gyrotel::showStatus(int percent)
{
    if (!m_status) {
        m_status = new RotationStatus(this);
        m_status->setZValue(1);
    }
    m_status->show(m_settings.title, m_xmlStatus, percent,
                   {m_titleColor, m_progressColor, m_progressFont});
}

void gyrotel::requestBatch(int from)
{
    const int to = std::min(from + BATCH, m_count);
    for (int i = from; i < to; ++i) {
        auto* item = new RotationFrame(m_frames);
        item->setObjectName(QString::number(i));
        if (i == m_firstFrame)
            item->setOpacity(FIRST_FRAME_OPACITY);
        else
            park(item);
        m_frameItems[size_t(i)] = item;
        Q_EMIT frameRequested(i);
        m_frameSource->request(i, m_settings.frames.at(i));
    }
}

void gyrotel::onFrameLoaded(int index, const QImage& image)
{
    RotationFrame* item = frame(index);
    if (!item || item->isLoaded())
        return;
    item->setImage(image);
    if ((index + 1) % BATCH == 0)
        requestBatch(index + 1);
    if (index == m_firstFrame) {
        prepareGeometryChange();
        m_width = image.width();
        m_height = image.height();
        m_nodeWidth = m_width / m_views;
        m_nodeHeight = m_height / m_settings.layers;
        m_frames->setClip({m_width, m_height});
        m_masterY = m_height * (m_settings.activeLayer - 1) / m_settings.layers;
    }
    ++m_loaded;
    if (m_settings.progress)
        showStatus(int(roundHalfUp(100.0 * m_loaded / m_count)));
    const QPointer<gyrotel> alive(this);
    Q_EMIT progress(m_loaded, m_count);
    if (alive && m_loaded == m_count)
        finishLoading();
}

void gyrotel::finishLoading()
{
    if (RotationFrame* shown = frame(m_activeImage))
        shown->setOpacity(1);
    delete m_status;
    m_status = nullptr;
    m_objectLoaded = true;
    const QPointer<gyrotel> alive(this);
    Q_EMIT complete();
    if (!alive)
        return;
    if (m_settings.controllable)
        attachControl();
    if (m_rotating != 0)
        startSpinTimer();
}

// --- Control ---

void gyrotel::attachControl()
{
    if (!m_frames)
        return;
    m_focusField = new RotationFocusField(this);
    m_cursor = new RotationCursor(this);
    m_cursor->setZValue(3);
    m_cursor->hide();
    m_cursor->showOpen();
    m_frames->setListening(true);
}

void gyrotel::removeControl()
{
    if (m_frames)
        m_frames->setListening(false);
    delete m_focusField;
    m_focusField = nullptr;
    delete m_cursor;
    m_cursor = nullptr;
    if (m_frames && m_frames->scene() && m_frames->scene()->mouseGrabberItem() == m_frames)
        m_frames->ungrabMouse();
    m_isDragging = false;
}

void gyrotel::giveControl()
{
    removeControl();
    attachControl();
}

void gyrotel::rollOver(QPointF stagePos)
{
    if (!m_cursor)
        return;
    m_frames->setCursor(Qt::BlankCursor);
    m_cursor->show();
    m_cursor->moveTo(mapFromScene(stagePos));
    m_doMouseOut = false;
}

void gyrotel::pointerOver(QPointF stagePos)
{
    if (m_doMouseOut)
        rollOver(stagePos);
    else if (m_cursor)
        m_cursor->moveTo(mapFromScene(stagePos));
}

void gyrotel::rollOut()
{
    if (m_isDragging) {
        m_doMouseOut = true;
        return;
    }
    if (m_frames)
        m_frames->unsetCursor();
    if (m_cursor)
        m_cursor->hide();
}

void gyrotel::press(QPointF stagePos)
{
    m_prior = stagePos;
    if (m_cursor)
        m_cursor->showClosed();
    m_isDragging = true;
    m_spinTimer->stop();
}

void gyrotel::drag(QPointF stagePos)
{
    if (m_isDragging)
        control(stagePos);
    if (m_cursor)
        m_cursor->moveTo(mapFromScene(stagePos));
}

void gyrotel::release(QPointF stagePos)
{
    if (!m_isDragging)
        return;
    if (m_cursor) {
        m_cursor->showOpen();
        m_cursor->moveTo(mapFromScene(stagePos));
    }
    m_isDragging = false;
    if (m_rotating != 0)
        startSpinTimer();
    if (m_doMouseOut)
        rollOut();
    if (m_focusField)
        m_focusField->setFocus(Qt::MouseFocusReason);
}

bool gyrotel::hasKeyboardFocus() const
{
    return m_focusField && scene() && scene()->focusItem() == m_focusField;
}

void gyrotel::wheel(int delta)
{
    if (!hasKeyboardFocus() || !m_settings.zoom)
        return;
    if (delta < 0)
        zoomIn();
    else
        zoomOut();
}

void gyrotel::key(int key)
{
    switch (key) {
    case Qt::Key_Left:
        moveLeft();
        break;
    case Qt::Key_Right:
        moveRight();
        break;
    case Qt::Key_Up:
        moveUp();
        break;
    case Qt::Key_Down:
        moveDown();
        break;
    case Qt::Key_A:
        if (m_settings.zoom)
            zoomIn();
        break;
    case Qt::Key_Z:
        if (m_settings.zoom)
            zoomOut();
        break;
    case Qt::Key_Q:
        zoomReset();
        break;
    case Qt::Key_S:
        if (m_tempo >= TEMPO_FASTEST)
            setTempo(m_tempo - TEMPO_STEP);
        break;
    case Qt::Key_X:
        if (m_tempo <= TEMPO_SLOWEST)
            setTempo(m_tempo + TEMPO_STEP);
        break;
    case Qt::Key_Space:
        if (spinning())
            spinStop();
        else
            spinStart();
        break;
    default:
        break;
    }
}

// --- Turning ---

int gyrotel::columnAt(double masterX, double nodeWidth, int views)
{
    if (views <= 0 || nodeWidth <= 0)
        return 0;
    int col = int(-roundHalfUp(masterX / nodeWidth));
    if (col < 0)
        col += views;
    else if (col > views - 1)
        col -= views;
    return std::clamp(col, 0, views - 1);
}

int gyrotel::rowAt(double masterY, double nodeHeight, int layers)
{
    if (layers <= 0 || nodeHeight <= 0)
        return 0;
    return std::clamp(int(roundHalfUp(masterY / nodeHeight)), 0, layers - 1);
}

void gyrotel::control(QPointF stagePos)
{
    m_masterX += stagePos.x() - m_prior.x();
    m_masterY += stagePos.y() - m_prior.y();
    m_direction = stagePos.x() < m_prior.x() ? RotationDescription::CW : RotationDescription::CCW;
    if (m_masterX > m_width || m_masterX < -m_width)
        m_masterX = 0;
    m_masterY = std::clamp(m_masterY, 0.0, m_height);
    m_prior = stagePos;
    turner();
}

void gyrotel::autoControl()
{
    if (m_rotating != 0) {
        const double step = m_nodeWidth * m_rotating;
        m_masterX += m_direction == RotationDescription::CCW ? step : -step;
    }
    if (m_masterX > m_width)
        m_masterX = m_nodeWidth;
    else if (m_masterX < -m_width)
        m_masterX = -m_nodeWidth;
    m_masterY = std::clamp(m_masterY, 0.0, m_height);
    turner();
}

void gyrotel::spinTick()
{
    if (m_objectLoaded)
        autoControl();
}

void gyrotel::turner()
{
    const int col = columnAt(m_masterX, m_nodeWidth, m_views);
    const int row = rowAt(m_masterY, m_nodeHeight, m_settings.layers);
    showFrame(col + m_views * row);
}

void gyrotel::showFrame(int index)
{
    RotationFrame* next = frame(index);
    if (!next || m_width <= 0)
        return;
    if (RotationFrame* shown = frame(m_activeImage); shown && shown != next)
        park(shown);
    next->show();
    const double z = m_masterZoom;
    next->setDisplaySize({m_width * z, m_height * z});
    next->setPos(m_width / 2 - m_width * z / 2, m_height / 2 - m_height * z / 2);
    m_activeImage = index;
}

// A parked frame is also hidden, so that neither painting nor finding the items under the
// pointer has to look at the frames not shown.
void gyrotel::park(RotationFrame* item)
{
    item->setX(PARK);
    item->hide();
}

void gyrotel::setActiveImage(double n)
{
    if (std::isnan(n))
        n = 1;
    if (m_count <= 0 || m_views <= 0)
        return;
    const double i = std::clamp(roundHalfUp(n) - 1, 0.0, double(m_count - 1));
    const int layers = m_settings.layers;
    const double row = std::floor(i * layers / m_count);
    m_masterY = row * m_nodeHeight;
    m_masterX = (row * m_views - i) * m_nodeWidth;
    showFrame(int(i));
}

void gyrotel::moveLeft()
{
    m_direction = RotationDescription::CW;
    if (m_views > 0)
        m_masterX -= m_width / m_views;
    if (!spinning())
        autoControl();
}

void gyrotel::moveRight()
{
    m_direction = RotationDescription::CCW;
    if (m_views > 0)
        m_masterX += m_width / m_views;
    if (!spinning())
        autoControl();
}

void gyrotel::moveUp()
{
    m_masterY -= m_height / m_settings.layers;
    if (!spinning())
        autoControl();
}

void gyrotel::moveDown()
{
    m_masterY += m_height / m_settings.layers;
    if (!spinning())
        autoControl();
}

// --- Zoom and spin ---

void gyrotel::zoomIn()
{
    if (m_masterZoom < ZOOM_IN_LIMIT)
        m_masterZoom += ZOOM_STEP;
    showFrame(m_activeImage);
}

void gyrotel::zoomOut()
{
    if (m_masterZoom > ZOOM_OUT_LIMIT)
        m_masterZoom -= ZOOM_STEP;
    showFrame(m_activeImage);
}

void gyrotel::zoomReset()
{
    m_masterZoom = 1;
    showFrame(m_activeImage);
}

void gyrotel::startSpinTimer()
{
    // A period of 0 or below would turn as fast as the event loop runs.
    m_spinTimer->start(std::max(1, Clock::ms(m_tempo)));
}

void gyrotel::spinStart()
{
    if (spinning())
        return;
    m_rotating = 1;
    startSpinTimer();
}

void gyrotel::spinStop()
{
    m_rotating = 0;
    m_spinTimer->stop();
}

void gyrotel::setTempo(int ms)
{
    m_tempo = ms;
    if (spinning())
        startSpinTimer();
}
