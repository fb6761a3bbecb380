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

// Runs work(i, state) for every i in [0, count) on up to `threads` threads, and hands each
// result to deliver(i, result) on the calling thread in index order, as soon as it and every
// result before it are ready. Each thread owns one value-initialised `WorkerState`, passed to
// every work item it runs and destroyed on that thread before it ends (no thread_local: its
// destructors crash winpthread when a thread exits). Workers run at most `threads` items
// ahead of the next delivery, so pending results stay few. Neither `work` nor `deliver` may
// throw; with one thread everything runs inline.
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

    std::mutex mutex;
    std::condition_variable changed;
    std::vector<std::optional<Result>> results(static_cast<size_t>(count));
    int nextToTake = 0;
    int nextToDeliver = 0;
    const int ahead = 2 * threads;

    auto worker = [&] {
        WorkerState state{};
        std::unique_lock lock(mutex);
        for (;;) {
            changed.wait(lock,
                         [&] { return nextToTake >= count || nextToTake < nextToDeliver + ahead; });
            if (nextToTake >= count)
                return;
            const int index = nextToTake++;
            lock.unlock();
            Result result = work(index, state);
            lock.lock();
            results[size_t(index)].emplace(std::move(result));
            changed.notify_all();
        }
    };
    std::vector<std::thread> pool;
    pool.reserve(size_t(threads));
    for (int t = 0; t < threads; ++t)
        pool.emplace_back(worker);

    for (int i = 0; i < count; ++i) {
        std::optional<Result> ready;
        {
            std::unique_lock lock(mutex);
            changed.wait(lock, [&] { return results[size_t(i)].has_value(); });
            ready = std::move(results[size_t(i)]);
            results[size_t(i)].reset();
            nextToDeliver = i + 1;
            changed.notify_all();
        }
        deliver(i, *ready);
    }
    for (std::thread& thread : pool)
        thread.join();
}

// The same for items that are still being found: produce(add) runs on a thread of its own
// and calls add(item) for each item in order, while the workers already run work(item,
// state) on the items found so far; deliver(index, item, result) gets each result on the
// calling thread in the order the items were added. `produce` must not throw either.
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

}  // namespace norvast
