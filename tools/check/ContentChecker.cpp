/*
 * Walks a content folder from its catalogue, animation index and rotation list down to the files
 * they name, and collects problems as pairs of file and reason. The path runs from modules to
 * entries, activities, rows or questions, then image data and artwork, with require() and
 * loadXml() as gates that report a file before it is used. Each public check notes the problem
 * count, runs its visit methods and returns what since() gives from there. Reported problems and
 * visited files are remembered between calls, and the checks on hotspot lists, media and labels
 * need visitImage() to have run first.
 */
#include "ContentChecker.h"

#include "ArtworkTree.h"
#include "LabelChecker.h"
#include "PanelChecker.h"
#include "util/Xml.h"

#include <QDir>
#include <QFileInfo>
#include <QRegularExpression>
#include <QXmlStreamReader>
#include <algorithm>

namespace {

const QString CATALOGUE = QStringLiteral("config.xml");
const QString ANIMATION_INDEX = QStringLiteral("sdb/AX.xml");
const QString ROTATION_LIST = QStringLiteral("rotate.xml");
const QString CHECK_MARK = QStringLiteral("thumb/Checkmark15x15.jpg");
const QString VIDEO_EXTENSION = QStringLiteral(".mp4");
const QString SELF_REVIEW = QStringLiteral("Self Review");
const QString QUIZ = QStringLiteral("Quiz");
const QString LAB_PRACTICAL = QStringLiteral("Lab Practical");
// Images that the viewer shows on white, with dark labels, even in the cadaver module.
const QStringList WHITE_IMAGES{QStringLiteral("A3194"), QStringLiteral("A3200"),
                               QStringLiteral("A3201")};
// Systems whose entries the viewer shows as the cadaver module's, whatever their module.
const QStringList CADAVER_SYSTEMS{QStringLiteral("Axial Skeleton"),
                                  QStringLiteral("Appendicular Skeleton")};

QString quoted(const QString& text)
{
    return QLatin1Char('"') + text + QLatin1Char('"');
}

// How a report names one row of a file: by its id, else by its position from 1.
QString rowName(const QString& kind, const QDomElement& row, int index)
{
    const QString id = row.attribute(QStringLiteral("id"));
    return kind + QLatin1Char(' ') +
           (id.isEmpty() ? QLatin1Char('#') + QString::number(index + 1) : quoted(id));
}

// Deepest element nesting of a document, as far as it is well-formed.
int nestingDepth(const QByteArray& bytes)
{
    // Only start and end tags are counted, without building a tree. A syntax error makes atEnd()
    // true, so a broken file gives the depth reached so far and its error is left for the real
    // parse to find. A root holding an element that holds an empty one gives 3.
    QXmlStreamReader reader(bytes);
    int depth = 0;
    int deepest = 0;
    while (!reader.atEnd()) {
        const QXmlStreamReader::TokenType token = reader.readNext();
        if (token == QXmlStreamReader::StartElement)
            deepest = std::max(deepest, ++depth);
        else if (token == QXmlStreamReader::EndElement)
            --depth;
    }
    return deepest;
}

// An absent attribute reads as an empty string, so a list that includes "" accepts absence and one
// without it makes the attribute compulsory.
bool isOneOf(const QString& text, std::initializer_list<const char*> values)
{
    for (const char* value : values) {
        if (text == QLatin1String(value))
            return true;
    }
    return false;
}

// Rotation settings are read as decimal integers from a sign and the leading digits.
std::optional<int> leadingInteger(const QString& text)
{
    // "12px" gives 12 and "px12" gives nothing. Digits that overflow an int match the pattern but
    // fail in toInt, and also give nothing.
    static const QRegularExpression number(QStringLiteral("^\\s*([+-]?\\d+)"));
    const QRegularExpressionMatch match = number.match(text);
    if (!match.hasMatch())
        return std::nullopt;
    bool ok = false;
    const int value = match.captured(1).toInt(&ok);
    return ok ? std::optional<int>(value) : std::nullopt;
}

QString attributeNoCase(const QDomElement& element, const QString& name)
{
    // XML names are case-sensitive, so attribute() would miss "Layers" when asked for "layers";
    // this scan finds either. An absent attribute gives an empty string.
    const QDomNamedNodeMap attributes = element.attributes();
    for (int i = 0; i < attributes.count(); ++i) {
        const QDomAttr attribute = attributes.item(i).toAttr();
        if (attribute.name().compare(name, Qt::CaseInsensitive) == 0)
            return attribute.value();
    }
    return {};
}

// The gallery's kind of set: 0 plain, 1 with layer stacks, 2 with magnification series.
int gallerySetKind(const QList<QDomElement>& rows)
{
    // The first row marked sd or pm settles the kind for the whole set, and sd wins within one
    // row. A pm row followed by an sd row gives 2.
    for (const QDomElement& row : rows) {
        if (row.attribute(QStringLiteral("sd")) == QLatin1String("1"))
            return 1;
        if (row.attribute(QStringLiteral("pm")) == QLatin1String("1"))
            return 2;
    }
    return 0;
}

// The gallery shows a thumbnail for every row of a plain set, else for the first layer or
// magnification of each stack and for every row outside stacks.
bool hasThumbnail(const QDomElement& row, int setKind)
{
    if (setKind == 0)
        return true;
    // Sets of kind 1 keep the position in sl, sets of kind 2 in pmo.
    const QString position =
        row.attribute(setKind == 1 ? QStringLiteral("sl") : QStringLiteral("pmo"));
    // Unless imgsr is "-1", the position must be written exactly "0" or "1". With "-1" it is
    // compared as a number and may be absent: "1.0" passes, "2" and "x" do not.
    if (row.attribute(QStringLiteral("imgsr")) != QLatin1String("-1"))
        return isOneOf(position, {"0", "1"});
    if (position.isEmpty())
        return true;
    bool ok = false;
    const double value = position.toDouble(&ok);
    return ok && (value == 0 || value == 1);
}

} // namespace

