/*
 * Runs a quiz on questions drawn at random, from reading the XML through grading to handing the
 * results to the summary. reloadAn() draws the rows into m_records, and showQuestion() displays
 * the one at m_curQn, with createMC() rebuilding its choices. An entry in m_ansrdFalg marks a
 * question as graded, so a return to it shows the choices locked, with the feedback. Back and Next
 * do nothing until enableButtons() arms them for the current question, and that call also takes
 * the question's picture for the summary.
 */
#include "Animations.h"

#include "assess/AssessmentView.h"
#include "assess/RadioButton.h"
#include "assess/ResultSummary.h"
#include "assets/Asset.h"
#include "assets/AssetFactory.h"
#include "core/Alert.h"
#include "core/Stage.h"
#include "core/VideoPlayer.h"
#include "util/Random.h"
#include "util/TextField.h"
#include "util/Xml.h"

#include <QGraphicsRectItem>
#include <QGraphicsScene>
#include <QPainter>
#include <QPen>
#include <cmath>

namespace {

const QString CORRECT_CHOICE = QStringLiteral("c");
const QString WRONG_CHOICE = QStringLiteral("ic");

} // namespace

Animations::Animations(QGraphicsItem* parent)
    : Common(parent)
    , m_alert(std::make_unique<Alert>())
{
    setObjectName(QStringLiteral("animations_mc"));
    defineSheets();
    m_alert->setObjectName(QStringLiteral("alert_mc"));
    m_alert->setRetCallObj(this);
    m_question = TM().newMultiLineTF(this, QStringLiteral("question_tf"), 0, COLUMN_X, QUESTION_Y,
                                     content_width, 20, DISPLAY_SHEET);
    m_check = AssetFactory::createButton(QStringLiteral("CheckAnswer"),
                                         QStringLiteral("CheckAnswer"), this);
    m_check->setX(COLUMN_X);
    m_check->hide();
    connect(m_check, &Asset::pressed, this, &Animations::checkAnswer);
    m_feedback = new QGraphicsRectItem(this);
    m_feedback->setPen(Qt::NoPen);
    m_feedback->setBrush(QColor(FEEDBACK_FILL));
    m_feedback->setX(COLUMN_X);
    m_feedbackText = TM().newMultiLineTF(m_feedback, QStringLiteral("feedback_tf"), 0, 5, 5,
                                         content_width - 20, 20, DISPLAY_SHEET);
    m_feedback->hide();
    m_backBtn =
        AssetFactory::createButton(QStringLiteral("backBtn"), QStringLiteral("back_btn"), this);
    m_counter = TM().newSingleLineTF(this, QStringLiteral("count_tf"), 0, 0, 0, DISPLAY_SHEET);
    m_nextBtn =
        AssetFactory::createButton(QStringLiteral("nextBtn"), QStringLiteral("next_btn"), this);
    connect(m_backBtn, &Asset::pressed, this, &Animations::back);
    connect(m_nextBtn, &Asset::pressed, this, &Animations::next);
    // Last, because it places the two buttons and the counter created above; m_player and
    // m_summary are still null and are skipped.
    resizeAnim();
}

Animations::~Animations()
{
    removeAlert();
}

void Animations::defineSheets()
{
    const QString verdana = QStringLiteral("Verdana");
    TM().newStyle(DISPLAY_SHEET, QStringLiteral("p"),
                  {.fontFamily = verdana, .fontSize = 16, .color = QColor(Qt::black)});
    TM().newStyle(DISPLAY_SHEET, QStringLiteral("b"), {.bold = true});
    TM().newStyle(DISPLAY_SHEET, QStringLiteral("u"), {.underline = true});
    TM().newStyle(DISPLAY_SHEET, QStringLiteral("crt"), {.color = QColor(0x009900), .bold = true});
    TM().newStyle(DISPLAY_SHEET, QStringLiteral("incrt"),
                  {.color = QColor(0xCC0000), .bold = true});
}

// The player must not be null. Once the view is a child of this item, its x counts from the quiz's
// left edge, which puts it beside the question column.
void Animations::setPlayer(VideoPlayer* player)
{
    m_player = player;
    QGraphicsObject* view = player->playerView();
    view->setParentItem(this);
    view->setX(PLAYER_X);
    player->setReturnObject(this);
    player->resizeVideo();
}

QString Animations::wrongFeedback(const QString& answer)
{
    return QStringLiteral(
               "<p><incrt>Incorrect</incrt></p><p>The correct answer is:</p><p><crt>%1</crt></p>")
        .arg(answer);
}

QGraphicsItem* Animations::feedbackBox() const
{
    return m_feedback;
}

// --- Calls of the tab host ---

