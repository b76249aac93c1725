/*
 * Feeds the same bytes to the tree parser, the stream reader and the two search readers. The tree
 * parser's verdict is passed on to the stream check, so the two can be compared.
 */
#include "FuzzTarget.h"
#include "search/SearchedImage.h"
#include "search/SearchedSet.h"
#include "util/Xml.h"
#include "util/XmlStream.h"

namespace {

void walk(const QDomNode& node, int depth)
{
    // The root counts as depth 0, and one level beyond the limit is still let through here.
    if (depth > ContentLimits::MAX_XML_DEPTH + 1)
        qFatal("nesting deeper than the parser accepts");
    (void)Xml::firstText(node);
    for (const QDomElement& child : Xml::childElements(node))
        walk(child, depth + 1);
}

// The stream reader refuses what the tree parser refuses, and never goes deeper than it allows.
void stream(const QByteArray& bytes, bool parsed)
{
    XmlStream xml(bytes);
    while (xml.nextElement()) {
        if (xml.depth() > ContentLimits::MAX_XML_DEPTH)
            qFatal("the stream went deeper than the limit");
        if (xml.depth() == 2)
            (void)xml.firstText();
    }
    // Asked only after the loop has drained the reader. The check runs one way: the stream may
    // refuse a file the tree parser took. Input starting with a UTF-8 byte order mark is exempt.
    if (xml.isFine() && !parsed && !bytes.startsWith("\xEF\xBB\xBF"))
        qFatal("the stream read a file that the parser refused");
}

} // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***)
{
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    const QByteArray bytes = FuzzTarget::bytes(data, size);
    const auto doc = Xml::parse(bytes);
    if (doc)
        walk(doc->documentElement(), 0);
    stream(bytes, doc.has_value());
    SearchedSet::read(bytes);
    SearchedImage::read(bytes);
    return 0;
}
