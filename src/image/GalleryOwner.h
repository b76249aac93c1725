#pragma once

// What owns an ImageGallery: it hears which row of the set a pressed thumbnail stands for.
class GalleryOwner
{
public:
    virtual void loadFromImgGallery(int row) = 0;

protected:
    ~GalleryOwner() = default;
};
