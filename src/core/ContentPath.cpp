/*
 * Builds file addresses from content ids, checking the id before it is joined to a root and a
 * folder.
 */
#include "ContentPath.h"

#include "Stage.h"

namespace ContentPath {
namespace {

const QString ROTATIONS = QStringLiteral("rotations/");
const QString DESCRIPTION = QStringLiteral("full.xml");

} // namespace

bool isSafeId(QStringView id)
{
    // Two dots are refused anywhere, so "a..b" fails too, while a single dot inside, as in a
    // video's file name, passes.
    return !id.isEmpty() && !id.startsWith(u'.') && !id.contains(u"..") && !id.contains(u'/') &&
           !id.contains(u'\\') && !id.contains(QChar(0));
}

QString file(Kind kind, const QString& id)
{
    if (!isSafeId(id))
        return {};
    switch (kind) {
    case Kind::Data:
    case Kind::Set:
        return Stage::path() + QStringLiteral("data/") + id + QStringLiteral(".xml");
    case Kind::Artwork:
        // Artwork has a root of its own on Android; the other kinds do not make this distinction.
        return (Stage::isAndroid ? Stage::androidPath() : Stage::path()) +
               QStringLiteral("images/") + id + QStringLiteral(".svg");
    case Kind::Thumbnail:
        return Stage::contentRoot() + QStringLiteral("thumb/") + id + QStringLiteral(".jpg");
    case Kind::Audio:
        return Stage::contentRoot() + QStringLiteral("audio/") + id + QStringLiteral(".mp3");
    case Kind::Video:
        return Stage::contentRoot() + QStringLiteral("animations/") + id;
    case Kind::Rotation:
        return Stage::path() + ROTATIONS + id + u'/' + DESCRIPTION;
    case Kind::ModulePicture:
        return Stage::path() + QStringLiteral("images/ui/") + id + QStringLiteral(".jpg");
    }
    return {};
}

QString rotationDescription(const QString& link)
{
    const qsizetype slash = link.lastIndexOf(u'/');
    if (slash < 0)
        return Stage::path() + ROTATIONS + DESCRIPTION;
    // "heart/page1" gives the id "heart". A link with nested folders such as "a/b/page1" leaves
    // "a/b", which file() refuses, as it does the empty id of "/page1".
    return file(Kind::Rotation, link.left(slash));
}

} // namespace ContentPath