ContentChecker::ContentChecker(const QString& root, const ViewerGeometry& viewer)
    : m_files(root)
    , m_viewer(viewer)
{}

QList<Problem> ContentChecker::checkAll()
{
    // The count before the walk marks where this call's problems begin. As report() drops repeats,
    // a second call on the same checker does not list a known problem again.
    const qsizetype start = m_problems.size();
    visitCatalogue();
    visitAnimationIndex();
    visitRotationList();
    return since(start);
}

QList<Problem> ContentChecker::checkCatalogue()
{
    const qsizetype start = m_problems.size();
    visitCatalogue();
    return since(start);
}

QList<Problem> ContentChecker::checkSelfReview(const QString& file)
{
    const qsizetype start = m_problems.size();
    visitSelfReview(file);
    return since(start);
}

QList<Problem> ContentChecker::checkQuiz(const QString& file)
{
    const qsizetype start = m_problems.size();
    // "qz" is both the expected root and, further on, the choice of quiz rules; checkLab() passes
    // "lp" the same way.
    visitAssessment(file, QStringLiteral("qz"));
    return since(start);
}

QList<Problem> ContentChecker::checkLab(const QString& file)
{
    const qsizetype start = m_problems.size();
    visitAssessment(file, QStringLiteral("lp"));
    return since(start);
}

QList<Problem> ContentChecker::checkAnimationQuiz(const QString& file)
{
    const qsizetype start = m_problems.size();
    visitAnimationQuiz(file);
    return since(start);
}

QList<Problem> ContentChecker::checkImage(const QString& imageId)
{
    const qsizetype start = m_problems.size();
    visitImage(imageId, {});
    return since(start);
}

QList<Problem> ContentChecker::checkAnimationIndex()
{
    const qsizetype start = m_problems.size();
    visitAnimationIndex();
    return since(start);
}

QList<Problem> ContentChecker::checkRotationList()
{
    const qsizetype start = m_problems.size();
    visitRotationList();
    return since(start);
}

QList<Problem> ContentChecker::checkRotation(const QString& file)
{
    const qsizetype start = m_problems.size();
    visitRotation(file);
    return since(start);
}

void ContentChecker::report(const QString& file, const QString& reason)
{
    // The NUL between the parts keeps different pairs from running together: without it, "ab" with
    // "c" and "a" with "bc" would share one key.
    const QString key = file + QChar(0) + reason;
    if (m_reported.contains(key))
        return;
    m_reported.insert(key);
    m_problems.append({file, reason});
}

// Reports against the missing file itself, naming the file that refers to it, so that a
// file missing for several reasons reads the same way each time.
bool ContentChecker::require(const QString& name, const QString& what, const QString& from)
{
    switch (m_files.find(name)) {
    // A path that leads out is the referring file's problem, so it is reported there when from is
    // given; a missing file is reported under its own name.
    case ContentFiles::Lookup::Outside:
        report(from.isEmpty() ? name : from,
               what + QLatin1Char(' ') + quoted(name) +
                   QStringLiteral(" leads outside the content folder"));
        return false;
    case ContentFiles::Lookup::Missing:
        report(name, QStringLiteral("missing ") + what +
                         (from.isEmpty() ? QString() : QStringLiteral(", named in ") + from));
        return false;
    case ContentFiles::Lookup::Found:
        break;
    }
    // A file without content fails like a missing one. from is left out of the reason, so report()
    // keeps one problem however many files name it.
    if (m_files.size(name) == 0) {
        report(name, QStringLiteral("empty ") + what);
        return false;
    }
    return true;
}

void ContentChecker::requireJpeg(const QString& name, const QString& what, const QString& from)
{
    if (!require(name, what, from))
        return;
    // JPEG data starts with FF D8 FF, so three bytes are enough here and the picture is not
    // decoded. A failed read counts as a wrong start.
    const std::optional<QByteArray> head = m_files.read(name, 3);
    if (!head || !head->startsWith("\xFF\xD8\xFF"))
        report(name, QStringLiteral("not a JPEG picture"));
}

