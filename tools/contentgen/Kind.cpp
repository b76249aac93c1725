/*
 * Keeps the fixed vocabulary of structure kinds in one table and answers lookups by scanning it.
 * Gross kinds carry a separate colour for each style, while micrograph kinds carry one colour in
 * all three. The lookups hand out pointers into the table or build fresh lists in table order, so
 * the order of the rows is visible to callers. MicroPainter also depends on that order when it
 * takes the first micrograph kind with a given texture.
 */
#include "Kind.h"

#include <QList>

namespace {

using S = Kind::Shape;
using T = Kind::Texture;

// The three colour strings come in the order cadaver, model, fresh. They all have the same type as
// the names around them, so swapped arguments still compile, and a malformed colour string gives
// an invalid QColor rather than an error.
Kind gross(const char* name, S shape, T texture, const char* cadaver, const char* model,
           const char* fresh, const char* classWord)
{
    return {QString::fromLatin1(name),
            shape,
            texture,
            QColor(QString::fromLatin1(cadaver)),
            QColor(QString::fromLatin1(model)),
            QColor(QString::fromLatin1(fresh)),
            QString::fromLatin1(classWord),
            false};
}

// One stain colour fills all three colour slots, so color() gives the same answer for each style
// and painting code may read any of the three fields directly.
Kind micro(const char* name, S shape, T texture, const char* color, const char* classWord)
{
    const QColor c(QString::fromLatin1(color));
    return {QString::fromLatin1(name),      shape, texture, c, c, c,
            QString::fromLatin1(classWord), true};
}

const QList<Kind>& table()
{
    // Built on the first call and constant afterwards, so the element addresses that find()
    // returns stay valid until the program ends. Names must stay unique, since find() stops at the
    // first match. Textures may repeat: "columnar" and "villus" share Columnar, and a search by
    // texture meets "columnar" first.
    static const QList<Kind> kinds = {
        gross("bone", S::Long, T::Bone, "#c9b48a", "#eee3c6", "#e6dcc4", "a bone"),
        gross("flatbone", S::Plate, T::Bone, "#c4ad84", "#ebdfc0", "#e2d6bb", "a bone"),
        gross("process", S::Small, T::Bone, "#d8c59c", "#f4ead0", "#ece2ca", "a bony landmark"),
        gross("foramen", S::Hole, T::Hole, "#120c08", "#3a2a20", "#2a1c16", "an opening"),
        gross("fossa", S::Round, T::Hole, "#6b5a40", "#b9a47c", "#a8957a", "a depression"),
        gross("tooth", S::Small, T::Tooth, "#e3dcc6", "#fbf8ee", "#f3efe2", "a tooth"),
        gross("cartilage", S::Round, T::Cartilage, "#b9b8a8", "#cfe3ec", "#dde6ea", "cartilage"),
        gross("muscle", S::Fusiform, T::Muscle, "#7e3a2c", "#c4302b", "#b56a5e", "a muscle"),
        gross("tendon", S::Tube, T::Fibrous, "#c9c0a8", "#f2efe6", "#e9e6e0", "a tendon"),
        gross("ligament", S::Fusiform, T::Fibrous, "#bdb197", "#e8e2cf", "#e4ded3", "a ligament"),
        gross("fascia", S::Plate, T::Fibrous, "#a8977a", "#e4d9c2", "#dcd3c8", "connective tissue"),
        gross("organ", S::Round, T::Organ, "#6e3b30", "#c25b4c", "#b8675c", "an organ"),
        gross("brain", S::Round, T::Brain, "#a99a86", "#e7b9a4", "#d8c0b4", "part of the brain"),
        gross("gland", S::Round, T::Gland, "#8c6a4e", "#e0a070", "#d39a84", "a gland"),
        gross("fat", S::Round, T::Fat, "#b59a55", "#f0d77c", "#eadca0", "fat"),
        gross("skin", S::Plate, T::Skin, "#8d6e56", "#e9b99a", "#e2c2b0", "skin"),
        gross("artery", S::Tube, T::Vessel, "#6a2626", "#d42a24", "#cf3a2e", "a blood vessel"),
        gross("vein", S::Tube, T::Vessel, "#3a3648", "#2f55b8", "#3a5cb8", "a blood vessel"),
        gross("nerve", S::Tube, T::Nerve, "#d6caa0", "#f0d23a", "#efe7c8", "a nerve"),
        gross("duct", S::Tube, T::Vessel, "#8f8460", "#6fb35a", "#cfd3a0", "a duct"),
        gross("cavity", S::Hole, T::Hole, "#2a1a14", "#5a3a30", "#6a4038", "a space"),
        micro("columnar", S::Band, T::Columnar, "#d58bb4", "an epithelium"),
        micro("cuboidal", S::Band, T::Cuboidal, "#d88fb6", "an epithelium"),
        micro("squamous", S::Band, T::Squamous, "#e2a0c0", "an epithelium"),
        micro("simple-squamous", S::Band, T::SimpleSquamous, "#e8aac8", "an epithelium"),
        micro("transitional", S::Band, T::Transitional, "#dc98bd", "an epithelium"),
        micro("keratin", S::Band, T::Keratin, "#f0a4c4", "a layer of dead cells"),
        micro("membrane", S::Band, T::Membrane, "#c45a98", "a membrane"),
        micro("loose", S::Band, T::Loose, "#f3c2d8", "connective tissue"),
        micro("dense", S::Band, T::Dense, "#e98fb8", "connective tissue"),
        micro("adipose", S::Round, T::Adipose, "#fbeef3", "connective tissue"),
        micro("hyaline", S::Round, T::Hyaline, "#c9a6d4", "cartilage"),
        micro("compact", S::Round, T::Compact, "#e7a9c6", "bone tissue"),
        micro("lacuna", S::Small, T::Lacuna, "#f6e6ee", "a space"),
        micro("marrow", S::Round, T::Marrow, "#b06aa8", "a tissue"),
        micro("rbc", S::Small, T::Blood, "#e2788e", "a blood cell"),
        micro("wbc", S::Small, T::Leukocyte, "#c7a3d0", "a blood cell"),
        micro("skeletal", S::Band, T::Skeletal, "#d9739c", "muscle tissue"),
        micro("cardiac", S::Round, T::Cardiac, "#d2759e", "muscle tissue"),
        micro("smooth", S::Band, T::Smooth, "#dd86ac", "muscle tissue"),
        micro("neuron", S::Round, T::Neuron, "#a86fb4", "a nerve cell"),
        micro("neuropil", S::Band, T::Neuropil, "#e4b4cf", "nervous tissue"),
        micro("lumen", S::Round, T::Lumen, "#fbf5f8", "a space"),
        micro("acini", S::Round, T::Acini, "#c883b5", "a gland"),
        micro("goblet", S::Small, T::Goblet, "#e7d3e8", "a cell"),
        micro("nucleus", S::Small, T::Nucleus, "#5b3486", "part of a cell"),
        micro("vessel", S::Round, T::VesselSection, "#e79ab8", "a blood vessel"),
        micro("cilia", S::Band, T::Cilia, "#e3a9cb", "part of a cell"),
        micro("villus", S::Fusiform, T::Columnar, "#d88cb5", "a fold of the lining"),
    };
    return kinds;
}

} // namespace

