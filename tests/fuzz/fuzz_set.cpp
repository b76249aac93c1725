#include "FuzzTarget.h"
#include "ReviewFixture.h"
#include "review/SelfReview.h"
#include "search/SearchedSet.h"
#include "util/Xml.h"

namespace {

constexpr int WAIT_MS = 2000;

ReviewFixture::Harness* harness = nullptr;

} // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***)
{
    FuzzTarget::startApplication();
    harness = new ReviewFixture::Harness(FuzzTarget::sampleContent());
    return 0;
}

// A set file as Self Review gets it from the shell, over the images of the sample pack; the
// first image loads and the toolbar steps to the next row.
extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    const QByteArray bytes = FuzzTarget::bytes(data, size);
    // The search reads the same file on its own.
    SearchedSet::read(bytes);
    const std::optional<QDomDocument> set = Xml::parse(bytes);
    if (!set)
        return 0;
    SelfReview& review = harness->review();
    review.reloadSr(ReviewFixture::record(QStringLiteral("A")), *set);
    harness->waitReady(WAIT_MS);
    review.next();
    harness->waitReady(WAIT_MS);
    return 0;
}
