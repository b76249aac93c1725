#pragma once

#include "core/Stage.h"

#include <QDomDocument>
#include <QFuture>
#include <QGraphicsView>
#include <QSize>
#include <QSizeF>
#include <memory>
#include <optional>

class App;
class Asset;
class Home;
class OsmiraDownloadContentScreen;
class Platform;
class Settings;
class QGraphicsPathItem;
class Shell;

// The main view: the window's one graphics view and its scene. It measures the stage into the
// process-wide size values, loads the catalogue, then creates the root view; every stage resize
// passes through it to the root view, the home page and the activity shell.
class Osmira3 : public QGraphicsView
{
    Q_OBJECT

public:
    enum class State
    {
        Waiting,
        Running
    };

    // The stage values live in Stage, which views read; these are their names on the main view.
    static inline qreal& DStageWidth = Stage::DStageWidth;
    static inline qreal& DStageHeight = Stage::DStageHeight;
    static inline bool& isMobile = Stage::isMobile;
    static inline bool& isAndroid = Stage::isAndroid;
    static inline bool& needToDownloadContent = Stage::needToDownloadContent;
    static inline App* appOjbect = nullptr;
    static inline Home* homeObject = nullptr;
    static inline Shell* shellObject = nullptr;

    static const QString& path() { return Stage::path(); }
    static const QString& androidPath() { return Stage::androidPath(); }
    static QString contentRoot() { return Stage::contentRoot(); }

    static constexpr quint32 BORDER_COLOR = 0x678787;
    // Below this a desktop window would cut the pages off with no way to reach what is cut.
    static constexpr QSize DESKTOP_MINIMUM{1024, 768};
    // The height of one row of buttons in Tab's reading order.
    static constexpr qreal FOCUS_ROW_HEIGHT = 30;
    static inline const QString MARKER_FILE = QStringLiteral("animations/wrist_fingers_4b.mp4");

    Osmira3(Platform& platform, Settings& settings, const QString& contentFolder,
            QWidget* parent = nullptr);
    ~Osmira3() override;

    State state() const { return m_state; }
    // The home page is built and takes presses beneath its splash.
    bool isHomeReady() const { return m_homeReady; }
    // The root view has built every page; until then only its splash is on the stage.
    bool isReady() const { return m_ready; }
    // config.xml is still being read and parsed; once it is done, the state says how it went.
    bool isLoadingCatalogue() const { return m_loadingCatalogue; }
    QGraphicsPathItem* border_mc() const { return m_border; }
    Asset* startupArtwork() const { return m_startup; }
    App* app() const { return m_app; }
    // Over everything while the tablet build's content is downloaded; null otherwise.
    OsmiraDownloadContentScreen* downloadScreen() const { return m_download; }
    QSizeF minimumStageSize() const { return m_minimum; }
    Platform& platform() const { return m_platform; }
    Settings& settings() const { return m_settings; }

    // One pass of the resize handling, as on every stage resize.
    void handleResize();

Q_SIGNALS:
    // The catalogue has loaded and the root view exists, its splash on the stage.
    void running();
    // The home page is built beneath the splash; the shell follows after the next frame.
    void homeReady();
    // The root view has built its pages beneath the splash.
    void ready();
    // The download screen has been added over the root view.
    void downloadScreenShown();
    // A frame of the stage has been drawn.
    void framePainted();

protected:
    void resizeEvent(QResizeEvent* event) override;
    void contextMenuEvent(QContextMenuEvent* event) override;
    void paintEvent(QPaintEvent* event) override;
    void drawBackground(QPainter* painter, const QRectF& rect) override;
    // Keys no item of the stage takes: Escape closes a dialog, the rest go to Self Review.
    void keyPressEvent(QKeyEvent* event) override;
    // Tab and Backtab walk the buttons and links shown, in reading order.
    bool focusNextPrevChild(bool next) override;

private:
    void detectPlatform();
    bool dismissDialog();
    void loadCatalogue();
    void takeCatalogue();
    void redrawBorder();
    void showDownloadScreen();
    // Runs step on the turn after the next frame is drawn, or after a while when none is.
    void afterNextFrame(void (Osmira3::*step)());
    void buildHome();
    void buildShell();
    static void resetGlobals();

    static constexpr int PAGE_BUILD_FALLBACK_MS = 250;

    Platform& m_platform;
    Settings& m_settings;
    std::unique_ptr<QGraphicsScene> m_scene;
    Asset* m_startup = nullptr;
    QGraphicsPathItem* m_border = nullptr;
    App* m_app = nullptr;
    OsmiraDownloadContentScreen* m_download = nullptr;
    QFuture<std::optional<QDomDocument>> m_catalogue;
    bool m_loadingCatalogue = true;
    QSizeF m_minimum;
    State m_state = State::Waiting;
    bool m_homeReady = false;
    bool m_ready = false;
};
