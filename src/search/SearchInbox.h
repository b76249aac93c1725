#pragma once

#include "search/SearchedSet.h"
#include "search/SelfReviewSearcher.h"

#include <QMutex>
#include <atomic>
#include <functional>
#include <optional>
#include <vector>

// Where the workers of one search leave each set they have searched, for the page to take on its
// own thread. Only the first set left after the page last took them wakes the page; the sets
// that finish before it wakes go along, so that a burst of them costs one hand-over.
class SearchInbox
{
public:
    // One set as its worker found it: nothing when the file could not be read.
    struct Found
    {
        size_t index = 0;
        std::optional<SearchedSet> set;
        std::vector<SelfReviewSearcher::Hit> hits;
    };

    // wake is called on a worker, with the inbox locked, so that it cannot race close.
    explicit SearchInbox(std::function<void()> wake);

    // On a worker.
    void put(Found found);
    // On the page's thread: every set left since the last take, in the order they were left.
    std::vector<Found> take();
    // No more wakes and nothing more kept; workers still running stop at their next file.
    void close();
    const std::atomic_bool& closed() const { return m_closed; }

private:
    QMutex m_mutex;
    std::vector<Found> m_found;
    std::function<void()> m_wake;
    bool m_woken = false;
    std::atomic_bool m_closed = false;
};
