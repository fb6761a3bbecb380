#pragma once

#include <algorithm>
#include <chrono>
#include <condition_variable>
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
// destructors crash winpthread when a thread exits). None of `produce`, `work` and `deliver`
// may throw.
//
// Items and results live in a ring of a few slots per thread, and a slot is emptied as soon as
// its result is delivered: what a run holds does not grow with the number of items. Nobody is
// woken for every item: a worker takes a batch of the items waiting, and a sleeping thread is
// woken only when what it waits for is there (the calling thread for the next result in order,
// one idle worker for new items, the producer for a free slot).
//
// While the calling thread waits for the result of one item, it calls whileWaiting.call(index,
// item) each time it has waited whileWaiting.every: a progress line can say which file takes
// long.
template <typename Item>
struct WhileWaiting {
    std::chrono::milliseconds every{1000};
    std::function<void(int, const Item&)> call;
};

template <typename Item, typename Result, typename WorkerState>
void runInOrderAsFound(int threads,
                       const std::function<void(const std::function<void(Item)>&)>& produce,
                       const std::function<Result(const Item&, WorkerState&)>& work,
                       const std::function<void(int, const Item&, Result&)>& deliver,
                       const WhileWaiting<Item>& whileWaiting = {}) {
    threads = std::max(threads, 1);
    struct Slot {
        std::optional<Item> item;
        std::optional<Result> result;
    };
    // Enough slots to keep every worker busy with a full batch while earlier results wait for
    // delivery.
    constexpr int kMaxBatch = 8;
    const int capacity = 4 * kMaxBatch * threads;
    std::vector<Slot> ring(static_cast<size_t>(capacity));
    const auto slot = [&](int index) -> Slot& { return ring[size_t(index % capacity)]; };

    std::mutex mutex;
    std::condition_variable itemsAdded;   // idle workers wait here
    std::condition_variable resultReady;  // the calling thread waits here
    std::condition_variable slotFreed;    // the producer waits here when the ring is full
    int added = 0;                        // items in the ring so far, delivered ones included
    int taken = 0;                        // items a worker has taken
    int delivered = 0;                    // results handed to `deliver`
    bool producing = true;
    int idleWorkers = 0;
    bool producerWaits = false;
    bool callerWaits = false;

    std::thread producer([&] {
        produce([&](Item item) {
            std::unique_lock lock(mutex);
            while (added - delivered == capacity) {
                producerWaits = true;
                slotFreed.wait(lock);
            }
            producerWaits = false;
            slot(added).item.emplace(std::move(item));
            ++added;
            if (idleWorkers > 0)
                itemsAdded.notify_one();
        });
        std::lock_guard lock(mutex);
        producing = false;
        itemsAdded.notify_all();
        resultReady.notify_one();
    });

    auto worker = [&] {
        WorkerState state{};
        std::unique_lock lock(mutex);
        for (;;) {
            while (taken == added && producing) {
                ++idleWorkers;
                itemsAdded.wait(lock);
                --idleWorkers;
            }
            if (taken == added)
                return;
            // A fair share of what waits, so that no worker sits idle while another holds a
            // long batch.
            const int first = taken;
            const int count = std::clamp((added - taken) / threads, 1, kMaxBatch);
            taken += count;
            // Slots taken stay put until their results are delivered, so they are read
            // without the lock. Each result is handed over as soon as it is ready; only the
            // one the calling thread waits for wakes it.
            lock.unlock();
            for (int i = first; i < first + count; ++i) {
                Result result = work(*slot(i).item, state);
                lock.lock();
                slot(i).result.emplace(std::move(result));
                if (callerWaits && i == delivered)
                    resultReady.notify_one();
                if (i + 1 < first + count)
                    lock.unlock();
            }
            // Items wait and a worker sleeps: the producer wakes one per item it adds, which
            // may leave more waiting than woken.
            if (taken < added && idleWorkers > 0)
                itemsAdded.notify_one();
        }
    };
    std::vector<std::thread> pool;
    pool.reserve(size_t(threads));
    for (int t = 0; t < threads; ++t)
        pool.emplace_back(worker);

    std::unique_lock lock(mutex);
    for (;;) {
        while (!(delivered < added && slot(delivered).result) &&
               !(delivered == added && !producing)) {
            callerWaits = true;
            if (!whileWaiting.call || delivered == added) {
                resultReady.wait(lock);
            } else if (resultReady.wait_for(lock, whileWaiting.every) == std::cv_status::timeout &&
                       !slot(delivered).result) {
                // The item stays in its slot until this thread delivers it.
                const int index = delivered;
                lock.unlock();
                whileWaiting.call(index, *slot(index).item);
                lock.lock();
            }
        }
        callerWaits = false;
        if (delivered == added)
            break;
        // Every result that is ready in order, delivered without the lock.
        int ready = delivered;
        while (ready < added && slot(ready).result)
            ++ready;
        lock.unlock();
        for (int i = delivered; i < ready; ++i) {
            Slot& done = slot(i);
            deliver(i, *done.item, *done.result);
            done.item.reset();
            done.result.reset();
        }
        lock.lock();
        delivered = ready;
        if (producerWaits)
            slotFreed.notify_one();
    }
    lock.unlock();
    producer.join();
    for (std::thread& thread : pool)
        thread.join();
}

// The same for the items 0 to count - 1, known from the start: work(i, state) and
// deliver(i, result). With one thread, or one item, everything runs inline on the caller,
// unless the caller has something to do while it waits.
template <typename Result, typename WorkerState>
void runInOrder(int count, int threads, const std::function<Result(int, WorkerState&)>& work,
                const std::function<void(int, Result&)>& deliver,
                const WhileWaiting<int>& whileWaiting = {}) {
    threads = std::clamp(threads, 1, std::max(count, 1));
    if (threads == 1 && !whileWaiting.call) {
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
        [&deliver](int, const int& i, Result& result) { deliver(i, result); }, whileWaiting);
}

}  // namespace norvast
