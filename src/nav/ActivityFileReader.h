#pragma once

#include "nav/ActivityFiles.h"

#include <QDomElement>
#include <QFutureWatcher>
#include <QList>
#include <QObject>
#include <memory>
#include <vector>

// Reads and parses the activity files of an entry, all at once on worker threads. Answers arrive
// on the event loop in any order; those of a read abandoned or replaced never arrive.
class ActivityFileReader : public QObject
{
    Q_OBJECT

public:
    enum class ActKind
    {
        SelfReview,
        Quiz,
        Lab,
        Animation
    };

    // The entry's "act" elements, in place of any read before.
    void read(const QList<QDomElement>& acts);
    // Drops the files read and those still on their way.
    void abandon();

    const ActivityFiles& files() const { return m_files; }

    // The file as its activity gets it; nothing for a file that is not well-formed or that asks
    // for more than the limits allow (a set's rows, a question's choices, any text's length).
    static std::optional<QDomDocument> parse(ActKind kind, const QByteArray& bytes);

Q_SIGNALS:
    // The Self Review set arrived before the other files, none of which failed so far.
    void selfReviewRead(const QDomDocument& set);
    // Every file has arrived; failed: one of them could not be read or was not well-formed.
    void allRead(bool failed);

private:
    using Watcher = QFutureWatcher<std::optional<QDomDocument>>;

    static ActKind kindOf(const QString& text);
    std::optional<QDomDocument>& slot(ActKind kind);
    void onParsed(ActKind kind, std::optional<QDomDocument> doc);

    std::vector<std::unique_ptr<Watcher>> m_reads;
    ActivityFiles m_files;
    qsizetype m_expected = 0;
    qsizetype m_arrived = 0;
    bool m_failed = false;
};
