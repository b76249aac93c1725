/*
 * Grows a small catalogue to a fixed benchmark size by adding practice systems whose pictures
 * reuse the structures of the base. make() first works out how many rows each region needs, then
 * fills the modules while collecting candidate image ids, and at the end passes those to
 * addRotations(), which tops up the rotation folders and links. The random numbers come from one
 * generator with a constant seed, so the order of the draws is part of the result: an added or
 * moved draw changes the pictures after it.
 */
#include "LargeCatalogue.h"

#include "Kind.h"
#include "Rng.h"

#include <QSet>

namespace {

const QStringList views = {
    QStringLiteral("anterior view"),   QStringLiteral("posterior view"),
    QStringLiteral("lateral view"),    QStringLiteral("medial view"),
    QStringLiteral("superior view"),   QStringLiteral("inferior view"),
    QStringLiteral("deep dissection"), QStringLiteral("superficial dissection"),
};

const QStringList magnifications = {QStringLiteral("40x"), QStringLiteral("100x"),
                                    QStringLiteral("400x"), QStringLiteral("1000x")};

const QStringList grounds = {QStringLiteral("loose"), QStringLiteral("dense"),
                             QStringLiteral("smooth"), QStringLiteral("neuropil")};

// Collects the structures of one module, one for each name. When a name occurs in several images,
// the one met first in imageOrder wins.
QList<Structure> structurePool(const Catalogue& base, const QString& mod)
{
    QList<Structure> pool;
    QSet<QString> names;
    for (const QString& id : base.imageOrder) {
        const ImageSpec& image = base.image(id);
        if (image.mod != mod)
            continue;
        // Taken by value on purpose: clearing the facts below must not touch the base catalogue.
        for (Structure s : image.structures) {
            if (names.contains(s.name))
                continue;
            names.insert(s.name);
            s.facts.clear();
            pool.append(s);
        }
    }
    return pool;
}

// The pool is passed by value because structures are taken out of it as they are used. No pool
// entry can therefore appear twice in one picture, while the next picture starts again from the
// full pool.
ImageSpec makeImage(const QString& id, const QString& mod, const QString& caption, int count,
                    QList<Structure> pool, Rng& rng)
{
    ImageSpec image;
    image.id = id;
    image.mod = mod;
    image.caption = caption;
    image.specimen = id;
    image.darkBackground = mod == QLatin1String("A");
    // These two draws happen for module H alone, so the sequence of random numbers differs between
    // modules.
    if (mod == QLatin1String("H")) {
        image.mag = magnifications.at(rng.below(int(magnifications.size())));
        image.ground = grounds.at(rng.below(int(grounds.size())));
    }
    // A pool smaller than count gives a picture with fewer structures instead of an index out of
    // range.
    for (int k = 0; k < count && !pool.isEmpty(); ++k) {
        Structure s = pool.takeAt(rng.below(int(pool.size())));
        // A practice picture mixes structures of many specimens: their places mean nothing here.
        s.placed = false;
        // Ids count from 1 with two digits, so the first structure is "01" and the twenty-fourth
        // "24". They replace the ids from the source images, which could collide here.
        s.id = QStringLiteral("%1").arg(k + 1, 2, 10, QLatin1Char('0'));
        image.structures.append(s);
    }
    return image;
}

} // namespace

