#pragma once

#include <QList>
#include <QPointF>
#include <QString>
#include <QStringList>

// What a student orients by on a named specimen, in the frame of its outline (x and y from -1
// to 1 across the specimen's area, y down): the regions that structures can take as their
// shape (a kidney's cortex, a heart's chambers, a brain's lobes) and the lines drawn on its
// surface (sulci, the edges of chambers and great vessels, ventricles of a section).
class SpecimenPlan
{
public:
    struct Part
    {
        QString name;
        QList<QList<QPointF>> rings; // a ring inside another, turning the other way, is a hole
        QPointF core;                // where a leader ends: inside the part, at its bulk
    };
    struct Mark
    {
        enum class Tone
        {
            Groove, // a furrow: darker and lower
            Cavity, // an opening of a section: dark and deep
            Hollow, // an opening that structures lie in: dark and deep, under them
        };
        QList<QPointF> points;
        bool closed = false;
        double width = 3; // in pixels of a 1000-pixel-wide picture; a cavity is filled
        Tone tone = Tone::Groove;
    };

    static SpecimenPlan of(const QString& outline);
    // The bean of a kidney cut in the frontal plane, hilum to the viewer's right, that the
    // kidney's parts fill.
    static QList<QPointF> kidneyOutline();

    const Part* part(const QString& name) const;
    QStringList partNames() const;

    QList<Part> parts;
    QList<Mark> marks;
};