std::optional<QDomDocument> ContentChecker::loadXml(const QString& name)
{
    // Each way out with nullopt is preceded by a report, so callers just return. The steps go from
    // cheap to costly: presence, size, reading, nesting, and only then the tree.
    if (m_files.find(name) != ContentFiles::Lookup::Found) {
        require(name, QStringLiteral("file"), {});
        return std::nullopt;
    }
    if (m_files.size(name) > ContentLimits::MAX_XML_BYTES) {
        report(name, QStringLiteral("larger than the %1 MB allowed for a content file")
                         .arg(ContentLimits::MAX_XML_BYTES / (1024 * 1024)));
        return std::nullopt;
    }
    const std::optional<QByteArray> bytes = m_files.read(name, ContentLimits::MAX_XML_BYTES);
    if (!bytes) {
        report(name, QStringLiteral("cannot be read"));
        return std::nullopt;
    }
    // The DOM builder slows down steeply with depth; content nests only a few levels.
    if (nestingDepth(*bytes) > MAX_NESTING) {
        report(name, QStringLiteral("elements nested deeper than %1 levels").arg(MAX_NESTING));
        return std::nullopt;
    }
    std::optional<QDomDocument> doc = Xml::parse(*bytes);
    if (!doc)
        reportMalformed(name, *bytes);
    return doc;
}

void ContentChecker::reportMalformed(const QString& name, const QByteArray& bytes)
{
    // Xml::parse refuses entity declarations even in well-formed text, where the second parse
    // below might find no error to name, so this cause is looked for first.
    if (bytes.contains("<!ENTITY")) {
        report(name, QStringLiteral("declares entities, which content files may not"));
        return;
    }
    QString message;
    int line = 0;
    int column = 0;
    QDomDocument doc;
    if (doc.setContent(bytes, false, &message, &line, &column)) {
        report(name, QStringLiteral("not well-formed XML: no root element"));
        return;
    }
    if (message.endsWith(QLatin1Char('.')))
        message.chop(1);
    // One arg() call with three strings fills the places in a single pass, so a "%1" inside the
    // parser's message is not replaced.
    report(name, QStringLiteral("not well-formed XML at line %1, column %2: %3")
                     .arg(QString::number(line), QString::number(column), message));
}

void ContentChecker::expectRoot(const QString& file, const QDomElement& root, const QString& name)
{
    // A wrong root is reported but does not stop the walk; callers go on with the children they
    // find.
    if (root.tagName() != name)
        report(file,
               QStringLiteral("root element is <%1>, expected <%2>").arg(root.tagName(), name));
}

void ContentChecker::visitCatalogue()
{
    // require() comes before loadXml() so that a missing file is named for what it is, "missing
    // catalogue", and an empty one is caught before parsing.
    if (!require(CATALOGUE, QStringLiteral("catalogue"), {}))
        return;
    const std::optional<QDomDocument> doc = loadXml(CATALOGUE);
    if (!doc)
        return;
    const QDomElement root = doc->documentElement();
    expectRoot(CATALOGUE, root, QStringLiteral("osmira"));
    for (const QDomElement& module : Xml::childElements(root, QStringLiteral("mod")))
        visitModule(module);
}

void ContentChecker::visitModule(const QDomElement& module)
{
    // The id names the panel picture, so without it the panel is not checked; the module's systems
    // are visited all the same.
    const QString code = module.attribute(QStringLiteral("id"));
    if (code.isEmpty())
        report(CATALOGUE, QStringLiteral("mod without id"));
    else
        checkPanel(module, QStringLiteral("images/ui/") + code + QStringLiteral(".jpg"));
    // A system with regions opens only through its regions.
    for (const QDomElement& system : Xml::childElements(module, QStringLiteral("sys"))) {
        const QList<QDomElement> regions = Xml::childElements(system, QStringLiteral("reg"));
        // Set before the entries are visited because checkLabels(), far down the walk, reads it
        // from the member. The module's code or the system's own name decides, so regions share
        // their system's value.
        m_darkLabels =
            code == QLatin1String("A") || CADAVER_SYSTEMS.contains(Xml::firstText(system));
        if (regions.isEmpty())
            visitEntry(system);
        for (const QDomElement& region : regions)
            visitEntry(region);
    }
}

void ContentChecker::visitEntry(const QDomElement& entry)
{
    const QString name =
        entry.tagName() + QLatin1Char(' ') + quoted(entry.attribute(QStringLiteral("id")));
    QSet<QString> kinds;
    for (const QDomElement& activity : Xml::childElements(entry, QStringLiteral("act"))) {
        const QString id = activity.attribute(QStringLiteral("id"));
        const QString kind = Xml::firstText(activity);
        // Noted even when the act has no id, so that one faulty act does not also bring up "lists
        // no Quiz activity".
        kinds.insert(kind);
        if (id.isEmpty())
            report(CATALOGUE, name + QStringLiteral(" has an act without id"));
        else
            visitActivity(id, kind);
    }
    for (const QString& kind : {SELF_REVIEW, QUIZ, LAB_PRACTICAL}) {
        if (!kinds.contains(kind))
            report(CATALOGUE,
                   name + QStringLiteral(" lists no ") + kind + QStringLiteral(" activity"));
    }
}