void Animations::reloadAn(const LinkRecord& params, const QDomDocument& anXML)
{
    // The reset comes first, since it would wipe the XML, the records and m_takingQuiz that are
    // set below.
    resetAn();
    m_paramsVar = params;
    m_xml = anXML;
    const QDomElement root = anXML.documentElement();
    m_mod = root.attribute(QStringLiteral("mod"));
    m_sys = root.attribute(QStringLiteral("sys"));
    m_reg = root.attribute(QStringLiteral("r"));
    m_takingQuiz = true;
    drawQuestions();
    m_curQn = 0;
    m_numCorrect = 0;
    resizeAnim();
    showQuestion();
}

void Animations::drawQuestions()
{
    const QList<QDomElement> rows =
        Xml::childElements(m_xml.documentElement(), QStringLiteral("q"));
    // A file with fewer rows than the quiz asks gives every row it has.
    const int wanted = std::min<int>(QUESTIONS, int(rows.size()));
    // Random indexes are drawn until enough different ones are found, and their order becomes the
    // order of the quiz. Twelve rows give ten of them; four rows give all four, shuffled; no rows
    // skip the loop.
    QList<int> taken;
    while (taken.size() < wanted) {
        const int r = int(std::floor(Random::uniform() * double(rows.size())));
        if (!taken.contains(r))
            taken.append(r);
    }
    QList<QDomElement> drawn;
    for (const int r : std::as_const(taken))
        drawn.append(rows.at(r));
    m_records.start(drawn);
    m_ansrdFalg = QStringList(drawn.size(), QString());
    // The index of the last question, not a count: ten questions give 9, none gives -1.
    m_numQns = int(drawn.size()) - 1;
}

void Animations::resizeAnim()
{
    // Subtracting this item's own y turns a stage height into its coordinates: a stage 700 high
    // and an item at y 100 give 700 - 100 - 150 = 450.
    const qreal y = Stage::DStageHeight - this->y() - BUTTONS_ABOVE_BOTTOM;
    m_backBtn->setPos(COLUMN_X, y);
    // Each control is placed from the width of the one before it, so a counter that grows from 9
    // to 10 pushes Next to the right. The counter is centred on the height of Back.
    m_counter->setPos(m_backBtn->x() + m_backBtn->width() + BUTTON_GAP,
                      y + (m_backBtn->height() - m_counter->height()) / 2);
    m_nextBtn->setPos(m_counter->x() + m_counter->width() + BUTTON_GAP, y);
    if (m_player)
        m_player->resizeVideo();
    if (m_summary)
        m_summary->reSizeSumry();
    if (m_alertUp)
        m_alert->resizeArt();
}

// Empties the quiz but keeps m_mod, m_sys and m_reg, which the next reloadAn() overwrites.
void Animations::resetAn()
{
    clearChoices();
    m_xml = {};
    m_paramsVar = {};
    m_records.clear();
    m_ansrdFalg.clear();
    m_numQns = -1;
    m_curQn = 0;
    m_numCorrect = 0;
    if (m_summary) {
        m_summary->resetSumry();
        m_summary->hide();
    }
    m_feedback->hide();
    m_usrClikIdx = -1;
    m_takingQuiz = false;
    m_armed = false;
    removeAlert();
}

void Animations::backFromSummary(bool repeat)
{
    m_curQn = 0;
    m_numCorrect = 0;
    m_takingQuiz = true;
    show();
    if (m_summary)
        m_summary->resetSumry();
    // A repeat draws a new set from the XML still held; otherwise the same questions come back in
    // the same order, without answers or grades.
    if (repeat) {
        drawQuestions();
    } else {
        m_records.clearAnswers();
        // Each text is emptied in place so that the list keeps its length; createMC() fills an
        // entry again only when it is empty.
        for (QString& correct : m_records.correctAnswers)
            correct.clear();
        m_ansrdFalg = QStringList(m_records.count(), QString());
    }
    m_feedback->hide();
    showQuestion();
}

// --- Showing a question ---

void Animations::showQuestion()
{
    m_usrClikIdx = -1;
    m_feedback->hide();
    // Disarmed before loadURL() below, so that an enableButtons() call made during the loading is
    // not undone.
    m_armed = false;
    // Without questions there is no row to read at m_curQn, so a message is shown and no video is
    // loaded.
    if (m_records.count() == 0) {
        clearChoices();
        m_question->setMarkup(NO_QUESTIONS);
        m_counter->setMarkup(QString());
        return;
    }
    const QDomElement row = m_records.randomQsDB.at(m_curQn);
    const QDomElement text = Xml::childElements(row, QStringLiteral("txt")).value(0);
    m_question->setMarkup(QStringLiteral("<p>%1</p>").arg(Xml::firstText(text)));
    m_counter->setMarkup(
        QStringLiteral("<p>%1   of   %2</p>").arg(m_curQn + 1).arg(m_records.count()));
    // The new counter text may have another width, which moves Next.
    resizeAnim();
    createMC();
    if (m_player)
        m_player->loadURL(row.attribute(QStringLiteral("an")));
}

