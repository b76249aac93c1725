/*
 * Drives the making of a content folder: checks the outside tools, prepares the folder, then runs
 * the timed phases one after another. Errors travel as strings, where an empty one means success,
 * and the first error keeps every later phase from starting. Inside a phase the work on entries
 * and images is spread over m_threads workers, which read the shared catalogue and write separate
 * files. The catalogue is held by reference, so it must outlive the generator. The file and byte
 * totals are filled in only after a run without errors.
 */
#include "ContentGenerator.h"

#include "ActivityWriter.h"
#include "AudioMaker.h"
#include "CatalogueWriter.h"
#include "IndexWriter.h"
#include "ParallelRunner.h"
#include "PictureFiles.h"
#include "QuestionMaker.h"
#include "RotationFiles.h"
#include "VideoMaker.h"

#include <QDir>
#include <QDirIterator>
#include <QElapsedTimer>
#include <QFileInfo>
#include <sys/resource.h>

namespace {

// A quiz draws 16 identification rows and 4 others; the pools keep some to spare.
constexpr int minIdentify = 17;
constexpr int minOther = 5;

} // namespace

QString ContentGenerator::prepareFolder(const QString& out)
{
    QDir dir(out);
    // A folder with content counts as ours only if it has both a config.xml file and a data
    // folder. This test must stay ahead of removeRecursively(), which deletes everything below the
    // path given.
    if (dir.exists() && !dir.isEmpty()) {
        if (!QFileInfo(dir.filePath(QStringLiteral("config.xml"))).isFile() ||
            !QFileInfo(dir.filePath(QStringLiteral("data"))).isDir())
            return QStringLiteral("%1 holds files but is no content folder; not touching it")
                .arg(out);
        if (!dir.removeRecursively())
            return QStringLiteral("cannot empty %1").arg(out);
    }
    // removeRecursively() takes the folder itself away too, so mkpath() has to recreate it along
    // with the subfolders. It also makes parents, so "images/ui" gives images as well.
    for (const char* sub :
         {"data", "images/ui", "thumb", "audio", "animations", "sdb", "rotations"}) {
        if (!QDir().mkpath(out + QLatin1Char('/') + QLatin1String(sub)))
            return QStringLiteral("cannot make %1/%2").arg(out, QLatin1String(sub));
    }
    return {};
}

QString ContentGenerator::run()
{
    // Asked before prepareFolder(), so that a missing tool ends the run while the old content is
    // still there.
    for (const QString& missing : {AudioMaker::missingTools(), VideoMaker::missingTools()}) {
        if (!missing.isEmpty())
            return missing;
    }
    QString error = prepareFolder(m_out);
    // Texts come first: they save config.xml before anything else, so a run that fails in a later
    // phase still leaves a folder that prepareFolder() accepts next time. They also run
    // checkPools(), which stops a bad catalogue before the media phases.
    if (error.isEmpty())
        error = timed("texts", [this] { return writeTexts(); });
    if (error.isEmpty())
        error = timed("pictures", [this] { return writePictures(); });
    if (error.isEmpty())
        error = timed("rotations", [this] {
            return RotationFiles::write(m_cat.rotationFolders, m_out, m_threads);
        });
    if (error.isEmpty())
        error = timed("pronunciations", [this] {
            return AudioMaker::make(m_cat.structureNames(), m_out + QStringLiteral("/audio"),
                                    m_threads);
        });
    if (error.isEmpty())
        error = timed("videos", [this] {
            return VideoMaker::make(m_cat.animationFiles(), m_out + QStringLiteral("/animations"),
                                    m_threads);
        });
    if (error.isEmpty())
        count();
    return error;
}

namespace {

// Processor time of this process and its finished children, in seconds.
double cpuSeconds()
{
    double total = 0;
    // RUSAGE_CHILDREN covers only children that have ended and been waited for, so a helper
    // process still running adds nothing yet.
    for (const int who : {RUSAGE_SELF, RUSAGE_CHILDREN}) {
        rusage use{};
        getrusage(who, &use);
        total += double(use.ru_utime.tv_sec + use.ru_stime.tv_sec) +
                 double(use.ru_utime.tv_usec + use.ru_stime.tv_usec) / 1e6;
    }
    return total;
}

} // namespace

// Runs the step and records its wall and processor time, even when it fails. Processor time adds
// up over threads and child processes, so it can exceed the wall time: 4100 ms on several cores
// may read "pictures 4.10 s (cpu 15.2 s)".
QString ContentGenerator::timed(const char* phase, const std::function<QString()>& step)
{
    QElapsedTimer timer;
    timer.start();
    const double cpu = cpuSeconds();
    const QString error = step();
    m_phases.append(QStringLiteral("%1 %2 s (cpu %3 s)")
                        .arg(QLatin1String(phase))
                        .arg(double(timer.elapsed()) / 1000.0, 0, 'f', 2)
                        .arg(cpuSeconds() - cpu, 0, 'f', 1));
    return error;
}

