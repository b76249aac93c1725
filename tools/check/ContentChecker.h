#pragma once

#include "ContentFiles.h"
#include "Problem.h"
#include "ViewerGeometry.h"

#include <QDomDocument>
#include <QHash>
#include <QImage>
#include <QList>
#include <QSet>
#include <QString>
#include <optional>

// Finds what would make the application silently show less: content files that are missing,
// empty or malformed, references that lead nowhere or outside the content folder, and
// activity files too small for what the activities draw from them, and texts that a student
// could not read: labels off the image area, under the inset, over each other or on a picture
// too like their colour, and panel texts on a light picture or past their column. Each check
// returns the problems it found that no earlier check had found.
class ContentChecker
{
public:
    // Questions a quiz or lab practical draws with t "0" and with t "1".
    static constexpr int IDENTIFY_QUESTIONS = 16;
    static constexpr int OTHER_QUESTIONS = 4;
    // Questions an animation quiz draws.
    static constexpr int ANIMATION_QUESTIONS = 10;
    // Entries of the image-group table that imgsr indexes.
    static constexpr int SUB_REGIONS = 92;
    // Deepest element nesting read from a content file.
    static constexpr int MAX_NESTING = 256;
    // Largest picture decoded to look at what lies under its texts.
    static constexpr qint64 MAX_PICTURE_BYTES = 32 * 1024 * 1024;

    // viewer: the image viewer of the stage that the labels are checked at.
    explicit ContentChecker(const QString& root, const ViewerGeometry& viewer = ViewerGeometry());

    // The catalogue with everything it leads to, the animation index and the rotation list.
    QList<Problem> checkAll();

    QList<Problem> checkCatalogue();
    QList<Problem> checkSelfReview(const QString& file);
    QList<Problem> checkQuiz(const QString& file);
    QList<Problem> checkLab(const QString& file);
    QList<Problem> checkAnimationQuiz(const QString& file);
    // data/{imageId}.xml and the artwork it names.
    QList<Problem> checkImage(const QString& imageId);
    QList<Problem> checkAnimationIndex();
    QList<Problem> checkRotationList();
    // A rotation description and its frames.
    QList<Problem> checkRotation(const QString& file);

    // Distinct files of the folder that the checks found and looked at.
    int filesChecked() const { return m_files.filesFound(); }

private:
    struct Hotspot
    {
        QString id;
        QString leader;
        QString name;
        QString animation;
    };
    struct Image
    {
        QString file;
        bool read = false;
        bool mediaChecked = false;
        QString artwork; // once it has been found well-formed
        QSet<QString> labelsChecked;
        QList<Hotspot> hotspots;
    };

    void report(const QString& file, const QString& reason);
    QList<Problem> since(qsizetype start) const { return m_problems.mid(start); }

    bool require(const QString& name, const QString& what, const QString& from);
    void requireJpeg(const QString& name, const QString& what, const QString& from);
    std::optional<QDomDocument> loadXml(const QString& name);
    void reportMalformed(const QString& name, const QByteArray& bytes);
    void expectRoot(const QString& file, const QDomElement& root, const QString& name);

    void visitCatalogue();
    void visitModule(const QDomElement& module);
    void visitEntry(const QDomElement& entry);
    void visitActivity(const QString& id, const QString& kind);

    void visitSelfReview(const QString& file);
    void visitReviewRow(const QString& file, const QDomElement& row, int index, int setKind);
    void visitAssessment(const QString& file, const QString& rootName);
    void visitQuestion(const QString& file, const QDomElement& question, int index,
                       const QString& answers);
    void visitAnimationQuiz(const QString& file);
    void checkHotspotList(const QString& file, const QString& row, const QString& list,
                          const QString& imageId);

    void visitImage(const QString& imageId, const QString& from);
    void readImage(const QString& imageId, Image& image);
    QList<Hotspot> readHotspots(const QString& file, const QDomElement& root);
    void visitArtwork(const QString& file, const QString& dataFile, const QList<Hotspot>& hotspots);
    void checkHotspotItem(const QString& file, const QDomElement& item, const Hotspot& hotspot);
    void checkPictures(const QString& file, const QList<QDomElement>& pictures);
    void visitReviewMedia(const QString& imageId);
    void checkLabels(const QString& imageId, bool insetShown);
    void checkPanel(const QDomElement& module, const QString& picture);
    QImage readPicture(const QString& name) const;

    void visitAnimationIndex();
    void visitRotationList();
    void visitRotation(const QString& file);
    void requireFrame(const QString& file, const QString& source);

    ContentFiles m_files;
    ViewerGeometry m_viewer;
    QList<Problem> m_problems;
    QSet<QString> m_reported;
    QSet<QString> m_activities;
    QSet<QString> m_rotations;
    QHash<QString, Image> m_images;
    // Labels of the entry being visited are light on black.
    bool m_darkLabels = false;
};
