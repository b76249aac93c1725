#include "FuzzTarget.h"
#include "util/Xml.h"

namespace {

void walk(const QDomNode& node, int depth)
{
    if (depth > ContentLimits::MAX_XML_DEPTH + 1)
        qFatal("nesting deeper than the parser accepts");
    (void)Xml::firstText(node);
    for (const QDomElement& child : Xml::childElements(node))
        walk(child, depth + 1);
}

} // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***)
{
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    if (const auto doc = Xml::parse(FuzzTarget::bytes(data, size)))
        walk(doc->documentElement(), 0);
    return 0;
}
