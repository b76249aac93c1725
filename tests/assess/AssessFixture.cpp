/*
 * Turns lists of rows into quiz and lab practical documents, and drives one activity on a test
 * stage by simulated mouse and key input. Rows from the row builders go through the file writers
 * to start(), which loads the document and waits until the first question responds. After that,
 * answering and typing act on the shown question through the stage's main viewport. The base
 * harness has to build its stage and host first, because the quiz or lab is created on that host
 * and then paired with the summary.
 */
#include "AssessFixture.h"

#include "app/Osmira3.h"
#include "assess/AnswerField.h"
#include "assess/Lab.h"
#include "assess/Quiz.h"
#include "assess/RadioButton.h"
#include "assess/ResultSummary.h"
#include "assets/Asset.h"
#include "util/Xml.h"

#include <QGraphicsRectItem>
#include <QGraphicsScene>
#include <QGraphicsTextItem>
#include <QTest>

namespace AssessFixture {
namespace {

constexpr qreal SHELL_PAGE_Y = 62;

// Keeps tags and ampersands in a text as plain characters for the parser. A text must not hold
// "]]>" itself, since that ends the section.
QString cdata(const QString& text)
{
    return QStringLiteral("<![CDATA[%1]]>").arg(text);
}

// A text that does not parse gives a null document, so a malformed row shows as a file without
// rows.
QDomDocument parsed(const QString& text)
{
    const auto doc = Xml::parse(text.toUtf8());
    return doc ? *doc : QDomDocument();
}

} // namespace

// For example, 3 and 2 give the kinds 0, 0, 1, 0, 1: the third place goes to kind "1", and once
// one kind is used up the other fills the rest.
QList<QuizRow> quizRows(int identify, int other)
{
    QList<QuizRow> rows;
    int made0 = 0;
    int made1 = 0;
    while (made0 < identify || made1 < other) {
        // Two of kind "0", then one of kind "1", while both last.
        const bool kind0 = made0 < identify && (made1 >= other || rows.size() % 3 != 2);
        // Counted over both kinds from 1, so the number in the texts agrees with the id that
        // quizFile gives the row.
        const int n = int(rows.size()) + 1;
        rows.append({kind0 ? QStringLiteral("0") : QStringLiteral("1"),
                     QStringLiteral("Question %1").arg(n),
                     {QStringLiteral("Right %1").arg(n), QStringLiteral("Wrong %1 a").arg(n),
                      QStringLiteral("Wrong %1 b").arg(n), QStringLiteral("Wrong %1 c").arg(n)}});
        (kind0 ? made0 : made1)++;
    }
    return rows;
}

QDomDocument quizFile(const QList<QuizRow>& rows)
{
    QString out = QStringLiteral("<qz mod=\"A\" sys=\"1\" r=\"0\" t=\"0\">");
    for (int i = 0; i < rows.size(); ++i) {
        const QuizRow& row = rows.at(i);
        // The first row gets id "01" and image "A9001". The question is filled in last, so a
        // percent sign and digit in it are not taken for a placeholder.
        out += QStringLiteral(
                   "<q id=\"%1\" t=\"%2\" img=\"A9%3\" ot=\"0\" hs=\"01\"><txt>%4</txt><mc>")
                   .arg(i + 1, 2, 10, QLatin1Char('0'))
                   .arg(row.t)
                   .arg(i + 1, 3, 10, QLatin1Char('0'))
                   .arg(cdata(row.txt));
        for (int c = 0; c < row.choices.size(); ++c) {
            const QString tag = c == 0 ? QStringLiteral("c") : QStringLiteral("ic");
            // Both values go in with one call, which leaves any "%2" inside a choice alone.
            out += QStringLiteral("<%1>%2</%1>").arg(tag, cdata(row.choices.at(c)));
        }
        out += QStringLiteral("</mc></q>");
    }
    return parsed(out + QStringLiteral("</qz>"));
}

QList<LabRow> labRows(int identify, int other)
{
    QList<LabRow> rows;
    const QList<QuizRow> quiz = quizRows(identify, other);
    for (const QuizRow& q : quiz) {
        // Cuts the number off "Question 12", so the prefix here must stay the same as the one in
        // quizRows.
        const QString n = q.txt.mid(QStringLiteral("Question ").size());
        rows.append(
            {q.t,
             q.txt,
             {QStringLiteral("Answer %1").arg(n), QStringLiteral("Answer %1 alternate").arg(n)}});
    }
    return rows;
}

QDomDocument labFile(const QList<LabRow>& rows)
{
    QString out = QStringLiteral("<lp mod=\"A\" sys=\"1\" r=\"0\" t=\"0\">");
    for (int i = 0; i < rows.size(); ++i) {
        const LabRow& row = rows.at(i);
        out += QStringLiteral(
                   "<q id=\"%1\" t=\"%2\" img=\"A9%3\" ot=\"0\" hs=\"01\"><txt>%4</txt><sa>")
                   .arg(i + 1, 2, 10, QLatin1Char('0'))
                   .arg(row.t)
                   .arg(i + 1, 3, 10, QLatin1Char('0'))
                   .arg(cdata(row.txt));
        // Accepted answers all get the same tag, so only their order marks the one to show as
        // correct.
        for (const QString& accepted : row.accepted)
            out += QStringLiteral("<c>%1</c>").arg(cdata(accepted));
        out += QStringLiteral("</sa></q>");
    }
    return parsed(out + QStringLiteral("</lp>"));
}

LinkRecord record()
{
    LinkRecord r;
    r.value = QStringLiteral("Skull");
    r.id = QStringLiteral("A_1_0");
    r.prnVal = QStringLiteral("Skeletal System");
    r.prnId = QStringLiteral("A_1");
    r.pprnVal = QStringLiteral("Human Cadaver");
    r.pprnId = QStringLiteral("A");
    return r;
}

// A null pointer and an item that is not a text item both fail the cast and give an empty string.
QString shownText(const QGraphicsItem* field)
{
    const auto* text = dynamic_cast<const QGraphicsTextItem*>(field);
    return text ? text->toPlainText() : QString();
}

// The folder is declared before the stage, so its path is ready here and the stage is destroyed
// before the folder is.
Harness::Harness(const QString& folder)
    : m_content(folder.isEmpty() ? std::make_unique<ContentFolder>() : nullptr)
    , m_stage(std::make_unique<TestSupport::TestStage>(m_content ? m_content->path() : folder))
{
    // Where the tab host stands in the shell.
    m_host = new QGraphicsRectItem;
    m_host->setPen(Qt::NoPen);
    m_host->setY(SHELL_PAGE_Y);
    m_host->setZValue(1);
    // The scene now owns the host, so the plain pointers hold only while the stage lives.
    m_stage->main().scene()->addItem(m_host);
    m_summary = new ResultSummary(m_host);
    m_summary->setY(Common::IMAGE_OFFSET_TOP);
}

Harness::~Harness() = default;

// The view must be a child of the host like the summary, since stacking works between siblings
// only. The summary ends up behind the view.
void Harness::place(AssessmentView* view)
{
    view->setY(Common::IMAGE_OFFSET_TOP);
    view->setSummary(m_summary);
    m_summary->stackBefore(view);
}

void Harness::press(const QGraphicsItem* item)
{
    QVERIFY(item);
    TestSupport::press(m_stage->main(), item);
    TestSupport::release(m_stage->main(), item);
}

void Harness::key(int key)
{
    QTest::keyClick(m_stage->main().viewport(), Qt::Key(key));
}

// Armed buttons are not enough: the view of the question before must be gone as well.
bool Harness::waitArmed(const AssessmentView& view, int timeoutMs) const
{
    return TestSupport::waitFor([&view] { return view.buttonsArmed() && !view.oldView(); },
                                timeoutMs);
}

QuizHarness::QuizHarness(const QString& folder)
    : Harness(folder)
{
    m_quiz = new Quiz(host());
    place(m_quiz);
}

bool QuizHarness::start(const QDomDocument& file)
{
    m_quiz->reloadQz(record(), file);
    return waitArmed(*m_quiz);
}

void QuizHarness::answer(bool right, bool grade)
{
    const int n = int(m_quiz->radioButtons().size());
    // A wrong pick is the next choice, wrapping round: with the right one at 3 of 4, it is 0. This
    // needs at least two choices.
    const int pick = right ? m_quiz->correctIndx() : (m_quiz->correctIndx() + 1) % n;
    press(m_quiz->radioButtons().at(pick));
    if (grade)
        press(m_quiz->checkAnswerButton());
}

LabHarness::LabHarness(const QString& folder)
    : Harness(folder)
{
    m_lab = new Lab(host());
    place(m_lab);
}

bool LabHarness::start(const QDomDocument& file)
{
    m_lab->reloadLb(record(), file);
    return waitArmed(*m_lab);
}

void LabHarness::type(const QString& text)
{
    // The click puts the focus in the field, as the keys are sent to the viewport. Nothing is
    // submitted, since no Return follows.
    press(m_lab->answerField());
    QTest::keyClicks(stage().main().viewport(), text);
}

bool LabHarness::waitNext() const
{
    // The pause is waited out first, so the armed check is made on what comes after it. If the
    // pause does not end in time, the second wait is skipped.
    return TestSupport::waitFor([this] { return !m_lab->pausing(); }) && waitArmed(*m_lab);
}

} // namespace AssessFixture
