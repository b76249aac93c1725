/*
 * Passes findings from workers to the page under one mutex, with m_woken limiting wakes to one per
 * take.
 */
#include "SearchInbox.h"

SearchInbox::SearchInbox(std::function<void()> wake)
    : m_wake(std::move(wake))
{}

void SearchInbox::put(Found found)
{
    const QMutexLocker lock(&m_mutex);
    // Tested under the lock, so nothing is added once close has returned.
    if (m_closed.load())
        return;
    m_found.push_back(std::move(found));
    if (m_woken)
        return;
    m_woken = true;
    m_wake();
}

std::vector<SearchInbox::Found> SearchInbox::take()
{
    const QMutexLocker lock(&m_mutex);
    m_woken = false;
    return std::exchange(m_found, {});
}

void SearchInbox::close()
{
    const QMutexLocker lock(&m_mutex);
    m_closed.store(true);
    m_wake = nullptr;
    m_found.clear();
}