// Picks one of the three stored colours. For a micrograph kind the choice makes no difference.
QColor Kind::color(Style style) const
{
    switch (style) {
    case Style::Cadaver:
        return cadaver;
    case Style::Model:
        return model;
    case Style::Fresh:
        return fresh;
    }
    // Reached just for a value outside the enum, such as one made by a cast; the switch covers
    // every named style.
    return fresh;
}

// The match is exact and case-sensitive. An unknown name gives nullptr, so a caller with a name
// from outside the table must test the result. The pointer belongs to the table and must not be
// deleted.
const Kind* Kind::find(const QString& name)
{
    // The loop variable has to be a reference: with a copy, the address returned below would
    // dangle as soon as the function ends.
    for (const Kind& k : table()) {
        if (k.name == name)
            return &k;
    }
    return nullptr;
}

// Gross kinds come first and micrograph kinds after them, as in the table.
QStringList Kind::names()
{
    QStringList out;
    for (const Kind& k : table())
        out.append(k.name);
    return out;
}

// Gives each class word once, at the place of its first appearance. "bone" and "flatbone" both say
// "a bone" and yield one entry, and "hyaline" adds nothing because the gross "cartilage" row has
// already supplied its word.
QStringList Kind::classWords()
{
    QStringList out;
    for (const Kind& k : table()) {
        if (!out.contains(k.classWord))
            out.append(k.classWord);
    }
    return out;
}
