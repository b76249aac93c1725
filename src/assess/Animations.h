/*
 * Shows one question at a time beside a video and gathers grades, answers and pictures until the
 * summary takes them over. The host loads and resets the quiz, the player calls enableButtons(),
 * and the buttons lead to checkAnswer(), next() and back(), all working on the same private state.
 * m_curQn is the shared index into m_ansrdFalg and the lists of m_records. The player, the summary
 * and the entry context are made elsewhere and passed in through setters.
 */
#pragma once

#include "assess/AssessedActivity.h"
#include "assess/QuestionRecords.h"
#include "assess/ResultSummary.h"
#include "core/AlertOwner.h"
#include "core/Common.h"
#include "core/EntryContext.h"
#include "core/LinkRecord.h"
#include "core/VideoOwner.h"

#include <QDomDocument>
#include <QPointer>
#include <QStringList>
#include <memory>

class Alert;
class Asset;
class QGraphicsRectItem;
class RadioButton;
class TextField;
class VideoPlayer;

// The animation quiz: ten questions drawn from the file, each a video in the embedded player
// beside the question and its choices in file order, graded by Check Answer, then the result
// summary.
class Animations : public Common, public AlertOwner, public AssessedActivity, public VideoOwner
{
    Q_OBJECT

public:
    static constexpr int QUESTIONS = 10;
    // Image pixels for each scene unit in a question's picture.
    static constexpr qreal capture_scale = 0.85;
    static constexpr qreal content_width = 233;
    static constexpr qreal COLUMN_X = 15;
    // 15 + content_width + 20, rounded.
    static constexpr qreal PLAYER_X = 268;
    static constexpr qreal QUESTION_Y = 10;
    static constexpr qreal FIRST_CHOICE_GAP = 15;
    static constexpr qreal CHOICE_GAP = 7;
    static constexpr qreal CHOICE_TEXT_X = 25;
    static constexpr qreal CHECK_GAP = 20;
    static constexpr qreal FEEDBACK_GAP = 50;
    static constexpr quint32 FEEDBACK_FILL = 0xD3DEDE;
    static constexpr qreal BUTTONS_ABOVE_BOTTOM = 150;
    static constexpr qreal BUTTON_GAP = 10;
    // Scene units left off the right side of the picture; the height trim is left off its bottom.
    static constexpr qreal CAPTURE_TRIM_WIDTH = 10;
    static constexpr qreal CAPTURE_TRIM_HEIGHT = 67;
    static constexpr qreal CHECK_DISABLED_OPACITY = 0.45;
    static inline const QString DISPLAY_SHEET = QStringLiteral("displayText");
    // Stored in m_ansrdFalg, where an empty string means not graded, so neither of these two
    // values may be empty.
    static inline const QString GRADED_RIGHT = QStringLiteral("yes");
    static inline const QString GRADED_WRONG = QStringLiteral("no");
    static inline const QString CORRECT_FEEDBACK =
        QStringLiteral("<p><font color=\"#009900\"><b>Correct!</b></font></p>");
    static inline const QString COMPLETE_TITLE = QStringLiteral("QUIZ COMPLETE");
    static inline const QString COMPLETE_TEXT = QStringLiteral(
        "You have completed this activity<br><br>To see a summary of your ansers with feedback, "
        "click the \"SUBMIT\" button.<br><br>To Continue working on this activity, click the "
        "\"CANCEL\" button.");
    static inline const QString NO_QUESTIONS =
        QStringLiteral("<p>There are no questions for this activity.</p>");

    explicit Animations(QGraphicsItem* parent = nullptr);
    ~Animations() override;

    // The embedded player, made by the tab host; this view becomes its parent and its owner.
    void setPlayer(VideoPlayer* player);
    void setSummary(ResultSummary* summary) { m_summary = summary; }
    ResultSummary* summary() const { return m_summary; }
    void setEntryContext(const EntryContext& context) { m_context = context; }

