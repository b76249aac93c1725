#include "ImageFixture.h"
#include "app/ImageViewerWindow.h"
#include "app/Osmira3.h"
#include "core/Platform.h"
#include "core/Settings.h"
#include "image/HotspotItem.h"
#include "image/HotspotLabel.h"
#include "image/HotspotShape.h"
#include "image/Image.h"
#include "image/LeaderLine.h"
#include "util/Clock.h"

#include <QSignalSpy>
#include <QTest>

using namespace ImageFixture;

namespace {

const QString ID = QStringLiteral("A2031");

void writePicture(const ContentFolder& folder)
{
    Picture picture{.id = ID};
    for (int i = 1; i <= 3; ++i) {
        const QPointF at(100 * i, 150);
        picture.structures << Structure{.id = QStringLiteral("0%1").arg(i),
                                        .name = QStringLiteral("Part %1").arg(i),
                                        .shape = QRectF(at, QSizeF(40, 40)),
                                        .label = at + QPointF(0, 200),
                                        .snap = at + QPointF(20, 20)};
    }
    write(folder, picture);
}

} // namespace

class TestImageViewer : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void initTestCase() { Clock::setSpeed(0); }

    void selfReviewShowsEveryLabel();
    void assessmentShowsTheListedHotspots();
};

void TestImageViewer::selfReviewShowsEveryLabel()
{
    ContentFolder folder;
    writePicture(folder);
    Platform platform;
    Settings settings;
    ImageViewerWindow window(platform, settings, folder.path(), ID, {});
    Image* image = window.image();
    QSignalSpy enabled(image, &Image::enableButtons);
    QVERIFY(enabled.wait());
    QVERIFY(image->isSelfReview());
    QCOMPARE(image->mod(), QStringLiteral("A"));
    QCOMPARE(image->hotspotItems().size(), 3);
    for (const auto& item : image->hotspotItems()) {
        QVERIFY(!item->omitted());
        QVERIFY(item->label()->isVisibleTo(image));
    }

    // L hides and shows the labels, + zooms.
    QTest::keyClick(&window, Qt::Key_L);
    QVERIFY(!image->showAllLabels());
    const qreal sx = image->scaleX();
    QTest::keyClick(&window, Qt::Key_Plus);
    QVERIFY(image->scaleX() > sx);
}

void TestImageViewer::assessmentShowsTheListedHotspots()
{
    ContentFolder folder;
    writePicture(folder);
    Platform platform;
    Settings settings;
    ImageViewerWindow window(platform, settings, folder.path(), ID,
                             {QStringLiteral("01"), QStringLiteral("03")});
    Image* image = window.image();
    QSignalSpy enabled(image, &Image::enableButtons);
    QVERIFY(enabled.wait());
    QVERIFY(!image->isSelfReview());
    QVERIFY(image->hasHotspot());
    QVERIFY(image->hotspotItem(QStringLiteral("01"))->isVisible());
    QVERIFY(!image->hotspotItem(QStringLiteral("02"))->isVisible());
    QVERIFY(image->hotspotItem(QStringLiteral("03"))->leader()->isVisibleTo(image));

    QTest::keyClick(&window, Qt::Key_H);
    QVERIFY(!image->hotspotItem(QStringLiteral("01"))->isVisible());
}

QTEST_MAIN(TestImageViewer)
#include "tst_image_viewer.moc"
