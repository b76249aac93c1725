/*
 * Writes each rotation folder: the directory and its full.xml first, then the JPEG frames of all
 * folders in one parallel run. File names and camera angles are both derived from the same list of
 * heights, and a frame's position in the list fixes its layer and its turn.
 */
#include "RotationFiles.h"

#include "IndexWriter.h"
#include "ParallelRunner.h"
#include "PictureFiles.h"
#include "Rng.h"
#include "RotationRenderer.h"

#include <QDir>
#include <memory>

namespace {

// Viewing heights of the layers, from above to below; a one-layer rotation is seen level.
QList<int> heights(const RotationFolder& folder)
{
    if (folder.layers == 1)
        return {0};
    // Any layer count other than 1 gives these nine heights.
    return {80, 60, 40, 20, 0, -20, -40, -60, -80};
}

QString heightTag(int h)
{
    // Gives "80" for 80, "00" for 0 and "m20" for -20, so no minus sign gets into a file name.
    return h < 0 ? QStringLiteral("m%1").arg(-h)
                 : QStringLiteral("%1").arg(h, 2, 10, QLatin1Char('0'));
}

} // namespace

// Lists 18 names for a one-layer folder and 162 otherwise, layer by layer with columns counted
// from 01. write() relies on this order to work out the angles.
QStringList RotationFiles::frameNames(const RotationFolder& folder)
{
    QStringList names;
    for (const int h : heights(folder)) {
        for (int v = 0; v < views; ++v) {
            const QString column = QStringLiteral("%1").arg(v + 1, 2, 10, QLatin1Char('0'));
            names.append(
                folder.layers == 1
                    ? QStringLiteral("%1_%2.jpg").arg(folder.name, column)
                    : QStringLiteral("%1_%2_%3.jpg").arg(folder.name, heightTag(h), column));
        }
    }
    return names;
}

QString RotationFiles::write(const QList<RotationFolder>& folders, const QString& root, int threads)
{
    struct Frame
    {
        const RotationFolder* folder;
        QString file;
        double yaw;
        double elevation;
    };
    // Frames point into the caller's list of folders, which must stay unchanged until the run is
    // over.
    QList<Frame> frames;
    for (const RotationFolder& folder : folders) {
        const QString dir = root + QStringLiteral("/rotations/") + folder.name;
        if (!QDir().mkpath(dir))
            return QStringLiteral("cannot make %1").arg(dir);
        const QStringList names = frameNames(folder);
        QStringList sources;
        for (const QString& n : names)
            sources.append(QStringLiteral("rotations/") + folder.name + QLatin1Char('/') + n);
        const QString error = PictureFiles::saveFile(
            dir + QStringLiteral("/full.xml"),
            IndexWriter::rotationDescription(folder, sources, RotationRenderer::frameSize));
        if (!error.isEmpty())
            return error;
        const QList<int> h = heights(folder);
        // With 18 views a step is 20 degrees. Frame 20 of a nine-layer folder has 20 % 18 = 2 and
        // 20 / 18 = 1, so it is turned by 40 degrees and seen from height 60.
        for (int i = 0; i < names.size(); ++i)
            frames.append({&folder, dir + QLatin1Char('/') + names.at(i),
                           360.0 * (i % views) / views, double(h.at(i / views))});
    }
    return ParallelRunner::run(int(frames.size()), threads, [&](int i) {
        const Frame& f = frames.at(i);
        // Seeded by the folder name alone, so each frame of a folder gets the same variation, from
        // -1 up to 1, and shows the same bone.
        const double variation = (Rng(f.folder->name).uniform() - 0.5) * 2;
        const RotationRenderer renderer(f.folder->bone, variation, f.folder->name);
        return PictureFiles::saveJpeg(renderer.render(f.yaw, f.elevation), f.file, 80);
    });
}
