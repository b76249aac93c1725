/*
 * Runs a multiple-choice round one question at a time. reloadQz takes a file, draws rows and
 * starts; startQuestions shuffles the choices once, and showQuestion rebuilds the controls for
 * m_curQn from the stored lists. m_usrClickArray, m_ansrdFlag and m_records share the question
 * index, so leaving a question and returning restores its selection or graded result. Choosing
 * stores a provisional answer, Check Answer makes it final, and Back and Next need a selection
 * first. After the last question an alert leads to the summary or back to the first question.
 */
#include "Quiz.h"

#include "assess/QuestionDraw.h"
#include "assess/RadioButton.h"
#include "assess/ResultSummary.h"
#include "assets/Asset.h"
#include "assets/AssetFactory.h"
#include "core/Alert.h"
#include "core/Stage.h"
#include "util/FileLoader.h"
#include "util/TextField.h"
#include "util/Xml.h"

#include <QBuffer>
#include <QGraphicsPixmapItem>
#include <QGraphicsRectItem>
#include <QImageReader>
#include <QKeyEvent>
#include <QPen>
#include <QPixmap>

namespace {

const QString CORRECT_CHOICE = QStringLiteral("c");

} // namespace

Quiz::Quiz(QGraphicsItem* parent)
    : AssessmentView(parent)
    , m_checkMarkLoader(std::make_unique<FileLoader>())
{
    setObjectName(QStringLiteral("quiz_mc"));
    m_check = AssetFactory::create(QStringLiteral("CheckAnswer"), this);
    m_check->setObjectName(QStringLiteral("CheckAnswer"));
    m_check->setInteractive(true);
    m_check->setX(COLUMN_X);
    m_check->hide();
    connect(m_check, &Asset::pressed, this, &Quiz::checkAnswer);
    buildFeedback();
}

// Defined here because the header only declares FileLoader, and the unique_ptr needs the complete
// type to delete it.
Quiz::~Quiz() = default;

void Quiz::buildFeedback()
{
    m_feedback = new QGraphicsRectItem(this);
    m_feedback->setPen(QPen(QColor(FEEDBACK_LINE), 2));
    m_feedback->setBrush(QColor(FEEDBACK_FILL));
    m_feedback->setX(COLUMN_X);
    m_feedbackText =
        TM().newMultiLineTF(m_feedback, QStringLiteral("feedback_tf"), 0, FEEDBACK_TEXT_X,
                            FEEDBACK_TEXT_Y, content_width - 50, 20, DISPLAY_SHEET);
    m_checkMark = new QGraphicsPixmapItem(m_feedback);
    m_checkMark->setPos(CHECK_MARK_POS, CHECK_MARK_POS + FEEDBACK_TEXT_Y / 2);
    m_checkMark->hide();
    m_feedback->hide();
    // Without the picture the correct feedback shows without it.
    connect(m_checkMarkLoader.get(), &FileLoader::loaded, this, [this](const QByteArray& bytes) {
        QBuffer buffer;
        buffer.setData(bytes);
        QImageReader reader(&buffer);
        // The size is asked for before the pixels are decoded: a picture of 150 x 150 is read, one
        // of 151 x 20 is dropped.
        const QSize size = reader.size();
        if (!size.isValid() || size.width() > CHECK_MARK_MAX_SIDE ||
            size.height() > CHECK_MARK_MAX_SIDE)
            return;
        const QImage mark = reader.read();
        if (!mark.isNull())
            m_checkMark->setPixmap(QPixmap::fromImage(mark));
    });
    m_checkMarkLoader->load(Stage::contentRoot() + CHECK_MARK_FILE, CHECK_MARK_MAX_BYTES);
}

QGraphicsItem* Quiz::feedbackBox() const
{
    return m_feedback;
}

QString Quiz::wrongFeedback(const QString& answer)
{
    return QStringLiteral(
               "<p><incrt>Incorrect</incrt></p><p>The correct answer is:</p><p><crt>%1</crt></p>")
        .arg(answer);
}

// --- Calls of the tab host ---

void Quiz::reloadQz(const LinkRecord& params, const QDomDocument& qzXML)
{
    clearChoices();
    hideFeedback();
    resetFrame();
    takeFile(params, qzXML);
    drawQuestions();
    startQuestions();
}

void Quiz::startQuestions()
{
    shuffleAnswersAll();
    m_curQn = 0;
    if (!hasQuestions()) {
        clearChoices();
        hideFeedback();
        showNoQuestions();
        return;
    }
    showQuestion();
}

bool Quiz::canAsk(const QDomElement& row) const
{
    return !row.firstChildElement(QStringLiteral("mc")).firstChildElement().isNull();
}

