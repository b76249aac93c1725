#pragma once

#include "ContentFolder.h"
#include "TestSupport.h"
#include "core/LinkRecord.h"

#include <QDomDocument>
#include <QPointF>
#include <QRectF>
#include <QSize>
#include <QString>
#include <memory>
#include <optional>

class Image;

// Small image content for the image view's tests: data files, artworks and pictures written
// into a content folder, and a stage with one image view on it.
namespace ImageFixture {

// One structure: its hs element and its hs_<id> item.
struct Structure
{
    QString id;
    QString name;
    QString llt = QStringLiteral("0");
    QString t = QStringLiteral("0");
    QString an;
    QRectF shape;
    QPointF label;
    bool multiline = false;
    QPointF snap;
    std::optional<QPointF> snap01;
    std::optional<QPointF> snap02;
    bool withLabel = true;
    bool withSnap = true;
    bool withItem = true;
};

struct Picture
{
    QString id;
    QSize size{800, 600};
    QString cap = QStringLiteral("A caption");
    QString mag;
    QList<Structure> structures;
    std::optional<QRectF> thumbnail;
    bool photo = true;
};

// data/{id}.xml with its byte-order mark.
QByteArray dataFile(const Picture& picture);
QByteArray artworkFile(const Picture& picture);
// Writes the data file, the artwork and its JPEG.
void write(const ContentFolder& folder, const Picture& picture);

// A set file with one r row per image id.
QDomDocument selfReviewSet(const QList<std::pair<QString, QString>>& imagesAndHs,
                           const QString& ot = QStringLiteral("0"));
// Question elements for setDataQz.
QList<QDomElement> questions(QDomDocument& owner,
                             const QList<std::pair<QString, QString>>& imagesAndHs);

LinkRecord record(const QString& module);

// A square structure of the given side at `at`, its label anchor labelDx to the right and its
// snap point in its middle.
Structure structure(const QString& id, const QString& name, QPointF at, qreal side = 40,
                    qreal labelDx = 60);

// A stage on the folder with one image view placed as the activities place it.
class Harness
{
public:
    explicit Harness(const QString& folder, QSize stage = {1024, 768});
    ~Harness();

    TestSupport::TestStage& stage() { return *m_stage; }
    Image& image() const { return *m_image; }
    int enableCount() const { return m_enableCount; }
    // Spins the event loop until the next "ENABLE_BUTTONS"; false on time-out.
    bool waitForEnable(int timeoutMs = 5000);
    // Lets any late event arrive.
    static void settle(int ms = 50);

private:
    std::unique_ptr<TestSupport::TestStage> m_stage;
    Image* m_image = nullptr;
    int m_enableCount = 0;
};

} // namespace ImageFixture
