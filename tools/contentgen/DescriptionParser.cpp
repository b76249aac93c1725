/*
 * Turns the node tree into a checked Catalogue. A first pass goes down from top() through modules,
 * systems, entries, review sets, images and structures, checking whatever a line can show by
 * itself and noting references by name together with their line. resolve() then runs once
 * everything is known, copies shared sets and checks those references. Each method returns false
 * on the first problem with the message in m_error, and callers must return at once so that it
 * survives.
 */
#include "DescriptionParser.h"

#include "Kind.h"
#include "SpecimenPlan.h"

#include <QColor>
#include <QRegularExpression>

namespace {

// These images stay on a white ground even where image() would otherwise make the background dark.
const QStringList whiteBackgroundImages = {QStringLiteral("A3194"), QStringLiteral("A3200"),
                                           QStringLiteral("A3201")};

// False for an empty string and for any sign, so callers that allow -1 test for it separately.
bool isDigits(const QString& s)
{
    static const QRegularExpression re(QStringLiteral("^[0-9]+$"));
    return re.match(s).hasMatch();
}

// Accepts A3194 or A3194b. The id becomes a file name under data/, and as it holds no underscore
// it cannot clash with an entry's files there, whose names always have one.
bool validImageId(const QString& id)
{
    static const QRegularExpression re(QStringLiteral("^[AMHCP][0-9]{4}[a-z]?$"));
    return re.match(id).hasMatch();
}

// Accepts A_11 or A_4_0, which guarantees idParts() two or three pieces.
bool validEntryId(const QString& id)
{
    static const QRegularExpression re(QStringLiteral("^[A-Z]+_[0-9]+(_[0-9]+)?$"));
    return re.match(id).hasMatch();
}

// A structure name becomes a file name under audio/: nothing that could leave the folder or
// confuse a shell-less argument list.
QString nameProblem(const QString& name)
{
    if (name.isEmpty())
        return QStringLiteral("empty structure name");
    if (name.trimmed() != name)
        return QStringLiteral("structure name with leading or trailing spaces");
    // Shuts out a leading '-', which a command line tool would read as an option, and a leading
    // '.', which would hide the file. The empty check above makes at(0) valid.
    if (!name.at(0).isLetterOrNumber())
        return QStringLiteral("structure name must start with a letter or digit");
    for (const QChar c : name) {
        if (c == QLatin1Char('/') || c == QLatin1Char('\\') || c.unicode() < 32 ||
            c == QLatin1Char(':'))
            return QStringLiteral("structure name holds a character not allowed in file names");
    }
    // Counts UTF-8 bytes and not characters, since common file systems limit names in bytes; an
    // accented letter such as é takes two.
    if (name.toUtf8().size() > 200)
        return QStringLiteral("structure name too long");
    return {};
}

// "A_4_0" gives module A, system 4, region 0; "A_11" gives region -1.
void idParts(const QString& id, QString& mod, QString& sys, QString& r)
{
    const QStringList parts = id.split(QLatin1Char('_'));
    mod = parts.value(0);
    sys = parts.value(1);
    r = parts.size() > 2 ? parts.at(2) : QStringLiteral("-1");
}

} // namespace

std::optional<Catalogue> DescriptionParser::parse(const QString& text, QString* error)
{
    // On failure the tree parser has already filled in *error, so nothing is added here.
    const std::optional<DescriptionNode> root = DescriptionNode::parse(text, error);
    if (!root)
        return std::nullopt;
    Catalogue catalogue;
    DescriptionParser parser(catalogue);
    for (const DescriptionNode& node : root->children) {
        if (!parser.top(node)) {
            *error = parser.m_error;
            return std::nullopt;
        }
    }
    // Has to wait for all top-level nodes, because rows, shared sets, videos and links may name
    // things defined further down the text.
    if (!parser.resolve()) {
        *error = parser.m_error;
        return std::nullopt;
    }
    return catalogue;
}

// Returns false so that a caller can report and leave in one statement. Only the node's line
// number is used, which lets resolve() pass an otherwise empty node.
bool DescriptionParser::fail(const DescriptionNode& node, const QString& why)
{
    m_error = QStringLiteral("line %1: %2").arg(node.line).arg(why);
    return false;
}

// Systems and regions of all modules share one list of ids, since their activity files all land in
// the same data folder.
bool DescriptionParser::claimId(const QString& id, const DescriptionNode& node)
{
    if (m_ids.contains(id))
        return fail(node, QStringLiteral("id \"%1\" used twice").arg(id));
    m_ids.append(id);
    return true;
}

