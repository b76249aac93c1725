/*
 * Turns an entry's act elements into parsed documents, with one background read for each element.
 * read() discards the previous round, then pairs each read with a watcher that passes the result
 * to onParsed() through the event loop. onParsed() stores the document by kind, counts arrivals
 * against m_expected and chooses the signal to send. The workers use only captured values and
 * static functions, so the members need no lock.
 */
#include "ActivityFileReader.h"

#include "core/ContentPath.h"
#include "util/FileLoader.h"
#include "util/Xml.h"

#include <QtConcurrent/QtConcurrentRun>
#include <algorithm>

namespace {

bool withinLimits(ActivityFileReader::ActKind kind, const QDomElement& root)
{
    if (!Xml::textsWithin(root, ContentLimits::MAX_TEXT_LENGTH))
        return false;
    if (kind == ActivityFileReader::ActKind::SelfReview)
        return Xml::childElements(root, QStringLiteral("r")).size() <= ContentLimits::MAX_SET_ROWS;
    const QList<QDomElement> rows = Xml::childElements(root, QStringLiteral("q"));
    // Each question is held to the choice limit on its own. A file without any q element passes,
    // as all_of() is true for an empty list.
    return std::all_of(rows.begin(), rows.end(), [](const QDomElement& row) {
        return Xml::childElements(row.firstChildElement(QStringLiteral("mc"))).size() <=
               ContentLimits::MAX_CHOICES;
    });
}

} // namespace

std::optional<QDomDocument> ActivityFileReader::parse(ActKind kind, const QByteArray& bytes)
{
    std::optional<QDomDocument> doc = Xml::parse(bytes);
    if (doc && !withinLimits(kind, doc->documentElement()))
        return std::nullopt;
    return doc;
}

// Any text other than the three names, an empty one included, counts as Animation.
ActivityFileReader::ActKind ActivityFileReader::kindOf(const QString& text)
{
    if (text == u"Self Review")
        return ActKind::SelfReview;
    if (text == u"Quiz")
        return ActKind::Quiz;
    if (text == u"Lab Practical")
        return ActKind::Lab;
    return ActKind::Animation;
}

// Gives the place to store a document of this kind. Two elements of one kind share it, and the
// later arrival replaces the earlier.
std::optional<QDomDocument>& ActivityFileReader::slot(ActKind kind)
{
    switch (kind) {
    case ActKind::SelfReview:
        return m_files.selfReview;
    case ActKind::Quiz:
        return m_files.quiz;
    case ActKind::Lab:
        return m_files.lab;
    case ActKind::Animation:
        break;
    }
    return m_files.animationQuiz;
}

void ActivityFileReader::read(const QList<QDomElement>& acts)
{
    // Must come before m_expected is set, because it zeroes the counters. With an empty list no
    // read starts, so allRead() is not emitted.
    abandon();
    m_expected = acts.size();
    for (const QDomElement& act : acts) {
        const ActKind kind = kindOf(Xml::firstText(act));
        const QString address =
            ContentPath::file(ContentPath::Kind::Set, act.attribute(QStringLiteral("id")));
        // The watcher goes with the read, so the answer of an entry left meanwhile never arrives.
        auto watcher = std::make_unique<Watcher>();
        // The unique_ptr moves into m_reads below, but the watcher itself stays where it is, so
        // this pointer remains valid for the lambda.
        Watcher* reading = watcher.get();
        // Taken, not copied: the document is freed with the entry, not with its watcher.
        connect(reading, &QFutureWatcherBase::finished, this,
                [this, kind, reading] { onParsed(kind, reading->future().takeResult()); });
        // Set after the connection, so that a quick read cannot finish unheard.
        reading->setFuture(QtConcurrent::run([address, kind]() -> std::optional<QDomDocument> {
            const std::optional<QByteArray> bytes =
                FileLoader::readNow(address, ContentLimits::MAX_XML_BYTES);
            return bytes ? parse(kind, *bytes) : std::nullopt;
        }));
        m_reads.push_back(std::move(watcher));
    }
}

void ActivityFileReader::abandon()
{
    // Destroying a watcher does not cancel its read: the worker runs on and its result is dropped.
    m_reads.clear();
    m_files = {};
    m_expected = 0;
    m_arrived = 0;
    m_failed = false;
}

void ActivityFileReader::onParsed(ActKind kind, std::optional<QDomDocument> doc)
{
    // Failures count as arrivals too, or the round would never end.
    ++m_arrived;
    // A file that is not well-formed cannot feed its activity.
    if (!doc)
        m_failed = true;
    else
        slot(kind) = std::move(doc);
    // If Quiz, Self Review and Lab arrive in that order, the second sends selfReviewRead() and the
    // third allRead(). A Self Review set that comes last sends only allRead(). In the other
    // branch, !m_failed also ensures that the document dereferenced is present.
    if (m_arrived == m_expected) {
        m_arrived = 0;
        Q_EMIT allRead(m_failed);
    } else if (kind == ActKind::SelfReview && !m_failed) {
        Q_EMIT selfReviewRead(*m_files.selfReview);
    }
}
