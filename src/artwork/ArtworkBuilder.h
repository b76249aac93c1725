#pragma once

#include "artwork/Artwork.h"
#include "artwork/ArtworkParser.h"

#include <memory>

class QThread;

// Turns a parsed artwork into the model: asks the SVG renderer where every item and part
// stands. build() runs on a worker thread; the pictures are attached afterwards, on the thread
// that receives the artwork.
class ArtworkBuilder
{
public:
    // Coverage of hotspot shapes is rendered at least this many pixels along the longer side
    // of the artwork, so that hit tests stay exact on small artworks.
    static constexpr qreal MIN_COVERAGE_EXTENT = 1024;

    // Null when the renderer rejects the document. home: the thread that will receive the
    // artwork, and paint with its renderer.
    static std::shared_ptr<Artwork> build(const ArtworkParser::Result& parsed, QThread* home);
    // Adds the decoded pictures (indexed as the parse result's) and the bounds that depend on
    // their sizes; false when the artwork then still has no size.
    static bool attachPictures(Artwork& artwork, const QList<ArtworkPicture::Decoded>& pictures);
};