// The order of top-level lines is free. Animations and rotations add to the catalogue, so they may
// be given in several blocks.
bool DescriptionParser::top(const DescriptionNode& node)
{
    if (node.keyword == QLatin1String("catalogue")) {
        m_cat.title = node.arg(0);
        return true;
    }
    if (node.keyword == QLatin1String("module"))
        return module(node);
    if (node.keyword == QLatin1String("animations"))
        return animations(node);
    if (node.keyword == QLatin1String("rotations"))
        return rotations(node);
    return fail(node, QStringLiteral("unknown keyword \"%1\"").arg(node.keyword));
}

bool DescriptionParser::module(const DescriptionNode& node)
{
    Module m;
    m.id = node.arg(0);
    m.title = node.arg(1);
    static const QStringList codes = {QStringLiteral("A"), QStringLiteral("M"), QStringLiteral("H"),
                                      QStringLiteral("C"), QStringLiteral("P")};
    if (!codes.contains(m.id))
        return fail(node, QStringLiteral("module code must be one of A, M, H, C, P"));
    // The code names the module's index file under sdb/, so a second module with it would
    // overwrite the first one's index.
    for (const Module& other : m_cat.modules) {
        if (other.id == m.id)
            return fail(node, QStringLiteral("module %1 given twice").arg(m.id));
    }
    for (const DescriptionNode& child : node.children) {
        if (child.keyword == QLatin1String("txt"))
            m.txt = child.arg(0);
        else if (child.keyword == QLatin1String("fn"))
            m.footnote = child.arg(0);
        else if (child.keyword == QLatin1String("hr"))
            ++m.separators;
        else if (child.keyword == QLatin1String("system")) {
            if (!system(child, m))
                return false;
        } else
            return fail(child,
                        QStringLiteral("unknown keyword \"%1\" in a module").arg(child.keyword));
    }
    // Added only when complete; a failing child leaves the method earlier.
    m_cat.modules.append(m);
    return true;
}

// Reads a system either as a set of regions or as one entry, s.whole, which then holds the review
// set and flags. The two forms exclude each other, and the checks at the end enforce that on the
// rows.
bool DescriptionParser::system(const DescriptionNode& node, Module& module)
{
    System s;
    s.id = node.arg(0);
    s.title = node.arg(1);
    // A badly formed id leaves m_error empty, so the message is made here; a repeated one already
    // has its message from claimId(). This relies on m_error staying empty until the first
    // failure.
    if (!validEntryId(s.id) || !claimId(s.id, node))
        return m_error.isEmpty() ? fail(node, QStringLiteral("bad system id \"%1\"").arg(s.id))
                                 : false;
    s.whole.id = s.id;
    s.whole.line = node.line;
    s.whole.title = s.title;
    s.whole.systemTitle = s.title;
    // Taken from the id as starting values; a review line can override them.
    idParts(s.id, s.whole.mod, s.whole.sys, s.whole.r);
    for (const DescriptionNode& child : node.children) {
        if (child.keyword == QLatin1String("txt")) {
            s.txt = child.arg(0);
        } else if (child.keyword == QLatin1String("region")) {
            Entry region;
            region.line = child.line;
            region.id = child.arg(0);
            region.title = child.arg(1);
            region.systemTitle = s.title;
            if (!validEntryId(region.id) || !claimId(region.id, child))
                return m_error.isEmpty()
                           ? fail(child, QStringLiteral("bad region id \"%1\"").arg(region.id))
                           : false;
            idParts(region.id, region.mod, region.sys, region.r);
            // Hands over the region node itself; entry() then goes through its children.
            if (!entry(child, region, module.id, s.title))
                return false;
            s.regions.append(region);
            // Makes the writer skip s.whole and list the regions instead.
            s.hasRegions = true;
        } else if (!entry(child, s.whole, module.id, s.title)) {
            // Any other line belongs to the system as an entry, so entry() also reports unknown
            // keywords.
            return false;
        }
    }
    if (s.hasRegions && !s.whole.rows.isEmpty())
        return fail(node, QStringLiteral("a system with regions has no set of its own"));
    // A set borrowed with from= is still empty at this point, as its rows arrive in resolve();
    // m_sharedFrom tells it apart from a missing one.
    if (!s.hasRegions && s.whole.rows.isEmpty() && !m_sharedFrom.contains(s.id))
        return fail(node, QStringLiteral("a system without regions needs a review set"));
    module.systems.append(s);
    return true;
}

