/*
 * Checks the inbox in which workers leave finished sets for the page to collect. A put into an
 * empty inbox calls the wake callback, further puts only add to what waits, and take hands over
 * everything and leaves the inbox empty, so the next put wakes again. Closing ends this for good.
 * The tests compare the number of wakes with the number of takes, on one thread and on several.
 */
#include "search/SearchInbox.h"

#include <QTest>
#include <QThread>
#include <algorithm>
#include <atomic>
#include <memory>
#include <vector>

namespace {

SearchInbox::Found found(size_t index)
{
    SearchInbox::Found f;
    f.index = index;
    return f;
}

std::vector<size_t> indices(const std::vector<SearchInbox::Found>& taken)
{
    std::vector<size_t> out;
    for (const auto& f : taken)
        out.push_back(f.index);
    return out;
}

} // namespace

class TestSearchInbox : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void burstWakesOnce();
    void workersOnManyThreads();
    void closedInboxKeepsNothing();
};

void TestSearchInbox::burstWakesOnce()
{
    int wakes = 0;
    SearchInbox inbox([&wakes] { ++wakes; });
    inbox.put(found(2));
    inbox.put(found(0));
    inbox.put(found(1));
    QCOMPARE(wakes, 1);
    // In the order they were left, not in set order.
    QCOMPARE(indices(inbox.take()), (std::vector<size_t>{2, 0, 1}));
    QVERIFY(inbox.take().empty());
    // Taken: the next set wakes the page again.
    inbox.put(found(3));
    QCOMPARE(wakes, 2);
    QCOMPARE(indices(inbox.take()), std::vector<size_t>{3});
}

void TestSearchInbox::workersOnManyThreads()
{
    constexpr int THREADS = 8;
    constexpr int EACH = 200;
    // Atomic because the callback runs inside put, on whichever thread is putting.
    std::atomic_int wakes = 0;
    SearchInbox inbox([&wakes] { ++wakes; });
    std::vector<std::unique_ptr<QThread>> threads;
    for (int t = 0; t < THREADS; ++t) {
        threads.emplace_back(QThread::create([&inbox, t] {
            // Each thread has its own range of numbers: thread 2 puts 400 to 599. Together they
            // cover 0 to 1599, so a lost or doubled set shows.
            for (int i = 0; i < EACH; ++i)
                inbox.put(found(size_t(t * EACH + i)));
        }));
        threads.back()->start();
    }
    std::vector<size_t> all;
    int takes = 0;
    const auto drain = [&] {
        const std::vector<size_t> taken = indices(inbox.take());
        takes += taken.empty() ? 0 : 1;
        all.insert(all.end(), taken.begin(), taken.end());
    };
    while (
        std::any_of(threads.begin(), threads.end(), [](const auto& t) { return t->isRunning(); }))
        drain();
    for (const auto& t : threads)
        t->wait();
    // Collects what was put between the last drain of the loop and the end of the threads.
    drain();
    std::sort(all.begin(), all.end());
    QCOMPARE(all.size(), size_t(THREADS * EACH));
    QVERIFY(std::adjacent_find(all.begin(), all.end()) == all.end());
    // Never more wakes than takes that found something, one more at most for the last burst.
    QVERIFY2(wakes.load() <= takes + 1,
             qPrintable(QStringLiteral("%1 wakes, %2 takes").arg(wakes.load()).arg(takes)));
}

void TestSearchInbox::closedInboxKeepsNothing()
{
    int wakes = 0;
    SearchInbox inbox([&wakes] { ++wakes; });
    inbox.put(found(0));
    QVERIFY(!inbox.closed().load());
    // Closing drops set 0, which nobody took. The put after it is neither kept nor announced, so
    // the count of wakes stays at 1.
    inbox.close();
    QVERIFY(inbox.closed().load());
    QVERIFY(inbox.take().empty());
    inbox.put(found(1));
    QCOMPARE(wakes, 1);
    QVERIFY(inbox.take().empty());
}

// No window or graphics item is involved, so a core application is enough.
QTEST_GUILESS_MAIN(TestSearchInbox)
#include "tst_searchinbox.moc"
