/*
 * Steps through a drawn set of questions, showing each one's text, a counter and an image view,
 * and keeps a picture of the screen for each question left. A derived activity calls takeFile,
 * drawQuestions and then showQuestionFrame, or showNoQuestions when the draw is empty.
 * showQuestionFrame disarms Back and Next and loads a new view behind the old one; that view's
 * enableButtons signal drops the old view, arms the buttons and schedules a picture in advance,
 * which storeCapture reuses if nothing has changed. Key presses reach the derived class while the
 * view is visible, uncovered and not competing with a focused item elsewhere.
 */
#include "AssessmentView.h"

#include "assess/QuestionDraw.h"
#include "assess/ResultSummary.h"
#include "assets/Asset.h"
#include "assets/AssetFactory.h"
#include "assets/LoadingAnimation.h"
#include "core/Alert.h"
#include "core/Stage.h"
#include "image/Image.h"
#include "util/Clock.h"
#include "util/TextField.h"
#include "util/Xml.h"

#include <QGraphicsRectItem>
#include <QGraphicsScene>
#include <QKeyEvent>
#include <QPainter>
#include <QPen>
#include <QRegion>
#include <QTextStream>
#include <cmath>

namespace {

// The item needs a parent, since stackBefore works among siblings. childItems comes in stacking
// order, so the first other sibling is the lowest one and going before it puts the item under them
// all. An only child is left as it is.
void putBehindAll(QGraphicsItem* item)
{
    const QList<QGraphicsItem*> siblings = item->parentItem()->childItems();
    for (QGraphicsItem* sibling : siblings) {
        if (sibling != item) {
            item->stackBefore(sibling);
            return;
        }
    }
}

// The element's content as markup: character data as written (it holds the markup), elements
// such as a gap marker written out as tags.
QString innerMarkup(const QDomElement& element)
{
    QString out;
    // Character data is taken unescaped, so &lt;b&gt; in the file comes out as a real <b> tag.
    // CDATA counts as text too; comments and processing instructions are dropped.
    for (QDomNode n = element.firstChild(); !n.isNull(); n = n.nextSibling()) {
        if (n.isText()) {
            out += n.toText().data();
        } else if (n.isElement()) {
            QString tag;
            QTextStream stream(&tag);
            // An indent of -1 adds no line breaks or spaces, so an empty blank element is written
            // exactly as BLANK_MARKER and questionMarkup can find it.
            n.save(stream, -1);
            out += tag;
        }
    }
    return out;
}

} // namespace

AssessmentView::AssessmentView(QGraphicsItem* parent)
    : Common(parent)
    , m_alert(std::make_unique<Alert>())
{
    m_alert->setObjectName(QStringLiteral("alert_mc"));
    m_alert->setRetCallObj(this);
    // The sheets are defined first because the question field and the counter name them when they
    // are made.
    defineSheets();
    m_question = TM().newMultiLineTF(this, QStringLiteral("question_tf"), 0, COLUMN_X, QUESTION_Y,
                                     content_width - 15, 20, DESC_SHEET);
    m_current = newView();
    buildToolbar();
    m_border = new QGraphicsRectItem(this);
    m_loading = new LoadingAnimation(this);
    m_loading->setZValue(1);
    m_loading->hide();
    // Needs the counter and buttons from buildToolbar. No records exist yet, so it writes the
    // question marks.
    writeCounter();
    drawBorder();
    // Made inside a parent that is on the stage already: no scene change will be reported.
    listenForKeys();
}

// The key filter needs no removal here: Qt drops an event filter when the filtering object is
// destroyed.
AssessmentView::~AssessmentView()
{
    // The alert may be up on the shell; it is ours, not the shell's.
    removeAlert();
}

// Held in a QPointer, not owned: if the summary is deleted elsewhere, summary() returns null and
// its callers skip their work.
void AssessmentView::setSummary(ResultSummary* summary)
{
    m_summary = summary;
}

ResultSummary* AssessmentView::summary() const
{
    return m_summary;
}