// One child line of an entry (a region or a system without regions).
bool DescriptionParser::entry(const DescriptionNode& node, Entry& e, const QString& mod,
                              const QString& systemTitle)
{
    // A region node is opened here and its children come back through this same method one by one,
    // so a region and a system without regions understand the same lines.
    if (node.keyword == QLatin1String("region")) {
        for (const DescriptionNode& child : node.children) {
            if (child.keyword == QLatin1String("txt"))
                e.txt = child.arg(0);
            else if (!entry(child, e, mod, systemTitle))
                return false;
        }
        if (e.rows.isEmpty() && !m_sharedFrom.contains(e.id))
            return fail(node, QStringLiteral("region %1 needs a review set").arg(e.id));
        return true;
    }
    if (node.keyword == QLatin1String("review"))
        return review(node, e, mod, systemTitle);
    if (node.keyword == QLatin1String("animation-quiz")) {
        e.animationQuiz = true;
        return true;
    }
    // Kept only as text: the catalogue shows it as a commented-out activity, and it does not
    // switch on the animation quiz.
    if (node.keyword == QLatin1String("commented-act")) {
        e.commentedAct = node.arg(0);
        return true;
    }
    return fail(node, QStringLiteral("unknown keyword \"%1\" in an entry").arg(node.keyword));
}

bool DescriptionParser::review(const DescriptionNode& node, Entry& e, const QString& mod,
                               const QString& systemTitle)
{
    // The source may be defined later, so only its id and this line's number are stored. Rows
    // listed under a from= line are replaced by the source's when resolve() copies them.
    if (node.settings.contains(QStringLiteral("from"))) {
        m_sharedFrom.insert(e.id, node.setting(QStringLiteral("from")));
        m_sharedLines.insert(e.id, node.line);
    }
    // Each falls back to the value it has, which came from the entry's id. For a borrowed set
    // resolve() overwrites all three with the source's values.
    e.mod = node.setting(QStringLiteral("mod"), e.mod);
    e.sys = node.setting(QStringLiteral("sys"), e.sys);
    e.r = node.setting(QStringLiteral("r"), e.r);
    const bool skeleton = systemTitle == QLatin1String("Axial Skeleton") ||
                          systemTitle == QLatin1String("Appendicular Skeleton");
    // Uses the enclosing module's code and the exact system title, not the mod setting above.
    const bool dark = mod == QLatin1String("A") || skeleton;
    for (const DescriptionNode& child : node.children) {
        SetRow row;
        row.line = child.line;
        // An image line defines a picture and also adds a row for it; a row line only points to a
        // picture defined elsewhere.
        if (child.keyword == QLatin1String("image")) {
            if (!image(child, mod, dark, row))
                return false;
        } else if (child.keyword == QLatin1String("row")) {
            row.img = child.arg(0);
            // The image may appear further down, so resolve() checks that it exists and uses this
            // line number in its message.
            m_rowLines.insert(row.img, child.line);
            if (!rowSettings(child, row))
                return false;
        } else {
            return fail(
                child, QStringLiteral("unknown keyword \"%1\" in a review set").arg(child.keyword));
        }
        e.rows.append(row);
    }
    // Counts the rows of the entry so far, so several review blocks share the limit; 75 passes and
    // 76 fails.
    if (e.rows.size() > 75)
        return fail(node, QStringLiteral("a set holds at most 75 rows"));
    return true;
}

bool DescriptionParser::rowSettings(const DescriptionNode& node, SetRow& row)
{
    // Starts from the row's present value, so a missing setting keeps its default. The value is
    // stored only once it has passed, and -1 is let through besides plain digits.
    const auto flag = [&](const char* key, QString& out) {
        const QString v = node.setting(QLatin1String(key), out);
        if (!isDigits(v) && v != QLatin1String("-1"))
            return fail(node, QStringLiteral("%1 must be a number").arg(QLatin1String(key)));
        out = v;
        return true;
    };
    if (!flag("imgsr", row.imgsr) || !flag("ot", row.ot) || !flag("sd", row.sd) ||
        !flag("sl", row.sl) || !flag("pm", row.pm) || !flag("pmo", row.pmo))
        return false;
    // 91 still passes and 92 is refused; -1, which the check above allows, is below the limit.
    if (row.imgsr.toInt() > 91)
        return fail(node, QStringLiteral("imgsr names no sub-region"));
    // A comma-separated list of hotspot ids, stored unchecked because the image may not be known
    // yet; resolve() compares it with the image's structures.
    row.hs = node.setting(QStringLiteral("hs"));
    return true;
}

