/*
 * Runs a round of questions answered by typing. The field's entered signal and the Continue button
 * both lead to moveNext, which stores the text and a capture, then lets a short pause pass before
 * endPause shows the next question. After the last question an alert opens, and closeAlertBox
 * either returns to the first question or grades the answers and fills the summary. The flags in
 * m_ansrdFalg run parallel to the records by index, so both are set up anew together.
 */
#include "Lab.h"

#include "assess/AnswerField.h"
#include "assess/AnswerMatcher.h"
#include "assess/ResultSummary.h"
#include "assets/Asset.h"
#include "assets/AssetFactory.h"
#include "core/Alert.h"
#include "util/Clock.h"
#include "util/TextField.h"
#include "util/Xml.h"

#include <QKeyEvent>
#include <QTimer>

Lab::Lab(QGraphicsItem* parent)
    : AssessmentView(parent)
{
    setObjectName(QStringLiteral("lab_mc"));
    m_label =
        TM().newSingleLineTF(this, QStringLiteral("answer_label_tf"), 0, COLUMN_X, 0, DESC_SHEET);
    m_label->setMarkup(ANSWER_LABEL);
    m_field = new AnswerField(content_width - 20, FIELD_HEIGHT, this);
    m_field->setObjectName(QStringLiteral("answer_tf"));
    m_field->setX(COLUMN_X);
    connect(m_field, &AnswerField::entered, this, &Lab::moveNext);

    m_continue = AssetFactory::create(QStringLiteral("ContinueBtn"), this);
    m_continue->setObjectName(QStringLiteral("submit"));
    m_continue->setInteractive(true);
    m_continue->setPos(highlightOnButton()->x() - CONTINUE_FROM_TOGGLE,
                       (IMAGETOOLBAR_HEIGHT - m_continue->height()) / 2);
    connect(m_continue, &Asset::pressed, this, &Lab::moveNext);

    m_pause = Clock::timer(PAUSE_MS, this);
    m_pause->setSingleShot(true);
    connect(m_pause, &QTimer::timeout, this, &Lab::endPause);
    showInput(false);
}

bool Lab::pausing() const
{
    return m_pause->isActive();
}

QStringList Lab::acceptedAnswers(const QDomElement& row)
{
    QStringList accepted;
    const QList<QDomElement> answers =
        Xml::childElements(row.firstChildElement(QStringLiteral("sa")), QStringLiteral("c"));
    for (const QDomElement& answer : answers)
        accepted << choiceMarkup(answer);
    return accepted;
}

// A typed "--" must not read as the mark of a right answer.
QString Lab::shownAnswer(const QString& typed)
{
    QString shown = typed.toHtmlEscaped();
    // The entity displays as a hyphen, so the student sees the same text while the string no
    // longer equals the mark.
    if (shown == QuestionRecords::CORRECT)
        shown = QStringLiteral("&#45;-");
    return shown;
}

// --- Calls of the tab host ---

void Lab::reloadLb(const LinkRecord& params, const QDomDocument& lbXML)
{
    // A pause still running would end in the new round and call showQuestion out of turn, so it is
    // stopped before anything is replaced.
    stopPause();
    resetFrame();
    takeFile(params, lbXML);
    drawQuestions();
    startQuestions();
}

void Lab::startQuestions()
{
    m_curQn = 0;
    m_ansrdFalg = QStringList(m_records.count(), UNANSWERED);
    if (!hasQuestions()) {
        showInput(false);
        showNoQuestions();
        return;
    }
    showQuestion();
}

void Lab::resizeLb()
{
    resizeFrame();
}

void Lab::resetLb()
{
    stopPause();
    resetFrame();
    m_records.clear();
    m_ansrdFalg.clear();
    if (ResultSummary* s = summary()) {
        s->hide();
        s->resetSumry();
    }
    m_field->setText({});
    m_blankEditTextAlert = false;
    // Empty arguments leave a null document, so showNoQuestions blanks the question text instead
    // of showing its message.
    takeFile({}, {});
    showInput(false);
    showNoQuestions();
}

void Lab::backFromSummary(bool repeat)
{
    stopPause();
    m_curQn = 0;
    show();
    if (ResultSummary* s = summary())
        s->resetSumry();
    if (repeat) {
        drawQuestions();
    } else {
        // Grading has overwritten right answers with the mark, so they can't be kept for another
        // round. correctAnswers is refilled to full length because findAllAnswers writes to it by
        // index.
        m_records.clearAnswers();
        m_records.correctAnswers = QStringList(m_records.count());
    }
    resetFrame();
    startQuestions();
}

// --- Showing a question ---

void Lab::showInput(bool shown)
{
    m_label->setVisible(shown);
    m_field->setVisible(shown);
    m_continue->setVisible(shown);
}

