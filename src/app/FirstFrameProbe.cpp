#include "FirstFrameProbe.h"

#include "app/Osmira3.h"

#include <QCoreApplication>
#include <cstdio>

FirstFrameProbe::FirstFrameProbe(Osmira3& main)
    : QObject(&main)
    , m_main(main)
{
    connect(&main, &Osmira3::framePainted, this, &FirstFrameProbe::onFramePainted);
}

void FirstFrameProbe::onFramePainted()
{
    if (m_reported || m_main.state() != Osmira3::State::Running)
        return;
    m_reported = true;
    std::fputs("first-frame\n", stdout);
    std::fflush(stdout);
    QCoreApplication::quit();
}
