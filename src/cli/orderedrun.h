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

// One run of runInOrderAsFound, step by step: the producer adds, a worker takes a batch and
// stores its results, the calling thread waits for the next result and delivers those ready.
// Every counter and flag below is guarded by mutex_; a slot is read or written without it
// only where no other thread writes it meanwhile (see runBatch, tellWaiting and deliverReady).
template <typename Item, typename Result, typename WorkerState>
class InOrderRun {
public:
    using Produce = std::function<void(const std::function<void(Item)>&)>;
    using Work = std::function<Result(const Item&, WorkerState&)>;
    using Deliver = std::function<void(int, const Item&, Result&)>;

    InOrderRun(int threads, const Work& work, const Deliver& deliver,
               const WhileWaiting<Item>& whileWaiting)
        : threads_(std::max(threads, 1)),
          capacity_(4 * kMaxBatch * threads_),
          ring_(size_t(capacity_)),
          work_(work),
          deliver_(deliver),
          whileWaiting_(whileWaiting) {}

    InOrderRun(const InOrderRun&) = delete;
    InOrderRun& operator=(const InOrderRun&) = delete;

    // Returns once every result is delivered and every thread it started has ended.
    void run(const Produce& produce) {
        std::thread producer([&] { produceAll(produce); });
        std::vector<std::thread> pool;
        pool.reserve(size_t(threads_));
        for (int t = 0; t < threads_; ++t)
            pool.emplace_back([this] { workUntilDone(); });
        deliverAll();
        producer.join();
        for (std::thread& thread : pool)
            thread.join();
    }

private:
    struct Slot {
        std::optional<Item> item;
        std::optional<Result> result;
    };
    struct Batch {
        int first;
        int count;
    };

    static constexpr int kMaxBatch = 8;

    Slot& slot(int index) { return ring_[size_t(index % capacity_)]; }

    // The producer's thread.

    void produceAll(const Produce& produce) {
        produce([this](Item item) { add(std::move(item)); });
        finishAdding();
    }

    // Waits while the ring is full, so that a fast walk holds no more than the ring.
    void add(Item item) {
        std::unique_lock lock(mutex_);
        while (added_ - delivered_ == capacity_) {
            producerWaits_ = true;
            slotFreed_.wait(lock);
        }
        producerWaits_ = false;
        slot(added_).item.emplace(std::move(item));
        ++added_;
        if (idleWorkers_ > 0)
            itemsAdded_.notify_one();
    }

    // The shutdown: idle workers wake to find nothing left and end; the calling thread wakes
    // to see whether everything added is delivered.
    void finishAdding() {
        std::lock_guard lock(mutex_);
        producing_ = false;
        itemsAdded_.notify_all();
        resultReady_.notify_one();
    }

    // A worker's thread.

    // The state is made here and destroyed here, on the thread that uses it.
    void workUntilDone() {
        WorkerState state{};
        std::unique_lock lock(mutex_);
        while (const std::optional<Batch> batch = takeBatch(lock)) {
            runBatch(*batch, state, lock);
            passOnWaitingItems();
        }
    }

    // Sleeps until items wait or the producer is done; nothing once no item is left to take.
    std::optional<Batch> takeBatch(std::unique_lock<std::mutex>& lock) {
        while (taken_ == added_ && producing_) {
            ++idleWorkers_;
            itemsAdded_.wait(lock);
            --idleWorkers_;
        }
        if (taken_ == added_)
            return std::nullopt;
        // A fair share of what waits, so that no worker sits idle while another holds a long
        // batch.
        const Batch batch{taken_, std::clamp((added_ - taken_) / threads_, 1, kMaxBatch)};
        taken_ += batch.count;
        return batch;
    }

    // Slots taken stay put until their results are delivered, so they are read without the
    // lock. Each result is stored as soon as it is ready, not at the end of the batch: the
    // calling thread may be waiting for it.
    void runBatch(Batch batch, WorkerState& state, std::unique_lock<std::mutex>& lock) {
        lock.unlock();
        const int end = batch.first + batch.count;
        for (int i = batch.first; i < end; ++i) {
            Result result = work_(*slot(i).item, state);
            lock.lock();
            storeResult(i, std::move(result));
            if (i + 1 < end)
                lock.unlock();
        }
    }