// Copies the records as they stand, so an activity has to finish grading before it calls this.
ResultSummary::Results AssessmentView::summaryResults(const QString& activity) const
{
    ResultSummary::Results results;
    results.modS = m_mod;
    results.sysS = m_sys;
    results.regS = m_reg;
    results.actS = activity;
    results.numCorrect = m_records.numCorrect();
    // m_numQns is the index of the last question, not a count: ten questions give 9 here and a
    // total of 10.
    results.totalQs = m_numQns + 1;
    results.reports = m_records.screenShotArray;
    results.correctAnswers = m_records.correctAnswers;
    return results;
}

// Results and return object are set before reloadSumry is called. Without a summary nothing
// happens, and no error is reported.
void AssessmentView::showSummary(const ResultSummary::Results& results, bool quizButtons)
{
    ResultSummary* s = summary();
    if (!s)
        return;
    s->setResults(results);
    s->setReturnObject(this);
    s->reloadSumry(quizButtons);
}

Image* AssessmentView::currentView() const
{
    return m_current;
}

Image* AssessmentView::oldView() const
{
    return m_old;
}

// isVisibleTo asks for the toggle's state within this view, so the answer stays right while the
// view itself is hidden; isVisible would then be false.
bool AssessmentView::highlightOn() const
{
    return m_highlightOn->isVisibleTo(this);
}

// The text "The <blank/> bone" becomes "<p>The ____ bone</p>". A row without a txt element gives
// an empty paragraph.
QString AssessmentView::questionMarkup(const QDomElement& row)
{
    QString text = innerMarkup(row.firstChildElement(QStringLiteral("txt")));
    text.replace(BLANK_MARKER, BLANK_GAP);
    return QStringLiteral("<p>%1</p>").arg(text);
}

QString AssessmentView::choiceMarkup(const QDomElement& choice)
{
    return innerMarkup(choice);
}

void AssessmentView::defineSheets()
{
    const TextStyle white{
        .fontFamily = QStringLiteral("Myriad Pro"), .fontSize = 16, .color = QColor(color10)};
    TM().newStyle(DESC_SHEET, QStringLiteral("p"), white);
    TM().newStyle(DESC_SHEET, QStringLiteral("b"), {.bold = true});
    TM().newStyle(DISPLAY_SHEET, QStringLiteral("p"), white);
    TM().newStyle(DISPLAY_SHEET, QStringLiteral("b"), {.bold = true});
    TM().newStyle(DISPLAY_SHEET, QStringLiteral("i"), {.italic = true});
    TM().newStyle(DISPLAY_SHEET, QStringLiteral("u"), {.underline = true});
    TM().newStyle(DISPLAY_SHEET, QStringLiteral("over"), {.color = QColor(color5)});
    TM().newStyle(DISPLAY_SHEET, QStringLiteral("head"), {.fontSize = 24, .color = QColor(color4)});
    TM().newStyle(DISPLAY_SHEET, QStringLiteral("crt"), {.color = QColor(0x009900), .bold = true});
    TM().newStyle(DISPLAY_SHEET, QStringLiteral("incrt"),
                  {.color = QColor(0xcc0000), .bold = true});
}

Asset* AssessmentView::button(const QString& artwork, const QString& name, qreal x, qreal y)
{
    Asset* asset = AssetFactory::createButton(artwork, name, this);
    asset->setPos(x, y);
    return asset;
}

