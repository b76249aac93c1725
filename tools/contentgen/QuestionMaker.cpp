/*
 * Turns the structures an entry points at into quiz and lab rows, and the catalogue's animations
 * into animation rows. The constructor flattens the entry's set rows into distinct targets and
 * distinct names, which the structure questions then walk. Each pool seeds its own generator from
 * a prefix and the entry id, so its rows repeat from run to run and its draws leave the other
 * pools alone. Within a pool the order of draws matters: adding or moving one changes the rows
 * made after it.
 */
#include "QuestionMaker.h"

#include "Kind.h"
#include "Rng.h"

#include <QSet>
#include <cstring>

namespace {

const QStringList identifyTexts = {
    QStringLiteral("Identify the highlighted structure."),
    QStringLiteral("The highlighted structure is the <blank/>. "),
    QStringLiteral("Name the <b>highlighted</b> structure."),
    QStringLiteral("Which structure is highlighted? "),
};

const QStringList labTexts = {
    QStringLiteral("Name the highlighted structure."),
    QStringLiteral("The highlighted structure is the <blank/>. "),
    QStringLiteral("Identify the <b>highlighted</b> structure. "),
};

const QStringList kindWords = {QStringLiteral("bone"),   QStringLiteral("muscle"),
                               QStringLiteral("nerve"),  QStringLiteral("artery"),
                               QStringLiteral("vein"),   QStringLiteral("ligament"),
                               QStringLiteral("tendon"), QStringLiteral("gland")};

// Puts the correct choice at a drawn place among the wrong ones.
ChoiceQuestion choices(ChoiceQuestion q, const QString& correct, const QStringList& wrong, Rng& rng)
{
    // With three wrong choices the draw gives 0 to 3, so the correct one can land before, between
    // or after them. An empty wrong list gives a single choice at index 0.
    q.choices = wrong;
    q.correct = rng.below(int(wrong.size()) + 1);
    q.choices.insert(q.correct, correct);
    return q;
}

// Swaps rows around so that both kinds are mixed, with a fixed outcome.
template <typename T> void mix(QList<T>& rows, Rng& rng)
{
    // Fisher-Yates from the end: row i trades places with a row at 0 to i, itself included, which
    // makes each order equally likely. Lists of zero or one row are left alone.
    for (qsizetype i = rows.size() - 1; i > 0; --i)
        rows.swapItemsAt(i, rng.below(int(i + 1)));
}

// Sets everything after the first space in bold, so "a bone" becomes "a <b>bone</b>"; a phrase
// without a space is bold as a whole.
QString withArticle(const QString& classWord)
{
    const qsizetype space = classWord.indexOf(QLatin1Char(' '));
    if (space < 0)
        return QStringLiteral("<b>") + classWord + QStringLiteral("</b>");
    return classWord.left(space + 1) + QStringLiteral("<b>") + classWord.mid(space + 1) +
           QStringLiteral("</b>");
}

QString bareClass(const QString& classWord)
{
    // The space at the end of each prefix keeps "a " from matching "an artery", which falls
    // through to "an " and gives "artery".
    for (const char* article : {"a ", "an ", "part of the ", "part of a "}) {
        if (classWord.startsWith(QLatin1String(article)))
            return classWord.mid(qsizetype(strlen(article)));
    }
    return classWord;
}

} // namespace

// Holds references to both arguments and pointers to the catalogue's images and structures, so the
// catalogue and the entry must outlive the maker and stay unchanged meanwhile.
QuestionMaker::QuestionMaker(const Catalogue& catalogue, const Entry& entry)
    : m_cat(catalogue)
    , m_entry(entry)
{
    QSet<QString> seen;
    for (const SetRow& row : entry.rows) {
        const ImageSpec& image = catalogue.image(row.img);
        // Skipping empty parts makes a blank hs an empty list, which the test below takes as
        // "every structure on the image".
        const QStringList listed = row.hs.split(QLatin1Char(','), Qt::SkipEmptyParts);
        for (const Structure& s : image.structures) {
            if (!listed.isEmpty() && !listed.contains(s.id))
                continue;
            // The key joins image and structure, so two rows that list the same pair give one
            // target, while the same structure id on another image still gives its own.
            const QString key = image.id + QLatin1Char(':') + s.id;
            if (seen.contains(key))
                continue;
            seen.insert(key);
            m_targets.append({&image, &s});
            // Names are kept once even if several targets share them; otherwise one name could
            // turn up twice among the wrong choices.
            if (!m_names.contains(s.name))
                m_names.append(s.name);
        }
    }
}