void ContentChecker::visitActivity(const QString& id, const QString& kind)
{
    const QString file = QStringLiteral("data/") + id + QStringLiteral(".xml");
    // A file listed by several entries is visited once, under the kind and label shade of the
    // first entry that names it.
    if (!require(file, QStringLiteral("activity file"), CATALOGUE) || m_activities.contains(file))
        return;
    m_activities.insert(file);
    // Any text but the three known kinds falls through to the animation quiz, so a misspelt kind
    // is checked by those rules.
    if (kind == SELF_REVIEW)
        visitSelfReview(file);
    else if (kind == QUIZ)
        visitAssessment(file, QStringLiteral("qz"));
    else if (kind == LAB_PRACTICAL)
        visitAssessment(file, QStringLiteral("lp"));
    else
        visitAnimationQuiz(file);
}

void ContentChecker::visitSelfReview(const QString& file)
{
    const std::optional<QDomDocument> doc = loadXml(file);
    if (!doc)
        return;
    const QDomElement root = doc->documentElement();
    expectRoot(file, root, QStringLiteral("sr"));
    const QList<QDomElement> rows = Xml::childElements(root, QStringLiteral("r"));
    if (rows.isEmpty())
        report(file, QStringLiteral("set has no images (r)"));
    // Needed before the first row is visited: a marked row late in the set also decides which
    // earlier rows need thumbnails.
    const int setKind = gallerySetKind(rows);
    for (int i = 0; i < rows.size(); ++i)
        visitReviewRow(file, rows[i], i, setKind);
}

void ContentChecker::visitReviewRow(const QString& file, const QDomElement& row, int index,
                                    int setKind)
{
    const QString name = rowName(QStringLiteral("row"), row, index);
    const QString subRegion = row.attribute(QStringLiteral("imgsr"));
    bool isIndex = false;
    const int group = subRegion.toInt(&isIndex);
    // Allowed are -1 and 0 up to SUB_REGIONS - 1. An absent imgsr fails toInt and is reported with
    // an empty value; the row's other checks go on in any case.
    if (subRegion != QLatin1String("-1") && (!isIndex || group < 0 || group >= SUB_REGIONS))
        report(file, name + QStringLiteral(" has unknown sub-region imgsr ") + quoted(subRegion));
    const QString imageId = row.attribute(QStringLiteral("img"));
    if (imageId.isEmpty()) {
        report(file, name + QStringLiteral(" names no image (img)"));
        return;
    }
    // visitImage() fills the m_images entry that the next three calls read, so it has to stay
    // first.
    visitImage(imageId, file);
    visitReviewMedia(imageId);
    checkLabels(imageId, row.attribute(QStringLiteral("ot")) == QLatin1String("1"));
    checkHotspotList(file, name, row.attribute(QStringLiteral("hs")), imageId);
    if (hasThumbnail(row, setKind))
        requireJpeg(QStringLiteral("thumb/") + imageId + QStringLiteral(".jpg"),
                    QStringLiteral("thumbnail"), file);
}

void ContentChecker::visitAssessment(const QString& file, const QString& rootName)
{
    const std::optional<QDomDocument> doc = loadXml(file);
    if (!doc)
        return;
    const QDomElement root = doc->documentElement();
    expectRoot(file, root, rootName);
    const QList<QDomElement> questions = Xml::childElements(root, QStringLiteral("q"));
    int identify = 0;
    int other = 0;
    for (const QDomElement& question : questions) {
        const QString kind = question.attribute(QStringLiteral("t"));
        // The comparison adds 1 or 0. A question with any other t counts towards neither pool but
        // is still visited below.
        identify += kind == QLatin1String("0");
        other += kind == QLatin1String("1");
    }
    const QString tooSmall =
        QStringLiteral("pool too small: %1 questions with t \"%2\", %3 needed");
    if (identify < IDENTIFY_QUESTIONS)
        report(file, tooSmall.arg(identify).arg(0).arg(IDENTIFY_QUESTIONS));
    if (other < OTHER_QUESTIONS)
        report(file, tooSmall.arg(other).arg(1).arg(OTHER_QUESTIONS));
    const bool quiz = rootName == QLatin1String("qz");
    if (quiz)
        requireJpeg(CHECK_MARK, QStringLiteral("check mark picture"), file);
    // Quiz answers sit in mc and lab answers in sa; both mark the right one with a c child.
    for (int i = 0; i < questions.size(); ++i)
        visitQuestion(file, questions[i], i, quiz ? QStringLiteral("mc") : QStringLiteral("sa"));
}

void ContentChecker::visitQuestion(const QString& file, const QDomElement& question, int index,
                                   const QString& answers)
{
    const QString name = rowName(QStringLiteral("question"), question, index);
    const QDomElement text = question.firstChildElement(QStringLiteral("txt"));
    // Loading drops text that is only whitespace, so a txt of spaces counts as having none.
    if (text.isNull() || !text.hasChildNodes())
        report(file, name + QStringLiteral(" has no question text (txt)"));
    // firstChildElement() on a null element gives null again, so one test covers both a missing
    // answer block and a block without c.
    if (question.firstChildElement(answers).firstChildElement(QStringLiteral("c")).isNull())
        report(file,
               name + QStringLiteral(" has no correct answer (") + answers + QStringLiteral("/c)"));
    const QString imageId = question.attribute(QStringLiteral("img"));
    if (imageId.isEmpty()) {
        report(file, name + QStringLiteral(" names no image (img)"));
        return;
    }
    visitImage(imageId, file);
    checkHotspotList(file, name, question.attribute(QStringLiteral("hs")), imageId);
}

