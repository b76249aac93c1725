#pragma once

#include <QString>
#include <QStringList>

// Writes the nine content archives of the tablet build from a content folder: artwork spread over
// the five image archives, videos over the two animation archives, pronunciations and thumbnails
// in one each. Entry names are relative to the storage folder, with "/" separators. The module
// panel pictures under images/ui/ are installed with the application and stay out.
class ContentPacker
{
public:
    static inline const QStringList IMAGE_ARCHIVES = {
        QStringLiteral("images1.zip"), QStringLiteral("images2.zip"), QStringLiteral("images3.zip"),
        QStringLiteral("images4.zip"), QStringLiteral("images5.zip"),
    };
    static inline const QStringList ANIMATION_ARCHIVES = {
        QStringLiteral("animations1.zip"),
        QStringLiteral("animations2.zip"),
    };
    static inline const QString MARKER = QStringLiteral("animations/wrist_fingers_4b.mp4");

    explicit ContentPacker(const QString& contentFolder);

    // False with error filled when the content cannot be packed.
    bool write(const QString& outFolder, QString* error) const;

private:
    struct Archive;
    QStringList filesUnder(const QString& folder) const;
    // Files of one folder spread over archives, the files of one image (its artwork and its
    // photograph) kept together, each archive taking the next largest group while it is the
    // smallest.
    QList<QStringList> spread(const QStringList& files, qsizetype archives) const;
    bool writeArchive(const QString& path, const QString& folder, const QStringList& files,
                      QString* error) const;

    QString m_root;
};