void Quiz::shuffleAnswersAll()
{
    const qsizetype n = m_records.randomQsDB.size();
    m_arrayQzQns.clear();
    // Fresh empty entries per question: an empty click means nothing chosen, an empty flag means
    // not graded.
    m_usrClickArray = QStringList(n);
    m_ansrdFlag = QStringList(n);
    for (qsizetype k = 0; k < n; ++k) {
        const QList<QDomElement> choices =
            Xml::childElements(m_records.randomQsDB.at(k).firstChildElement(QStringLiteral("mc")));
        for (const QDomElement& choice : choices) {
            if (choice.tagName() == CORRECT_CHOICE)
                m_records.correctAnswers[k] = choiceMarkup(choice);
        }
        // The order stays fixed until the next shuffle, which lets m_usrClickArray keep plain
        // positions.
        m_arrayQzQns.append(QuestionDraw::shuffle(choices));
    }
}

void Quiz::resizeQz()
{
    resizeFrame();
}

void Quiz::resetQz()
{
    clearChoices();
    resetFrame();
    m_records.clear();
    m_arrayQzQns.clear();
    m_usrClickArray.clear();
    m_ansrdFlag.clear();
    if (ResultSummary* s = summary()) {
        s->hide();
        s->resetSumry();
    }
    hideFeedback();
    m_usrClikIdx = -1;
    m_radioButtonClicked = false;
    m_radioButtonAlertUp = false;
    takeFile({}, {});
    showNoQuestions();
}

void Quiz::backFromSummary(bool repeat)
{
    m_curQn = 0;
    show();
    if (ResultSummary* s = summary())
        s->resetSumry();
    clearChoices();
    hideFeedback();
    if (repeat) {
        drawQuestions();
    } else {
        // The same rows return with their choices in the same shuffled order; only answers, clicks
        // and grades are emptied, again to one entry per row.
        m_records.clearAnswers();
        m_usrClickArray = QStringList(m_records.count());
        m_ansrdFlag = QStringList(m_records.count());
    }
    resetFrame();
    if (repeat) {
        startQuestions();
        return;
    }
    if (hasQuestions())
        showQuestion();
}

// --- Showing a question ---

void Quiz::showQuestion()
{
    // A stored click is put back by createMC, which also shows the feedback again for a graded
    // question.
    m_usrClikIdx = -1;
    hideFeedback();
    showQuestionFrame();
    createMC();
}

// Must not run from a radio's pressed signal, as it would delete the button still handling the
// press.
void Quiz::clearChoices()
{
    qDeleteAll(m_radios);
    m_radios.clear();
    qDeleteAll(m_choiceTexts);
    m_choiceTexts.clear();
    m_check->hide();
    m_correctIndx = -1;
}

void Quiz::createMC()
{
    clearChoices();
    m_radioButtonClicked = false;
    const QList<QDomElement>& choices = m_arrayQzQns.at(m_curQn);
    // Each row starts below the real height of the text before it. With the question ending at 300
    // and two texts 20 high, the texts start at 335 and 385, Check Answer sits at 455 and the
    // feedback at 515.
    qreal y = questionBottom() + FIRST_CHOICE_GAP;
    for (int i = 0; i < choices.size(); ++i) {
        auto* radio = new RadioButton(this);
        radio->setObjectName(QStringLiteral("choice%1_rb").arg(i));
        radio->setPos(COLUMN_X, y + RADIO_DROP);
        connect(radio, &RadioButton::pressed, this, [this, i] { choose(i); });
        TextField* text =
            TM().newMultiLineTF(this, QStringLiteral("choice%1_tf").arg(i), 0,
                                COLUMN_X + CHOICE_TEXT_X, y, content_width - 40, 20, DESC_SHEET);
        text->setMarkup(QStringLiteral("<p>%1</p>").arg(choiceMarkup(choices.at(i))));
        if (choices.at(i).tagName() == CORRECT_CHOICE)
            m_correctIndx = i;
        m_radios.append(radio);
        m_choiceTexts.append(text);
        y = text->y() + text->height() + CHOICE_GAP;
    }
    const qreal lastBottom = m_choiceTexts.isEmpty()
                                 ? questionBottom()
                                 : m_choiceTexts.last()->y() + m_choiceTexts.last()->height();
    m_check->setY(lastBottom + CHECK_GAP);
    m_check->show();

    bool stored = false;
    // An empty entry fails the conversion, which tells no choice apart from choice 0; the range
    // test guards the lookup in m_radios.
    const int storedIndex = m_usrClickArray.value(m_curQn).toInt(&stored);
    if (stored && storedIndex >= 0 && storedIndex < m_radios.size()) {
        m_radios.at(storedIndex)->setChecked(true);
        m_usrClikIdx = storedIndex;
        m_radioButtonClicked = true;
    }
    if (!graded()) {
        setCheckEnabled(true);
        return;
    }
    lockChoices();
    // Lets Back and Next leave a graded question, whose choices take no more presses.
    m_radioButtonClicked = true;
    giveFeedBack(m_ansrdFlag.at(m_curQn) == GRADED_RIGHT);
}

bool Quiz::graded() const
{
    return !m_ansrdFlag.value(m_curQn).isEmpty();
}

void Quiz::setCheckEnabled(bool enabled)
{
    m_check->setEnabled(enabled);
    m_check->setOpacity(enabled ? 1 : CHECK_DISABLED_OPACITY);
}

void Quiz::lockChoices()
{
    setCheckEnabled(false);
    RadioButton::setAllActive(m_radios, false);
}

