/*
 * Streams a set's XML once, taking the root's attributes at depth 1 and one image id from each
 * depth-2 element, whatever its tag.
 */
#include "SearchedSet.h"

#include "util/ContentLimits.h"
#include "util/XmlStream.h"

std::optional<SearchedSet> SearchedSet::read(const QByteArray& bytes)
{
    XmlStream xml(bytes);
    SearchedSet set;
    while (xml.nextElement()) {
        if (xml.depth() == 1) {
            set.mod = xml.attribute(QLatin1StringView("mod"));
            set.sys = xml.attribute(QLatin1StringView("sys"));
            set.r = xml.attribute(QLatin1StringView("r"));
        } else if (xml.depth() == 2) {
            // Checked before appending: exactly MAX_SET_ROWS rows pass, one more refuses the whole
            // file.
            if (set.images.size() == ContentLimits::MAX_SET_ROWS)
                return std::nullopt;
            set.images.append(xml.attribute(QLatin1StringView("img")));
        }
    }
    // The loop ends without saying why, so a partly gathered set is dropped here.
    if (!xml.isFine())
        return std::nullopt;
    return set;
}