// Reads a picture with its structures and fills the row that shows it. The image enters the
// catalogue only after every check has passed.
bool DescriptionParser::image(const DescriptionNode& node, const QString& mod, bool dark,
                              SetRow& row)
{
    ImageSpec img;
    img.id = node.arg(0);
    img.caption = node.arg(1);
    if (!validImageId(img.id))
        return fail(node, QStringLiteral("bad image id \"%1\"").arg(img.id));
    if (m_cat.images.contains(img.id))
        return fail(node, QStringLiteral("image %1 defined twice").arg(img.id));
    if (img.caption.isEmpty())
        return fail(node, QStringLiteral("image %1 needs a caption").arg(img.id));
    img.mod = node.setting(QStringLiteral("mod"), mod);
    img.mag = node.setting(QStringLiteral("mag"));
    // An image that names no specimen uses its own id.
    img.specimen = node.setting(QStringLiteral("specimen"), img.id);
    img.ground = node.setting(QStringLiteral("ground"));
    img.inset = node.setting(QStringLiteral("inset"));
    img.outline = node.setting(QStringLiteral("outline"));
    const QStringList outlines{QStringLiteral("long"),          QStringLiteral("limb"),
                               QStringLiteral("triangle"),      QStringLiteral("skull"),
                               QStringLiteral("skull-side"),    QStringLiteral("heart"),
                               QStringLiteral("heart-back"),    QStringLiteral("kidney"),
                               QStringLiteral("vertebra"),      QStringLiteral("sternum"),
                               QStringLiteral("rib"),           QStringLiteral("thorax"),
                               QStringLiteral("lung"),          QStringLiteral("brain-side"),
                               QStringLiteral("brain-top"),     QStringLiteral("column"),
                               QStringLiteral("pelvis"),        QStringLiteral("eye"),
                               QStringLiteral("hand"),          QStringLiteral("pig"),
                               QStringLiteral("pig-ventral"),   QStringLiteral("cat"),
                               QStringLiteral("brain-section"), QStringLiteral("pig-opened"),
                               QStringLiteral("heart-opened"),  QStringLiteral("cranial-base")};
    // An empty outline is allowed and goes on to SpecimenPlan::of() as it is.
    if (!img.outline.isEmpty() && !outlines.contains(img.outline))
        return fail(node, QStringLiteral("outline must be one of ") +
                              outlines.join(QStringLiteral(", ")));
    // The list of white-ground images wins over the dark setting of the module or system.
    img.darkBackground = dark && !whiteBackgroundImages.contains(img.id);
    if (!img.ground.isEmpty() && !Kind::find(img.ground))
        return fail(node, QStringLiteral("unknown ground kind \"%1\"").arg(img.ground));
    if (!img.inset.isEmpty() && !QStringList{QStringLiteral("tl"), QStringLiteral("ml"),
                                             QStringLiteral("bl"), QStringLiteral("br")}
                                     .contains(img.inset))
        return fail(node, QStringLiteral("inset must be tl, ml, bl or br"));
    if (node.settings.contains(QStringLiteral("size"))) {
        // "800x600" gives 800 and 600. A missing or unreadable part becomes 0 and fails the lower
        // limit, so "800" alone is refused. Without a size setting the defaults of ImageSpec stay.
        const QStringList wh = node.setting(QStringLiteral("size")).split(QLatin1Char('x'));
        img.width = wh.value(0).toInt();
        img.height = wh.value(1).toInt();
        if (img.width < 400 || img.height < 300 || img.width > 2400 || img.height > 1800)
            return fail(node, QStringLiteral("size must be WxH between 400x300 and 2400x1800"));
    }
    // Runs on through the structures of one image; structure() reads and advances it.
    int nextId = 1;
    for (const DescriptionNode& child : node.children) {
        Structure s;
        if (!structure(child, s, nextId))
            return false;
        // Needed because an explicit id can step back onto one already handed out: after 01 and
        // 02, id=02 on the third line clashes.
        for (const Structure& other : img.structures) {
            if (other.id == s.id)
                return fail(child, QStringLiteral("hotspot id %1 used twice").arg(s.id));
        }
        img.structures.append(s);
    }
    // Which parts exist depends on the outline, so a part can only be judged against this image's
    // plan.
    const SpecimenPlan plan = SpecimenPlan::of(img.outline);
    for (const DescriptionNode& child : node.children) {
        const QString part = child.setting(QStringLiteral("part"));
        if (!part.isEmpty() && !plan.part(part))
            return fail(child,
                        QStringLiteral("outline \"%1\" has no part \"%2\"").arg(img.outline, part));
    }
    // The empty case must be refused before first() is called below.
    if (img.structures.isEmpty() || img.structures.size() > 24)
        return fail(node, QStringLiteral("an image holds 1 to 24 structures"));
    // A picture is a photograph or a micrograph, and its structures are of that sort.
    const bool micrograph = Kind::find(img.structures.first().kind)->micrograph;
    // The result of find() can be used without a null check, because structure() has already
    // refused unknown kinds.
    for (const Structure& s : img.structures) {
        if (Kind::find(s.kind)->micrograph != micrograph)
            return fail(
                node,
                QStringLiteral("image %1 mixes histology and gross structure kinds").arg(img.id));
    }
    row.img = img.id;
    // An image line takes the same row settings as a row line, so one line can define the picture
    // and say how the set uses it.
    if (!rowSettings(node, row))
        return false;
    m_cat.images.insert(img.id, img);
    // Keeps the order of definition, which ContentGenerator::writePictures() follows.
    m_cat.imageOrder.append(img.id);
    return true;
}

