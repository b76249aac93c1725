/*
 * Reads an image's id, structure names and caption in one pass over its XML, and returns nothing
 * if a limit is exceeded or the stream reports an error.
 */
#include "SearchedImage.h"

#include "util/ContentLimits.h"
#include "util/XmlStream.h"

std::optional<SearchedImage> SearchedImage::read(const QByteArray& bytes)
{
    XmlStream xml(bytes);
    SearchedImage image;
    bool captionRead = false;
    const auto tooLong = [](const QString& text) {
        return text.size() > ContentLimits::MAX_TEXT_LENGTH;
    };
    while (xml.nextElement()) {
        if (xml.depth() == 1) {
            image.id = xml.attribute(QLatin1StringView("id"));
        } else if (xml.depth() == 2 && xml.name() == u"hs") {
            // Exactly MAX_HOTSPOTS structures are accepted; one more rejects the whole image.
            if (image.structures.size() == ContentLimits::MAX_HOTSPOTS)
                return std::nullopt;
            QString id = xml.attribute(QLatin1StringView("id"));
            QString name = xml.firstText();
            if (tooLong(name))
                return std::nullopt;
            image.structures.append({std::move(id), std::move(name)});
        } else if (xml.depth() == 2 && xml.name() == u"cap" && !captionRead) {
            image.caption = xml.firstText();
            // The first caption counts even when it is empty.
            captionRead = true;
            if (tooLong(image.caption))
                return std::nullopt;
        }
    }
    // The loop may also end on an error, so what was read up to then is discarded.
    if (!xml.isFine())
        return std::nullopt;
    return image;
}
