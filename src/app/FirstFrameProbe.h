#pragma once

#include <QObject>
#include <QString>

class Osmira3;

// For measuring start-up and for smoke tests: once the root view is running (and, in the image
// viewer, once its image has been shown), the next painted frame of the stage is reported on
// standard output ("first-frame"); with untilReady, so is the first frame painted once the home
// page is built and takes presses ("ready-frame"). Then the application quits. An image the viewer
// cannot show is reported on standard error instead, and the application quits with status 1.
class FirstFrameProbe : public QObject
{
    Q_OBJECT

public:
    static constexpr int EXIT_IMAGE_FAILED = 1;
    // The image view's error text, found by its instance name.
    static inline const QString ERROR_FIELD = QStringLiteral("error_tf");

    FirstFrameProbe(Osmira3& main, bool untilReady);

private:
    void onFramePainted();
    void onImageShown();

    Osmira3& m_main;
    bool m_untilReady;
    bool m_waitingForImage = false;
    bool m_reported = false;
};
