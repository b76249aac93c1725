/*
 * Exercises a pool of pixel memory for QImage, in which the buffer of a dropped image is kept and
 * given to a later image needing the same number of bytes. The tests tell buffers apart by address
 * and read it with constBits(), which does not detach a shared image as bits() would. A buffer
 * comes back when the last QImage sharing it goes, so images are overwritten with QImage() at
 * exact points and kept() is read right after. Images may outlive the pool, and several threads
 * may use it at once.
 */
#include "util/ImageBuffers.h"

#include <QTest>
#include <QtConcurrent>
#include <numeric>

class TestImageBuffers : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void givesADroppedImagesBufferToTheNextOfItsSize();
    void aCopyHoldsTheBufferUntilItGoes();
    void keepsFourBuffersAtMost();
    void keepsNoBufferLargerThanItsBound();
    void anImageOutlivesItsMaker();
    void refusesWhatItCannotMake_data();
    void refusesWhatItCannotMake();
    void workersMakeAndDropAtOnce();
};

void TestImageBuffers::givesADroppedImagesBufferToTheNextOfItsSize()
{
    const auto buffers = std::make_shared<ImageBuffers>();
    QImage first = buffers->image({40, 30}, QImage::Format_RGB32);
    QCOMPARE(first.size(), QSize(40, 30));
    QCOMPARE(first.format(), QImage::Format_RGB32);
    // 40 pixels of 4 bytes make 160 bytes a row, so 30 rows take 4800 bytes in all.
    QCOMPARE(first.bytesPerLine(), 160);
    first.fill(Qt::red);
    const uchar* memory = first.constBits();
    QCOMPARE(buffers->kept(), 0u);
    first = QImage();
    QCOMPARE(buffers->kept(), 1u);

    // Another size makes its own.
    const QImage wider = buffers->image({41, 30}, QImage::Format_RGB32);
    // 41 by 30 needs 4920 bytes, not 4800, so the kept buffer is passed over and stays counted.
    QVERIFY(wider.constBits() != memory);
    QCOMPARE(buffers->kept(), 1u);

    // The same bytes in any shape and 32-bit format take it.
    QImage second = buffers->image({30, 40}, QImage::Format_ARGB32_Premultiplied);
    // 30 pixels of 4 bytes are 120 bytes a row, and 40 such rows come to 4800 bytes again, the
    // size of the kept buffer.
    QCOMPARE(second.bytesPerLine(), 120);
    QCOMPARE(second.constBits(), memory);
    QCOMPARE(buffers->kept(), 0u);
    // It is the caller's to write, without a copy being made first.
    second.fill(Qt::blue);
    QCOMPARE(second.constBits(), memory);
    QCOMPARE(second.pixel(29, 39), QColor(Qt::blue).rgba());
}

// Copies of a QImage share one buffer by reference count, so dropping the first of two gives
// nothing back to the pool.
void TestImageBuffers::aCopyHoldsTheBufferUntilItGoes()
{
    const auto buffers = std::make_shared<ImageBuffers>();
    QImage image = buffers->image({8, 8}, QImage::Format_RGB32);
    image.fill(Qt::green);
    QImage copy = image;
    image = QImage();
    QCOMPARE(buffers->kept(), 0u);
    QCOMPARE(copy.pixel(7, 7), QColor(Qt::green).rgb());
    // A copy that is written detaches into memory of its own, which is not kept.
    QImage written = copy;
    written.setPixel(0, 0, qRgb(1, 2, 3));
    QVERIFY(written.constBits() != copy.constBits());
    written = QImage();
    QCOMPARE(buffers->kept(), 0u);
    copy = QImage();
    QCOMPARE(buffers->kept(), 1u);
}

void TestImageBuffers::keepsFourBuffersAtMost()
{
    const auto buffers = std::make_shared<ImageBuffers>();
    QList<QImage> images;
    QList<const uchar*> memory;
    for (int i = 0; i < 6; ++i) {
        images.append(buffers->image({16, 16}, QImage::Format_RGB32));
        memory.append(images.constLast().constBits());
    }
    // clear() destroys the images from first to last, so 0 and 1 are dropped first and give way to
    // 2 to 5. The check on memory[i] below rests on this order.
    images.clear();
    QCOMPARE(buffers->kept(), 4u);
    // The most recently dropped are the ones kept.
    QList<const uchar*> reused;
    // Four requests empty the pool and the fifth gets new memory. That memory may reuse a freed
    // address, so only the first four entries are searched.
    for (int i = 0; i < 5; ++i) {
        images.append(buffers->image({16, 16}, QImage::Format_RGB32));
        reused.append(images.constLast().constBits());
    }
    for (int i = 2; i < 6; ++i)
        QVERIFY(reused.mid(0, 4).contains(memory[i]));
    QCOMPARE(buffers->kept(), 0u);
}

