/*
 * Turns the main view's painted frames into marker lines on standard output, then ends the event
 * loop. Frames are ignored until the view is running and, in an image viewer, until onImageShown()
 * has cleared m_waitingForImage. That slot also looks for a visible error field and, on finding
 * one, ends the run with the failure status.
 */
#include "FirstFrameProbe.h"

#include "app/ImageViewerWindow.h"
#include "app/Osmira3.h"
#include "image/Image.h"
#include "util/TextField.h"

#include <QCoreApplication>
#include <QGraphicsItem>
#include <QTextDocumentFragment>
#include <algorithm>
#include <cstdio>

FirstFrameProbe::FirstFrameProbe(Osmira3& main, bool untilReady)
    : QObject(&main)
    , m_main(main)
    , m_untilReady(untilReady)
{
    connect(&main, &Osmira3::framePainted, this, &FirstFrameProbe::onFramePainted);
    if (auto* viewer = qobject_cast<ImageViewerWindow*>(&main)) {
        m_waitingForImage = true;
        connect(viewer->image(), &Image::enableButtons, this, &FirstFrameProbe::onImageShown);
    }
}

void FirstFrameProbe::onImageShown()
{
    m_waitingForImage = false;
    const Image* image = static_cast<ImageViewerWindow&>(m_main).image();
    const auto children = image->childItems();
    const auto found = std::find_if(children.cbegin(), children.cend(), [](QGraphicsItem* item) {
        const QGraphicsObject* object = item->toGraphicsObject();
        return object && object->objectName() == ERROR_FIELD;
    });
    // No such field, or one of another type, counts as an image that was shown.
    const auto* error = found == children.cend() ? nullptr : dynamic_cast<TextField*>(*found);
    if (!error || !error->isVisible())
        return;
    // With both flags settled, a frame painted before the loop ends finds no marker left to print.
    m_reported = true;
    m_untilReady = false;
    std::fprintf(stderr, "osmira: the image could not be shown: %s\n",
                 qPrintable(QTextDocumentFragment::fromHtml(error->markup()).toPlainText()));
    QCoreApplication::exit(EXIT_IMAGE_FAILED);
}

// A frame is reported once it has been handed to the window system and the event loop runs
// again, the point at which the benchmark's reference program reports its own.
void FirstFrameProbe::onFramePainted()
{
    if (m_waitingForImage || m_main.state() != Osmira3::State::Running)
        return;
    QByteArray markers;
    if (!m_reported) {
        m_reported = true;
        markers += "first-frame\n";
    }
    if (m_untilReady && m_main.isHomeReady()) {
        m_untilReady = false;
        markers += "ready-frame\n";
    }
    if (markers.isEmpty())
        return;
    // Taken now, for the queued call. If the home page is not built yet, untilReady prints
    // first-frame with last false and a later frame prints ready-frame with last true; if it is
    // built, one frame prints both.
    const bool last = !m_untilReady;
    QMetaObject::invokeMethod(
        this,
        [markers, last] {
            std::fputs(markers.constData(), stdout);
            std::fflush(stdout);
            if (last)
                QCoreApplication::quit();
        },
        Qt::QueuedConnection);
}