    // Called by the tab host.
    void reloadAn(const LinkRecord& params, const QDomDocument& anXML);
    void resizeAnim();
    void resetAn();
    void backFromSummary(bool repeat) override;
    void closeAlertBox(bool showSumry) override;
    // Called by the embedded player whenever a video is ready or starts playing.
    void enableButtons() override;

    // The student's actions.
    void choose(int index);
    void checkAnswer();
    void next();
    void back();

    static QString wrongFeedback(const QString& answer);

    const LinkRecord& params() const { return m_paramsVar; }
    const QDomDocument& xml() const { return m_xml; }
    const QuestionRecords& records() const { return m_records; }
    const QStringList& ansrdFalg() const { return m_ansrdFalg; }
    int curQn() const { return m_curQn; }
    int numQns() const { return m_numQns; }
    int numCorrect() const { return m_numCorrect; }
    int usrClikIdx() const { return m_usrClikIdx; }
    bool takingQuiz() const { return m_takingQuiz; }
    bool buttonsArmed() const { return m_armed; }
    bool alertUp() const { return m_alertUp; }
    Alert* alert() const { return m_alert.get(); }
    const QList<RadioButton*>& radioButtons() const { return m_radios; }
    Asset* checkAnswerButton() const { return m_check; }
    Asset* backButton() const { return m_backBtn; }
    Asset* nextButton() const { return m_nextBtn; }
    TextField* counter() const { return m_counter; }
    TextField* questionField() const { return m_question; }
    QGraphicsItem* feedbackBox() const;
    TextField* feedbackField() const { return m_feedbackText; }

private:
    void defineSheets();
    void drawQuestions();
    void showQuestion();
    void createMC();
    void clearChoices();
    void lockChoices();
    void setCheckEnabled(bool enabled);
    bool graded() const;
    void giveFeedBack(bool correct);
    void screenCapture();
    void fillSummary();
    void openAlert(const QString& title, const QString& text);
    void removeAlert();

    QuestionRecords m_records;
    // One entry for each drawn question: GRADED_RIGHT, GRADED_WRONG, or empty until it is graded.
    QStringList m_ansrdFalg;
    EntryContext m_context;
    LinkRecord m_paramsVar;
    // Kept after loading so that backFromSummary(true) can draw again from the same rows.
    QDomDocument m_xml;
    QString m_mod;
    QString m_sys;
    QString m_reg;
    // Stays from 0 to m_numQns while there are questions, and is 0 when there are none.
    int m_curQn = 0;
    // The last question's index, one less than their number; -1 without questions.
    int m_numQns = -1;
    // Index into m_radios, -1 until a choice is made; showQuestion() resets it, so an unchecked
    // choice is lost on leaving the question.
    int m_usrClikIdx = -1;
    // Index into m_radios, -1 when no choice shown is marked correct.
    int m_correctIndx = -1;
    int m_numCorrect = 0;
    bool m_takingQuiz = false;
    // True once the player has reported for the current question; showQuestion() clears it.
    bool m_armed = false;
    bool m_alertUp = false;
    // Null until setPlayer() is called, and not deleted through this pointer.
    VideoPlayer* m_player = nullptr;
    // Turns null by itself when the summary is destroyed, so the quiz tests it before each use.
    QPointer<ResultSummary> m_summary;
    std::unique_ptr<Alert> m_alert;
    TextField* m_question = nullptr;
    // Entry i here, in m_choiceTexts and in m_choiceMarkups belongs to the same choice, so the
    // three lists must be filled and cleared together.
    QList<RadioButton*> m_radios;
    QList<TextField*> m_choiceTexts;
    QStringList m_choiceMarkups;
    Asset* m_check = nullptr;
    // The parent of m_feedbackText, so hiding the box hides the text too.
    QGraphicsRectItem* m_feedback = nullptr;
    TextField* m_feedbackText = nullptr;
    Asset* m_backBtn = nullptr;
    TextField* m_counter = nullptr;
    Asset* m_nextBtn = nullptr;
};