void Animations::clearChoices()
{
    // Deleting the items does not empty the lists, so each list is cleared at once to leave no
    // dangling pointers.
    qDeleteAll(m_radios);
    m_radios.clear();
    qDeleteAll(m_choiceTexts);
    m_choiceTexts.clear();
    m_choiceMarkups.clear();
    m_check->hide();
    m_correctIndx = -1;
}

void Animations::createMC()
{
    clearChoices();
    const QDomElement row = m_records.randomQsDB.at(m_curQn);
    const QList<QDomElement> choices =
        Xml::childElements(Xml::childElements(row, QStringLiteral("mc")).value(0));
    qreal y = m_question->y() + m_question->height() + FIRST_CHOICE_GAP;
    for (int i = 0; i < choices.size(); ++i) {
        const QDomElement& choice = choices.at(i);
        // Other elements are skipped, so index counts the choices shown and not the child
        // elements: if the second of three children is skipped, the third has i = 2 but index 1.
        if (choice.tagName() != CORRECT_CHOICE && choice.tagName() != WRONG_CHOICE)
            continue;
        const int index = int(m_radios.size());
        auto* radio = new RadioButton(this);
        radio->setObjectName(QStringLiteral("choice%1_rb").arg(index));
        radio->setPos(COLUMN_X, y);
        connect(radio, &RadioButton::pressed, this, [this, index] { choose(index); });
        TextField* text = TM().newMultiLineTF(this, QStringLiteral("choice%1_tf").arg(index), 0,
                                              COLUMN_X + CHOICE_TEXT_X, y,
                                              content_width - CHOICE_TEXT_X, 20, DISPLAY_SHEET);
        const QString markup = AssessmentView::choiceMarkup(choice);
        text->setMarkup(QStringLiteral("<p>%1</p>").arg(markup));
        m_choiceMarkups.append(markup);
        if (choice.tagName() == CORRECT_CHOICE) {
            m_correctIndx = index;
            if (m_records.correctAnswers.value(m_curQn).isEmpty())
                m_records.correctAnswers[m_curQn] = AssessmentView::choiceMarkup(choice);
        }
        m_radios.append(radio);
        m_choiceTexts.append(text);
        y = text->y() + text->height() + CHOICE_GAP;
    }
    // The loop leaves y one CHOICE_GAP below the last text, which is taken back here: a text
    // ending at 200 leaves 207, and the button goes to 207 - 7 + 20 = 220.
    m_check->setY(y - CHOICE_GAP + CHECK_GAP);
    m_check->show();
    if (!graded()) {
        setCheckEnabled(true);
        return;
    }
    // Locking needs the finished radio list, and the feedback box is placed from the button's y,
    // so both wait until the choices are built.
    lockChoices();
    giveFeedBack(m_ansrdFalg.at(m_curQn) == GRADED_RIGHT);
}

bool Animations::graded() const
{
    // value() gives an empty string for an index outside the list, so an empty quiz counts as not
    // graded.
    return !m_ansrdFalg.value(m_curQn).isEmpty();
}

void Animations::setCheckEnabled(bool enabled)
{
    m_check->setEnabled(enabled);
    m_check->setOpacity(enabled ? 1 : CHECK_DISABLED_OPACITY);
}

void Animations::lockChoices()
{
    setCheckEnabled(false);
    RadioButton::setAllActive(m_radios, false);
}

// --- Choosing and grading ---

void Animations::choose(int index)
{
    // Choosing only notes the index and can be repeated until the question is graded; after that
    // the choice is fixed.
    if (m_records.count() == 0 || graded() || index < 0 || index >= m_radios.size())
        return;
    m_usrClikIdx = index;
    RadioButton::checkOnly(m_radios, index);
}

// Grades a question once: each path writes to m_ansrdFalg, which makes graded() true and turns
// later calls away.
void Animations::checkAnswer()
{
    if (m_records.count() == 0 || graded())
        return;
    lockChoices();
    // Checking without a choice counts as wrong and leaves usrAnswers as it was.
    if (m_usrClikIdx < 0) {
        m_ansrdFalg[m_curQn] = GRADED_WRONG;
        giveFeedBack(false);
        return;
    }
    // The chosen index is at least 0 here, so it cannot equal the -1 that m_correctIndx holds when
    // no choice is marked correct.
    const bool right = m_usrClikIdx == m_correctIndx;
    m_ansrdFalg[m_curQn] = right ? GRADED_RIGHT : GRADED_WRONG;
    if (right) {
        m_records.usrAnswers[m_curQn] = QuestionRecords::CORRECT;
        m_records.numCorrectAns[m_curQn] = 1;
        ++m_numCorrect;
    } else {
        m_records.usrAnswers[m_curQn] = m_choiceMarkups.at(m_usrClikIdx);
    }
    giveFeedBack(right);
}

