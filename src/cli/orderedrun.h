#pragma once

#include <algorithm>
#include <condition_variable>
#include <deque>
#include <functional>
#include <mutex>
#include <optional>
#include <thread>
#include <vector>

namespace norvast {

// Runs work(item, state) on up to `threads` threads for items that are still being found, and
// hands each result to deliver(index, item, result) on the calling thread in the order the
// items were added, as soon as it and every result before it are ready. produce(add) runs on
// a thread of its own and calls add(item) for each item in order, while the workers already
// run the items found so far. Each thread owns one value-initialised `WorkerState`, passed to
// every item it runs and destroyed on that thread before it ends (no thread_local: its
// destructors crash winpthread when a thread exits). Workers run at most two items a thread
// ahead of the next delivery, so pending results stay few. None of `produce`, `work` and
// `deliver` may throw.
template <typename Item, typename Result, typename WorkerState>
void runInOrderAsFound(int threads,
                       const std::function<void(const std::function<void(Item)>&)>& produce,
                       const std::function<Result(const Item&, WorkerState&)>& work,
                       const std::function<void(int, const Item&, Result&)>& deliver) {
    threads = std::max(threads, 1);
    std::mutex mutex;
    std::condition_variable changed;
    // A deque keeps references to its elements when it grows.
    std::deque<Item> items;
    std::deque<std::optional<Result>> results;
    bool producing = true;
    int nextToTake = 0;
    int nextToDeliver = 0;
    const int ahead = 2 * threads;

    std::thread producer([&] {
        produce([&](Item item) {
            std::lock_guard lock(mutex);
            items.push_back(std::move(item));
            results.emplace_back();
            changed.notify_all();
        });
        std::lock_guard lock(mutex);
        producing = false;
        changed.notify_all();
    });

    auto worker = [&] {
        WorkerState state{};
        std::unique_lock lock(mutex);
        for (;;) {
            changed.wait(lock, [&] {
                const bool available = nextToTake < int(items.size());
                return (available && nextToTake < nextToDeliver + ahead) ||
                       (!available && !producing);
            });
            if (nextToTake >= int(items.size()))
                return;
            const int index = nextToTake++;
            const Item& item = items[size_t(index)];
            lock.unlock();
            Result result = work(item, state);
            lock.lock();
            results[size_t(index)].emplace(std::move(result));
            changed.notify_all();
        }
    };
    std::vector<std::thread> pool;
    pool.reserve(size_t(threads));
    for (int t = 0; t < threads; ++t)
        pool.emplace_back(worker);

    for (int i = 0;; ++i) {
        std::optional<Result> ready;
        const Item* item = nullptr;
        {
            std::unique_lock lock(mutex);
            changed.wait(lock, [&] {
                return (i < int(items.size()) && results[size_t(i)].has_value()) ||
                       (i >= int(items.size()) && !producing);
            });
            if (i >= int(items.size()))
                break;
            ready = std::move(results[size_t(i)]);
            results[size_t(i)].reset();
            item = &items[size_t(i)];
            nextToDeliver = i + 1;
            changed.notify_all();
        }
        deliver(i, *item, *ready);
    }
    producer.join();
    for (std::thread& thread : pool)
        thread.join();
}

// The same for the items 0 to count - 1, known from the start: work(i, state) and
// deliver(i, result). With one thread, or one item, everything runs inline on the caller.
template <typename Result, typename WorkerState>
void runInOrder(int count, int threads, const std::function<Result(int, WorkerState&)>& work,
                const std::function<void(int, Result&)>& deliver) {
    threads = std::clamp(threads, 1, std::max(count, 1));
    if (threads == 1) {
        WorkerState state{};
        for (int i = 0; i < count; ++i) {
            Result result = work(i, state);
            deliver(i, result);
        }
        return;
    }
    runInOrderAsFound<int, Result, WorkerState>(
        threads,
        [count](const std::function<void(int)>& add) {
            for (int i = 0; i < count; ++i)
                add(i);
        },
        [&work](const int& i, WorkerState& state) { return work(i, state); },
        [&deliver](int, const int& i, Result& result) { deliver(i, result); });
}

}  // namespace norvast
