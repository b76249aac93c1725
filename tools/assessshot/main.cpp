// Takes the Quiz and the Lab Practical of an entry through one run on the real shell and saves
// the window at four moments into a folder:
//   osmira-assessshot [--content DIR] [--open ID] [--animation] --out DIR
// quiz-graded-wrong.png, quiz-summary.png, lab-answer-typed.png, lab-summary.png.
#include "app/DeepLink.h"
#include "app/Osmira3.h"
#include "assess/Animations.h"
#include "assess/AnswerField.h"
#include "assess/Lab.h"
#include "assess/Quiz.h"
#include "assess/ReportBlock.h"
#include "assess/ResultSummary.h"
#include "core/Alert.h"
#include "core/Platform.h"
#include "core/Settings.h"
#include "nav/Display.h"
#include "nav/Shell.h"
#include "util/Fonts.h"

#include <QApplication>
#include <QCommandLineParser>
#include <QDeadlineTimer>
#include <QDir>
#include <QEventLoop>
#include <QTest>
#include <QTimer>
#include <cstdio>
#include <functional>

namespace {

// Polls done every 20 ms while qWait runs the event loop, so the window goes on working between
// tests. The condition is tested before the deadline, so one that already holds returns at once;
// false means that timeoutMs passed without it.
bool waitUntil(const std::function<bool()>& done, int timeoutMs = 20000)
{
    QDeadlineTimer deadline(timeoutMs);
    while (!done()) {
        if (deadline.hasExpired())
            return false;
        QTest::qWait(20);
    }
    return true;
}

void save(Osmira3& main, const QString& folder, const QString& name)
{
    // Let fades and the loading bar finish before the picture.
    QTest::qWait(900);
    main.grab().save(QDir(folder).filePath(name));
    std::printf("saved %s\n", qPrintable(name));
}

// numQns() is used as the index of the last question, hence the <=. Each question waits until the
// buttons are armed; false comes back if that takes longer than waitUntil allows, and the
// remaining pictures are then not taken.
bool takeQuiz(Osmira3& main, Quiz* quiz, const QString& out)
{
    for (int q = 0; q <= quiz->numQns(); ++q) {
        if (!waitUntil([quiz] { return quiz->buttonsArmed(); }))
            return false;
        // Mostly right, one in four wrong, and one left ungraded.
        const bool wrong = q % 4 == 1;
        // Steps to the choice after the right one and wraps: with 4 buttons and the right one at
        // 3, (3 + 1) % 4 gives 0. It takes two or more buttons for the pick to be wrong.
        const int pick = wrong ? (quiz->correctIndx() + 1) % int(quiz->radioButtons().size())
                               : quiz->correctIndx();
        quiz->choose(pick);
        if (q != 2)
            quiz->checkAnswer();
        // Question 1 is the first wrong one, and the picture has to be taken before next() moves
        // on.
        if (q == 1)
            save(main, out, QStringLiteral("quiz-graded-wrong.png"));
        quiz->next();
    }
    quiz->closeAlertBox(true);
    ResultSummary* summary = quiz->summary();
    // at() needs the index to exist, so the run must have at least two report blocks.
    summary->reportMC_Array().at(1)->toggle();
    save(main, out, QStringLiteral("quiz-summary.png"));
    return true;
}

bool takeLab(Osmira3& main, Lab* lab, const QString& out)
{
    const QStringList odd = {QStringLiteral("<b>x</b> &amp; y"), QStringLiteral("sternum")};
    for (int q = 0; q <= lab->numQns(); ++q) {
        if (!waitUntil([lab] { return lab->buttonsArmed() && !lab->pausing(); }))
            return false;
        // value(0) gives an empty string when the question has no accepted answer, whereas at(q)
        // needs a record for each question index.
        const QString accepted = Lab::acceptedAnswers(lab->records().randomQsDB.at(q)).value(0);
        // By default the answer is typed in capitals. Question 1 gets text with markup, question 2
        // the accepted answer with its last two letters replaced, so "scapula" would become
        // "scapuxx", and question 3 a fixed word.
        QString typed = accepted.toUpper();
        if (q == 1)
            typed = odd.at(0);
        else if (q == 2)
            typed = accepted.left(accepted.size() - 2) + QStringLiteral("xx");
        else if (q == 3)
            typed = odd.at(1);
        lab->answerField()->setText(typed);
        if (q == 2)
            save(main, out, QStringLiteral("lab-answer-typed.png"));
        lab->moveNext();
    }
    lab->closeAlertBox(true);
    lab->summary()->reportMC_Array().at(2)->toggle();
    save(main, out, QStringLiteral("lab-summary.png"));
    return true;
}

// One animation quiz question with its video up, graded wrong.
bool takeAnimationQuiz(Osmira3& main, Animations* quiz, const QString& out)
{
    if (!waitUntil([quiz] { return quiz->buttonsArmed(); }))
        return false;
    // Let the video show a frame or two.
    QEventLoop loop;
    // The local loop keeps events running for 1.5 seconds, so playback can go on while this
    // function waits.
    QTimer::singleShot(1500, &loop, &QEventLoop::quit);
    loop.exec();
    quiz->choose(0);
    quiz->checkAnswer();
    save(main, out, QStringLiteral("animation-quiz-graded.png"));
    return true;
}

} // namespace

