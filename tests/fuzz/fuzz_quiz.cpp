#include "AssessFixture.h"
#include "FuzzTarget.h"
#include "assess/Quiz.h"
#include "assess/ResultSummary.h"
#include "nav/ActivityFileReader.h"
#include "util/Random.h"

namespace {

constexpr int WAIT_MS = 10000;
constexpr quint32 SEED = 19;

AssessFixture::QuizHarness* harness = nullptr;

void waitArmed(const Quiz& quiz)
{
    if (!harness->waitArmed(quiz, WAIT_MS))
        qFatal("the question's image never answered");
}

} // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***)
{
    FuzzTarget::startApplication();
    harness = new AssessFixture::QuizHarness(FuzzTarget::sampleContent());
    return 0;
}

// A quiz file as the shell reads it and the tab host hands it on, over the images of the sample
// pack: the questions drawn and their choices shuffled, the first one answered and graded, Back
// round to the last one, answered too, and the result summary filled from both.
extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    const std::optional<QDomDocument> file =
        ActivityFileReader::parse(ActivityFileReader::ActKind::Quiz, FuzzTarget::bytes(data, size));
    if (!file)
        return 0;
    Random::seed(SEED);
    Quiz& quiz = harness->quiz();
    quiz.show();
    quiz.reloadQz(AssessFixture::record(), *file);
    if (quiz.numQns() >= 0) {
        waitArmed(quiz);
        quiz.choose(0);
        quiz.checkAnswer();
        quiz.back();
        waitArmed(quiz);
        quiz.choose(int(quiz.radioButtons().size()) - 1);
        quiz.checkAnswer();
        quiz.next();
        quiz.closeAlertBox(true);
    }
    quiz.resetQz();
    return 0;
}
