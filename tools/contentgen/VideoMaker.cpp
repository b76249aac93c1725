/*
 * Draws the frames of each animation, converts them to raw YUV and pipes them to ffmpeg, which
 * writes one MP4 per file name. The jobs run through ParallelRunner, and each builds its whole
 * clip in memory before its ffmpeg starts. The raw stream has no header, so the size, pixel format
 * and rate on the command line must match what appendYuv() wrote.
 */
#include "VideoMaker.h"

#include "AnimationFrames.h"
#include "ExternalTool.h"
#include "ParallelRunner.h"

namespace {

ExternalTool ffmpeg()
{
    return ExternalTool(QStringLiteral("ffmpeg"), QStringLiteral("ffmpeg"));
}

// Planar YUV 4:2:0 with BT.601 studio range, converted here so no scaler choice of ffmpeg's
// can change the result.
void appendYuv(const QImage& rgb, QByteArray& out)
{
    const int w = rgb.width();
    const int h = rgb.height();
    const qsizetype base = out.size();
    out.resize(base + qsizetype(w) * h * 3 / 2);
    // Taken after the resize, which may move the buffer.
    auto* y = reinterpret_cast<uchar*>(out.data() + base);
    uchar* u = y + w * h;
    uchar* v = u + (w / 2) * (h / 2);
    for (int j = 0; j < h; ++j) {
        const auto* line = reinterpret_cast<const QRgb*>(rgb.constScanLine(j));
        for (int i = 0; i < w; ++i) {
            const int r = qRed(line[i]), g = qGreen(line[i]), b = qBlue(line[i]);
            // Black gives 16 and white (220 * 255 + 128) / 256 + 16 = 235, the ends of the studio
            // range.
            y[j * w + i] = uchar(((66 * r + 129 * g + 25 * b + 128) >> 8) + 16);
        }
    }
    for (int j = 0; j < h / 2; ++j) {
        const auto* l0 = reinterpret_cast<const QRgb*>(rgb.constScanLine(2 * j));
        const auto* l1 = reinterpret_cast<const QRgb*>(rgb.constScanLine(2 * j + 1));
        for (int i = 0; i < w / 2; ++i) {
            int r = 0, g = 0, b = 0;
            for (const QRgb px : {l0[2 * i], l0[2 * i + 1], l1[2 * i], l1[2 * i + 1]}) {
                r += qRed(px);
                g += qGreen(px);
                b += qBlue(px);
            }
            // Rounded mean of the 2 by 2 block that shares one chroma sample.
            r = (r + 2) / 4;
            g = (g + 2) / 4;
            b = (b + 2) / 4;
            // The weights in each row add up to 0, so a grey block gives exactly 128. Pure blue
            // gives a U of 240 and pure yellow 16.
            u[j * (w / 2) + i] = uchar(((-38 * r - 74 * g + 112 * b + 128) >> 8) + 128);
            v[j * (w / 2) + i] = uchar(((112 * r - 94 * g - 18 * b + 128) >> 8) + 128);
        }
    }
}

} // namespace

QString VideoMaker::missingTools()
{
    const ExternalTool tool = ffmpeg();
    return tool.found() ? QString() : tool.missingMessage();
}

QString VideoMaker::make(const QStringList& files, const QString& dir, int threads)
{
    const ExternalTool tool = ffmpeg();
    return ParallelRunner::run(int(files.size()), threads, [&](int i) {
        // Cuts off ".mp4" to get the animation's id, so a name needs at least those four
        // characters.
        const QString id = files.at(i).chopped(4);
        const AnimationFrames frames(id);
        QByteArray raw;
        for (int f = 0; f < AnimationFrames::count; ++f)
            appendYuv(frames.frame(f), raw);
        const QString size =
            QStringLiteral("%1x%2").arg(AnimationFrames::width).arg(AnimationFrames::height);
        // Options before -i describe the piped frames, those after it the output. One encoder
        // thread per file, bitexact and dropped metadata keep the bytes repeatable, while
        // faststart puts the index at the front so playback can begin before the whole file has
        // loaded.
        const QString error = tool.run({QStringLiteral("-hide_banner"),
                                        QStringLiteral("-loglevel"),
                                        QStringLiteral("error"),
                                        QStringLiteral("-f"),
                                        QStringLiteral("rawvideo"),
                                        QStringLiteral("-pix_fmt"),
                                        QStringLiteral("yuv420p"),
                                        QStringLiteral("-video_size"),
                                        size,
                                        QStringLiteral("-framerate"),
                                        QString::number(AnimationFrames::rate),
                                        QStringLiteral("-i"),
                                        QStringLiteral("pipe:0"),
                                        QStringLiteral("-an"),
                                        QStringLiteral("-c:v"),
                                        QStringLiteral("libx264"),
                                        QStringLiteral("-preset"),
                                        QStringLiteral("medium"),
                                        QStringLiteral("-crf"),
                                        QStringLiteral("27"),
                                        QStringLiteral("-pix_fmt"),
                                        QStringLiteral("yuv420p"),
                                        QStringLiteral("-threads"),
                                        QStringLiteral("1"),
                                        QStringLiteral("-fflags"),
                                        QStringLiteral("+bitexact"),
                                        QStringLiteral("-flags"),
                                        QStringLiteral("+bitexact"),
                                        QStringLiteral("-map_metadata"),
                                        QStringLiteral("-1"),
                                        QStringLiteral("-movflags"),
                                        QStringLiteral("+faststart"),
                                        QStringLiteral("-f"),
                                        QStringLiteral("mp4"),
                                        QStringLiteral("-y"),
                                        dir + QLatin1Char('/') + files.at(i)},
                                       raw);
        // An empty string means success; otherwise the file name goes in front, as several jobs
        // may report.
        return error.isEmpty() ? QString() : files.at(i) + QStringLiteral(": ") + error;
    });
}
