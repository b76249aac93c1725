/*
 * Turns the calls made on a tab host's views into lines of one shared log, so that a test can
 * compare the calls and their order with a list of strings. installInto() puts factories for four
 * such views in place, and the overridden methods of the views they build pass through note() to
 * the same list. It has to run before the tab host under test is built.
 */
#pragma once

#include "nav/Activity.h"
#include "nav/DisplayViews.h"
#include "nav/Summary.h"

#include <QStringList>

// An activity that writes down what the tab host asks of it, as "name:call[:argument]".
class RecordingActivity : public nav::Activity
{
public:
    RecordingActivity(const QString& name, QStringList* log, QGraphicsItem* parent)
        : nav::Activity(parent)
        , m_name(name)
        , m_log(log)
    {}

    void reload(const LinkRecord& params, const QDomDocument& xml) override
    {
        // The root tag and the entry id show which file came with which record, as in
        // quiz:reload:qz@A_3.
        note(QStringLiteral("reload"), xml.documentElement().tagName() + u'@' + params.id);
    }
    void reset() override { note(QStringLiteral("reset")); }
    void backFromSummary(bool repeat) override
    {
        note(QStringLiteral("back"), repeat ? QStringLiteral("new") : QStringLiteral("same"));
    }
    void resetGalleryButtons() override { note(QStringLiteral("gallery")); }
    void fromSummary() override { note(QStringLiteral("fromSummary")); }
    void killLeaderLines() override { note(QStringLiteral("kill")); }

    // Tab hosts built from now on hold recording activities that write to log.
    static void installInto(QStringList* log)
    {
        // Both lambdas capture by value, because the factories are called after installInto() has
        // returned.
        const auto make = [log](const QString& name) {
            return [log, name](QGraphicsItem* parent) -> nav::Activity* {
                return new RecordingActivity(name, log, parent);
            };
        };
        // Starting from the standard set keeps whatever the four assignments below do not replace.
        nav::DisplayViews views = nav::DisplayViews::standard();
        views.selfReview = make(QStringLiteral("sr"));
        views.quiz = make(QStringLiteral("quiz"));
        views.lab = make(QStringLiteral("lab"));
        views.animations = make(QStringLiteral("anim"));
        nav::DisplayViews::install(views);
    }

private:
    void note(const QString& call, const QString& argument = {})
    {
        // Without an argument the second colon is left out too, as in lab:reset.
        m_log->append(m_name + u':' + call + (argument.isEmpty() ? QString() : u':' + argument));
    }

    QString m_name;
    // Not owned, and shared by the views, so the list must outlive them.
    QStringList* m_log;
};
