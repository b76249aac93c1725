#pragma once

#include "ContentFolder.h"
#include "TestSupport.h"
#include "core/LinkRecord.h"

#include <QDomDocument>
#include <QStringList>
#include <memory>

class AssessmentView;
class Lab;
class QGraphicsItem;
class QGraphicsRectItem;
class Quiz;
class ResultSummary;

// Small quiz and lab practical files, and a stage with one activity and its summary placed as
// the tab host places them. The images the rows name do not exist: each view shows its error
// and answers at once, which is all an assessment waits for.
namespace AssessFixture {

// A quiz row: kind "0" or "1", its question, and its choices, the right one first ("c").
struct QuizRow
{
    QString t = QStringLiteral("0");
    QString txt;
    QStringList choices;
};

// A lab row: kind, question and accepted answers, the first one shown as the correct answer.
struct LabRow
{
    QString t = QStringLiteral("0");
    QString txt;
    QStringList accepted;
};

// identify rows of kind "0" and other rows of kind "1", mixed; row n asks "Question n" with
// the choices "Right n", "Wrong n a", "Wrong n b" and "Wrong n c".
QList<QuizRow> quizRows(int identify, int other);
QDomDocument quizFile(const QList<QuizRow>& rows);
// Row n accepts "Answer n" and "Answer n alternate".
QList<LabRow> labRows(int identify, int other);
QDomDocument labFile(const QList<LabRow>& rows);

LinkRecord record();

// The text of a field as the student reads it.
QString shownText(const QGraphicsItem* field);

class Harness
{
public:
    // On a content folder of its own, or on the one given.
    explicit Harness(const QString& folder = {});
    ~Harness();

    TestSupport::TestStage& stage() { return *m_stage; }
    QGraphicsRectItem* host() const { return m_host; }
    ResultSummary& summary() const { return *m_summary; }

    void press(const QGraphicsItem* item);
    void key(int key);
    // Waits until the shown question's image is up and Back and Next respond.
    bool waitArmed(const AssessmentView& view, int timeoutMs = 5000) const;

protected:
    void place(AssessmentView* view);

private:
    std::unique_ptr<ContentFolder> m_content;
    std::unique_ptr<TestSupport::TestStage> m_stage;
    QGraphicsRectItem* m_host = nullptr;
    ResultSummary* m_summary = nullptr;
};

class QuizHarness : public Harness
{
public:
    explicit QuizHarness(const QString& folder = {});
    Quiz& quiz() const { return *m_quiz; }
    // Starts the quiz on the file and waits for its first question.
    bool start(const QDomDocument& file);
    // Chooses the right choice (or a wrong one) of the shown question, grading it if asked.
    void answer(bool right, bool grade);

private:
    Quiz* m_quiz = nullptr;
};

class LabHarness : public Harness
{
public:
    explicit LabHarness(const QString& folder = {});
    Lab& lab() const { return *m_lab; }
    bool start(const QDomDocument& file);
    // Types the text into the answer field as the keyboard would.
    void type(const QString& text);
    // Waits until the pause after an answer is over and the next question is up.
    bool waitNext() const;

private:
    Lab* m_lab = nullptr;
};

} // namespace AssessFixture