void Animations::giveFeedBack(bool correct)
{
    m_feedbackText->setMarkup(correct ? CORRECT_FEEDBACK
                                      : wrongFeedback(m_records.correctAnswers.at(m_curQn)));
    // Measured after the markup is set, because the height follows the text: a text 60 high gives
    // a box of 70 when right and 75 when wrong.
    m_feedback->setRect(0, 0, content_width - 10, m_feedbackText->height() + (correct ? 10 : 15));
    m_feedback->setY(m_check->y() + FEEDBACK_GAP);
    m_feedback->show();
}

// --- Back and Next ---

void Animations::next()
{
    if (!m_armed || m_alertUp || m_records.count() == 0)
        return;
    // m_numQns is the last index, so with ten questions Next opens the alert at index 9. Ungraded
    // questions do not hold it back.
    if (m_curQn == m_numQns) {
        openAlert(COMPLETE_TITLE, COMPLETE_TEXT);
        return;
    }
    ++m_curQn;
    showQuestion();
}

void Animations::back()
{
    if (!m_armed || m_alertUp || m_records.count() == 0 || m_curQn == 0)
        return;
    --m_curQn;
    showQuestion();
}

// May run several times for one question; each run replaces that question's picture with a newer
// one.
void Animations::enableButtons()
{
    m_armed = true;
    if (m_takingQuiz)
        screenCapture();
}

void Animations::screenCapture()
{
    if (m_records.count() == 0 || !scene())
        return;
    const qreal w = Stage::DStageWidth;
    const qreal h = Stage::DStageHeight;
    // Rounded up to whole pixels: a stage 1000 wide gives (1000 - 10) * 0.85 = 841.5, so 842.
    const QSize size(int(std::ceil((w - CAPTURE_TRIM_WIDTH) * capture_scale)),
                     int(std::ceil((h - y() - CAPTURE_TRIM_HEIGHT) * capture_scale)));
    if (size.isEmpty())
        return;
    QImage capture(size, QImage::Format_ARGB32_Premultiplied);
    capture.fill(Qt::white);
    QPainter painter(&capture);
    // The source is worked out from the rounded size, so it has the same proportions as the image
    // and fills it: 842 / 0.85 is about 990.6 scene units.
    const QRectF source(mapToScene(QPointF(0, 0)), QSizeF(size) / capture_scale);
    scene()->render(&painter, QRectF(QPointF(), QSizeF(size)), source);
    // The painter has to let go of the image before it is copied into the list.
    painter.end();
    QList<QImage>& shots = m_records.screenShotArray;
    // Null images fill the gaps so that a picture's index is its question's index: an empty list
    // at m_curQn 2 grows to three entries, and the last is then replaced.
    while (shots.size() <= m_curQn)
        shots.append(QImage());
    shots[m_curQn] = capture;
}

// --- The completion alert and the summary ---

void Animations::openAlert(const QString& title, const QString& text)
{
    m_alert->setData(title, text, false, false);
    m_alert->showOn(m_context.hostFor(this));
    m_alertUp = true;
}

void Animations::removeAlert()
{
    // Also runs when no alert is open, from resetAn() and the destructor.
    m_alertUp = false;
    m_alert->takeDown();
}

// With false the quiz carries on at the question it was showing; with true it is hidden until
// backFromSummary() shows it again.
void Animations::closeAlertBox(bool showSumry)
{
    removeAlert();
    if (!showSumry)
        return;
    hide();
    fillSummary();
}

void Animations::fillSummary()
{
    if (!m_summary)
        return;
    ResultSummary::Results results;
    results.modS = m_mod;
    results.sysS = m_sys;
    results.regS = m_reg;
    results.actS = QStringLiteral("Quiz");
    results.numCorrect = m_numCorrect;
    // Turns the last index back into a count: 9 gives 10, and the -1 of an empty quiz gives 0.
    results.totalQs = m_numQns + 1;
    results.reports = m_records.screenShotArray;
    results.correctAnswers = m_records.correctAnswers;
    results.usrAnswers = m_records.usrAnswers;
    m_summary->setResults(results);
    m_summary->setReturnObject(this);
    // Comes after the results and the return object are in place.
    m_summary->reloadSumry(true);
}
