#pragma once

#include "assess/AssessedActivity.h"
#include "assess/QuestionRecords.h"
#include "assess/ResultSummary.h"
#include "core/AlertOwner.h"
#include "core/Common.h"
#include "core/EntryContext.h"
#include "core/LinkRecord.h"
#include "util/ImageBuffers.h"

#include <QDomDocument>
#include <QImage>
#include <QPointer>
#include <QTransform>
#include <memory>

class Alert;
class Asset;
class Image;
class LoadingAnimation;
class QGraphicsRectItem;
class QKeyEvent;
class TextField;

// What the Quiz and the Lab Practical share: the question column, the toolbar with Back, the
// counter, Next, the zoom buttons and the highlight toggle, the frame around toolbar and image,
// a fresh image view per question loading behind the one on screen, the screen capture, the
// activity's one alert on the shell, and the keyboard while the view is in front.
class AssessmentView : public Common, public AlertOwner, public AssessedActivity
{
    Q_OBJECT

public:
    static constexpr qreal content_width = 233;
    static constexpr qreal capture_scale = 0.85;
    // The capture starts this far down the tab host, below its tab strip.
    static constexpr qreal CAPTURE_LIFT = 60;
    static constexpr qreal CAPTURE_TRIM_WIDTH = 10;
    static constexpr qreal CAPTURE_TRIM_HEIGHT = 67;
    // How far an image view's drawing reaches past its area: its border.
    static constexpr qreal IMAGE_OVERHANG = 2;
    static constexpr qreal COLUMN_X = 15 + TEXT_LEFT_OFFSET;
    static constexpr qreal QUESTION_Y = 10;
    static constexpr qreal BUTTON_Y = 8;
    static constexpr qreal COUNTER_Y = 20;
    static constexpr qreal GAP = 10;
    static constexpr qreal LOADING_LIFT = 10;
    static constexpr qreal BORDER_MARGIN_PERCENT = 4.56769;
    static constexpr quint32 BORDER_COLOR = 0x41BFBF;
    static constexpr int IMAGE_MODE = 2;
    static inline const QString DESC_SHEET = QStringLiteral("descText");
    static inline const QString DISPLAY_SHEET = QStringLiteral("displayText");
    static inline const QString BLANK_MARKER = QStringLiteral("<blank/>");
    static inline const QString BLANK_GAP = QStringLiteral("____");
    static inline const QString ALERT_TITLE = QStringLiteral("ALERT");
    static inline const QString COMPLETE_TEXT = QStringLiteral(
        "You have completed this activity<br><br>To see a summary of your answers with feedback, "
        "click the \"SUBMIT\" button.<br><br>To continue working on this activity, click the "
        "\"CONTINUE\" button.");
    static inline const QString NO_QUESTIONS =
        QStringLiteral("<p>There are no questions for this activity.</p>");
    static inline const QString VIEW_NAME = QStringLiteral("qz_img_mc");

    ~AssessmentView() override;

    // What the entry opened next means; its image views read it, and alerts cover its shell.
    void setEntryContext(const EntryContext& context) { m_context = context; }
    const EntryContext& entryContext() const { return m_context; }
    // The tab host's summary of this activity; it may replace it by a fresh one.
    void setSummary(ResultSummary* summary);
    ResultSummary* summary() const;

    // The row's question as one paragraph, every gap marker written as four underscores.
    static QString questionMarkup(const QDomElement& row);
    // A choice or an accepted answer as the markup it holds.
    static QString choiceMarkup(const QDomElement& choice);

    const LinkRecord& params() const { return m_params; }
    const QDomDocument& xml() const { return m_xml; }
    const QuestionRecords& records() const { return m_records; }
    int curQn() const { return m_curQn; }
    int numQns() const { return m_numQns; }
    // Back and Next respond: the image of the shown question is up or has failed.
    bool buttonsArmed() const { return m_armed; }
    bool alertUp() const { return m_alertUp; }
    bool highlightOn() const;
    Alert* alert() const { return m_alert.get(); }
    Image* currentView() const;
    Image* oldView() const;
    LoadingAnimation* loadingBar() const { return m_loading; }
    TextField* counter() const { return m_counter; }
    TextField* questionField() const { return m_question; }
    Asset* backButton() const { return m_backBtn; }
    Asset* nextButton() const { return m_nextBtn; }
    Asset* zoomInButton() const { return m_zoomIn; }
    Asset* zoomOutButton() const { return m_zoomOut; }
    Asset* highlightOnButton() const { return m_highlightOn; }
    Asset* highlightOffButton() const { return m_highlightOff; }
    QGraphicsRectItem* frame() const { return m_border; }

protected:
    explicit AssessmentView(QGraphicsItem* parent);