// Draws up to count names other than the target's, using up those of the same kind before it
// touches the rest, so that the kind alone does not give the answer away. Returns fewer when the
// entry has too few names.
QStringList QuestionMaker::wrongNames(const Target& target, int count, Rng& rng) const
{
    QStringList sameKind;
    QStringList others;
    for (const QString& name : m_names) {
        if (name == target.structure->name)
            continue;
        // A name can belong to several targets; one of them having the wanted kind is enough.
        bool same = false;
        for (const Target& t : m_targets)
            same =
                same || (t.structure->name == name && t.structure->kind == target.structure->kind);
        (same ? sameKind : others).append(name);
    }
    QStringList out;
    while (out.size() < count && (!sameKind.isEmpty() || !others.isEmpty())) {
        QStringList& pool = sameKind.isEmpty() ? others : sameKind;
        // Taking the name out of its pool as it is drawn rules out repeats. The pool is chosen
        // anew each round, so the draw moves on to the others as soon as sameKind is empty.
        out.append(pool.takeAt(rng.below(int(pool.size()))));
    }
    return out;
}

QStringList QuestionMaker::otherSystems(int count, Rng& rng) const
{
    QStringList pool;
    for (const Module& m : m_cat.modules) {
        for (const System& s : m.systems) {
            // A title that occurs in several modules is kept once, and the entry's own title is
            // left out because it is the correct answer.
            if (s.title != m_entry.systemTitle && !pool.contains(s.title))
                pool.append(s.title);
        }
    }
    QStringList out;
    while (out.size() < count && !pool.isEmpty())
        out.append(pool.takeAt(rng.below(int(pool.size()))));
    return out;
}

// Each target gives one identification row and one row per fact; some also get a kind row or a
// system row, depending on their index.
QList<ChoiceQuestion> QuestionMaker::quiz() const
{
    Rng rng(QStringLiteral("quiz:") + m_entry.id);
    QList<ChoiceQuestion> rows;
    const QStringList classes = Kind::classWords();
    for (int i = 0; i < m_targets.size(); ++i) {
        const Target& target = m_targets.at(i);
        ChoiceQuestion q;
        q.t = QStringLiteral("0");
        q.img = target.image->id;
        q.hs = target.structure->id;
        // The wordings take turns by index: with four texts, target 5 gets text 1.
        q.text = identifyTexts.at(i % identifyTexts.size());
        rows.append(choices(q, target.structure->name, wrongNames(target, 3, rng), rng));

        // Copies the image and structure ids from the identification row. choices() takes its
        // question by value, so the template's own choices stay empty from one use to the next.
        ChoiceQuestion about = q;
        about.t = QStringLiteral("1");
        for (const StructureFact& fact : target.structure->facts) {
            about.text = fact.question;
            // The first choice of a fact is the correct one and the rest are wrong, so a fact
            // needs at least one choice.
            rows.append(choices(about, fact.choices.first(), fact.choices.mid(1), rng));
        }
        const Kind* kind = Kind::find(target.structure->kind);
        // Targets 0, 3, 6 and so on get a kind question.
        if (i % 3 == 0) {
            QStringList wrong;
            QStringList pool = classes;
            pool.removeAll(kind->classWord);
            // This loop does not test for an empty pool: Kind must offer at least three class
            // words besides the right one.
            while (wrong.size() < 3)
                wrong.append(withArticle(pool.takeAt(rng.below(int(pool.size())))));
            about.text = QStringLiteral("What kind of structure is highlighted? ");
            rows.append(choices(about, withArticle(kind->classWord), wrong, rng));
        }
        // Targets 1, 5, 9 and so on get a system question, with fewer than three wrong choices
        // when the catalogue has few other systems.
        if (i % 4 == 1) {
            QStringList wrong = otherSystems(3, rng);
            for (QString& w : wrong)
                w = QStringLiteral("<i>") + w + QStringLiteral("</i>");
            about.text = QStringLiteral("The highlighted structure is studied under <blank/>.");
            rows.append(
                choices(about, QStringLiteral("<i>") + m_entry.systemTitle + QStringLiteral("</i>"),
                        wrong, rng));
        }
    }
    // Rows were made target by target; mixing them last spreads the questions on one structure
    // over the pool.
    mix(rows, rng);
    return rows;
}

QList<TypedQuestion> QuestionMaker::lab() const
{
    Rng rng(QStringLiteral("lab:") + m_entry.id);
    QList<TypedQuestion> rows;
    for (int i = 0; i < m_targets.size(); ++i) {
        const Target& target = m_targets.at(i);
        TypedQuestion q;
        q.t = QStringLiteral("0");
        q.img = target.image->id;
        q.hs = target.structure->id;
        q.text = labTexts.at(i % labTexts.size());
        q.answers = acceptedAnswers(target.structure->name, target.structure->synonyms);
        rows.append(q);

        // The template keeps the image and structure ids; text and answers are replaced before
        // each append.
        TypedQuestion about = q;
        about.t = QStringLiteral("1");
        for (const StructureFact& fact : target.structure->facts) {
            about.text = fact.question;
            about.answers = acceptedAnswers(fact.choices.first(), {});
            rows.append(about);
        }
        if (i % 3 == 0) {
            const QString word = bareClass(Kind::find(target.structure->kind)->classWord);
            about.text = QStringLiteral("What kind of structure is highlighted (for example bone, "
                                        "muscle or nerve)?");
            about.answers = acceptedAnswers(word, {});
            // The bare word leads the answers because the first one is shown as correct. For "an
            // artery" the list starts with "artery", and the form with its article is added at the
            // end.
            const QString article = Kind::find(target.structure->kind)->classWord;
            if (article != word)
                about.answers.append(article);
            rows.append(about);
        }
    }
    mix(rows, rng);
    return rows;
}