void AssessmentView::buildToolbar()
{
    m_toolbar = AssetFactory::create(QStringLiteral("imageToolbarBackground"), this);
    m_toolbar->setObjectName(QStringLiteral("toolbar_mc"));
    m_toolbar->setPos(IMAGE_OFFSET_LEFT, 0);
    m_toolbar->setSize({imageWidth(), IMAGETOOLBAR_HEIGHT});
    m_backBtn = button(QStringLiteral("backBtn"), QStringLiteral("back_btn"),
                       IMAGE_OFFSET_LEFT + GAP, BUTTON_Y);
    m_counter =
        TM().newSingleLineTF(this, QStringLiteral("count_tf"), 0,
                             m_backBtn->x() + m_backBtn->width() + GAP, COUNTER_Y, DISPLAY_SHEET);
    m_nextBtn = button(QStringLiteral("nextBtn"), QStringLiteral("next_btn"), 0, BUTTON_Y);
    m_zoomIn = button(QStringLiteral("ZoomInButton"), QStringLiteral("zoomin_btn"), 0, BUTTON_Y);
    m_zoomOut = button(QStringLiteral("ZoomOutButton"), QStringLiteral("zoomout_btn"), 0, BUTTON_Y);
    m_highlightOn = button(QStringLiteral("HighlightOn"), QStringLiteral("HighlightOn"), 0, 0);
    m_highlightOff = button(QStringLiteral("HighlightOff"), QStringLiteral("HighlightOff"), 0, 0);
    // Both toggles sit at the same right-aligned spot, so no more than one of them may be visible
    // at a time.
    for (Asset* toggle : {m_highlightOn, m_highlightOff}) {
        toggle->setPos(IMAGE_OFFSET_LEFT + imageWidth() - toggle->width() - GAP,
                       (IMAGETOOLBAR_HEIGHT - toggle->height()) / 2);
    }
    m_highlightOff->hide();

    // The armed flag is tested at the press, so Back and Next are ignored while an image loads.
    // Zoom and highlight are not held back: they act on m_current, even while it loads behind the
    // old view.
    connect(m_backBtn, &Asset::pressed, this, [this] {
        if (m_armed)
            backPressed();
    });
    connect(m_nextBtn, &Asset::pressed, this, [this] {
        if (m_armed)
            nextPressed();
    });
    connect(m_zoomIn, &Asset::pressed, this, [this] {
        if (m_current)
            m_current->zoomByButton(false, false);
    });
    connect(m_zoomOut, &Asset::pressed, this, [this] {
        if (m_current)
            m_current->zoomByButton(true, false);
    });
    // The visible toggle tells the present state and a press switches to the other one: pressing
    // HighlightOn hides the hotspot.
    connect(m_highlightOn, &Asset::pressed, this, [this] {
        if (m_current)
            m_current->hideHotspot();
        setHighlight(false);
    });
    connect(m_highlightOff, &Asset::pressed, this, [this] {
        if (m_current)
            m_current->showHotspot();
        setHighlight(true);
    });
    placeNext();
}

// Each button is placed from its left neighbour, so this has to run again whenever the counter's
// width changes. A counter at x 100 and 80 wide puts Next at 190.
void AssessmentView::placeNext()
{
    m_nextBtn->setX(m_counter->x() + m_counter->width() + GAP);
    m_zoomIn->setX(m_nextBtn->x() + m_nextBtn->width() + GAP);
    m_zoomOut->setX(m_zoomIn->x() + m_zoomIn->width() + GAP);
}

void AssessmentView::setHighlight(bool on)
{
    m_highlightOn->setVisible(on);
    m_highlightOff->setVisible(!on);
}

void AssessmentView::drawBorder()
{
    const qreal high = imageHeight() + IMAGETOOLBAR_HEIGHT;
    // Rounded down to whole units: a height of 600 gives 27.4, so the frame becomes 627 high.
    const qreal margin = std::floor(BORDER_MARGIN_PERCENT * high / 100);
    m_border->setRect(IMAGE_OFFSET_LEFT, 0, imageWidth(), high + margin);
    QPen pen{QColor(BORDER_COLOR), 2};
    pen.setCapStyle(Qt::SquareCap);
    pen.setJoinStyle(Qt::MiterJoin);
    m_border->setPen(pen);
    m_border->setBrush(Qt::NoBrush);
}

void AssessmentView::writeCounter()
{
    // Index and last index are both zero-based: m_curQn 2 with m_numQns 9 reads "3 of 10".
    if (hasQuestions()) {
        m_counter->setMarkup(
            QStringLiteral("<p><b>%1   of   %2</b></p>").arg(m_curQn + 1).arg(m_numQns + 1));
    } else {
        // The backslashes keep two question marks followed by "<" from being read as a trigraph.
        m_counter->setMarkup(QStringLiteral("<p>  ?\?   of   ?\?</p>"));
    }
    placeNext();
}

// --- Starting ---

void AssessmentView::takeFile(const LinkRecord& params, const QDomDocument& xml)
{
    // Leaves the records and m_numQns alone; drawing questions or clearing them is the caller's
    // next step. A null document has a null root, so the three attributes come out empty.
    m_params = params;
    m_xml = xml;
    const QDomElement root = xml.documentElement();
    m_mod = root.attribute(QStringLiteral("mod"));
    m_sys = root.attribute(QStringLiteral("sys"));
    m_reg = root.attribute(QStringLiteral("r"));
    m_curQn = 0;
}

