#pragma once

#include <QObject>

class Osmira3;

// For measuring start-up: once the root view is running, the next painted frame of the stage is
// reported on standard output ("first-frame") and the application quits.
class FirstFrameProbe : public QObject
{
    Q_OBJECT

public:
    explicit FirstFrameProbe(Osmira3& main);

private:
    void onFramePainted();

    Osmira3& m_main;
    bool m_reported = false;
};
