#pragma once

#include "core/Common.h"

// What lies over the home page for the first seconds: the header bar, the logo, "Loading..." and
// the copyright line on white. It never takes the pointer: presses reach the home page beneath.
class OsmiraSplashScreen : public Common
{
    Q_OBJECT

public:
    explicit OsmiraSplashScreen(QGraphicsItem* parent = nullptr);

    bool isDrawn() const { return m_drawn; }
    // The stage as it was when the splash was drawn, which its white background covers.
    QRectF drawnArea() const { return m_area; }
    // From here on it is drawn from one picture of itself, so that a fade only changes that
    // picture's opacity.
    void freeze();

protected:
    QVariant itemChange(GraphicsItemChange change, const QVariant& value) override;

private:
    // At the stage size of the moment the splash first reaches the stage.
    void draw();

    bool m_drawn = false;
    QRectF m_area;
};