void AssessmentView::drawQuestions()
{
    QList<QDomElement> pool;
    const QList<QDomElement> rows =
        Xml::childElements(m_xml.documentElement(), QStringLiteral("q"));
    for (const QDomElement& row : rows) {
        if (canAsk(row))
            pool.append(row);
    }
    // Starting the records replaces the previous run. If no row passed canAsk, the count is 0 and
    // m_numQns becomes -1.
    m_records.start(QuestionDraw::draw(pool));
    m_numQns = m_records.count() - 1;
}

// m_curQn must be a valid index into the drawn questions, since it is used unchecked. Back and
// Next stay disarmed from here until onEnableButtons hears from the new view.
void AssessmentView::showQuestionFrame()
{
    m_armed = false;
    m_question->setMarkup(questionMarkup(m_records.randomQsDB.at(m_curQn)));
    writeCounter();
    setHighlight(true);
    replaceImage();
}

void AssessmentView::showNoQuestions()
{
    m_armed = false;
    m_curQn = 0;
    m_numQns = -1;
    // A null document means that no file is loaded, so the column stays blank; a file that yields
    // no questions gets the message.
    m_question->setMarkup(m_xml.isNull() ? QString() : NO_QUESTIONS);
    writeCounter();
    if (m_current)
        m_current->reset();
    m_highlightOn->hide();
    m_highlightOff->hide();
}

qreal AssessmentView::questionBottom() const
{
    return m_question->y() + m_question->height();
}

// Clears what is on screen but not the records, the file or the question index, so it can also run
// between two rounds on the same questions.
void AssessmentView::resetFrame()
{
    m_prerendered = {};
    removeAlert();
    if (m_old)
        discard(m_old);
    m_old = nullptr;
    // A reset in the middle of a load finds the current view at opacity 0 behind the old one. With
    // the old one gone it has to be made opaque again, or the image area would stay empty.
    if (m_current) {
        m_current->reset();
        m_current->setOpacity(1);
    }
    m_loading->stop();
    m_loading->hide();
    m_armed = false;
    m_highlightOn->hide();
    m_highlightOff->hide();
}

void AssessmentView::resizeFrame()
{
    if (m_current) {
        m_current->resizeImageClip();
        // The new size may change whether the old view still hides this one, so its opacity is
        // worked out again.
        coverLoadingView();
    }
    if (m_summary)
        m_summary->reSizeSumry();
    drawBorder();
    if (m_alertUp)
        m_alert->resizeArt();
}

// --- Image views ---

void AssessmentView::replaceImage()
{
    // At most two views are in use. If A is on screen and B still loading when C is needed, A is
    // discarded, B becomes the old view and C loads behind it.
    if (m_old)
        discard(m_old);
    // The view on screen stays until the new one is up; a load of its own it no longer reports.
    if (m_current)
        disconnect(m_current, &Image::enableButtons, this, nullptr);
    m_old = m_current;
    // A view that was still loading behind the one just dropped now stands in front.
    if (m_old)
        m_old->setOpacity(1);
    m_current = newView();
    m_current->setEntryContext(m_context);
    m_current->setDataQz(m_params, m_records.randomQsDB, IMAGE_MODE);
    // The view is given its context and question data before it is told which index to load.
    m_current->loadImg(m_curQn);
    coverLoadingView();
    // If the view reports while loadImg is still running, m_old is already null here and the bar
    // stays hidden.
    showLoadingBar();
}

// The view that loads behind the old one is drawn by nothing while the old one hides it whole:
// its fades would only repaint pixels that do not change.
void AssessmentView::coverLoadingView()
{
    // Callers make sure that m_current exists. Opacity is used instead of hide, so the loading
    // view still counts as visible.
    m_current->setOpacity(m_current->hiddenBy(m_old) ? 0 : 1);
}

// All views share one set of picture buffers. A new child would be stacked on top, so it is moved
// to the back, and the connection passes the view along to let onEnableButtons tell a late report
// from a current one.
Image* AssessmentView::newView()
{
    auto* view = new Image(this);
    view->setPictureBuffers(m_pictureBuffers);
    view->setObjectName(VIEW_NAME);
    view->setPos(IMAGE_OFFSET_LEFT, IMAGETOOLBAR_HEIGHT);
    putBehindAll(view);
    connect(view, &Image::enableButtons, this, [this, view] { onEnableButtons(view); });
    return view;
}

