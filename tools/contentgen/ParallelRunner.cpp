/*
 * Worker threads take job numbers from one atomic counter until the numbers run out or a worker
 * sees that a job has failed; jobs already running still finish.
 */
#include "ParallelRunner.h"

#include <QMap>
#include <algorithm>
#include <atomic>
#include <mutex>
#include <thread>
#include <vector>

QString ParallelRunner::run(int count, int threads, const std::function<QString(int)>& job)
{
    std::atomic<int> next{0};
    std::atomic<bool> failed{false};
    std::mutex lock;
    QMap<int, QString> errors;
    const auto worker = [&] {
        for (int i = next++; i < count && !failed; i = next++) {
            const QString error = job(i);
            if (!error.isEmpty()) {
                const std::lock_guard<std::mutex> guard(lock);
                errors.insert(i, error);
                failed = true;
            }
        }
    };
    const int n = std::clamp(threads, 1, std::max(1, count));
    std::vector<std::thread> pool;
    pool.reserve(size_t(n));
    for (int t = 0; t < n; ++t)
        pool.emplace_back(worker);
    for (std::thread& t : pool)
        t.join();
    // All workers have been joined, so no lock is needed here; the map is sorted by job number.
    return errors.isEmpty() ? QString() : errors.first();
}
