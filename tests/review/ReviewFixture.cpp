/*
 * Supplies sample data for Self Review tests and a harness that runs a SelfReview on a test stage.
 * The row builders return lists that feed both writeImages(), which puts a picture and thumbnail
 * on disk per row, and set(), which turns them into the XML document. Harness::open() builds that
 * document, hands it to the review and waits until it is ready; after that, tests inspect the
 * views and press items by name or pointer.
 */
#include "ReviewFixture.h"

#include "../image/ImageFixture.h"
#include "app/Osmira3.h"
#include "core/Common.h"
#include "image/Image.h"
#include "review/FullScreenOverlay.h"
#include "review/SelfReview.h"

#include <QBuffer>
#include <QGraphicsRectItem>
#include <QGraphicsScene>
#include <QImage>
#include <QTest>

namespace ReviewFixture {
namespace {

constexpr qreal SHELL_PAGE_Y = Common::SHELL_HEADERBAR_HEIGHT + 6;

// Rows of one stack differ in img and sl, which carries the layer number; sd is "1" for all of
// them.
Row inStack(const QString& img, const QString& imgsr, int layer)
{
    return {.img = img, .imgsr = imgsr, .sd = QStringLiteral("1"), .sl = QString::number(layer)};
}

Row single(const QString& img, const QString& imgsr = QStringLiteral("-1"))
{
    return {.img = img, .imgsr = imgsr};
}

QByteArray thumbnail(const QString& id)
{
    QImage image(67, 48, QImage::Format_RGB32);
    // The hue comes from the id, so an image keeps its colour while different ids usually differ;
    // two ids whose hashes agree modulo 360 look alike.
    image.fill(QColor::fromHsv(int(qHash(id) % 360), 120, 200));
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    image.save(&buffer, "JPG", 80);
    return bytes;
}

} // namespace

// Numbering starts at 1001: three rows with prefix "A" give A1001, A1002 and A1003. With n at 0
// the list is empty.
QList<Row> plainRows(int n, const QString& prefix)
{
    QList<Row> rows;
    for (int i = 1; i <= n; ++i)
        rows.append(single(prefix + QString::number(1000 + i)));
    return rows;
}

// Eleven rows in fixed order: the four layers A2401 to A2404, singles A2405 to A2408 with the same
// imgsr, then A2411 to A2413 with the other one.
QList<Row> maleFemaleRows()
{
    const QString male = QStringLiteral("43");
    const QString female = QStringLiteral("23");
    QList<Row> rows;
    for (int layer = 1; layer <= 4; ++layer)
        rows.append(inStack(QStringLiteral("A240%1").arg(layer), male, layer));
    for (int i = 5; i <= 8; ++i)
        rows.append(single(QStringLiteral("A240%1").arg(i), male));
    for (int i = 1; i <= 3; ++i)
        rows.append(single(QStringLiteral("A241%1").arg(i), female));
    return rows;
}

// H2101 to H2103 share pm "1" and are numbered 1 to 3 in pmo; the last two rows leave both at
// their defaults.
QList<Row> histologyRows()
{
    QList<Row> rows;
    for (int i = 1; i <= 3; ++i) {
        rows.append({.img = QStringLiteral("H210%1").arg(i),
                     .pm = QStringLiteral("1"),
                     .pmo = QString::number(i)});
    }
    rows.append(single(QStringLiteral("H2201")));
    rows.append(single(QStringLiteral("H2202")));
    return rows;
}

// A three-layer stack between two single images, the last with a letter at the end of its id.
QList<Row> stackRows()
{
    QList<Row> rows{single(QStringLiteral("A3001"))};
    for (int layer = 1; layer <= 3; ++layer)
        rows.append(inStack(QStringLiteral("A310%1").arg(layer), QStringLiteral("-1"), layer));
    rows.append(single(QStringLiteral("A3201x")));
    return rows;
}

QDomDocument set(const QList<Row>& rows)
{
    QString x = QStringLiteral("<?xml version=\"1.0\"?><sr mod=\"A\" sys=\"1\" r=\"-1\">");
    int n = 0;
    for (const Row& r : rows) {
        // Ids count from "01" and are padded, not cut, so row 100 gets "100". The single arg()
        // call fills all places in one pass, so a "%1" inside a value is not replaced again.
        x += QStringLiteral("<r id=\"%1\" img=\"%2\" imgsr=\"%3\" ot=\"0\" sd=\"%4\" sl=\"%5\" "
                            "pm=\"%6\" pmo=\"%7\" hs=\"01\"/>")
                 .arg(QString::number(++n).rightJustified(2, u'0'), r.img, r.imgsr, r.sd, r.sl,
                      r.pm, r.pmo);
    }
    x += QStringLiteral("</sr>");
    QDomDocument doc;
    doc.setContent(x);
    return doc;
}

void writeImages(const ContentFolder& folder, const QList<Row>& rows)
{
    for (const Row& r : rows) {
        ImageFixture::Picture picture{.id = r.img, .size = {400, 300}, .photo = false};
        picture.structures.append({.id = QStringLiteral("01"),
                                   .name = QStringLiteral("Structure"),
                                   .shape = {100, 100, 60, 40},
                                   .label = {250, 60},
                                   .snap = {130, 120}});
        ImageFixture::write(folder, picture);
        folder.write(QStringLiteral("thumb/%1.jpg").arg(r.img), thumbnail(r.img));
    }
}

// The ids nest by prefix: module "A" gives "A", "A_1" and "A_1_0".
LinkRecord record(const QString& module, std::optional<int> imageNumber)
{
    LinkRecord r;
    r.value = QStringLiteral("Region");
    r.id = module + QStringLiteral("_1_0");
    r.prnVal = QStringLiteral("System");
    r.prnId = module + QStringLiteral("_1");
    r.pprnVal = QStringLiteral("Module");
    r.pprnId = module;
    r.imageNumber = imageNumber;
    return r;
}

Harness::Harness(const QString& folder)
    : m_stage(std::make_unique<TestSupport::TestStage>(folder))
{
    // Where the tab host stands in the shell, and Self Review in the tab host.
    auto* host = new QGraphicsRectItem;
    // With an empty rectangle and no pen the host paints nothing; it only supplies position and
    // stacking order.
    host->setPen(Qt::NoPen);
    host->setY(SHELL_PAGE_Y);
    // In front of the home page, should the folder hold a catalogue.
    host->setZValue(1);
    // The scene takes ownership of the host, and the review goes with it as the host's child.
    m_stage->main().scene()->addItem(host);
    m_review = new SelfReview(host);
    m_review->setY(Common::IMAGE_OFFSET_TOP);
    m_review->resizeSr();
}

Harness::~Harness() = default;

bool Harness::open(const QList<Row>& rows, const LinkRecord& record)
{
    // Held as a member so that the document lives as long as the harness, beyond this call.
    m_set = set(rows);
    m_review->reloadSr(record, m_set);
    return waitReady();
}

bool Harness::waitReady(int timeoutMs) const
{
    // Both conditions must hold at the same moment: buttons active again and the previous view
    // gone.
    return TestSupport::waitFor(
        [this] { return !m_review->buttonsStopped() && !m_review->oldView(); }, timeoutMs);
}

QList<Image*> Harness::imageViews() const
{
    // Lets the event loop run briefly, so objects waiting in deleteLater() leave the scene before
    // it is listed.
    QTest::qWait(1);
    // Only this Self Review's views: the shell's own tab host holds another one.
    const auto ours = [this](const QGraphicsItem* item) {
        // Starts at the item itself and climbs to the root. The full screen overlay is tested
        // separately because its parents need not include the review.
        for (const QGraphicsItem* up = item; up; up = up->parentItem()) {
            if (up == m_review || up == static_cast<const QGraphicsItem*>(m_review->fullScreen()))
                return true;
        }
        return false;
    };
    QList<Image*> views;
    const QList<QGraphicsItem*> items = m_stage->main().scene()->items();
    for (QGraphicsItem* item : items) {
        // Plain items yield null from toGraphicsObject(), and the cast passes null on, so they
        // drop out below. The prepared view is in the scene but not counted.
        auto* view = dynamic_cast<Image*>(item->toGraphicsObject());
        if (view && ours(view) && view != m_review->preparedView())
            views.append(view);
    }
    return views;
}

void Harness::press(const QString& name, const QGraphicsItem* in)
{
    const QGraphicsItem* item = Common::childNamed(in ? in : m_review, name);
    // Returns before a null item can reach pressItem(), and reports the name that was not found.
    QVERIFY2(item, qPrintable(name));
    pressItem(item);
}

void Harness::pressItem(const QGraphicsItem* item, std::optional<QPointF> at)
{
    TestSupport::press(m_stage->main(), item, at);
    TestSupport::release(m_stage->main(), item, at);
}

} // namespace ReviewFixture