void AssessmentView::showLoadingBar()
{
    // Without an old view there is nothing to wait in front of, so no bar is shown. Otherwise the
    // bar is centred on the old view, just above its lower edge.
    if (!m_old) {
        m_loading->stop();
        m_loading->hide();
        return;
    }
    m_loading->setPos(m_old->x() + (m_old->width() - m_loading->width()) / 2,
                      m_old->y() + m_old->height() - (m_loading->height() + LOADING_LIFT));
    m_loading->show();
    m_loading->restart();
}

void AssessmentView::onEnableButtons(Image* sender)
{
    // Each view is heard once. A report from a view that is no longer the current one must not arm
    // the buttons.
    disconnect(sender, &Image::enableButtons, this, nullptr);
    if (sender != m_current)
        return;
    if (m_old)
        discard(m_old);
    m_old = nullptr;
    coverLoadingView();
    m_loading->stop();
    m_loading->hide();
    m_armed = true;
    // Once the artwork's fade-in is over.
    Clock::singleShot(Image::ARTWORK_FADE_MS, sender, [this] { prerender(); });
}

// The view may be the one whose event is being delivered: hidden now, deleted once it is over.
void AssessmentView::discard(Image* view)
{
    // The connections go first, so the view can't report while it waits for deletion. It still
    // exists until the event loop deletes it, so callers must clear or reassign their own pointer.
    disconnect(view, nullptr, this, nullptr);
    view->hide();
    view->deleteLater();
}

// --- Capture ---

QGraphicsItem* AssessmentView::captureSource() const
{
    // The capture is measured from the parent's origin, so it takes in more than this view;
    // without a parent, this view's own origin serves.
    return parentItem() ? parentItem() : const_cast<AssessmentView*>(this);
}

QSize AssessmentView::captureSize() const
{
    // Rounded up to whole pixels: a 1000 by 700 stage with this view at y 60 gives 990 * 0.85 =
    // 841.5, so 842 wide, and 573 * 0.85 = 487.05, so 488 high.
    return {int(std::ceil((Stage::DStageWidth - CAPTURE_TRIM_WIDTH) * capture_scale)),
            int(std::ceil((Stage::DStageHeight - y() - CAPTURE_TRIM_HEIGHT) * capture_scale))};
}

QRectF AssessmentView::captureSourceRect() const
{
    // Dividing the rounded size back keeps the scale at exactly capture_scale: 842 pixels cover
    // about 990.6 scene units, not 990.
    return {captureSource()->mapToScene(0, CAPTURE_LIFT), QSizeF(captureSize()) / capture_scale};
}

QImage AssessmentView::screenCapture() const
{
    // Without a scene or with a stage too small to leave any area, the result is a null image. The
    // whole scene is rendered, so whatever lies over this view within the rectangle is in the
    // picture too.
    QGraphicsScene* s = scene();
    const QSize size = captureSize();
    if (!s || size.isEmpty())
        return {};
    QImage capture(size, QImage::Format_RGB32);
    capture.fill(Qt::white);
    QPainter painter(&capture);
    s->render(&painter, QRectF(QPointF(), QSizeF(size)), captureSourceRect(),
              Qt::IgnoreAspectRatio);
    return capture;
}

bool AssessmentView::ImageState::operator==(const ImageState& other) const
{
    return view == other.view && artwork == other.artwork && opacity == other.opacity &&
           highlight == other.highlight && source == other.source;
}

AssessmentView::ImageState AssessmentView::imageState() const
{
    // An empty state means that the image area is not settled: no loaded view, an old view still
    // in front, this view hidden, or a dialog over it.
    if (!m_current || !m_current->loaded() || m_old || !isVisible() || covered())
        return {};
    return {m_current, m_current->artworkRect(), m_current->artworkOpacity(), highlightOn(),
            captureSourceRect()};
}

// Drawing the photograph is most of a capture's time: it is drawn while the student looks at
// the question, and the capture on leaving draws the rest around it, unless the image has
// changed since.
void AssessmentView::prerender()
{
    // Cleared first, so that a timer firing after the student has moved on leaves no picture of an
    // earlier question.
    m_prerendered = {};
    const ImageState state = imageState();
    if (!state.view)
        return;
    m_prerendered = {state, screenCapture()};
}

