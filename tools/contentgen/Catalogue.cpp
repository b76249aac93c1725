/*
 * Answers questions about the catalogue by walking its nested lists anew on each call. The two
 * listing methods collect into a set to drop duplicates and then sort, because the set's own order
 * is not stable.
 */
#include "Catalogue.h"

#include <QSet>

// The pointers lead into this catalogue's own lists, so they hold only while it lives and its
// modules stay unchanged.
QList<const Entry*> Catalogue::entries() const
{
    QList<const Entry*> out;
    for (const Module& module : modules) {
        for (const System& system : module.systems) {
            if (!system.hasRegions)
                out.append(&system.whole);
            for (const Entry& region : system.regions)
                out.append(&region);
        }
    }
    return out;
}

const Entry* Catalogue::entry(const QString& id) const
{
    for (const Entry* e : entries()) {
        if (e->id == id)
            return e;
    }
    return nullptr;
}

QStringList Catalogue::structureNames() const
{
    QSet<QString> names;
    for (const ImageSpec& image : images) {
        for (const Structure& s : image.structures)
            names.insert(s.name);
    }
    QStringList out(names.begin(), names.end());
    out.sort();
    return out;
}

QStringList Catalogue::animationFiles() const
{
    QSet<QString> files;
    for (const AnimationRegion& region : animations.regions) {
        // Indexed animations hold a bare id, while a structure's an is taken as it stands. The two
        // merge only if an already ends in ".mp4".
        for (const Animation& a : region.animations)
            files.insert(a.id + QStringLiteral(".mp4"));
    }
    for (const ImageSpec& image : images) {
        for (const Structure& s : image.structures) {
            if (!s.an.isEmpty())
                files.insert(s.an);
        }
    }
    QStringList out(files.begin(), files.end());
    out.sort();
    return out;
}
