#pragma once

#include <QString>
#include <QStringList>

// Animation videos: frames drawn here, encoded by ffmpeg to H.264 in MP4 with settings that
// give the same bytes on every run.
class VideoMaker
{
public:
    static QString missingTools();
    // files: names under animations/, each "<id>.mp4". Error text, or nothing.
    static QString make(const QStringList& files, const QString& dir, int threads);
};