void ContentChecker::visitAnimationQuiz(const QString& file)
{
    const std::optional<QDomDocument> doc = loadXml(file);
    if (!doc)
        return;
    const QList<QDomElement> questions =
        Xml::childElements(doc->documentElement(), QStringLiteral("q"));
    if (questions.size() < ANIMATION_QUESTIONS)
        report(file, QStringLiteral("pool too small: %1 questions, %2 needed")
                         .arg(questions.size())
                         .arg(ANIMATION_QUESTIONS));
    for (int i = 0; i < questions.size(); ++i) {
        const QDomElement& question = questions[i];
        const QString name = rowName(QStringLiteral("question"), question, i);
        const QDomElement text = question.firstChildElement(QStringLiteral("txt"));
        if (text.isNull() || !text.hasChildNodes())
            report(file, name + QStringLiteral(" has no question text (txt)"));
        if (question.firstChildElement(QStringLiteral("mc"))
                .firstChildElement(QStringLiteral("c"))
                .isNull())
            report(file, name + QStringLiteral(" has no correct answer (mc/c)"));
        // The value is used as the whole file name, extension included, unlike the ids of the
        // animation index.
        const QString video = question.attribute(QStringLiteral("an"));
        if (video.isEmpty())
            report(file, name + QStringLiteral(" names no video (an)"));
        else
            require(QStringLiteral("animations/") + video, QStringLiteral("animation video"), file);
    }
}

void ContentChecker::checkHotspotList(const QString& file, const QString& row, const QString& list,
                                      const QString& imageId)
{
    // An image whose data could not be read is passed over: its own problem is already reported,
    // and with no hotspots known each listed id would seem to be lacking. constFind() looks
    // without adding an entry.
    const auto found = m_images.constFind(imageId);
    if (found == m_images.constEnd() || !found->read)
        return;
    const Image& image = *found;
    // Empty parts are skipped but blanks are kept: "3,,7" gives "3" and "7", while "3, 7" gives
    // "3" and " 7", which does not match a hotspot "7".
    const QStringList ids = list.split(QLatin1Char(','), Qt::SkipEmptyParts);
    if (ids.isEmpty())
        report(file, row + QStringLiteral(" names no hotspot (hs)"));
    for (const QString& id : ids) {
        const bool known = std::any_of(image.hotspots.begin(), image.hotspots.end(),
                                       [&](const Hotspot& h) { return h.id == id; });
        if (!known)
            report(file, row + QStringLiteral(" names hotspot ") + quoted(id) +
                             QStringLiteral(", which ") + image.file + QStringLiteral(" lacks"));
    }
}

void ContentChecker::visitImage(const QString& imageId, const QString& from)
{
    if (m_images.contains(imageId))
        return;
    // The entry is made before reading, so an image that fails is not tried again and is reported
    // for the first file that names it. The reference stays in use through readImage(), so nothing
    // on that path may insert into m_images, which could move the entries.
    Image& image = m_images[imageId];
    image.file = QStringLiteral("data/") + imageId + QStringLiteral(".xml");
    if (require(image.file, QStringLiteral("image data file"), from))
        readImage(imageId, image);
}

void ContentChecker::readImage(const QString& imageId, Image& image)
{
    const std::optional<QDomDocument> doc = loadXml(image.file);
    if (!doc)
        return;
    const QDomElement root = doc->documentElement();
    expectRoot(image.file, root, QStringLiteral("img"));
    image.hotspots = readHotspots(image.file, root);
    // Set as soon as the hotspots are in and before the artwork is looked at, so hotspot lists are
    // still checked when the artwork is missing.
    image.read = true;
    // The viewer names the artwork after the id inside the file, not after the file.
    const QString declared = root.attribute(QStringLiteral("id"));
    if (declared.isEmpty()) {
        report(image.file, QStringLiteral("img has no id"));
        return;
    }
    // A differing id is reported, yet the artwork is still looked up by the declared one: id "A7"
    // in data/A9.xml leads to images/A7.svg.
    if (declared != imageId)
        report(image.file, QStringLiteral("img id ") + quoted(declared) +
                               QStringLiteral(" differs from the file name"));
    visitArtwork(QStringLiteral("images/") + declared + QStringLiteral(".svg"), image.file,
                 image.hotspots);
}

