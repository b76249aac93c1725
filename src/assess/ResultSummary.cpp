/*
 * Builds the results page and keeps it in step with the Results that setResults stores. An opening
 * goes through reloadSumry, which throws away the old report blocks, picks the quiz or lab
 * buttons, writes title and score, creates one block per question and then lets reSizeSumry place
 * everything. Blocks are stacked inside m_content, the item the scroll pane shows, and m_yLoc
 * carries the stack's height from layoutReports to refreshExtent, so those two run in that order.
 * One tooltip is shared by the blocks and driven by their signals. The retake buttons close the
 * page and call the activity back, while the return button only emits returnPressed.
 */
#include "ResultSummary.h"

#include "assess/AssessedActivity.h"
#include "assess/ReportBlock.h"
#include "assets/Asset.h"
#include "assets/AssetFactory.h"
#include "core/Stage.h"
#include "util/TextField.h"
#include "widgets/ScrollPane.h"

#include <QGraphicsDropShadowEffect>
#include <QGraphicsPathItem>
#include <QGraphicsRectItem>
#include <QPen>
#include <QtMath>
#include <cmath>

namespace {

const QString TITLE_SHEET = QStringLiteral("summaryTitle");
const QString SCORE_SHEET = QStringLiteral("summaryScore");
const QString TOOLTIP_SHEET = QStringLiteral("tooltip");
constexpr qreal TIP_PAD_WIDTH = 10;
constexpr qreal TIP_PAD_HEIGHT = 3;
constexpr qreal SHADOW_DISTANCE = 2;
constexpr qreal SHADOW_ANGLE = 75;
constexpr qreal SHADOW_ALPHA = 0.35;
constexpr qreal SHADOW_BLUR = 3;
constexpr qreal TOOLTIP_Z = 2;

} // namespace

ResultSummary::ResultSummary(QGraphicsItem* parent)
    : Common(parent)
{
    // The styles are defined before the fields below, which name their sheets.
    defineSheets();
    m_header = new QGraphicsPathItem(this);
    m_header->setPos(HEADER_X, 0);
    m_title = TM().newSingleLineTF(this, QStringLiteral("title_tf"), 0, HEADER_X + TITLE_INSET,
                                   TITLE_INSET, TITLE_SHEET);
    m_score = TM().newSingleLineTF(this, QStringLiteral("score_tf"), 0, HEADER_X + TITLE_INSET, 0,
                                   SCORE_SHEET);
    buildButtons();
    // Created without a parent and handed to the pane below. The report blocks become its
    // children, so they scroll with it.
    m_content = new QGraphicsRectItem;
    m_content->setPen(Qt::NoPen);
    m_content->setBrush(Qt::NoBrush);
    m_pane = new widgets::ScrollPane(QStringLiteral("reports_sp"), this);
    m_pane->setContent(m_content);
    buildTooltip();
    hide();
    // Has to come last: it reads the sizes of the buttons and fields and positions the pane, so
    // all of them must exist by now.
    reSizeSumry();
}

void ResultSummary::defineSheets()
{
    const TextStyle white{
        .fontFamily = QStringLiteral("Verdana"), .fontSize = 16, .color = QColor(0xffffff)};
    const TextStyle grey{
        .fontFamily = QStringLiteral("Verdana"), .fontSize = 16, .color = QColor(0x333333)};
    // Both report sheets are grey, the title one with bold merged in. Their names are written out
    // again in the loop further down and must stay the same in both places.
    const QList<std::pair<QString, TextStyle>> sheets = {
        {TITLE_SHEET, white},
        {SCORE_SHEET, white},
        {QStringLiteral("reportTitle"), grey.merged({.bold = true})},
        {QStringLiteral("reportResult"), grey}};
    for (const auto& [sheet, p] : sheets) {
        TM().newStyle(sheet, QStringLiteral("p"), p);
        TM().newStyle(sheet, QStringLiteral("b"), {.bold = true});
        TM().newStyle(sheet, QStringLiteral("i"), {.italic = true});
        TM().newStyle(sheet, QStringLiteral("u"), {.underline = true});
    }
    // Only the report sheets get the two colour tags that resultText writes: c in green for the
    // correct answer, ic in red for the given one. Both are inline, so they can sit inside a
    // sentence.
    for (const QString& sheet : {QStringLiteral("reportTitle"), QStringLiteral("reportResult")}) {
        TM().newStyle(sheet, QStringLiteral("c"),
                      {.color = QColor(0x009900), .inlineDisplay = true});
        TM().newStyle(sheet, QStringLiteral("ic"),
                      {.color = QColor(0xcc0000), .inlineDisplay = true});
    }
}

Asset* ResultSummary::button(const QString& artwork)
{
    // The artwork's name doubles as the object name. It must belong to an existing SVG, because
    // the asset is used at once on the next line.
    Asset* asset = AssetFactory::createButton(artwork, artwork, this);
    asset->setY(BUTTON_Y);
    return asset;
}

