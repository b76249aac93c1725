#pragma once

#include "PaintEventCounter.h"
#include "PaintProbe.h"
#include "image/Image.h"

#include <QObject>

// Follows an image view that loads behind the one still shown: how often the stage and the view
// itself had been drawn when it reported ready, and how often the view is drawn in all.
class CoveredViewWatch : public QObject
{
public:
    CoveredViewWatch(const PaintEventCounter& stagePaints, Image* loading)
        : m_probe(new PaintProbe(loading->boundingRect(), loading))
    {
        connect(loading, &Image::enableButtons, this, [this, &stagePaints] {
            m_viewPaintsWhileCovered = m_probe->paints();
            m_stagePaintsWhileCovered = stagePaints.count();
        });
    }

    int stagePaintsWhileCovered() const { return m_stagePaintsWhileCovered; }
    int viewPaintsWhileCovered() const { return m_viewPaintsWhileCovered; }
    int viewPaints() const { return m_probe->paints(); }

private:
    const PaintProbe* m_probe;
    int m_stagePaintsWhileCovered = -1;
    int m_viewPaintsWhileCovered = -1;
};