QList<ContentChecker::Hotspot> ContentChecker::readHotspots(const QString& file,
                                                            const QDomElement& root)
{
    QList<Hotspot> hotspots;
    const QList<QDomElement> elements = Xml::childElements(root, QStringLiteral("hs"));
    for (int i = 0; i < elements.size(); ++i) {
        const QDomElement& e = elements[i];
        const Hotspot hotspot{e.attribute(QStringLiteral("id")), e.attribute(QStringLiteral("llt")),
                              Xml::firstText(e), e.attribute(QStringLiteral("an"))};
        const QString name = rowName(QStringLiteral("hotspot"), e, i);
        // The search covers the hotspots read so far, so the first of two equal ids passes and the
        // second is reported.
        if (hotspot.id.isEmpty())
            report(file, name + QStringLiteral(" has no id"));
        else if (std::any_of(hotspots.begin(), hotspots.end(),
                             [&](const Hotspot& h) { return h.id == hotspot.id; }))
            report(file, name + QStringLiteral(" is listed twice"));
        // llt must be present; t, below, may be absent, as its list includes "".
        if (!isOneOf(hotspot.leader, {"0", "1", "2"}))
            report(file,
                   name + QStringLiteral(" has unknown leader kind llt ") + quoted(hotspot.leader));
        const QString colour = e.attribute(QStringLiteral("t"));
        if (!isOneOf(colour, {"", "0", "1", "2", "3"}))
            report(file, name + QStringLiteral(" has unknown colour class t ") + quoted(colour));
        if (hotspot.name.isEmpty())
            report(file, name + QStringLiteral(" has no structure name"));
        // Kept even with problems, so that rows naming it are not reported as well and the artwork
        // and media checks still see it.
        hotspots.append(hotspot);
    }
    return hotspots;
}

void ContentChecker::visitArtwork(const QString& file, const QString& dataFile,
                                  const QList<Hotspot>& hotspots)
{
    if (!require(file, QStringLiteral("artwork"), dataFile))
        return;
    const std::optional<QDomDocument> doc = loadXml(file);
    if (!doc)
        return;
    const QDomElement root = doc->documentElement();
    expectRoot(file, root, QStringLiteral("svg"));
    const ArtworkTree artwork(root);
    checkPictures(file, artwork.pictures());
    // The path is stored only for an SVG that loaded, and checkLabels() passes over images without
    // one. The entry is found by its data file because this method is not given the image id.
    for (Image& image : m_images) {
        if (image.file == dataFile)
            image.artwork = file;
    }
    for (const Hotspot& hotspot : hotspots) {
        // An empty id was reported while the hotspots were read; searching for a bare "hs_" would
        // add a second, misleading problem.
        if (hotspot.id.isEmpty())
            continue;
        const QDomElement item = artwork.item(QStringLiteral("hs_") + hotspot.id);
        if (item.isNull())
            report(file, QStringLiteral("no item hs_") + hotspot.id +
                             QStringLiteral(" for hotspot ") + quoted(hotspot.id) +
                             QStringLiteral(" of ") + dataFile);
        else
            checkHotspotItem(file, item, hotspot);
    }
}

void ContentChecker::checkHotspotItem(const QString& file, const QDomElement& item,
                                      const Hotspot& hotspot)
{
    const QString name = QStringLiteral("hs_") + hotspot.id;
    if (ArtworkTree::part(item, QStringLiteral("hotspot")).isNull() &&
        ArtworkTree::part(item, QStringLiteral("hot_spot")).isNull())
        report(file, name + QStringLiteral(" has no hotspot shape (hotspot or hot_spot)"));
    const QDomElement label = ArtworkTree::part(item, QStringLiteral("label_tf"));
    if (label.isNull())
        report(file, name + QStringLiteral(" has no label_tf"));
    else if (label.tagName() != QLatin1String("text"))
        report(file, name + QStringLiteral(" label_tf is <") + label.tagName() +
                         QStringLiteral(">, not <text>"));
    if (ArtworkTree::part(item, QStringLiteral("snap_point")).isNull())
        report(file, name + QStringLiteral(" has no snap_point"));
    // Kinds 1 and 2 need two more snap points; kind 0, and an unknown kind already reported with
    // the data file, end here.
    if (!isOneOf(hotspot.leader, {"1", "2"}))
        return;
    const QString leader =
        hotspot.leader == QLatin1String("1") ? QStringLiteral("bracket") : QStringLiteral("split");
    for (const QString& marker : {QStringLiteral("snap_point01"), QStringLiteral("snap_point02")}) {
        if (ArtworkTree::part(item, marker).isNull())
            report(file, name + QStringLiteral(" has no ") + marker +
                             QStringLiteral(", which its ") + leader +
                             QStringLiteral(" leader needs"));
    }
}