    // Only the result the calling thread waits for wakes it.
    void storeResult(int index, Result&& result) {
        slot(index).result.emplace(std::move(result));
        if (callerWaits_ && index == delivered_)
            resultReady_.notify_one();
    }

    // Items wait and a worker sleeps: the producer wakes one per item it adds, which may leave
    // more waiting than woken.
    void passOnWaitingItems() {
        if (taken_ < added_ && idleWorkers_ > 0)
            itemsAdded_.notify_one();
    }

    // The calling thread.

    void deliverAll() {
        std::unique_lock lock(mutex_);
        while (waitForNext(lock))
            deliverReady(lock);
    }

    bool nextIsReady() { return delivered_ < added_ && slot(delivered_).result; }
    bool allDelivered() const { return delivered_ == added_ && !producing_; }

    // Sleeps until the next result in order is ready, telling whileWaiting which item it waits
    // for; false once everything is delivered and nothing more comes.
    bool waitForNext(std::unique_lock<std::mutex>& lock) {
        while (!nextIsReady() && !allDelivered()) {
            callerWaits_ = true;
            // With every item found so far delivered, it waits for the producer: no item to
            // name.
            if (!whileWaiting_.call || delivered_ == added_) {
                resultReady_.wait(lock);
            } else if (resultReady_.wait_for(lock, whileWaiting_.every) ==
                           std::cv_status::timeout &&
                       !slot(delivered_).result) {
                tellWaiting(lock);
            }
        }
        callerWaits_ = false;
        return delivered_ < added_;
    }

    // The item stays in its slot until this thread delivers it, so it is read without the lock.
    void tellWaiting(std::unique_lock<std::mutex>& lock) {
        const int index = delivered_;
        lock.unlock();
        whileWaiting_.call(index, *slot(index).item);
        lock.lock();
    }

    // Every result that is ready in order, delivered without the lock: its slot is this
    // thread's until delivered_ moves past it. The slots freed then make room for a producer
    // that waits.
    void deliverReady(std::unique_lock<std::mutex>& lock) {
        const int first = delivered_;
        int ready = first;
        while (ready < added_ && slot(ready).result)
            ++ready;
        lock.unlock();
        for (int i = first; i < ready; ++i) {
            Slot& done = slot(i);
            deliver_(i, *done.item, *done.result);
            done.item.reset();
            done.result.reset();
        }
        lock.lock();
        delivered_ = ready;
        if (producerWaits_)
            slotFreed_.notify_one();
    }

    const int threads_;
    // Enough slots to keep every worker busy with a full batch while earlier results wait for
    // delivery.
    const int capacity_;
    std::vector<Slot> ring_;
    const Work& work_;
    const Deliver& deliver_;
    const WhileWaiting<Item>& whileWaiting_;

    std::mutex mutex_;
    std::condition_variable itemsAdded_;   // idle workers wait here
    std::condition_variable resultReady_;  // the calling thread waits here
    std::condition_variable slotFreed_;    // the producer waits here when the ring is full
    int added_ = 0;                        // items in the ring so far, delivered ones included
    int taken_ = 0;                        // items a worker has taken
    int delivered_ = 0;                    // results handed to `deliver`
    bool producing_ = true;
    int idleWorkers_ = 0;
    bool producerWaits_ = false;
    bool callerWaits_ = false;
};

template <typename Item, typename Result, typename WorkerState>
void runInOrderAsFound(int threads,
                       const std::function<void(const std::function<void(Item)>&)>& produce,
                       const std::function<Result(const Item&, WorkerState&)>& work,
                       const std::function<void(int, const Item&, Result&)>& deliver,
                       const WhileWaiting<Item>& whileWaiting = {}) {
    InOrderRun<Item, Result, WorkerState>(threads, work, deliver, whileWaiting).run(produce);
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
