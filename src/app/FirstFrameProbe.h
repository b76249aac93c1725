#pragma once

#include <QObject>

class Osmira3;

// For measuring start-up: once the root view is running, the next painted frame of the stage is
// reported on standard output ("first-frame"); with untilReady, so is the first frame painted
// once the pages are built ("ready-frame"). Then the application quits.
class FirstFrameProbe : public QObject
{
    Q_OBJECT

public:
    FirstFrameProbe(Osmira3& main, bool untilReady);

private:
    void onFramePainted();

    Osmira3& m_main;
    bool m_untilReady;
    bool m_reported = false;
};