// --- Choosing and grading ---

void Quiz::choose(int index)
{
    // A graded answer is final, and a digit key may name a choice this question does not have.
    if (!hasQuestions() || graded() || index < 0 || index >= m_radios.size())
        return;
    m_radioButtonClicked = true;
    m_usrClikIdx = index;
    m_usrClickArray[m_curQn] = QString::number(index);
    RadioButton::checkOnly(m_radios, index);
    const bool right = index == m_correctIndx;
    // Answer and score are kept before Check Answer is pressed, so a question left ungraded still
    // has its result. Changing from the right choice to a wrong one takes the 1 back to 0.
    m_records.usrAnswers[m_curQn] =
        right ? QuestionRecords::CORRECT : choiceMarkup(m_arrayQzQns.at(m_curQn).at(index));
    m_records.numCorrectAns[m_curQn] = right ? 1 : 0;
}

void Quiz::checkAnswer()
{
    if (!hasQuestions() || graded())
        return;
    if (m_usrClikIdx < 0) {
        showRadioButtonAlert();
        m_radioButtonClicked = false;
        return;
    }
    lockChoices();
    const bool right = m_usrClikIdx == m_correctIndx;
    // Setting the flag makes graded() true: choose ignores further picks, and Enter moves on
    // instead of grading.
    m_ansrdFlag[m_curQn] = right ? GRADED_RIGHT : GRADED_WRONG;
    m_records.usrAnswers[m_curQn] =
        right ? QuestionRecords::CORRECT : choiceMarkup(m_arrayQzQns.at(m_curQn).at(m_usrClikIdx));
    m_records.numCorrectAns[m_curQn] = right ? 1 : 0;
    giveFeedBack(right);
}

void Quiz::giveFeedBack(bool correct)
{
    // The box is sized from the text, so the markup is set first: a text 40 high gives a box 55
    // high.
    m_feedbackText->setMarkup(correct ? CORRECT_FEEDBACK
                                      : wrongFeedback(m_records.correctAnswers.at(m_curQn)));
    m_checkMark->setVisible(correct);
    m_feedback->setRect(0, 0, content_width - 10, m_feedbackText->height() + FEEDBACK_PAD);
    m_feedback->setY(m_check->y() + FEEDBACK_GAP);
    m_feedback->show();
}

void Quiz::hideFeedback()
{
    m_feedback->hide();
    m_checkMark->hide();
}

// --- Back and Next ---

void Quiz::next()
{
    if (!hasQuestions())
        return;
    // A selection is enough to move on; it need not have been checked.
    if (!m_radioButtonClicked) {
        showRadioButtonAlert();
        return;
    }
    m_radioButtonClicked = false;
    // The capture is stored while the question is still shown and m_curQn still points to it.
    storeCapture();
    // m_numQns serves as the index of the last question here, not as a count.
    if (m_curQn == m_numQns) {
        showQzSummary();
        return;
    }
    ++m_curQn;
    showQuestion();
}

void Quiz::back()
{
    if (!hasQuestions())
        return;
    if (!m_radioButtonClicked) {
        showRadioButtonAlert();
        return;
    }
    m_radioButtonClicked = false;
    storeCapture();
    // Wraps from the first question to the last: with m_numQns at 19, 0 goes to 19 and 5 goes to
    // 4.
    m_curQn = m_curQn == 0 ? m_numQns : m_curQn - 1;
    showQuestion();
}

// --- Alerts and the summary ---

void Quiz::showRadioButtonAlert()
{
    // closeAlertBox reads this flag to tell the two alerts apart.
    m_radioButtonAlertUp = true;
    openAlert(ALERT_TITLE, SELECTION_TEXT, true);
}

void Quiz::showQzSummary()
{
    m_radioButtonAlertUp = false;
    openAlert(COMPLETE_TITLE, COMPLETE_TEXT, false);
}

void Quiz::closeAlertBox(bool showSumry)
{
    removeAlert();
    if (m_radioButtonAlertUp) {
        m_radioButtonAlertUp = false;
        return;
    }
    if (!showSumry) {
        // Answers and grades are kept, so graded questions come back locked with their feedback.
        m_curQn = 0;
        showQuestion();
        return;
    }
    hide();
    fillSummary();
}

void Quiz::fillSummary()
{
    ResultSummary::Results results = summaryResults(QStringLiteral("Quiz"));
    results.usrAnswers = m_records.usrAnswers;
    showSummary(results, true);
}

// --- Keyboard ---

bool Quiz::keyPressed(QKeyEvent* event)
{
    if (!hasQuestions())
        return false;
    const int key = event->key();
    if (key >= Qt::Key_1 && key <= Qt::Key_9) {
        // Key 1 picks index 0 and key 9 index 8. A digit past the last choice changes nothing but
        // is still reported as handled.
        choose(key - Qt::Key_1);
        return true;
    }
    if (key != Qt::Key_Return && key != Qt::Key_Enter)
        return false;
    // The first Enter grades; a later one moves on, and only while buttonsArmed() holds.
    if (!graded())
        checkAnswer();
    else if (buttonsArmed())
        next();
    return true;
}