// Draws on the animations of the whole catalogue, not on the entry's targets; the entry id only
// seeds the wrong choices. The rows are not mixed and keep the catalogue's order.
QList<ChoiceQuestion> QuestionMaker::animationQuiz() const
{
    Rng rng(QStringLiteral("animation quiz:") + m_entry.id);
    QList<Animation> all;
    for (const AnimationRegion& r : m_cat.animations.regions)
        all.append(r.animations);
    QList<ChoiceQuestion> rows;
    for (int i = 0; i < all.size(); ++i) {
        const Animation& a = all.at(i);
        ChoiceQuestion q;
        q.t = QStringLiteral("0");
        q.an = a.id + QStringLiteral(".mp4");
        q.text = i % 2 ? QStringLiteral("Which muscle performs the movement shown?")
                       : QStringLiteral("The animation shows the action of which muscle?");
        QStringList pool;
        for (const Animation& other : all) {
            // Compares names rather than ids, so another animation of the same muscle cannot
            // appear as a wrong choice.
            if (other.name != a.name)
                pool.append(other.name);
        }
        QStringList wrong;
        while (wrong.size() < 3 && !pool.isEmpty())
            wrong.append(pool.takeAt(rng.below(int(pool.size()))));
        rows.append(choices(q, a.name, wrong, rng));
    }
    return rows;
}

// Changes the last word and keeps what stands before it: "femoral artery" becomes "femoral
// arteries".
QString QuestionMaker::plural(const QString& phrase)
{
    const qsizetype space = phrase.lastIndexOf(QLatin1Char(' '));
    const QString head = space < 0 ? QString() : phrase.left(space + 1);
    const QString word = phrase.mid(space + 1);
    // The first match wins, so longer endings must stand before shorter ones they contain:
    // "cortex" meets "ex" and becomes "cortices" before "x" could make it "cortexes".
    static const QList<std::pair<const char*, const char*>> endings = {
        {"foramen", "foramina"}, {"fossa", "fossae"}, {"us", "i"},  {"um", "a"},
        {"ex", "ices"},          {"is", "es"},        {"a", "ae"},  {"ch", "ches"},
        {"sh", "shes"},          {"ss", "sses"},      {"x", "xes"},
    };
    // Words ending in "i" or "ae" count as plurals already.
    if (word.endsWith(QLatin1Char('i')) || word.endsWith(QLatin1String("ae")))
        return phrase;
    for (const auto& [from, to] : endings) {
        if (word.endsWith(QLatin1String(from)))
            return head + word.left(word.size() - qsizetype(strlen(from))) + QLatin1String(to);
    }
    if (word.endsWith(QLatin1Char('y')) && word.size() > 1 &&
        !QStringLiteral("aeiou").contains(word.at(word.size() - 2)))
        return head + word.left(word.size() - 1) + QStringLiteral("ies");
    // Must follow the table, which handles "us", "is" and "ss". What is left, such as "biceps",
    // stays as it is.
    if (word.endsWith(QLatin1Char('s')))
        return phrase;
    return head + word + QLatin1Char('s');
}

// The name goes in first and stays first. "Femoral artery" without synonyms gives that name,
// "Femoral arteries", "the Femoral artery" and "left Femoral artery", then the same four forms of
// "Femoral".
QStringList QuestionMaker::acceptedAnswers(const QString& name, const QStringList& synonyms)
{
    QStringList out{name};
    // Drops blanks and repeats, such as the plural of a word that does not change.
    const auto add = [&out](const QString& a) {
        const QString t = a.trimmed();
        if (!t.isEmpty() && !out.contains(t))
            out.append(t);
    };
    QStringList forms{name};
    forms.append(synonyms);
    const QString lower = name.toLower();
    for (const QString& word : kindWords) {
        // The leading space demands a whole word with something before it, so "artery" alone is
        // not cut down to nothing.
        if (lower.endsWith(QLatin1Char(' ') + word))
            forms.append(name.left(name.size() - word.size() - 1));
    }
    for (const QString& form : forms) {
        add(form);
        add(plural(form));
        add(QStringLiteral("the ") + form);
        add(QStringLiteral("left ") + form);
    }
    return out;
}
