#include "ContentFolder.h"
#include "FuzzTarget.h"
#include "TestSupport.h"
#include "util/Xml.h"

#include <QDir>
#include <QFile>
#include <QTest>

namespace {

constexpr int READY_MS = 10000;
constexpr int SETTLE_MS = 20;

// The sample pack with the fuzzed file in place of its own (OSMIRA_FUZZ_FILE: "config.xml" or
// "rotate.xml"); the rest of the pack is linked, not copied.
struct Bench
{
    ContentFolder folder;

    Bench()
    {
        const QDir sample(FuzzTarget::sampleContent());
        for (const QString& name : sample.entryList(QDir::AllEntries | QDir::NoDotAndDotDot)) {
            if (name != QStringLiteral(OSMIRA_FUZZ_FILE))
                QFile::link(sample.filePath(name), folder.filePath(name));
        }
    }
};

Bench* bench = nullptr;

} // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***)
{
    FuzzTarget::startApplication();
    bench = new Bench;
    return 0;
}

// The application starts on the folder: the catalogue read, the home page and the shell built
// (which reads the rotation list), until it is ready.
extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    const QByteArray input = FuzzTarget::bytes(data, size);
    // A catalogue that does not parse leaves the start-up artwork up for good: nothing to wait for.
    if (QStringLiteral(OSMIRA_FUZZ_FILE) == u"config.xml" && !Xml::parse(input))
        return 0;
    bench->folder.write(QStringLiteral(OSMIRA_FUZZ_FILE), input);
    TestSupport::TestStage stage(bench->folder.path());
    if (!stage.waitUntilReady(READY_MS))
        qFatal("the application never became ready");
    QTest::qWait(SETTLE_MS);
    return 0;
}
