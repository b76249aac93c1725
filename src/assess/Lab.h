#pragma once

#include "assess/AssessmentView.h"

#include <QStringList>

class AnswerField;
class QTimer;

// The typed-answer activity of a body system or region, a practice lab exam: 20 questions
// drawn from its lab practical file, each a highlighted lab image and a field for the name of
// the structure, graded only at the end against the accepted answers.
class Lab : public AssessmentView
{
    Q_OBJECT

public:
    static constexpr int PAUSE_MS = 1000;
    static constexpr qreal LABEL_GAP = 20;
    static constexpr qreal FIELD_GAP = 10;
    static constexpr qreal FIELD_HEIGHT = 24;
    static constexpr qreal CONTINUE_FROM_TOGGLE = 220;
    static inline const QString ANSWER_LABEL = QStringLiteral("<p>Answer:</p>");
    static inline const QString EMPTY_TEXT = QStringLiteral("Please provide your input.");
    static inline const QString COMPLETE_TITLE = QStringLiteral("LAB PRACTICAL COMPLETE");
    static inline const QString ANSWERED = QStringLiteral("yes");
    static inline const QString UNANSWERED = QStringLiteral("no");

    explicit Lab(QGraphicsItem* parent = nullptr);

    // Called by the tab host.
    void reloadLb(const LinkRecord& params, const QDomDocument& lbXML);
    void resizeLb();
    void resetLb();
    void backFromSummary(bool repeat) override;
    void closeAlertBox(bool showSumry) override;

    // The student's actions: Next, Enter in the answer field and Continue all move on.
    void moveNext();
    void back();

    // The accepted answers of a row, first the one shown as correct.
    static QStringList acceptedAnswers(const QDomElement& row);
    // A typed answer as the summary shows it: the characters typed, never markup.
    static QString shownAnswer(const QString& typed);

    const QStringList& ansrdFalg() const { return m_ansrdFalg; }
    // The answered question stays on screen for a moment before the next one.
    bool pausing() const;
    bool blankEditTextAlert() const { return m_blankEditTextAlert; }
    AnswerField* answerField() const { return m_field; }
    TextField* answerLabel() const { return m_label; }
    Asset* continueButton() const { return m_continue; }

protected:
    bool keyPressed(QKeyEvent* event) override;
    void backPressed() override { back(); }
    void nextPressed() override { moveNext(); }

private:
    void startQuestions();
    void showQuestion();
    void showInput(bool shown);
    void setUsrAnswer(const QString& text);
    void takeFocus();
    void endPause();
    void stopPause();
    void findAllAnswers();
    void fillSummary();

    QStringList m_ansrdFalg;
    bool m_blankEditTextAlert = false;
    TextField* m_label = nullptr;
    AnswerField* m_field = nullptr;
    Asset* m_continue = nullptr;
    QTimer* m_pause = nullptr;
};