    // The tab host's call to start on an entry's file.
    void takeFile(const LinkRecord& params, const QDomDocument& xml);
    // Draws the questions from the file's rows that can be asked.
    void drawQuestions();
    virtual bool canAsk(const QDomElement& row) const { return !row.isNull(); }
    bool hasQuestions() const { return !m_records.randomQsDB.isEmpty(); }
    // The text of the question shown, the counter and the image, Back and Next disarmed.
    void showQuestionFrame();
    // An activity without questions: a line in place of a question, nothing to step through.
    void showNoQuestions();
    void resetFrame();
    void resizeFrame();
    void storeCapture();
    QImage screenCapture() const;
    // What the summary shows of this run of activity, but the answers, which each activity
    // shows its own way.
    ResultSummary::Results summaryResults(const QString& activity) const;
    // The summary filled with results, with the quiz's buttons or the lab practical's, returning
    // to this view when it closes.
    void showSummary(const ResultSummary::Results& results, bool quizButtons);

    void openAlert(const QString& title, const QString& text, bool okPopup);
    void removeAlert();
    // Any dialog over this view: this activity's or the tab host's.
    bool covered() const;

    // Keys for this view while it is in front and uncovered; true when taken.
    virtual bool keyPressed(QKeyEvent* event) = 0;
    virtual void backPressed() = 0;
    virtual void nextPressed() = 0;
    // Where the question column's own content starts: below the question text.
    qreal questionBottom() const;

    bool eventFilter(QObject* watched, QEvent* event) override;
    QVariant itemChange(GraphicsItemChange change, const QVariant& value) override;

    QuestionRecords m_records;
    EntryContext m_context;
    const std::shared_ptr<ImageBuffers> m_pictureBuffers = std::make_shared<ImageBuffers>();
    LinkRecord m_params;
    QDomDocument m_xml;
    QString m_mod;
    QString m_sys;
    QString m_reg;
    int m_curQn = 0;
    int m_numQns = -1;
    bool m_alertUp = false;
    std::unique_ptr<Alert> m_alert;
    TextField* m_question = nullptr;
    Asset* m_toolbar = nullptr;

private:
    void defineSheets();
    void buildToolbar();
    Asset* button(const QString& artwork, const QString& name, qreal x, qreal y);
    void drawBorder();
    void writeCounter();
    void placeNext();
    void setHighlight(bool on);
    void replaceImage();
    Image* newView();
    void onEnableButtons(Image* sender);
    void discard(Image* view);
    void showLoadingBar();
    void coverLoadingView();
    QGraphicsItem* alertHost() const;
    QGraphicsItem* captureSource() const;
    QSize captureSize() const;
    QRectF captureSourceRect() const;
    void prerender();
    QImage questionCapture() const;
    void listenForKeys();

    // What decides how the image area looks in a capture.
    struct ImageState
    {
        QPointer<Image> view;
        QRectF artwork;
        qreal opacity = 0;
        bool highlight = false;
        QRectF source;
        bool operator==(const ImageState& other) const;
    };
    struct Prerendered
    {
        ImageState state;
        QImage image;
    };
    ImageState imageState() const;

    bool m_armed = false;
    Prerendered m_prerendered;
    QPointer<ResultSummary> m_summary;
    QPointer<Image> m_current;
    QPointer<Image> m_old;
    Asset* m_backBtn = nullptr;
    TextField* m_counter = nullptr;
    Asset* m_nextBtn = nullptr;
    Asset* m_zoomIn = nullptr;
    Asset* m_zoomOut = nullptr;
    Asset* m_highlightOn = nullptr;
    Asset* m_highlightOff = nullptr;
    QGraphicsRectItem* m_border = nullptr;
    LoadingAnimation* m_loading = nullptr;
    QPointer<QObject> m_keySource;
};