// Builds the quiz and lab questions of an entry just to count them by sort, "0" being
// identification and everything else other. The smaller count of the two activities decides: 20
// and 6 in the quiz with 16 and 8 in the lab gives 16 and 6, and fails because 16 is below 17.
QString ContentGenerator::checkPools(const Entry& entry) const
{
    QuestionMaker maker(m_cat, entry);
    int identify = 0, other = 0;
    for (const ChoiceQuestion& q : maker.quiz())
        (q.t == QLatin1String("0") ? identify : other) += 1;
    int labIdentify = 0, labOther = 0;
    for (const TypedQuestion& q : maker.lab())
        (q.t == QLatin1String("0") ? labIdentify : labOther) += 1;
    if (std::min(identify, labIdentify) < minIdentify || std::min(other, labOther) < minOther)
        return QStringLiteral("entry %1: its images give %2 identification and %3 other questions; "
                              "a quiz needs at least %4 and %5")
            .arg(entry.id)
            .arg(std::min(identify, labIdentify))
            .arg(std::min(other, labOther))
            .arg(minIdentify)
            .arg(minOther);
    return {};
}

QString ContentGenerator::writeTexts()
{
    // Takes a path relative to the output folder. The worker threads below call it too, so it must
    // not change any member.
    const auto save = [this](const QString& name, const QByteArray& bytes) {
        return PictureFiles::saveFile(m_out + QLatin1Char('/') + name, bytes);
    };
    QString error = save(QStringLiteral("config.xml"), CatalogueWriter::write(m_cat));
    if (error.isEmpty())
        error = save(QStringLiteral("rotate.xml"), IndexWriter::rotationList(m_cat.rotationLinks));
    if (error.isEmpty())
        error = save(QStringLiteral("sdb/AX.xml"), IndexWriter::animationIndex(m_cat.animations));
    for (const Module& m : m_cat.modules) {
        if (error.isEmpty())
            error = save(QStringLiteral("sdb/") + m.id + QStringLiteral(".xml"),
                         IndexWriter::moduleIndex(m_cat, m));
    }
    for (const ImageSpec& image : m_cat.images) {
        if (error.isEmpty())
            error = save(QStringLiteral("data/") + image.id + QStringLiteral(".xml"),
                         IndexWriter::imageData(image));
    }
    const QList<const Entry*> entries = m_cat.entries();
    if (error.isEmpty()) {
        // Each worker touches only files named after its own entry, so entry ids must be unique;
        // DescriptionParser::claimId() sees to that. An entry whose pools are too small gets none
        // of its activity files.
        error = ParallelRunner::run(int(entries.size()), m_threads, [&](int i) {
            const Entry& e = *entries.at(i);
            QString failed = checkPools(e);
            const ActivityWriter writer(m_cat, e);
            const QString base = QStringLiteral("data/") + e.id;
            if (failed.isEmpty())
                failed = save(base + QStringLiteral("_sr.xml"), writer.reviewSet());
            if (failed.isEmpty())
                failed = save(base + QStringLiteral("_quiz.xml"), writer.quiz());
            if (failed.isEmpty())
                failed = save(base + QStringLiteral("_lab.xml"), writer.lab());
            if (failed.isEmpty() && e.animationQuiz)
                failed = save(base + QStringLiteral("_aq.xml"), writer.animationQuiz());
            return failed;
        });
    }
    return error;
}

QString ContentGenerator::writePictures()
{
    // Workers need a list they can index by number, which imageOrder gives; the images themselves
    // are looked up by id. Panels and the checkmark follow one at a time.
    const QStringList ids = m_cat.imageOrder;
    QString error = ParallelRunner::run(int(ids.size()), m_threads, [&](int i) {
        return PictureFiles::writeImage(m_cat.image(ids.at(i)), m_out);
    });
    for (const Module& m : m_cat.modules) {
        if (error.isEmpty())
            error = PictureFiles::writePanel(m_cat, m, m_out);
    }
    if (error.isEmpty())
        error = PictureFiles::writeCheckmark(m_out);
    return error;
}

// Adds to the totals without resetting them, so they are right for one run per object. It must
// come last to take in the files of every phase.
void ContentGenerator::count()
{
    QDirIterator it(m_out, QDir::Files, QDirIterator::Subdirectories);
    while (it.hasNext()) {
        it.next();
        ++m_files;
        m_bytes += it.fileInfo().size();
    }
}
