#pragma once

#include <QByteArray>
#include <QList>
#include <QString>
#include <optional>
#include <utility>

// What the search reads of an image data file: the root's id, the caption and, for every
// structure in file order, its id and name. Read on a worker, straight from the bytes.
struct SearchedImage
{
    QString id;
    QString caption;
    QList<std::pair<QString, QString>> structures;

    // Nothing for a file the image viewer would not read: not well-formed, over the limits of
    // XML files, with more structures than an image may have or a text longer than one may be.
    static std::optional<SearchedImage> read(const QByteArray& bytes);
};
