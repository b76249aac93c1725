/*
 * Drives ImageViewerWindow by keyboard on a small generated picture and reads the results from its
 * Image. The list of hotspot ids given to the window decides the mode: empty means self-review
 * with all labels shown, otherwise the listed hotspots are shown for assessment. Each test builds
 * its own folder and window, then waits for enableButtons before it looks at hotspots or sends
 * keys.
 */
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

// Lays three squares in a row, 100 apart. For i = 2 the id is "02", the shape spans (200, 150) to
// (240, 190), the label sits at (200, 350) and the line snaps to the centre, (220, 170). The "0%1"
// pattern gives two-digit ids just up to 9.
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
    void keysZoomAndFullScreen();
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
    // wait() succeeds only for a signal that arrives while it runs, so the image has to become
    // ready from the event loop, after the constructor has returned.
    QVERIFY(enabled.wait());
    QVERIFY(image->isSelfReview());
    QCOMPARE(image->mod(), QStringLiteral("A"));
    QCOMPARE(image->hotspotItems().size(), 3);
    for (const auto& item : image->hotspotItems()) {
        QVERIFY(!item->omitted());
        // Looks at the label and its ancestors up to the image, so a hidden parent in between
        // would fail too.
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
    // Leaves out the middle id, so 02 still has an item that can be asked for, but a hidden one.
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

    // H hides a hotspot that the list had made visible.
    QTest::keyClick(&window, Qt::Key_H);
    QVERIFY(!image->hotspotItem(QStringLiteral("01"))->isVisible());
}

// The keys of the image viewer in an activity, on the one image of this window.
void TestImageViewer::keysZoomAndFullScreen()
{
    ContentFolder folder;
    writePicture(folder);
    Platform platform;
    Settings settings;
    ImageViewerWindow window(platform, settings, folder.path(), ID, {});
    window.show();
    QVERIFY(QTest::qWaitForWindowExposed(&window));
    Image* image = window.image();
    QSignalSpy enabled(image, &Image::enableButtons);
    QVERIFY(enabled.wait());
    // Taken before any key is sent: the position that zooming in and out, and later leaving full
    // screen, must come back to.
    const QPointF normalPos = image->pos();
    const qreal start = image->scaleX();

    QTest::keyClick(&window, Qt::Key_Plus);
    const qreal zoomed = image->scaleX();
    QVERIFY(zoomed > start);
    QTest::keyClick(&window, Qt::Key_Minus);
    const qreal back = image->scaleX();
    // Compared with the zoomed scale and not with start, so minus needn't undo plus exactly.
    QVERIFY(back < zoomed);
    // Left and Right have no other image to go to: the view stays as it is.
    QTest::keyClick(&window, Qt::Key_Right);
    QTest::keyClick(&window, Qt::Key_Left);
    QCOMPARE(image->scaleX(), back);
    QCOMPARE(image->pos(), normalPos);

    // Escape with nothing to leave keeps the window as it is.
    QTest::keyClick(&window, Qt::Key_Escape);
    QVERIFY(!window.isFullScreen());

    // True when the picture fits inside the window and touches it in at least one direction,
    // within one unit. A square picture in an 800 by 600 window should measure 600 by 600: high
    // holds, wide doesn't, and that is enough. The window's size is read anew on each call, so
    // waitFor can repeat the check while the window is still changing.
    const auto fillsTheWindow = [&window, image] {
        const QRectF frame =
            image->mapRectToScene(QRectF(0, 0, image->imageWidth(), image->imageHeight()));
        const QRectF stage(QPointF(0, 0), window.size());
        const bool wide = std::abs(frame.width() - stage.width()) < 1;
        const bool high = std::abs(frame.height() - stage.height()) < 1;
        return stage.contains(frame.adjusted(1, 1, -1, -1)) && (wide || high);
    };
    // Covers both ways in and out: F is left with Escape, F11 with F11 again. The second round
    // also shows that the first left the window in a state to start from.
    for (const auto enter : {Qt::Key_F, Qt::Key_F11}) {
        QTest::keyClick(&window, enter);
        QVERIFY(TestSupport::waitFor([&window] { return window.isFullScreen(); }));
        QVERIFY(TestSupport::waitFor(fillsTheWindow));
        QTest::keyClick(&window, enter == Qt::Key_F ? Qt::Key_Escape : Qt::Key_F11);
        QVERIFY(TestSupport::waitFor([&window] { return !window.isFullScreen(); }));
        // The position is waited for separately, as the window may report its new state before the
        // image has been laid out again.
        QVERIFY(TestSupport::waitFor([image, normalPos] { return image->pos() == normalPos; }));
        QCOMPARE(image->scale(), 1.0);
    }
}

QTEST_MAIN(TestImageViewer)
#include "tst_image_viewer.moc"
