#include "FirstFrameProbe.h"

#include "app/Osmira3.h"

#include <QCoreApplication>
#include <QEvent>
#include <QTimer>
#include <cstdio>

FirstFrameProbe::FirstFrameProbe(Osmira3& main)
    : QObject(&main)
    , m_main(main)
{
    main.viewport()->installEventFilter(this);
}

bool FirstFrameProbe::eventFilter(QObject* watched, QEvent* event)
{
    if (event->type() == QEvent::Paint && !m_reported &&
        m_main.state() == Osmira3::State::Running) {
        m_reported = true;
        // Report after the paint has been delivered, so the frame is really drawn.
        QTimer::singleShot(0, this, [] {
            std::fputs("first-frame\n", stdout);
            std::fflush(stdout);
            QCoreApplication::quit();
        });
    }
    return QObject::eventFilter(watched, event);
}