void ContentChecker::checkPictures(const QString& file, const QList<QDomElement>& pictures)
{
    // A relative link starts from the SVG's own folder: "a.jpg" in images/A7.svg means
    // images/a.jpg.
    const QString folder = QFileInfo(file).path();
    for (const QDomElement& picture : pictures) {
        const QString href = picture.attribute(QStringLiteral("xlink:href"));
        if (href.isEmpty()) {
            report(file, picture.hasAttribute(QStringLiteral("href"))
                             ? QStringLiteral("photograph links with href; only xlink:href is read")
                             : QStringLiteral("photograph has no xlink:href"));
        } else if (href.startsWith(QLatin1String("data:"))) {
            // An embedded picture has no file to look up. This test must come before the one for
            // plain "data", which "data:" would match as well.
            continue;
        } else if (href.startsWith(QLatin1String("data"))) {
            // The SVG renderer takes any link that starts with "data" for a data: URI.
            report(file, QStringLiteral("photograph ") + quoted(href) +
                             QStringLiteral(" would be read as a data: URI"));
        } else if (href.contains(QLatin1Char(':'))) {
            // With data: dealt with above, a colon means some other scheme or a drive letter, so
            // the link is not looked up.
            report(file, QStringLiteral("photograph ") + quoted(href) +
                             QStringLiteral(" is not a file of the content folder"));
        } else {
            // An absolute path goes on unchanged, so that the lookup judges the path as written
            // rather than one glued to the SVG's folder.
            requireJpeg(QDir::isAbsolutePath(href) ? href : folder + QLatin1Char('/') + href,
                        QStringLiteral("photograph"), file);
        }
    }
}

void ContentChecker::visitReviewMedia(const QString& imageId)
{
    Image& image = m_images[imageId];
    if (!image.read || image.mediaChecked)
        return;
    // Kept apart from visitImage() because a quiz question may have reached the image first, and
    // only self-review rows ask for its sounds and videos. The flag limits this to once per image.
    image.mediaChecked = true;
    for (const Hotspot& hotspot : image.hotspots) {
        if (!hotspot.name.isEmpty())
            require(QStringLiteral("audio/") + hotspot.name + QStringLiteral(".mp3"),
                    QStringLiteral("pronunciation"), image.file);
        if (!hotspot.animation.isEmpty())
            require(QStringLiteral("animations/") + hotspot.animation,
                    QStringLiteral("animation video"), image.file);
    }
}

void ContentChecker::visitAnimationIndex()
{
    if (!require(ANIMATION_INDEX, QStringLiteral("animation index"), {}))
        return;
    const std::optional<QDomDocument> doc = loadXml(ANIMATION_INDEX);
    if (!doc)
        return;
    const QDomElement root = doc->documentElement();
    expectRoot(ANIMATION_INDEX, root, QStringLiteral("sdb"));
    const QDomElement index = root.firstChildElement(QStringLiteral("anidx"));
    if (index.isNull())
        report(ANIMATION_INDEX, QStringLiteral("has no anidx element"));
    for (const QDomElement& region : Xml::childElements(index, QStringLiteral("reg"))) {
        for (const QDomElement& muscle : Xml::childElements(region, QStringLiteral("ani"))) {
            // Here the id is a bare name, so ".mp4" is added to find the video.
            const QString id = muscle.attribute(QStringLiteral("id"));
            if (id.isEmpty())
                report(ANIMATION_INDEX, QStringLiteral("ani ") + quoted(Xml::firstText(muscle)) +
                                            QStringLiteral(" has no id"));
            else
                require(QStringLiteral("animations/") + id + VIDEO_EXTENSION,
                        QStringLiteral("animation video"), ANIMATION_INDEX);
        }
    }
}

void ContentChecker::visitRotationList()
{
    if (!require(ROTATION_LIST, QStringLiteral("rotation list"), {}))
        return;
    const std::optional<QDomDocument> doc = loadXml(ROTATION_LIST);
    if (!doc)
        return;
    const QDomElement root = doc->documentElement();
    expectRoot(ROTATION_LIST, root, QStringLiteral("rotate"));
    for (const QDomElement& entry : Xml::childElements(root, QStringLiteral("img"))) {
        const QString link = entry.attribute(QStringLiteral("link"));
        if (link.isEmpty()) {
            report(ROTATION_LIST, QStringLiteral("img ") +
                                      quoted(entry.attribute(QStringLiteral("id"))) +
                                      QStringLiteral(" has no link"));
            continue;
        }
        // The player keeps the link's folder and reads full.xml from it.
        QStringList parts = (QStringLiteral("rotations/") + link).split(QLatin1Char('/'));
        // The last part is swapped: link "skull/a.html" leads to rotations/skull/full.xml,
        // "skull/" does too, and "skull" alone leads to rotations/full.xml.
        parts.last() = QStringLiteral("full.xml");
        const QString description = parts.join(QLatin1Char('/'));
        // Several links can lead to one description; it is looked up and read once.
        if (m_rotations.contains(description))
            continue;
        m_rotations.insert(description);
        if (require(description, QStringLiteral("rotation description"), ROTATION_LIST))
            visitRotation(description);
    }
}

void ContentChecker::visitRotation(const QString& file)
{
    const std::optional<QDomDocument> doc = loadXml(file);
    if (!doc)
        return;
    const QDomElement root = doc->documentElement();
    const QString layersText = attributeNoCase(root, QStringLiteral("layers"));
    // An absent or unreadable layers value counts as 1, whereas a readable "0" is kept and
    // reported below.
    const int layers = leadingInteger(layersText).value_or(1);
    const QList<QDomElement> frames = Xml::childElements(root);
    if (frames.isEmpty())
        report(file, QStringLiteral("lists no frames"));
    // Comes before the remainder, since a layer count of 0 would divide by zero. 36 frames in 3
    // layers pass; 35 leave 2 over.
    if (layers < 1)
        report(file, QStringLiteral("layers ") + quoted(layersText) +
                         QStringLiteral(" is less than one"));
    else if (frames.size() % layers != 0)
        report(file, QStringLiteral("%1 frames are not a multiple of %2 layers")
                         .arg(frames.size())
                         .arg(layers));
    for (int i = 0; i < frames.size(); ++i) {
        const QString source = frames[i].attribute(QStringLiteral("src"));
        if (source.isEmpty())
            report(file,
                   rowName(QStringLiteral("frame"), frames[i], i) + QStringLiteral(" has no src"));
        else
            requireFrame(file, source);
    }
}

