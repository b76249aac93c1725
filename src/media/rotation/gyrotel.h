#pragma once

#include "media/rotation/RotationDescription.h"

#include <QColor>
#include <QGraphicsObject>
#include <QPointer>
#include <memory>
#include <vector>

class FileLoader;
class QTimer;
class RotationCursor;
class RotationFocusField;
class RotationFramePool;
class RotationFrame;
class RotationFrameSource;
class RotationFrames;
class RotationStatus;

// A specimen photographed all around, in layers taken from different heights, turned by
// dragging: sideways steps through the views of a layer, up and down through the layers. It
// can spin, zoom and follow the keyboard. One description file names the settings and frames;
// every frame stays decoded while the rotation is up, so turning only swaps pictures.
class gyrotel : public QGraphicsObject
{
    Q_OBJECT

public:
    static constexpr qreal PARK = -9000;
    static constexpr int BATCH = 10;
    static constexpr qreal FIRST_FRAME_OPACITY = 0.2;
    static constexpr int SPIN_TIMER_MS = 50;
    static constexpr double ZOOM_STEP = 0.1;
    static constexpr double ZOOM_IN_LIMIT = 2;
    static constexpr double ZOOM_OUT_LIMIT = 0.5;
    static constexpr int TEMPO_STEP = 2;
    static constexpr int TEMPO_FASTEST = 3;
    static constexpr int TEMPO_SLOWEST = 300;
    static constexpr quint32 DEFAULT_TITLE_COLOR = 0x336666;
    static constexpr quint32 DEFAULT_PROGRESS_COLOR = 0x555555;
    static inline const QString OK = QStringLiteral("ok");
    static inline const QString ERROR = QStringLiteral("error");

    explicit gyrotel(QGraphicsItem* parent = nullptr);
    ~gyrotel() override;

    // The folder that frame paths are relative to and that no frame may leave (the current
    // folder when none is set). A description outside it is not read either.
    void setContentFolder(const QString& folder);
    QString contentFolder() const;
    // The memory that frames are decoded into comes from pool and goes back to it.
    void setFramePool(std::shared_ptr<RotationFramePool> pool);

    // Tears down any rotation shown and loads the description at path; an empty path only
    // clears the component.
    void loadVR(const QString& path);
    QString source() const { return m_source; }
    // Only stores the path; it is loaded at the first refresh unless a load has started.
    void setSource(const QString& path) { m_source = path; }
    QString title() const { return m_settings.title; }
    int imageCount() const { return m_count; }
    int imageXCount() const { return m_views; }
    int imageYCount() const { return m_settings.layers; }
    // The frame size, whatever the zoom.
    qreal width() const { return m_width; }
    qreal height() const { return m_height; }

    // The frame shown, counted from 1.
    int getActiveImage() const { return m_activeImage + 1; }
    void setActiveImage(double n);
    void moveLeft();
    void moveRight();
    void moveUp();
    void moveDown();
    void zoomIn();
    void zoomOut();
    void zoomReset();
    void spinStart();
    void spinStop();
    void setTempo(int ms);
    void giveControl();
    void removeControl();

    QColor titleColor() const { return m_titleColor; }
    void setTitleColor(const QColor& color) { m_titleColor = color; }
    QColor progressColor() const { return m_progressColor; }
    void setProgressColor(const QColor& color) { m_progressColor = color; }
    QString progressFont() const { return m_progressFont; }
    void setProgressFont(const QString& font) { m_progressFont = font; }

    // The turn position, zoom and spin, as the view keeps them.
    double masterX() const { return m_masterX; }
    double masterY() const { return m_masterY; }
    double masterZoom() const { return m_masterZoom; }
    int rotating() const { return m_rotating; }
    QString direction() const { return m_direction; }
    int tempo() const { return m_tempo; }
    bool spinning() const;
    int loadedCount() const { return m_loaded; }
    bool objectLoaded() const { return m_objectLoaded; }
    bool isDragging() const { return m_isDragging; }
    bool hasControl() const { return m_focusField != nullptr; }
    // "ok" or "error" once the description has been read; empty before.
    QString xmlStatus() const { return m_xmlStatus; }
    const RotationDescription& settings() const { return m_settings; }
    QTimer* spinTimer() const { return m_spinTimer; }
    RotationFrames* frames() const { return m_frames; }
    RotationFrame* frame(int index) const;
    RotationStatus* status() const { return m_status; }
    RotationCursor* handCursor() const { return m_cursor; }
    QGraphicsItem* focusField() const;

    // Column and row of a turn position; rounding takes halves upward.
    static int columnAt(double masterX, double nodeWidth, int views);
    static int rowAt(double masterY, double nodeHeight, int layers);

    // Where the frame shown covers the view with opaque pixels, in the view's coordinates;
    // empty while it shows faintly or has transparent pixels.
    QRectF opaqueRect() const;

    QRectF boundingRect() const override;
    void paint(QPainter*, const QStyleOptionGraphicsItem*, QWidget*) override {}

Q_SIGNALS:
    // After each frame has loaded.
    void progress(int loaded, int total);
    // When every frame has loaded.
    void complete();
    // The description or a frame could not be read; the path as given.
    void loadError(const QString& path);
    // The description has been read, whatever its status: see xmlStatus().
    void descriptionRead();
    void frameRequested(int index);

private:
    friend class RotationFocusField;

    void tearDown();
    void onDescription(const QByteArray& bytes);
    void showStatus(int percent);
    void requestBatch(int from);
    void onFrameLoaded(int index, const QImage& image);
    void finishLoading();

    void attachControl();
    void rollOver(QPointF stagePos);
    void pointerOver(QPointF stagePos);
    void rollOut();
    void press(QPointF stagePos);
    void drag(QPointF stagePos);
    void release(QPointF stagePos);
    void wheel(int delta);
    void key(int key);
    bool hasKeyboardFocus() const;

    void control(QPointF stagePos);
    void autoControl();
    void spinTick();
    void turner();
    void showFrame(int index);
    static void park(RotationFrame* item);
    void startSpinTimer();

    RotationDescription m_settings;
    QString m_source;
    QString m_xmlStatus;
    bool m_loadStarted = false;
    int m_count = 0;
    int m_views = 0;
    int m_firstFrame = 0;
    int m_loaded = 0;
    int m_activeImage = 0;
    double m_width = 0;
    double m_height = 0;
    double m_nodeWidth = 0;
    double m_nodeHeight = 0;
    double m_masterX = 0;
    double m_masterY = 0;
    double m_masterZoom = 1;
    int m_rotating = 0;
    QString m_direction = RotationDescription::CW;
    int m_tempo = RotationDescription::DEFAULT_TEMPO;
    bool m_objectLoaded = false;
    bool m_isDragging = false;
    bool m_doMouseOut = true;
    QPointF m_prior;
    QColor m_titleColor{DEFAULT_TITLE_COLOR};
    QColor m_progressColor{DEFAULT_PROGRESS_COLOR};
    QString m_progressFont;

    QTimer* m_spinTimer = nullptr;
    std::unique_ptr<FileLoader> m_descriptionLoader;
    RotationFrameSource* m_frameSource = nullptr;
    RotationFrames* m_frames = nullptr;
    std::vector<RotationFrame*> m_frameItems;
    RotationStatus* m_status = nullptr;
    RotationFocusField* m_focusField = nullptr;
    RotationCursor* m_cursor = nullptr;
};