void ResultSummary::buildButtons()
{
    m_takeQuizAgain = button(QStringLiteral("TakeQuizAgain"));
    m_takeNewQuiz = button(QStringLiteral("TakeNewQuiz"));
    m_takeLabAgain = button(QStringLiteral("TakeLabAgain"));
    m_takeNewLab = button(QStringLiteral("TakeNewLab"));
    m_returnBody = button(QStringLiteral("ReturnBody"));
    connect(m_takeQuizAgain, &Asset::pressed, this, &ResultSummary::takeAgain);
    connect(m_takeLabAgain, &Asset::pressed, this, &ResultSummary::takeAgain);
    connect(m_takeNewQuiz, &Asset::pressed, this, &ResultSummary::takeNew);
    connect(m_takeNewLab, &Asset::pressed, this, &ResultSummary::takeNew);
    // Signal to signal: the page neither hides nor changes its state here, so whoever receives
    // returnPressed has to do that.
    connect(m_returnBody, &Asset::pressed, this, &ResultSummary::returnPressed);
}

void ResultSummary::buildTooltip()
{
    m_tip = new QGraphicsRectItem(this);
    m_tip->setZValue(TOOLTIP_Z);
    m_tip->setPen(QPen(QColor(teal), 1));
    m_tip->setBrush(QColor(color6));
    auto* shadow = new QGraphicsDropShadowEffect;
    const qreal angle = qDegreesToRadians(SHADOW_ANGLE);
    // Turns distance and angle into x and y: 2 at 75 degrees gives about 0.52 to the right and
    // 1.93 down.
    shadow->setOffset(SHADOW_DISTANCE * std::cos(angle), SHADOW_DISTANCE * std::sin(angle));
    shadow->setColor(QColor(0, 0, 0, int(std::lround(SHADOW_ALPHA * 255))));
    shadow->setBlurRadius(SHADOW_BLUR);
    // The item takes ownership of the effect, so it isn't deleted elsewhere.
    m_tip->setGraphicsEffect(shadow);
    // As a child of the box, the text moves, shows and hides with it. Its inset is half the
    // padding, and showTooltip adds the full padding to the box, which leaves 5 on the left and
    // right and 1.5 above and below.
    m_tipText = TM().newSingleLineTF(m_tip, QStringLiteral("tooltip_tf"), 0, TIP_PAD_WIDTH / 2,
                                     TIP_PAD_HEIGHT / 2, TOOLTIP_SHEET);
    m_tip->hide();
}

QGraphicsItem* ResultSummary::tooltip() const
{
    return m_tip;
}

// Works in integers by adding half the divisor before dividing: 1 of 8 is 12.5 percent and gives
// (200 + 8) / 16 = 13. Without questions the percentage is 0, which avoids a division by zero.
QString ResultSummary::scoreText(int numCorrect, int totalQs)
{
    // Rounded to the nearest integer, halves upwards.
    const int percent = totalQs > 0 ? (200 * numCorrect + totalQs) / (2 * totalQs) : 0;
    return QStringLiteral("<p>You scored <b>%1%</b> correct by answering <b>%2</b> of <b>%3</b> "
                          "questions correctly.</p>")
        .arg(percent)
        .arg(numCorrect)
        .arg(totalQs);
}

// Gives one of three sentences. "--" stands for a right answer and ends early without the note; an
// empty answer and a wrong one differ only in their opening and share the ending with the correct
// answer.
QString ResultSummary::resultText(const QString& answer, const QString& correct,
                                  const QString& note)
{
    if (answer == QStringLiteral("--"))
        return QStringLiteral("<p>You correctly answered <c><i>%1</i></c></p>").arg(correct);
    const QString first =
        answer.isEmpty()
            ? QStringLiteral("<p>You did not provide an answer. The ")
            : QStringLiteral("<p>You answered <ic><i>%1</i></ic>, but the ").arg(answer);
    // The separating space belongs to the note, so without one the sentence ends directly after
    // the correct answer.
    const QString tail = note.isEmpty() ? QString() : u' ' + note;
    return first + QStringLiteral("correct answer was <c><i>%1</i></c>%2</p>").arg(correct, tail);
}

void ResultSummary::reloadSumry(bool show)
{
    removeReports();
    setVisible(true);
    m_curShown = true;
    // Remembered because reSizeSumry positions only the pair of buttons in use, also on later
    // calls.
    m_quizButtons = show;
    m_takeQuizAgain->setVisible(show);
    m_takeNewQuiz->setVisible(show);
    m_takeLabAgain->setVisible(!show);
    m_takeNewLab->setVisible(!show);
    m_title->setMarkup(m_titleSource ? m_titleSource() : QString());
    m_score->setMarkup(scoreText(m_results.numCorrect, m_results.totalQs));
    for (int pos = 0; pos < m_results.totalQs; ++pos)
        createReport(pos);
    // Runs after the score and blocks are in place, since it reads the score's height and lays out
    // each block.
    reSizeSumry();
    m_pane->scrollTo(0);
}

