/*
 * Describes a kind of structure as a plain value: an outline shape, a surface texture, three
 * colours and the words used to ask about it. The static functions search one shared table, and
 * the other fields are filled there.
 */
#pragma once

#include <QColor>
#include <QString>
#include <QStringList>

// What a structure is, which decides how it is shaped, painted and asked about.
struct Kind
{
    enum class Shape
    {
        Long,
        Fusiform,
        Round,
        Small,
        Plate,
        Tube,
        Band,
        Hole
    };
    enum class Texture
    {
        Bone,
        Muscle,
        Fibrous,
        Organ,
        Hole,
        Vessel,
        Nerve,
        Cartilage,
        Fat,
        Brain,
        Gland,
        Tooth,
        Skin,
        // Micrographs
        Columnar,
        Cuboidal,
        Squamous,
        SimpleSquamous,
        Transitional,
        Keratin,
        Membrane,
        Loose,
        Dense,
        Adipose,
        Hyaline,
        Compact,
        Lacuna,
        Marrow,
        Blood,
        Leukocyte,
        Skeletal,
        Cardiac,
        Smooth,
        Neuron,
        Neuropil,
        Lumen,
        Acini,
        Goblet,
        Nucleus,
        VesselSection,
        Cilia,
    };
    enum class Style
    {
        Cadaver,
        Model,
        Fresh
    };

    QString name;
    Shape shape = Shape::Round;
    Texture texture = Texture::Organ;
    // For micrograph kinds these three colours are equal.
    QColor cadaver;
    QColor model;
    QColor fresh;
    QString classWord; // "a bone", "a muscle": the answer to "what kind of structure"
    // Tells tissue seen under the microscope from gross anatomy; MicroPainter::field() requires it
    // when it looks up the colour of a ground.
    bool micrograph = false;

    QColor color(Style style) const;

    // Returns nullptr for an unknown name; otherwise the pointer refers to the shared table.
    static const Kind* find(const QString& name);
    static QStringList names();
    static QStringList classWords();
};