// Keeps the image area of the picture made in advance and redraws everything around it, so an
// answer typed or chosen since then is shown.
QImage AssessmentView::questionCapture() const
{
    const ImageState state = imageState();
    // Two empty states compare equal, so the view has to be tested separately before the
    // comparison means anything.
    if (!state.view || !(state == m_prerendered.state) || m_prerendered.image.isNull())
        return screenCapture();
    QImage capture = m_prerendered.image;
    const QRectF source = captureSourceRect();
    // The image area with the frame's overhang, every pixel it touches.
    const QRectF area = mapRectToScene(
        QRectF(IMAGE_OFFSET_LEFT, IMAGETOOLBAR_HEIGHT, imageWidth(), imageHeight())
            .adjusted(-IMAGE_OVERHANG, -IMAGE_OVERHANG, IMAGE_OVERHANG, IMAGE_OVERHANG));
    // Scene units relative to the capture's corner become pixels: an offset of 100 lands at 85.
    // toAlignedRect then rounds outwards, so partly covered edge pixels are kept from the earlier
    // picture.
    const QRectF target((area.topLeft() - source.topLeft()) * capture_scale,
                        area.size() * capture_scale);
    const QRegion around = QRegion(capture.rect()).subtracted(QRegion(target.toAlignedRect()));
    QPainter painter(&capture);
    painter.setClipRegion(around);
    painter.fillRect(capture.rect(), Qt::white);
    // The image view draws nothing outside its area; hidden, it is not drawn at all.
    m_current->hide();
    scene()->render(&painter, QRectF(QPointF(), QSizeF(capture.size())), source,
                    Qt::IgnoreAspectRatio);
    m_current->show();
    return capture;
}

// Has to run before m_curQn changes and before an alert opens, or the picture would go to the
// wrong question or include the dialog.
void AssessmentView::storeCapture()
{
    if (m_curQn >= 0 && m_curQn < m_records.count())
        m_records.screenShotArray[m_curQn] = questionCapture();
    m_prerendered = {};
}

// --- Alert ---

QGraphicsItem* AssessmentView::alertHost() const
{
    return m_context.hostFor(const_cast<AssessmentView*>(this));
}

void AssessmentView::openAlert(const QString& title, const QString& text, bool okPopup)
{
    // The flag set below makes covered() true, which stops the keys and keeps the picture made in
    // advance from being used.
    m_alert->setData(title, text, false, okPopup);
    m_alert->showOn(alertHost());
    m_alertUp = true;
}

void AssessmentView::removeAlert()
{
    m_alertUp = false;
    m_alert->takeDown();
}

bool AssessmentView::covered() const
{
    if (m_alertUp)
        return true;
    // Looks at the host's direct children for a visible alert, which finds those opened by others.
    const QList<QGraphicsItem*> children = alertHost()->childItems();
    return std::any_of(children.begin(), children.end(), [](QGraphicsItem* child) {
        const QGraphicsObject* object = child->toGraphicsObject();
        return object && qobject_cast<const Alert*>(object) && child->isVisible();
    });
}

// --- Keyboard ---

QVariant AssessmentView::itemChange(GraphicsItemChange change, const QVariant& value)
{
    if (change == ItemSceneHasChanged)
        listenForKeys();
    return Common::itemChange(change, value);
}

void AssessmentView::listenForKeys()
{
    // Keeps the filter on one scene at a time. m_keySource is a QPointer, so a scene deleted
    // meanwhile reads as null and is not touched.
    if (m_keySource == scene())
        return;
    if (m_keySource)
        m_keySource->removeEventFilter(this);
    m_keySource = scene();
    if (m_keySource)
        m_keySource->installEventFilter(this);
}

// Keys reach the scene's focus item; this view hears them first while it is in front, unless
// another view's input field has the focus.
bool AssessmentView::eventFilter(QObject* watched, QEvent* event)
{
    // Returning false passes the event on to the scene as usual.
    if (event->type() != QEvent::KeyPress || watched != scene() || !isVisible() || covered())
        return false;
    const QGraphicsItem* focus = scene()->focusItem();
    if (focus && !isAncestorOf(focus))
        return false;
    return keyPressed(static_cast<QKeyEvent*>(event));
}
