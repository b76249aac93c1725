#pragma once

#include "ContentFolder.h"
#include "TestSupport.h"
#include "core/LinkRecord.h"

#include <QDomDocument>
#include <QList>
#include <QString>
#include <memory>

class Image;
class QGraphicsItem;
class SelfReview;

// Small self-review content: sets of rows, the images they name with their thumbnails, and a
// stage with a Self Review placed as the tab host places it.
namespace ReviewFixture {

struct Row
{
    QString img;
    QString imgsr = QStringLiteral("-1");
    QString sd = QStringLiteral("0");
    QString sl = QStringLiteral("0");
    QString pm = QStringLiteral("0");
    QString pmo = QStringLiteral("0");
};

// Rows of n different images "X1001", "X1002" and so on, outside stacks.
QList<Row> plainRows(int n, const QString& prefix = QStringLiteral("A"));
// The rows of a set like "A_11_sr": a stack of four male layers, four more male images, three
// female ones.
QList<Row> maleFemaleRows();
// Rows 1 to 3 a magnification series, then two single images.
QList<Row> histologyRows();
// Rows 2 to 4 a layer stack between two single images.
QList<Row> stackRows();

// The parsed set file, root sr, its rows in order.
QDomDocument set(const QList<Row>& rows);
// Data file, artwork and thumbnail of every image of the rows.
void writeImages(const ContentFolder& folder, const QList<Row>& rows);
// A record as a module panel makes it for a region of the module.
LinkRecord record(const QString& module, std::optional<int> imageNumber = {});

// A stage on a content folder with one Self Review at the tab host's place.
class Harness
{
public:
    explicit Harness(const QString& folder);
    ~Harness();

    TestSupport::TestStage& stage() { return *m_stage; }
    SelfReview& review() const { return *m_review; }
    // Opens the set and waits until its row is up.
    bool open(const QList<Row>& rows, const LinkRecord& record);
    // Waits until the row shown has loaded and its old view is gone.
    bool waitReady(int timeoutMs = 5000) const;
    // The image views on the stage, without the one made ahead for the next row, which shows
    // nothing until it loads.
    QList<Image*> imageViews() const;
    // Presses the named child of the Self Review, or of the item given.
    void press(const QString& name, const QGraphicsItem* in = nullptr);
    void pressItem(const QGraphicsItem* item, std::optional<QPointF> at = {});

private:
    std::unique_ptr<TestSupport::TestStage> m_stage;
    SelfReview* m_review = nullptr;
    QDomDocument m_set;
};

} // namespace ReviewFixture