void TestImageBuffers::keepsNoBufferLargerThanItsBound()
{
    const auto buffers = std::make_shared<ImageBuffers>();
    // 64 MiB and a row: never written, so the memory is not touched.
    QImage large = buffers->image({4096, 4097}, QImage::Format_RGB32);
    QVERIFY(!large.isNull());
    // A row is 4096 * 4 = 16384 bytes, so 4097 rows pass 64 MiB by one row. The buffer is let go
    // although the pool is otherwise empty.
    large = QImage();
    QCOMPARE(buffers->kept(), 0u);
    // Within the bound each, but not all together: the oldest go first.
    QList<QImage> images;
    for (int i = 0; i < 3; ++i)
        images.append(buffers->image({4096, 1536}, QImage::Format_RGB32)); // 24 MiB each
    const uchar* newest = images.constLast().constBits();
    images.clear();
    // Three buffers of 24 MiB make 72 MiB, over the bound of 64, while two make 48 and fit.
    QCOMPARE(buffers->kept(), 2u);
    QCOMPARE(buffers->image({4096, 1536}, QImage::Format_RGB32).constBits(), newest);
}

void TestImageBuffers::anImageOutlivesItsMaker()
{
    auto buffers = std::make_shared<ImageBuffers>();
    QImage image = buffers->image({20, 10}, QImage::Format_RGB32);
    image.fill(Qt::yellow);
    // This drops the only owner of the pool while the image still uses its memory, so releasing
    // that memory later cannot depend on the pool being there.
    buffers.reset();
    QCOMPARE(image.pixel(19, 9), QColor(Qt::yellow).rgb());
    // Freed here; the address sanitizer would report a leak or a use after free.
    image = QImage();
}

void TestImageBuffers::refusesWhatItCannotMake_data()
{
    QTest::addColumn<QSize>("size");
    QTest::addColumn<QImage::Format>("format");
    QTest::newRow("empty") << QSize(0, 10) << QImage::Format_RGB32;
    QTest::newRow("negative") << QSize(-4, 10) << QImage::Format_RGB32;
    QTest::newRow("8-bit") << QSize(10, 10) << QImage::Format_Grayscale8;
    QTest::newRow("24-bit") << QSize(10, 10) << QImage::Format_RGB888;
    // 2^20 by 2^20 pixels of 4 bytes are 2^42 bytes, far past an int, though each side on its own
    // is an ordinary int.
    QTest::newRow("past what an image can hold") << QSize(1 << 20, 1 << 20) << QImage::Format_RGB32;
}

void TestImageBuffers::refusesWhatItCannotMake()
{
    QFETCH(QSize, size);
    QFETCH(QImage::Format, format);
    const auto buffers = std::make_shared<ImageBuffers>();
    QVERIFY(buffers->image(size, format).isNull());
    // A refused request must not leave a buffer behind in the pool either.
    QCOMPARE(buffers->kept(), 0u);
}

// Made on workers, dropped wherever the last copy goes.
void TestImageBuffers::workersMakeAndDropAtOnce()
{
    const auto buffers = std::make_shared<ImageBuffers>();
    QList<int> rounds(8);
    std::iota(rounds.begin(), rounds.end(), 0);
    const QList<QImage> last = QtConcurrent::blockingMapped(rounds, [buffers](int round) {
        QImage image;
        for (int i = 0; i < 200; ++i) {
            // Widths of 32 and 33 make the workers compete for buffers of two sizes, 4096 and 4224
            // bytes. The new image is made before the assignment drops the old one, so a worker
            // briefly holds two.
            image = buffers->image({32 + round % 2, 32}, QImage::Format_RGB32);
            image.fill(QColor(round, i % 256, 0));
        }
        return image;
    });
    // How many buffers are idle at the end depends on how the threads ran, so only the upper limit
    // can be checked.
    QVERIFY(buffers->kept() <= ImageBuffers::KEPT);
    // The last pass has i = 199, so round 3 must end as colour (3, 199, 0). A buffer handed to two
    // workers at once could show another round's colour.
    for (int round = 0; round < 8; ++round)
        QCOMPARE(last[round].pixel(0, 0), QColor(round, 199, 0).rgb());
}

QTEST_MAIN(TestImageBuffers)
#include "tst_imagebuffers.moc"
