#include "AssessFixture.h"
#include "FuzzTarget.h"
#include "TestSupport.h"
#include "assess/AnswerField.h"
#include "assess/Lab.h"
#include "nav/ActivityFileReader.h"
#include "util/Random.h"

namespace {

constexpr int WAIT_MS = 10000;
constexpr quint32 SEED = 19;

AssessFixture::LabHarness* harness = nullptr;

void waitArmed(const Lab& lab)
{
    if (!harness->waitArmed(lab, WAIT_MS))
        qFatal("the question's image never answered");
}

// What a student types for the shown question: its first accepted answer, or a letter.
QString typed(const Lab& lab, const QString& suffix)
{
    const QString answer = Lab::acceptedAnswers(lab.records().randomQsDB.at(lab.curQn())).value(0);
    return (answer.isEmpty() ? QStringLiteral("x") : answer) + suffix;
}

} // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***)
{
    FuzzTarget::startApplication();
    harness = new AssessFixture::LabHarness(FuzzTarget::sampleContent());
    return 0;
}

// A lab practical file as the shell reads it and the tab host hands it on, over the images of
// the sample pack: the questions drawn, the first one answered a letter off its accepted
// answer, Back round to the last one, answered with its accepted answer, and the answers graded
// into the result summary.
extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    const std::optional<QDomDocument> file =
        ActivityFileReader::parse(ActivityFileReader::ActKind::Lab, FuzzTarget::bytes(data, size));
    if (!file)
        return 0;
    Random::seed(SEED);
    Lab& lab = harness->lab();
    lab.show();
    lab.reloadLb(AssessFixture::record(), *file);
    if (lab.numQns() >= 0) {
        waitArmed(lab);
        lab.answerField()->setText(typed(lab, QStringLiteral("s")));
        lab.back();
        waitArmed(lab);
        lab.answerField()->setText(typed(lab, {}));
        lab.moveNext();
        lab.closeAlertBox(true);
    }
    lab.resetLb();
    return 0;
}