// Reads one structure, whose kind is the line's keyword. Its hotspot id is given or counted on
// from the line before, and nextId is left one past it for the next structure.
bool DescriptionParser::structure(const DescriptionNode& node, Structure& s, int& nextId)
{
    if (!Kind::find(node.keyword))
        return fail(node, QStringLiteral("unknown structure kind \"%1\"").arg(node.keyword));
    s.kind = node.keyword;
    s.line = node.line;
    s.name = node.arg(0);
    const QString problem = nameProblem(s.name);
    if (!problem.isEmpty())
        return fail(node, problem);
    const QString id = node.setting(QStringLiteral("id"));
    if (!id.isEmpty()) {
        if (id.size() != 2 || !isDigits(id) || id == QLatin1String("00"))
            return fail(node, QStringLiteral("hotspot id must be two digits from 01"));
        // Counting goes on from an explicit id: after id=05 the next line without one gets 06.
        nextId = id.toInt();
    }
    // Pads to two digits, 7 becoming "07", so that it matches the ids written in hs lists.
    s.id = QStringLiteral("%1").arg(nextId, 2, 10, QLatin1Char('0'));
    ++nextId;
    // Atlas colours unless the line says otherwise: arteries red, veins blue, nerves yellow.
    if (s.kind == QLatin1String("artery"))
        s.t = QStringLiteral("2");
    else if (s.kind == QLatin1String("vein"))
        s.t = QStringLiteral("1");
    else if (s.kind == QLatin1String("nerve"))
        s.t = QStringLiteral("3");
    // Comes after the colours by kind, so that an explicit t overrides them; the range check below
    // then sees the final value.
    s.t = node.setting(QStringLiteral("t"), s.t);
    s.llt = node.setting(QStringLiteral("llt"), s.llt);
    s.an = node.setting(QStringLiteral("an"));
    s.color = node.setting(QStringLiteral("color"));
    s.part = node.setting(QStringLiteral("part"));
    if (!QStringList{QStringLiteral("0"), QStringLiteral("1"), QStringLiteral("2"),
                     QStringLiteral("3")}
             .contains(s.t))
        return fail(node, QStringLiteral("t must be 0 to 3"));
    if (!QStringList{QStringLiteral("0"), QStringLiteral("1"), QStringLiteral("2")}.contains(s.llt))
        return fail(node, QStringLiteral("llt must be 0, 1 or 2"));
    if (!s.color.isEmpty() && !QColor::isValidColorName(s.color))
        return fail(node, QStringLiteral("bad colour \"%1\"").arg(s.color));
    // Only a plain file name gets through, with no slash or space. Whether the animation index
    // knows the video is checked in resolve().
    static const QRegularExpression video(QStringLiteral("^[A-Za-z0-9_-]+\\.mp4$"));
    if (!s.an.isEmpty() && !video.match(s.an).hasMatch())
        return fail(node, QStringLiteral("an must name a .mp4 file in animations/"));
    if (node.settings.contains(QStringLiteral("at"))) {
        const QStringList xy = node.setting(QStringLiteral("at")).split(QLatin1Char(','));
        bool okX = false, okY = false;
        s.atX = xy.value(0).toDouble(&okX);
        s.atY = xy.value(1).toDouble(&okY);
        if (xy.size() != 2 || !okX || !okY || s.atX < 0 || s.atX > 100 || s.atY < 0 || s.atY > 100)
            return fail(node,
                        QStringLiteral("at must be X,Y in percent of the specimen, 0 to 100"));
        // Records that a position was given, as 0,0 is itself a valid one.
        s.placed = true;
    }
    // "one|two" gives two synonyms.
    if (node.settings.contains(QStringLiteral("aka")))
        s.synonyms = node.setting(QStringLiteral("aka")).split(QLatin1Char('|'));
    for (const DescriptionNode& child : node.children) {
        // Four arguments are the least: the question, the correct answer and two wrong ones.
        if (child.keyword != QLatin1String("ask") || child.args.size() < 4)
            return fail(
                child,
                QStringLiteral("expected: ask \"question\" \"correct\" \"wrong\" \"wrong\" ..."));
        // Drops the question from the list, so the correct answer is always the first of the
        // answers and the wrong ones follow.
        s.facts.append({child.arg(0), child.args.mid(1)});
    }
    return true;
}

