#pragma once

#include <QList>
#include <QMap>
#include <QString>
#include <QStringList>

// The catalogue as the description file states it. Plain data: the parser fills it, the
// writers and painters read it.

// A question about one structure beyond its name: the text and the choices, correct first.
struct StructureFact
{
    QString question;
    QStringList choices;
};

struct Structure
{
    QString id; // two digits, unique in its image
    QString name;
    QString kind;
    QString t = QStringLiteral("0");
    QString llt = QStringLiteral("0");
    QString an;
    QString color;       // "#rrggbb" or empty for the kind's own colour
    QString part;        // a region of the image's named outline that is its shape, or empty
    bool placed = false; // at holds where the structure lies
    double atX = 0;      // percent of the picture's specimen area, from its left
    double atY = 0;      // and from its top
    QStringList synonyms;
    QList<StructureFact> facts;
    int line = 0; // of the description, for messages
};

struct ImageSpec
{
    QString id;
    QString mod;
    QString caption;
    QString mag;
    QString specimen; // pictures sharing a specimen key show the same specimen
    QString ground;   // kind of the unlabelled tissue around the structures
    QString inset;    // "", "tl", "ml", "bl" or "br": corner of the orientation inset
    QString outline;  // "" or a named outline ("skull", "kidney", ...): the specimen's outline
    int width = 1000;
    int height = 750;
    bool darkBackground = false;
    bool fullFrame = false; // no label columns: the specimen fills the picture
    QList<Structure> structures;
};

struct SetRow
{
    QString img;
    QString imgsr = QStringLiteral("-1");
    QString ot = QStringLiteral("0");
    QString sd = QStringLiteral("0");
    QString sl = QStringLiteral("0");
    QString pm = QStringLiteral("0");
    QString pmo = QStringLiteral("0");
    QString hs; // empty: every hotspot of the image
    int line = 0;
};

// One openable entry: a region, or a system without regions.
struct Entry
{
    QString id;
    QString title;
    QString txt;
    QString mod; // attributes of the set, quiz and lab files
    QString sys;
    QString r;
    QString sharedFrom; // entry whose set this one repeats, or empty
    QList<SetRow> rows;
    bool animationQuiz = false;
    QString commentedAct; // text of an activity kept commented out in the catalogue
    QString systemTitle;
    int line = 0;
};

struct System
{
    QString id;
    QString title;
    QString txt;
    QList<Entry> regions;
    bool hasRegions = false;
    Entry whole; // used when the system has no regions
};

struct Module
{
    QString id;
    QString title;
    QString txt;
    QString footnote;
    int separators = 0;
    QList<System> systems;
};

struct Animation
{
    QString id;
    QString name;
};

// One child of the animation index: a region with its muscles, or the column break with the
// heading of the new column.
struct AnimationRegion
{
    QString id;
    QString title;
    QString prompt;
    bool newColumn = false;
    QList<Animation> animations;
};

struct AnimationIndex
{
    QString heading;
    QString prompt;
    QList<AnimationRegion> regions;
};

struct RotationFolder
{
    QString name;
    QString title;
    QString bone;
    int layers = 1;
    bool progress = false;
};

struct RotationLink
{
    QString img;
    QString link;
    int line = 0;
};

struct Catalogue
{
    QString title;
    QList<Module> modules;
    QMap<QString, ImageSpec> images;
    QStringList imageOrder;
    AnimationIndex animations;
    QList<RotationFolder> rotationFolders;
    QList<RotationLink> rotationLinks;
    QString largeFigure; // id of the large pack's 1600 x 1200 artwork, when there is one

    // The image of a known id (every row's image is known once the description is parsed).
    const ImageSpec& image(const QString& id) const { return *images.constFind(id); }
    QList<const Entry*> entries() const;
    const Entry* entry(const QString& id) const;
    QStringList structureNames() const;
    QStringList animationFiles() const;
};
