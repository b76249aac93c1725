#include "FirstFrameProbe.h"

#include "app/Osmira3.h"

#include <QCoreApplication>
#include <cstdio>

FirstFrameProbe::FirstFrameProbe(Osmira3& main, bool untilReady)
    : QObject(&main)
    , m_main(main)
    , m_untilReady(untilReady)
{
    connect(&main, &Osmira3::framePainted, this, &FirstFrameProbe::onFramePainted);
}

void FirstFrameProbe::onFramePainted()
{
    if (m_main.state() != Osmira3::State::Running)
        return;
    if (!m_reported) {
        m_reported = true;
        std::fputs("first-frame\n", stdout);
        std::fflush(stdout);
        if (!m_untilReady)
            QCoreApplication::quit();
        if (!m_untilReady || !m_main.isReady())
            return;
    }
    if (m_untilReady && m_main.isReady()) {
        m_untilReady = false;
        std::fputs("ready-frame\n", stdout);
        std::fflush(stdout);
        QCoreApplication::quit();
    }
}
