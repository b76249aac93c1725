#pragma once

#include "core/Common.h"

#include <QImage>
#include <QList>
#include <QPointer>
#include <QStringList>
#include <functional>

class AssessedActivity;
class Asset;
class QGraphicsPathItem;
class QGraphicsRectItem;
class ReportBlock;
class TextField;

namespace widgets {
class ScrollPane;
}

// The page after a quiz or lab practical: under a grey header with the entry's name, the score
// and the buttons for going on, one report per question with the answer given, the correct
// answer and, on request, the capture of the question's screen.
class ResultSummary : public Common
{
    Q_OBJECT

public:
    static constexpr qreal HEADER_X = 18;
    static constexpr qreal HEADER_HEIGHT = 80;
    static constexpr qreal HEADER_ELLIPSE = 8;
    static constexpr qreal HEADER_MARGIN = 40;
    static constexpr quint32 HEADER_COLOR = 0x666666;
    static constexpr qreal TITLE_INSET = 5;
    static constexpr qreal SCORE_LIFT = 10;
    static constexpr qreal BUTTON_Y = 10;
    static constexpr qreal BUTTON_GAP = 10;
    static constexpr qreal RETURN_FROM_RIGHT = 20;
    static constexpr qreal PANE_OVERLAP = 5;
    static constexpr qreal PANE_BOTTOM_MARGIN = 140;
    static constexpr qreal BLOCK_GAP = 2;
    static constexpr qreal TOOLTIP_DROP = 10;
    static inline const QString CLOSE_NOTE = QStringLiteral("(close: check the spelling)");

    // What the activity hands over before reloadSumry, one entry per question in the lists.
    struct Results
    {
        int numCorrect = 0;
        int totalQs = 0;
        // "--" for a right answer, "" for none, else the answer as markup.
        QStringList usrAnswers;
        QStringList correctAnswers;
        // The capture of each question's screen; null for none.
        QList<QImage> reports;
        // Per question: a note shown after the correct answer, or "".
        QStringList notes;
        QString modS;
        QString sysS;
        QString regS;
        QString actS;
    };

    explicit ResultSummary(QGraphicsItem* parent = nullptr);

    void setResults(const Results& results) { m_results = results; }
    const Results& results() const { return m_results; }
    void setReturnObject(AssessedActivity* activity) { m_returnObject = activity; }
    AssessedActivity* returnObject() const { return m_returnObject; }
    // Where the title comes from: the last element of the shell's breadcrumb.
    void setTitleSource(std::function<QString()> source) { m_titleSource = std::move(source); }

    // Opens the summary: show true with the quiz's buttons, false with the lab practical's.
    void reloadSumry(bool show);
    void reSizeSumry();
    void resetSumry();
    bool curShown() const { return m_curShown; }
    void setCurShown(bool shown) { m_curShown = shown; }

    // "You scored 85% correct by answering 17 of 20 questions correctly." as markup.
    static QString scoreText(int numCorrect, int totalQs);
    static QString resultText(const QString& answer, const QString& correct, const QString& note);

    const QList<ReportBlock*>& reportMC_Array() const { return m_blocks; }
    TextField* titleField() const { return m_title; }
    TextField* scoreField() const { return m_score; }
    Asset* takeQuizAgain() const { return m_takeQuizAgain; }
    Asset* takeNewQuiz() const { return m_takeNewQuiz; }
    Asset* takeLabAgain() const { return m_takeLabAgain; }
    Asset* takeNewLab() const { return m_takeNewLab; }
    Asset* returnBody() const { return m_returnBody; }
    widgets::ScrollPane* pane() const { return m_pane; }
    QGraphicsItem* tooltip() const;
    TextField* tooltipField() const { return m_tipText; }

Q_SIGNALS:
    // The return button: back to the study of the entry, as the tab host decides.
    void returnPressed();

private:
    void defineSheets();
    void buildButtons();
    Asset* button(const QString& artwork);
    void buildTooltip();
    void createReport(int pos);
    void removeReports();
    void layoutReports();
    void refreshExtent();
    void showTooltip(QPointF scenePos, const QString& text);
    void hideTooltip();
    void takeAgain();
    void takeNew();

    Results m_results;
    AssessedActivity* m_returnObject = nullptr;
    std::function<QString()> m_titleSource;
    QList<ReportBlock*> m_blocks;
    bool m_curShown = false;
    bool m_quizButtons = true;
    qreal m_yLoc = 0;

    QGraphicsPathItem* m_header = nullptr;
    TextField* m_title = nullptr;
    TextField* m_score = nullptr;
    Asset* m_takeQuizAgain = nullptr;
    Asset* m_takeNewQuiz = nullptr;
    Asset* m_takeLabAgain = nullptr;
    Asset* m_takeNewLab = nullptr;
    Asset* m_returnBody = nullptr;
    widgets::ScrollPane* m_pane = nullptr;
    QGraphicsRectItem* m_content = nullptr;
    QGraphicsRectItem* m_tip = nullptr;
    TextField* m_tipText = nullptr;
};