bool DescriptionParser::animations(const DescriptionNode& node)
{
    m_cat.animations.heading = node.arg(0);
    for (const DescriptionNode& child : node.children) {
        if (child.keyword == QLatin1String("prompt")) {
            m_cat.animations.prompt = child.arg(0);
        } else if (child.keyword == QLatin1String("newcolumn")) {
            // A column break is stored as a region without animations, so its place among the real
            // regions is kept. Code that goes through the regions meets these too.
            AnimationRegion br;
            br.newColumn = true;
            br.title = child.arg(0); // the second column's heading
            m_cat.animations.regions.append(br);
        } else if (child.keyword == QLatin1String("region")) {
            AnimationRegion region;
            region.id = child.arg(0);
            region.title = child.arg(1);
            for (const DescriptionNode& a : child.children) {
                static const QRegularExpression re(QStringLiteral("^[A-Za-z0-9_-]+$"));
                if (a.keyword == QLatin1String("prompt")) {
                    region.prompt = a.arg(0);
                    continue;
                }
                // The id is written without an extension, whereas a structure's an setting
                // includes .mp4. The name must not be empty.
                if (a.keyword != QLatin1String("ani") || !re.match(a.arg(0)).hasMatch() ||
                    a.arg(1).isEmpty())
                    return fail(a, QStringLiteral("expected: ani video_id \"Muscle name\""));
                region.animations.append({a.arg(0), a.arg(1)});
            }
            m_cat.animations.regions.append(region);
        } else {
            return fail(child,
                        QStringLiteral("unknown keyword \"%1\" in animations").arg(child.keyword));
        }
    }
    return true;
}

bool DescriptionParser::rotations(const DescriptionNode& node)
{
    static const QRegularExpression folderName(QStringLiteral("^[a-z0-9_]+$"));
    for (const DescriptionNode& child : node.children) {
        if (child.keyword == QLatin1String("folder")) {
            RotationFolder f;
            f.name = child.arg(0);
            // Only the name is required; the title falls back to it, the bone to femur and the
            // layers to 1.
            f.title = child.setting(QStringLiteral("title"), f.name);
            f.bone = child.setting(QStringLiteral("bone"), QStringLiteral("femur"));
            f.layers = child.setting(QStringLiteral("layers"), QStringLiteral("1")).toInt();
            f.progress = child.setting(QStringLiteral("progress")) == QLatin1String("1");
            if (!folderName.match(f.name).hasMatch())
                return fail(child,
                            QStringLiteral("folder names are lower-case letters, digits and _"));
            // Text that is no number turns into 0 and is refused here too.
            if (f.layers != 1 && f.layers != 9)
                return fail(child, QStringLiteral("a rotation has 1 or 9 layers"));
            m_cat.rotationFolders.append(f);
        } else if (child.keyword == QLatin1String("link")) {
            // Stored unchecked, as its image and folder may come later; the line number is kept
            // for the message in resolve().
            m_cat.rotationLinks.append({child.arg(0), child.arg(1), child.line});
        } else {
            return fail(child,
                        QStringLiteral("unknown keyword \"%1\" in rotations").arg(child.keyword));
        }
    }
    return true;
}