Catalogue LargeCatalogue::make(const Catalogue& base)
{
    Catalogue cat = base;
    Rng rng(QStringLiteral("large catalogue"));
    const int regions = int(cat.modules.size()) * systemsPerModule * regionsPerSystem;
    // The images left to share out once the base and the one longest set are taken off. With 4
    // modules there are 96 regions; a base of 40 images leaves 1500 - 40 - 75 = 1385 for 95
    // regions, which is 14 each with a remainder of 55.
    const int spread = targetImages - int(base.images.size()) - longestSet;
    const int perRegion = spread / (regions - 1);
    int remainder = spread - perRegion * (regions - 1);
    QStringList candidates;
    bool first = true;
    for (Module& module : cat.modules) {
        const QList<Structure> pool = structurePool(base, module.id);
        // Runs on through all the practice systems of the module, so its images get distinct
        // numbers; the module id in front separates the modules.
        int nextImage = 5000;
        for (int s = 0; s < systemsPerModule; ++s) {
            System system;
            const System& model = module.systems.at(s % module.systems.size());
            system.id = QStringLiteral("%1_%2").arg(module.id).arg(20 + s);
            system.title = QStringLiteral("Practice %1").arg(s + 1);
            system.txt = QStringLiteral("Select a practice set.");
            system.hasRegions = true;
            for (int r = 0; r < regionsPerSystem; ++r) {
                Entry e;
                e.id = QStringLiteral("%1_%2").arg(system.id).arg(r);
                e.title = QStringLiteral("Practice Set %1").arg(r + 1);
                e.txt = QStringLiteral("Select an activity.");
                e.mod = module.id;
                e.sys = QString::number(20 + s);
                e.r = QString::number(r);
                e.systemTitle = system.title;
                // The very first region takes the longest set, and the following ones take one
                // extra row each until the remainder is used up. In the example above 55 regions
                // get 15 rows and 40 get 14, which brings the total to exactly 1500.
                int rows = first ? longestSet : perRegion + (remainder-- > 0 ? 1 : 0);
                const bool tabs = (s + r) % 3 == 0;
                for (int k = 0; k < rows; ++k) {
                    const QString id = QStringLiteral("%1%2").arg(module.id).arg(nextImage++);
                    // The first picture gets the maximum of 24 hotspots, and the others between 4
                    // and 24.
                    const int count = first && k == 0 ? 24 : 4 + rng.below(21);
                    ImageSpec image = makeImage(id, module.id,
                                                QStringLiteral("%1, %2 (specimen %3)")
                                                    .arg(model.title, views.at(k % views.size()))
                                                    .arg(k + 1),
                                                count, pool, rng);
                    if (first && k == 0) {
                        image.width = 1600;
                        image.height = 1200;
                        cat.largeFigure = id;
                    }
                    SetRow row;
                    row.img = id;
                    // In a region with tabs the rows fall into three consecutive runs that share a
                    // value. For s = 2 and 15 rows, rows 0 to 4 get 14, rows 5 to 9 get 15 and
                    // rows 10 to 14 get 16.
                    if (tabs)
                        row.imgsr = QString::number((s * 7 + k * 3 / std::max(1, rows)) % 90);
                    e.rows.append(row);
                    cat.images.insert(id, image);
                    cat.imageOrder.append(id);
                    if (module.id == QLatin1String("A") || module.id == QLatin1String("M"))
                        candidates.append(id);
                }
                first = false;
                system.regions.append(e);
            }
            // Appended after the regions are built, because model refers to an element of this
            // same list and appending may move the elements.
            module.systems.append(system);
        }
    }
    addRotations(cat, candidates);
    return cat;
}

// Tops up folders, links and repeated ids to the totals in the class, counting what the base
// already has.
void LargeCatalogue::addRotations(Catalogue& cat, const QStringList& candidates)
{
    static const QStringList bones = {QStringLiteral("femur"), QStringLiteral("humerus"),
                                      QStringLiteral("tibia"), QStringLiteral("radius"),
                                      QStringLiteral("ulna")};
    int nineLayers = 0;
    for (const RotationFolder& f : cat.rotationFolders)
        nineLayers += f.layers == 9;
    QStringList fresh;
    // Numbering goes on from the existing folders, so number 7 becomes "tibia_07" with the title
    // "Tibia 7".
    for (int n = int(cat.rotationFolders.size()); n < rotationFolders; ++n) {
        RotationFolder f;
        const QString bone = bones.at(n % bones.size());
        f.name = QStringLiteral("%1_%2").arg(bone).arg(n, 2, 10, QLatin1Char('0'));
        f.title = QStringLiteral("%1 %2").arg(bone.at(0).toUpper() + bone.mid(1)).arg(n);
        f.bone = bone;
        // New folders get nine layers until eight such folders exist, including those of the base;
        // the rest get one.
        f.layers = nineLayers < 8 ? 9 : 1;
        nineLayers += f.layers == 9;
        cat.rotationFolders.append(f);
        fresh.append(f.name);
    }
    QSet<QString> linked;
    QSet<QString> ids;
    int repeated = 0;
    for (const RotationLink& l : cat.rotationLinks) {
        linked.insert(l.link.section(QLatin1Char('/'), 0, 0));
        // Must be tested before the insert below, or every link would count as a repeat.
        repeated += ids.contains(l.img);
        ids.insert(l.img);
    }
    // The number of new folders that still need a link. It serves as a modulus and index range
    // below, so it must be at least 1 and no larger than the count of fresh folders.
    const int folderTarget = linkedFolders - int(linked.size());
    const int entries = rotationEntries - int(cat.rotationLinks.size());
    const int extraRepeats = repeatedIds - repeated;
    const int distinct = entries - extraRepeats;
    QList<RotationLink> added;
    for (int i = 0; i < distinct && i < candidates.size(); ++i) {
        // Deals the links out in turn, so each folder in the range is linked once there are at
        // least folderTarget links.
        const QString folder = fresh.at(i % folderTarget);
        added.append(
            {candidates.at(i), folder + QLatin1Char('/') + folder + QStringLiteral(".html")});
    }
    for (int i = 0; i < extraRepeats && i < added.size(); ++i)
        added.append(added.at(i * 7 % added.size()));
    cat.rotationLinks.append(added);
}
