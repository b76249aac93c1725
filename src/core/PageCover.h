#pragma once

class QGraphicsItem;

// A screen whose pages an overlay can take out of drawing while it hides them from view
// completely, showing a picture of them instead: drawing them beneath it would be wasted on
// every frame it draws.
class PageCover
{
public:
    // Every page beneath overlay stops drawing; overlay draws on, and paints every pixel of its
    // bounding rectangle opaquely.
    virtual void coverPages(const QGraphicsItem* overlay) = 0;
    // The pages draw again, each as it was.
    virtual void uncoverPages() = 0;

protected:
    ~PageCover() = default;
};