void ResultSummary::createReport(int pos)
{
    // value() gives an empty default when a list is shorter than totalQs, so a question without an
    // entry reads as unanswered instead of failing.
    const QString answer = m_results.usrAnswers.value(pos);
    const QString markup =
        resultText(answer, m_results.correctAnswers.value(pos),
                   answer == QStringLiteral("--") ? QString() : m_results.notes.value(pos));
    auto* block = new ReportBlock(TM(), pos, markup, m_results.reports.value(pos), m_content);
    // A toggled block can change its height, so the blocks are stacked anew before the extent is
    // taken from the new m_yLoc.
    connect(block, &ReportBlock::toggled, this, [this] {
        layoutReports();
        refreshExtent();
    });
    connect(block, &ReportBlock::tooltipAt, this, &ResultSummary::showTooltip);
    connect(block, &ReportBlock::tooltipMoved, this, [this](QPointF scenePos) {
        m_tip->setPos(mapFromScene(scenePos) + QPointF(0, TOOLTIP_DROP));
    });
    connect(block, &ReportBlock::tooltipGone, this, &ResultSummary::hideTooltip);
    m_blocks.append(block);
}

void ResultSummary::layoutReports()
{
    // Each block adds its height and a gap: heights 30 and 50 land at 2 and 34 and leave m_yLoc at
    // 86, which includes the gap under the last block.
    m_yLoc = BLOCK_GAP;
    for (ReportBlock* block : std::as_const(m_blocks)) {
        block->setPos(0, m_yLoc);
        m_yLoc += block->height() + BLOCK_GAP;
    }
}

void ResultSummary::refreshExtent()
{
    // The blocks' width is the header's width less the scroll bar and the gap beside it.
    const qreal width = Stage::DStageWidth - HEADER_MARGIN - widgets::ScrollPane::BAR_GAP -
                        widgets::ScrollPane::BAR_WIDTH;
    m_content->setRect(0, 0, width, m_blocks.isEmpty() ? 0 : m_yLoc);
    // The same item is passed again so that the pane is told about the changed size.
    m_pane->setContent(m_content);
}

void ResultSummary::reSizeSumry()
{
    const qreal w = Stage::DStageWidth;
    const qreal h = Stage::DStageHeight;
    QPainterPath header;
    header.addRoundedRect(QRectF(0, 0, w - HEADER_MARGIN, HEADER_HEIGHT), HEADER_ELLIPSE / 2,
                          HEADER_ELLIPSE / 2);
    m_header->setPath(header);
    m_header->setBrush(QColor(HEADER_COLOR));
    m_header->setPen(QPen(QColor(HEADER_COLOR), 1));
    // Anchored from the header's bottom edge: a score 20 high gets y = 80 - 10 - 20 = 50.
    m_score->setY(HEADER_HEIGHT - SCORE_LIFT - m_score->height());

    m_returnBody->setX(w - RETURN_FROM_RIGHT - m_returnBody->width());
    // The row is built from right to left, each button starting from the x of the one before, so
    // the return button has to be placed first.
    Asset* takeNew = m_quizButtons ? m_takeNewQuiz : m_takeNewLab;
    Asset* again = m_quizButtons ? m_takeQuizAgain : m_takeLabAgain;
    takeNew->setX(m_returnBody->x() - BUTTON_GAP - takeNew->width());
    again->setX(takeNew->x() - BUTTON_GAP - again->width());

    m_pane->setPos(HEADER_X, HEADER_HEIGHT - PANE_OVERLAP);
    // Blocks are laid out for the stage width before they are stacked, because stacking reads
    // their heights.
    for (ReportBlock* block : std::as_const(m_blocks))
        block->layout(w);
    layoutReports();
    refreshExtent();
    m_pane->setHeight(h - HEADER_HEIGHT - PANE_BOTTOM_MARGIN);
}

void ResultSummary::removeReports()
{
    // The tooltip goes first: once its block is deleted, no tooltipGone would come to hide it.
    hideTooltip();
    qDeleteAll(m_blocks);
    m_blocks.clear();
    m_yLoc = 0;
    refreshExtent();
    m_pane->scrollTo(0);
}

void ResultSummary::resetSumry()
{
    removeReports();
    // Lets go of the captured images only; the counts, answers and notes stay until the next
    // setResults.
    m_results.reports.clear();
    m_curShown = false;
    hide();
}

void ResultSummary::showTooltip(QPointF scenePos, const QString& text)
{
    m_tipText->setMarkup(text);
    // The box is sized after the text is set, since it takes its measurements from the field.
    m_tip->setRect(0, 0, m_tipText->width() + TIP_PAD_WIDTH, m_tipText->height() + TIP_PAD_HEIGHT);
    m_tip->setPos(mapFromScene(scenePos) + QPointF(0, TOOLTIP_DROP));
    m_tip->show();
}

void ResultSummary::hideTooltip()
{
    m_tip->hide();
}

// Serves the quiz and the lab button alike. The page is hidden and its flag cleared before the
// call back, so the activity already finds it closed; with no activity set, the page just closes.
void ResultSummary::takeAgain()
{
    hide();
    m_curShown = false;
    if (m_returnObject)
        m_returnObject->backFromSummary(false);
}

void ResultSummary::takeNew()
{
    hide();
    if (m_returnObject)
        m_returnObject->backFromSummary(true);
    m_curShown = false;
}
