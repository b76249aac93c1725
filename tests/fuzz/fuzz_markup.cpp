#include "FuzzTarget.h"
#include "util/MarkupTranslator.h"

#include <QTextDocument>

extern "C" int LLVMFuzzerInitialize(int*, char***)
{
    FuzzTarget::startApplication();
    return 0;
}

// The first byte picks the link under the pointer; the rest is the markup, laid out as a text
// field lays it out.
extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    if (size == 0)
        return 0;
    const int hovered = int(data[0] % 8) - 1;
    const QString markup = QString::fromUtf8(FuzzTarget::bytes(data + 1, size - 1));
    MarkupTranslator translator(nullptr);
    const QString html = translator.toHtml(markup, hovered);
    if (translator.linkCount() < 0)
        qFatal("negative link count");
    QTextDocument document;
    document.setHtml(html);
    document.setTextWidth(300);
    (void)document.size();
    return 0;
}