// Settles everything that refers to something by name. The order counts: rows are first checked
// against the images, then shared sets are copied, and only then are all sets examined, so that
// borrowed rows are checked as well. The node named at merely carries a line number to fail().
bool DescriptionParser::resolve()
{
    DescriptionNode at;
    for (auto it = m_rowLines.cbegin(); it != m_rowLines.cend(); ++it) {
        if (!m_cat.images.contains(it.key())) {
            at.line = it.value();
            return fail(at, QStringLiteral("row names undefined image %1").arg(it.key()));
        }
    }
    for (Module& module : m_cat.modules) {
        for (System& system : module.systems) {
            // Holds pointers into the catalogue, so the copying below changes the entries in
            // place.
            QList<Entry*> entries;
            if (!system.hasRegions)
                entries.append(&system.whole);
            for (Entry& r : system.regions)
                entries.append(&r);
            for (Entry* e : entries) {
                if (!m_sharedFrom.contains(e->id))
                    continue;
                at.line = m_sharedLines.value(e->id);
                const Entry* source = m_cat.entry(m_sharedFrom.value(e->id));
                // The source must hold rows of its own. If B borrows from C, A cannot borrow from
                // B, and an entry cannot name itself, so the result does not depend on the order
                // of copying.
                if (!source || !m_sharedFrom.value(source->id).isEmpty() || source->rows.isEmpty())
                    return fail(at, QStringLiteral("from= must name an entry with its own set"));
                e->rows = source->rows;
                e->mod = source->mod;
                e->sys = source->sys;
                e->r = source->r;
                // Remembers where the set came from, since the copied rows no longer show it.
                e->sharedFrom = source->id;
            }
        }
    }
    for (const Entry* e : m_cat.entries()) {
        for (const SetRow& row : e->rows) {
            const ImageSpec& img = m_cat.image(row.img);
            // Empty pieces are skipped, so a row without hs passes and "01,,03" checks 01 and 03.
            for (const QString& hs : row.hs.split(QLatin1Char(','), Qt::SkipEmptyParts)) {
                bool found = false;
                for (const Structure& s : img.structures)
                    found = found || s.id == hs;
                if (!found) {
                    at.line = row.line;
                    return fail(at, QStringLiteral("set %1: image %2 has no hotspot %3")
                                        .arg(e->id, row.img, hs));
                }
            }
        }
        // Checked after copying, so a borrowed set has to meet the minimum as well.
        if (e->rows.size() < 2) {
            at.line = e->line;
            return fail(at, QStringLiteral("set %1 holds fewer than 2 rows").arg(e->id));
        }
    }
    const QStringList videos = m_cat.animationFiles();
    for (const ImageSpec& img : m_cat.images) {
        for (const Structure& s : img.structures) {
            // A structure without a video needs no entry in the index and counts as found from the
            // start.
            bool indexed = s.an.isEmpty();
            for (const AnimationRegion& r : m_cat.animations.regions) {
                // The index holds bare ids, so the extension is added before comparing: the id
                // "elbow" matches an=elbow.mp4.
                for (const Animation& a : r.animations)
                    indexed = indexed || a.id + QStringLiteral(".mp4") == s.an;
            }
            if (!indexed) {
                at.line = s.line;
                return fail(at,
                            QStringLiteral("image %1: animation %2 is not in the animation index")
                                .arg(img.id, s.an));
            }
        }
    }
    for (const RotationLink& link : m_cat.rotationLinks) {
        // The part before the first slash must be a known folder. "femur/x" passes if femur is
        // one, while "femur" and "femur/x/y" fail because exactly one slash is required.
        const QString folder = link.link.section(QLatin1Char('/'), 0, 0);
        bool known = false;
        for (const RotationFolder& f : m_cat.rotationFolders)
            known = known || f.name == folder;
        if (!known || !m_cat.images.contains(link.img) || link.link.count(QLatin1Char('/')) != 1) {
            at.line = link.line;
            return fail(at, QStringLiteral("rotation link %1 -> %2 names no image or folder")
                                .arg(link.img, link.link));
        }
    }
    return true;
}
