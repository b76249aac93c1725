#pragma once

#include "assess/AssessmentView.h"

#include <QStringList>
#include <memory>

class FileLoader;
class QGraphicsPixmapItem;
class RadioButton;

// The multiple-choice activity of a body system or region: 20 questions drawn from its quiz
// file, each a highlighted lab image with its choices as radio buttons, graded at once by Check
// Answer, then the result summary.
class Quiz : public AssessmentView
{
    Q_OBJECT

public:
    static constexpr qreal FIRST_CHOICE_GAP = 35;
    static constexpr qreal CHOICE_GAP = 30;
    static constexpr qreal CHOICE_TEXT_X = 25;
    static constexpr qreal RADIO_DROP = 1;
    static constexpr qreal CHECK_GAP = 50;
    static constexpr qreal FEEDBACK_GAP = 60;
    static constexpr qreal FEEDBACK_PAD = 15;
    static constexpr qreal FEEDBACK_TEXT_X = 5;
    static constexpr qreal FEEDBACK_TEXT_Y = 7;
    static constexpr qreal CHECK_MARK_POS = 5;
    static constexpr quint32 FEEDBACK_FILL = 0x0F2C2C;
    static constexpr quint32 FEEDBACK_LINE = 0x41BFBF;
    static constexpr qreal CHECK_DISABLED_OPACITY = 0.45;
    static inline const QString CORRECT_FEEDBACK =
        QStringLiteral("<p><font color=\"#009900\"><b>&nbsp;&nbsp;&nbsp;Correct!</b></font></p>");
    static inline const QString SELECTION_TEXT =
        QStringLiteral("You haven't selected an answer yet; please make a selection.");
    static inline const QString COMPLETE_TITLE = QStringLiteral("QUIZ COMPLETE");
    static inline const QString CHECK_MARK_FILE = QStringLiteral("thumb/Checkmark15x15.jpg");
    // The mark is 15 × 15: a picture ten times that size in either direction is not decoded.
    static constexpr int CHECK_MARK_MAX_SIDE = 150;
    static constexpr qint64 CHECK_MARK_MAX_BYTES = 1024 * 1024;
    static inline const QString GRADED_RIGHT = QStringLiteral("yes");
    static inline const QString GRADED_WRONG = QStringLiteral("no");

    explicit Quiz(QGraphicsItem* parent = nullptr);
    ~Quiz() override;

    // Called by the tab host.
    void reloadQz(const LinkRecord& params, const QDomDocument& qzXML);
    void resizeQz();
    void resetQz();
    void backFromSummary(bool repeat) override;
    void closeAlertBox(bool showSumry) override;

    // The student's actions, as the controls and the keyboard trigger them.
    void choose(int index);
    void checkAnswer();
    void next();
    void back();

    static QString wrongFeedback(const QString& answer);

    // The choices of each question in their shuffled order.
    const QList<QList<QDomElement>>& arrayQzQns() const { return m_arrayQzQns; }
    const QStringList& usrClickArray() const { return m_usrClickArray; }
    const QStringList& ansrdFlag() const { return m_ansrdFlag; }
    int usrClikIdx() const { return m_usrClikIdx; }
    int correctIndx() const { return m_correctIndx; }
    bool radioButtonClicked() const { return m_radioButtonClicked; }
    bool radioButtonAlertUp() const { return m_radioButtonAlertUp; }
    const QList<RadioButton*>& radioButtons() const { return m_radios; }
    const QList<TextField*>& choiceFields() const { return m_choiceTexts; }
    Asset* checkAnswerButton() const { return m_check; }
    QGraphicsItem* feedbackBox() const;
    TextField* feedbackField() const { return m_feedbackText; }
    QGraphicsPixmapItem* checkMark() const { return m_checkMark; }

protected:
    // A row without choices would hold the student on its question: nothing to choose, so
    // neither Back nor Next.
    bool canAsk(const QDomElement& row) const override;
    bool keyPressed(QKeyEvent* event) override;
    void backPressed() override { back(); }
    void nextPressed() override { next(); }

private:
    void buildFeedback();
    void startQuestions();
    void shuffleAnswersAll();
    void showQuestion();
    void createMC();
    void clearChoices();
    void setCheckEnabled(bool enabled);
    void lockChoices();
    void giveFeedBack(bool correct);
    void hideFeedback();
    bool graded() const;
    void showRadioButtonAlert();
    void showQzSummary();
    void fillSummary();

    QList<QList<QDomElement>> m_arrayQzQns;
    QStringList m_usrClickArray;
    QStringList m_ansrdFlag;
    int m_usrClikIdx = -1;
    int m_correctIndx = -1;
    bool m_radioButtonClicked = false;
    bool m_radioButtonAlertUp = false;

    QList<RadioButton*> m_radios;
    QList<TextField*> m_choiceTexts;
    Asset* m_check = nullptr;
    QGraphicsRectItem* m_feedback = nullptr;
    TextField* m_feedbackText = nullptr;
    QGraphicsPixmapItem* m_checkMark = nullptr;
    std::unique_ptr<FileLoader> m_checkMarkLoader;
};
