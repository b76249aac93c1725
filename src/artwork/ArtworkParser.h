#pragma once

#include <QByteArray>
#include <QList>
#include <QRectF>
#include <QString>
#include <optional>

// Reads the structure of an artwork file: its top-level items, the parts of its hotspot items
// and the pictures it links. It also writes the copy of the document that the SVG renderer gets:
// every <image> replaced by an empty placeholder (pictures are read and drawn by the artwork
// itself, so the renderer never follows a link), and every element the artwork asks the renderer
// about given an id of its own. Runs on any thread.
class ArtworkParser
{
public:
    enum class Error
    {
        NotWellFormed,
        Empty
    };

    // A piece of an item drawn on its own: an element of the renderer's copy, or an image.
    struct Step
    {
        QString renderId;
        qsizetype image = -1;
    };

    struct Image
    {
        QString probeId; // placeholder whose transform is the image's own
        QRectF rect;     // an empty size takes the picture's
        QString aspect;
        qreal opacity = 1;
        qsizetype picture = -1;
    };

    // A linked file to read, or the bytes of an embedded picture.
    struct Picture
    {
        QString path;
        QByteArray data;
    };

    struct Item
    {
        QString name;
        QString tag;
        QList<Step> steps;
    };

    // Render ids of an hs_<id> item's parts; empty when the item lacks one.
    struct Hotspot
    {
        QString id;
        QString itemName;
        QString shapeId;
        QString labelId;
        bool multiline = false;
        QString snapPoint;
        QString snapPoint01;
        QString snapPoint02;
    };

    struct Result
    {
        std::optional<Error> error;
        QString svg;                 // the renderer's copy
        std::optional<QRectF> frame; // viewBox, or width by height; absent: taken from content
        QList<Item> items;
        QList<Hotspot> hotspots;
        QList<Image> images;
        QList<Picture> pictures;
    };

    // svgFolder resolves relative links; only files inside contentRoot are followed.
    static Result parse(const QByteArray& bytes, const QString& svgFolder,
                        const QString& contentRoot);

    // The files that <image> elements link, found by a quick scan so that reading them can
    // start while the document is parsed; parse() decides which of them are drawn.
    static QStringList linkedFiles(const QByteArray& bytes, const QString& svgFolder,
                                   const QString& contentRoot);
};
