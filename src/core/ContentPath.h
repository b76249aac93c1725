#pragma once

#include <QString>
#include <QStringView>

// The one road from a content id to a file of the content folder. An id names one file inside
// its own folder, so ids with a path separator, "..", a NUL or a leading dot are refused: they
// give an empty address, which every reader treats as a missing file.
namespace ContentPath {

enum class Kind
{
    Data,          // data/{id}.xml, an image's data file
    Set,           // data/{id}.xml, an activity file named by the catalogue
    Artwork,       // images/{id}.svg
    Thumbnail,     // thumb/{id}.jpg
    Audio,         // audio/{id}.mp3
    Video,         // animations/{id}, the id being the file name the content gives
    Rotation,      // rotations/{id}/full.xml, under the installation folder
    ModulePicture, // images/ui/{id}.jpg
};

bool isSafeId(QStringView id);

// The address of the file, under the content root the kind is read from (Stage::path() or
// Stage::contentRoot()); empty when the id is refused.
QString file(Kind kind, const QString& id);

// The description file of the rotation that a link of the rotation list names: a link
// "{folder}/{page}" names the folder's full.xml, a link without a folder the full.xml of the
// rotations folder itself. Empty when the folder is refused.
QString rotationDescription(const QString& link);

} // namespace ContentPath