void Lab::showQuestion()
{
    m_field->setReadOnly(false);
    m_field->setText({});
    m_field->setText(m_records.usrAnswers.value(m_curQn));
    showQuestionFrame();
    // The label and field go below the question, whose height is known once showQuestionFrame has
    // set its text.
    m_label->setY(questionBottom() + LABEL_GAP);
    m_field->setY(m_label->y() + m_label->height() + FIELD_GAP);
    showInput(true);
}

// --- Answers and moving on ---

void Lab::setUsrAnswer(const QString& text)
{
    // Empty text stores nothing, so an answer given earlier to this question stays.
    if (text.isEmpty() || m_curQn < 0 || m_curQn >= m_records.count())
        return;
    m_records.usrAnswers[m_curQn] = text;
    m_ansrdFalg[m_curQn] = ANSWERED;
}

void Lab::takeFocus()
{
    if (m_field->hasFocus())
        m_field->clearFocus();
}

// A press while the answered question is still on screen would move on from the next question
// or store this question's text for it: the pause takes none.
void Lab::moveNext()
{
    if (!hasQuestions() || pausing())
        return;
    takeFocus();
    const QString text = m_field->text();
    if (text.isEmpty()) {
        // Tells closeAlertBox which of the two alerts is being closed.
        m_blankEditTextAlert = true;
        openAlert(ALERT_TITLE, EMPTY_TEXT, true);
        return;
    }
    setUsrAnswer(text);
    // The capture is taken while the question is still up and no alert covers it.
    storeCapture();
    if (m_curQn == m_numQns) {
        m_blankEditTextAlert = false;
        openAlert(COMPLETE_TITLE, COMPLETE_TEXT, false);
        return;
    }
    // During the pause the index already points to the next question while the old text is still
    // in the field, hence the lock on the field and the pausing() checks.
    ++m_curQn;
    m_field->setReadOnly(true);
    m_pause->start(Clock::ms(PAUSE_MS));
}

void Lab::endPause()
{
    showQuestion();
}

void Lab::stopPause()
{
    // A stopped timer never reaches showQuestion, so the read-only state set by moveNext is undone
    // here.
    m_pause->stop();
    m_field->setReadOnly(false);
}

void Lab::back()
{
    if (!hasQuestions() || pausing())
        return;
    takeFocus();
    setUsrAnswer(m_field->text());
    storeCapture();
    // Wraps round: with ten questions, Back from index 0 goes to index 9.
    m_curQn = m_curQn == 0 ? m_numQns : m_curQn - 1;
    showQuestion();
}

// --- Completion and grading ---

void Lab::closeAlertBox(bool showSumry)
{
    removeAlert();
    if (m_blankEditTextAlert) {
        m_blankEditTextAlert = false;
        return;
    }
    // Continuing starts again at the first question with the stored answers kept.
    if (!showSumry) {
        m_curQn = 0;
        showQuestion();
        return;
    }
    findAllAnswers();
    hide();
    fillSummary();
}

// Replaces each right answer with the mark, so it should run once per round: a second pass would
// match the mark instead of the typed text.
void Lab::findAllAnswers()
{
    for (int k = 0; k < m_records.count(); ++k) {
        const QStringList accepted = acceptedAnswers(m_records.randomQsDB.at(k));
        // A row without accepted answers gives an empty string here.
        m_records.correctAnswers[k] = accepted.value(0);
        const bool right = m_ansrdFalg.at(k) == ANSWERED &&
                           AnswerMatcher::matchesAny(accepted, m_records.usrAnswers.at(k));
        if (right)
            m_records.usrAnswers[k] = QuestionRecords::CORRECT;
        m_records.numCorrectAns[k] = right ? 1 : 0;
    }
}

void Lab::fillSummary()
{
    ResultSummary::Results results = summaryResults(QStringLiteral("Lab Practical"));
    for (int k = 0; k < m_records.count(); ++k) {
        const QString& answer = m_records.usrAnswers.at(k);
        // Rightness is read from numCorrectAns, not from the text, because a student may have
        // typed the mark itself. The near-miss note is for wrong answers alone.
        const bool right = m_records.numCorrectAns.at(k) == 1;
        results.usrAnswers << (right ? QuestionRecords::CORRECT : shownAnswer(answer));
        const bool close =
            !right && AnswerMatcher::nearMiss(acceptedAnswers(m_records.randomQsDB.at(k)), answer);
        results.notes << (close ? ResultSummary::CLOSE_NOTE : QString());
    }
    showSummary(results, false);
}

// --- Keyboard ---

bool Lab::keyPressed(QKeyEvent* event)
{
    if (!hasQuestions())
        return false;
    const int key = event->key();
    const bool inField = m_field->hasFocus();
    if (key == Qt::Key_Tab || key == Qt::Key_Backtab) {
        // A tab is no part of a structure's name.
        if (!inField && !pausing())
            m_field->setFocus(Qt::TabFocusReason);
        return true;
    }
    // Return inside the field is left to the field, whose entered signal already leads to
    // moveNext.
    if (inField || (key != Qt::Key_Return && key != Qt::Key_Enter))
        return false;
    moveNext();
    return true;
}
