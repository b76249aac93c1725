#pragma once

#include "app/Osmira3.h"

#include <QStringList>
#include <memory>

class FileLoader;
class Image;
class QGraphicsRectItem;
class QGraphicsTextItem;

// A window on one image of the content, for people who author artwork: the image is shown
// through Image, as an activity shows it, in self-review mode or, with a hotspot list, in
// assessment mode. All labels are shown at first; the keys + and - zoom, L shows or hides all
// labels, H shows or hides the assessment hotspots, F or F11 enters and leaves full screen and
// Escape leaves it. There is one image, so Left and Right have nothing to step through.
class ImageViewerWindow : public Osmira3
{
    Q_OBJECT

public:
    // The module letter is the image id's first letter.
    ImageViewerWindow(Platform& platform, Settings& settings, const QString& contentFolder,
                      const QString& imageId, const QStringList& assessmentHotspots,
                      QWidget* parent = nullptr);
    ~ImageViewerWindow() override;

    Image* image() const { return m_image; }

protected:
    void resizeEvent(QResizeEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;
    void changeEvent(QEvent* event) override;

private:
    void showImage(const QString& imageId, const QStringList& hotspots, bool assessment);
    void layOut();

    QGraphicsRectItem* m_backdrop = nullptr;
    QGraphicsTextItem* m_help = nullptr;
    Image* m_image = nullptr;
    std::unique_ptr<FileLoader> m_dataLoader;
    bool m_hotspotsShown = true;
};