int main(int argc, char* argv[])
{
    QApplication application(argc, argv);
    QCommandLineParser parser;
    parser.addOptions({{QStringLiteral("content"), QStringLiteral("Content folder."),
                        QStringLiteral("dir"), QStringLiteral(OSMIRA_CONTENT)},
                       {QStringLiteral("open"), QStringLiteral("Entry id."), QStringLiteral("id"),
                        QStringLiteral("A_1_0")},
                       {QStringLiteral("out"), QStringLiteral("Folder for the pictures."),
                        QStringLiteral("dir"), QStringLiteral(".")},
                       {QStringLiteral("animation"),
                        QStringLiteral("Take the entry's animation quiz instead.")}});
    parser.process(application);
    Fonts::startRegistering();
    Platform platform(Platform::Kind::Desktop);
    Settings settings;
    Osmira3 main(platform, settings, parser.value(QStringLiteral("content")));
    main.resize(1024, 768);
    const QString out = parser.value(QStringLiteral("out"));
    QDir().mkpath(out);
    const bool animation = parser.isSet(QStringLiteral("animation"));
    // Only the quiz run asks for "quiz"; the animation run passes an empty string and chooses its
    // tab itself below.
    DeepLink::openWhenReady(main, parser.value(QStringLiteral("open")), std::nullopt,
                            animation ? QString() : QStringLiteral("quiz"));
    main.show();
    if (animation) {
        // The zero timer runs the steps once exec() has started, since QApplication::exit has no
        // effect before the loop runs. main is captured by reference and outlives the loop; the
        // exit code is 0 only if the wait and the quiz both succeeded.
        QTimer::singleShot(0, &main, [&main, out] {
            bool ok = waitUntil([] {
                return Osmira3::shellObject && Osmira3::shellObject->display()->showAnimBtn();
            });
            // display is null just when the wait failed; the ok tests before its uses keep it from
            // being followed.
            nav::Display* display = ok ? Osmira3::shellObject->display() : nullptr;
            if (ok)
                display->chooseTab(nav::Display::AnimationTab);
            ok = ok && takeAnimationQuiz(main, display->animations(), out);
            QApplication::exit(ok ? 0 : 1);
        });
        return QApplication::exec();
    }
    QTimer::singleShot(0, &main, [&main, out] {
        bool ok = waitUntil([] {
            // isVisible() is true only when the quiz and its parents are shown, so this waits for
            // the deep link to have opened it.
            return Osmira3::shellObject && Osmira3::shellObject->display()->quiz()->isVisible();
        });
        nav::Display* display = ok ? Osmira3::shellObject->display() : nullptr;
        ok = ok && takeQuiz(main, display->quiz(), out);
        if (ok) {
            display->chooseTab(nav::Display::LabTab);
            // The quiz's summary is on show: the tab host asks first.
            display->closeAlertBox(true);
            ok = takeLab(main, display->lab(), out);
        }
        QApplication::exit(ok ? 0 : 1);
    });
    return QApplication::exec();
}