// Frame paths are relative to the content folder, not to the description.
void ContentChecker::requireFrame(const QString& file, const QString& source)
{
    // The suffix is compared in lower case, so "A.JPG" has its first bytes tested too; other types
    // need only exist and hold something.
    const QString suffix = QFileInfo(source).suffix().toLower();
    if (suffix == QLatin1String("jpg") || suffix == QLatin1String("jpeg"))
        requireJpeg(source, QStringLiteral("rotation frame"), file);
    else
        require(source, QStringLiteral("rotation frame"), file);
}

void ContentChecker::checkLabels(const QString& imageId, bool insetShown)
{
    Image& image = m_images[imageId];
    const bool dark = m_darkLabels && !WHITE_IMAGES.contains(imageId);
    // The two flags make a number from 0 to 3: dark with an inset gives 1 * 2 + 1 = 3. An image is
    // thus checked once for each combination in which it is shown.
    const QString key = QString::number(int(dark) * 2 + int(insetShown));
    if (image.artwork.isEmpty() || image.labelsChecked.contains(key))
        return;
    image.labelsChecked.insert(key);
    // Only the path was kept from the first visit, so the SVG is loaded again.
    const std::optional<QDomDocument> doc = loadXml(image.artwork);
    if (!doc)
        return;
    const QDomElement root = doc->documentElement();
    QImage photo;
    QRectF photoRect;
    const QList<QDomElement> pictures = ArtworkTree(root).pictures();
    if (!pictures.isEmpty()) {
        const QDomElement& picture = pictures.first();
        const QString href = picture.attribute(QStringLiteral("xlink:href"));
        // Embedded, remote and absolute links leave photo as a null image; the labels are checked
        // even so.
        if (!href.isEmpty() && !href.contains(QLatin1Char(':')) && !QDir::isAbsolutePath(href))
            photo = readPicture(QFileInfo(image.artwork).path() + QLatin1Char('/') + href);
        photoRect = QRectF(picture.attribute(QStringLiteral("x")).toDouble(),
                           picture.attribute(QStringLiteral("y")).toDouble(),
                           picture.attribute(QStringLiteral("width")).toDouble(),
                           picture.attribute(QStringLiteral("height")).toDouble());
    }
    QList<LabelChecker::Hotspot> hotspots;
    for (const Hotspot& hotspot : std::as_const(image.hotspots))
        hotspots.append({hotspot.id, hotspot.name, hotspot.leader, !hotspot.animation.isEmpty()});
    const LabelChecker labels(root, photo, photoRect, dark, m_viewer);
    for (const QString& problem : labels.check(hotspots, insetShown))
        report(image.artwork, problem);
}

void ContentChecker::checkPanel(const QDomElement& module, const QString& picture)
{
    requireJpeg(picture, QStringLiteral("module picture"), CATALOGUE);
    QList<PanelLayout::Entry> entries;
    QString footnote;
    for (const QDomElement& child : Xml::childElements(module)) {
        // The text of fn is the footnote, the last one winning; hr, in capitals or not, becomes an
        // entry without text, txt is left out, and any other tag is an entry with its regions.
        const QString tag = child.tagName();
        if (tag == QLatin1String("fn")) {
            footnote = Xml::firstText(child);
        } else if (tag.compare(QLatin1String("hr"), Qt::CaseInsensitive) == 0) {
            entries.append(PanelLayout::Entry{});
        } else if (tag != QLatin1String("txt")) {
            PanelLayout::Entry entry{Xml::firstText(child), {}};
            for (const QDomElement& region : Xml::childElements(child, QStringLiteral("reg")))
                entry.regions.append(Xml::firstText(region));
            entries.append(entry);
        }
    }
    // A picture that cannot be decoded gives nothing to measure the texts against, so the layout
    // check is left out.
    const QImage shown = readPicture(picture);
    if (shown.isNull())
        return;
    const QList<PanelLayout::Text> texts =
        PanelLayout::texts(Xml::firstText(module), entries, footnote);
    for (const QString& problem : PanelChecker::check(shown, texts))
        report(picture, problem);
}

QImage ContentChecker::readPicture(const QString& name) const
{
    // Failure to read and failure to decode both come back as a null QImage, so one isNull() test
    // covers them. fromData() finds the format from the bytes, not from the name.
    const std::optional<QByteArray> bytes = m_files.read(name, MAX_PICTURE_BYTES);
    return bytes ? QImage::fromData(*bytes) : QImage();
}
