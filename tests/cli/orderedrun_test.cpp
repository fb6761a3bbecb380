// The worker pool behind norvast-cli: results reach the calling thread once each and in input
// order, however the workers finish.
#include "cli/orderedrun.h"

#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <functional>
#include <mutex>
#include <numeric>
#include <ostream>
#include <set>
#include <string>
#include <thread>
#include <vector>

namespace norvast {
namespace {

struct PoolCase {
    int count;
    int threads;
};

void PrintTo(const PoolCase& c, std::ostream* os) {
    *os << c.count << " items on " << c.threads << " threads";
}

class OrderedRun : public ::testing::TestWithParam<PoolCase> {};

TEST_P(OrderedRun, DeliversEveryResultOnceInOrderOnTheCallingThread) {
    const PoolCase c = GetParam();
    const std::thread::id caller = std::this_thread::get_id();
    std::mutex mutex;
    std::set<std::thread::id> workThreads;
    std::vector<int> delivered;

    runInOrder<std::string, int>(
        c.count, c.threads,
        [&](int i, int&) {
            {
                std::lock_guard lock(mutex);
                workThreads.insert(std::this_thread::get_id());
            }
            // Later items often finish first, so delivery has to wait for the earlier ones.
            std::this_thread::sleep_for(std::chrono::microseconds((c.count - i) % 7 * 300));
            return "result " + std::to_string(i);
        },
        [&](int i, std::string& result) {
            EXPECT_EQ(std::this_thread::get_id(), caller);
            EXPECT_EQ(result, "result " + std::to_string(i));
            delivered.push_back(i);
        });

    std::vector<int> expected(size_t(c.count));
    for (int i = 0; i < c.count; ++i)
        expected[size_t(i)] = i;
    EXPECT_EQ(delivered, expected);
    // One thread (or a single item) runs inline; otherwise only the workers run items.
    const bool runsInline = c.threads <= 1 || c.count <= 1;
    if (runsInline && c.count > 0) {
        EXPECT_EQ(workThreads, std::set<std::thread::id>{caller});
    }
    if (!runsInline) {
        EXPECT_EQ(workThreads.count(caller), 0u);
    }
    if (!runsInline && c.count > 20) {
        EXPECT_GT(workThreads.size(), 1u);
    }
}

INSTANTIATE_TEST_SUITE_P(Sizes, OrderedRun,
                         ::testing::Values(PoolCase{0, 8}, PoolCase{1, 8}, PoolCase{3, 8},
                                           PoolCase{100, 8}, PoolCase{100, 1}, PoolCase{50, 0}));

// A worker's own state: remembers the thread that made it and counts the live ones, so the
// test sees where each state is used and that none outlives the run.
std::atomic<int> liveStates{0};

struct ThreadBoundState {
    ThreadBoundState() : owner(std::this_thread::get_id()) { ++liveStates; }
    ~ThreadBoundState() { --liveStates; }
    ThreadBoundState(const ThreadBoundState&) = delete;
    ThreadBoundState& operator=(const ThreadBoundState&) = delete;

    std::thread::id owner;
    int itemsRun = 0;
};

class WorkerStates : public testing::TestWithParam<PoolCase> {};

TEST_P(WorkerStates, DeliversInOrderAndKeepsEachStateOnItsOwnThread) {
    const PoolCase c = GetParam();
    std::mutex mutex;
    std::set<const ThreadBoundState*> states;
    int itemsRun = 0;
    std::vector<int> delivered;

    runInOrder<int, ThreadBoundState>(
        c.count, c.threads,
        [&](int i, ThreadBoundState& state) {
            EXPECT_EQ(state.owner, std::this_thread::get_id()) << "item " << i;
            ++state.itemsRun;
            const std::lock_guard lock(mutex);
            states.insert(&state);
            ++itemsRun;
            return i * 3;
        },
        [&](int i, int& result) {
            EXPECT_EQ(result, i * 3);
            delivered.push_back(i);
        });

    std::vector<int> expected(size_t(c.count));
    for (int i = 0; i < c.count; ++i)
        expected[size_t(i)] = i;
    EXPECT_EQ(delivered, expected);
    EXPECT_EQ(itemsRun, c.count);
    EXPECT_LE(int(states.size()), std::max(c.threads, 1));
    EXPECT_EQ(liveStates.load(), 0) << "a worker's state outlived the run";
}

INSTANTIATE_TEST_SUITE_P(Sizes, WorkerStates,
                         testing::Values(PoolCase{0, 8}, PoolCase{1, 8}, PoolCase{5, 1},
                                         PoolCase{5, 8}, PoolCase{200, 8}, PoolCase{64, 3}));

// Items that are still being found: work starts before the producer is done, every result
// reaches the calling thread once and in the order the items were added.
class FoundRun : public testing::TestWithParam<PoolCase> {};

TEST_P(FoundRun, WorksWhileItemsAreFoundAndDeliversInOrder) {
    const PoolCase c = GetParam();
    const std::thread::id caller = std::this_thread::get_id();
    std::atomic<int> added{0};
    std::atomic<bool> workedBeforeTheLastWasAdded{false};
    std::vector<int> delivered;

    runInOrderAsFound<std::string, std::string, ThreadBoundState>(
        c.threads,
        [&](const std::function<void(std::string)>& add) {
            for (int i = 0; i < c.count; ++i) {
                // Before the last item, a walk that is still going waits a while for the
                // workers: work on what was found must not wait for the walk's end. (Sleeping
                // between items proves nothing where a short sleep takes no time at all.)
                if (i == c.count - 1 && c.count > 20) {
                    const auto deadline =
                        std::chrono::steady_clock::now() + std::chrono::seconds(10);
                    while (!workedBeforeTheLastWasAdded &&
                           std::chrono::steady_clock::now() < deadline)
                        std::this_thread::sleep_for(std::chrono::milliseconds(1));
                }
                add("item " + std::to_string(i));
                ++added;
            }
        },
        [&](const std::string& item, ThreadBoundState& state) {
            EXPECT_EQ(state.owner, std::this_thread::get_id());
            if (added < c.count)
                workedBeforeTheLastWasAdded = true;
            return item + " done";
        },
        [&](int i, const std::string& item, std::string& result) {
            EXPECT_EQ(std::this_thread::get_id(), caller);
            EXPECT_EQ(item, "item " + std::to_string(i));
            EXPECT_EQ(result, item + " done");
            delivered.push_back(i);
        });

    std::vector<int> expected(size_t(c.count));
    for (int i = 0; i < c.count; ++i)
        expected[size_t(i)] = i;
    EXPECT_EQ(delivered, expected);
    if (c.count > 20) {
        EXPECT_TRUE(workedBeforeTheLastWasAdded);
    }
    EXPECT_EQ(liveStates.load(), 0) << "a worker's state outlived the run";
}

INSTANTIATE_TEST_SUITE_P(Sizes, FoundRun,
                         testing::Values(PoolCase{0, 8}, PoolCase{1, 8}, PoolCase{5, 1},
                                         PoolCase{100, 8}, PoolCase{64, 3}, PoolCase{30, 0}));

// Items and results that count how many of them exist: a run of many items holds only a few
// at a time, since each is dropped once its result is delivered, and it delivers on as the
// producer waits for room.
struct Counted {
    static inline std::atomic<int> live{0};
    static inline std::atomic<int> mostLive{0};

    explicit Counted(int v) : value(v) { born(); }
    Counted(const Counted& other) : value(other.value) { born(); }
    Counted(Counted&& other) noexcept : value(other.value) { born(); }
    Counted& operator=(const Counted&) = default;
    Counted& operator=(Counted&&) = default;
    ~Counted() { --live; }

    static void born() {
        const int now = ++live;
        int most = mostLive;
        while (now > most && !mostLive.compare_exchange_weak(most, now)) {
        }
    }

    int value;
};

// A progress line names the file that keeps the run waiting: the calling thread is told, while
// it waits, which item it waits for, also when one item alone would otherwise run inline.
struct WaitCase {
    int count;
    int threads;
    int slow;  // the item that takes long
};

void PrintTo(const WaitCase& c, std::ostream* os) {
    *os << "item " << c.slow << " of " << c.count << " on " << c.threads << " threads";
}

class WaitingRun : public ::testing::TestWithParam<WaitCase> {};

TEST_P(WaitingRun, TellsTheCallerWhichItemItWaitsFor) {
    const WaitCase c = GetParam();
    const std::thread::id caller = std::this_thread::get_id();
    std::atomic<int> slowCalls = 0;
    std::vector<int> waitedFor;
    std::vector<int> delivered;
    runInOrder<int, int>(
        c.count, c.threads,
        [&](int i, int&) {
            // Until the caller has waited for it a few times; bounded, so a fault fails and
            // does not hang.
            const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(20);
            while (i == c.slow && slowCalls < 3 && std::chrono::steady_clock::now() < deadline)
                std::this_thread::sleep_for(std::chrono::milliseconds(1));
            return i;
        },
        [&](int i, int& result) {
            EXPECT_EQ(result, i);
            delivered.push_back(i);
        },
        WhileWaiting<int>{std::chrono::milliseconds(5), [&](int index, const int& item) {
                              EXPECT_EQ(std::this_thread::get_id(), caller);
                              EXPECT_EQ(index, item);
                              waitedFor.push_back(index);
                              if (index == c.slow)
                                  ++slowCalls;
                          }});
    EXPECT_GE(slowCalls.load(), 3);
    // Items before the slow one may keep the caller waiting too; none after it.
    for (const int index : waitedFor)
        EXPECT_LE(index, c.slow);
    std::vector<int> expected(size_t(c.count));
    std::iota(expected.begin(), expected.end(), 0);
    EXPECT_EQ(delivered, expected);
}

INSTANTIATE_TEST_SUITE_P(Cases, WaitingRun,
                         ::testing::Values(WaitCase{1, 1, 0}, WaitCase{1, 4, 0}, WaitCase{6, 1, 3},
                                           WaitCase{6, 2, 5}, WaitCase{40, 3, 0}));

// While the walk finds nothing, the calling thread waits with no item to name: it is told only
// about items already found, and about the slow one it then waits for.
TEST(FoundRunWaiting, NamesOnlyItemsAlreadyFound) {
    constexpr int kItems = 4;
    const std::string slowItem = "item 1";
    std::atomic<int> offered{0};
    std::atomic<int> slowCalls{0};
    std::vector<int> delivered;

    runInOrderAsFound<std::string, std::string, int>(
        2,
        [&](const std::function<void(std::string)>& add) {
            for (int i = 0; i < kItems; ++i) {
                std::this_thread::sleep_for(std::chrono::milliseconds(20));
                ++offered;
                add("item " + std::to_string(i));
            }
        },
        [&](const std::string& item, int&) {
            // Bounded, so a fault fails and does not hang.
            const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(20);
            while (item == slowItem && slowCalls < 3 && std::chrono::steady_clock::now() < deadline)
                std::this_thread::sleep_for(std::chrono::milliseconds(1));
            return item;
        },
        [&](int i, const std::string& item, std::string& result) {
            EXPECT_EQ(result, item);
            delivered.push_back(i);
        },
        WhileWaiting<std::string>{std::chrono::milliseconds(2),
                                  [&](int index, const std::string& item) {
                                      EXPECT_LT(index, offered.load());
                                      EXPECT_EQ(item, "item " + std::to_string(index));
                                      if (item == slowItem)
                                          ++slowCalls;
                                  }});
    EXPECT_GE(slowCalls.load(), 3);
    EXPECT_EQ(delivered, (std::vector<int>{0, 1, 2, 3}));
}

TEST(OrderedRunMemory, HoldsAFewItemsAtATimeHoweverManyAreAdded) {
    for (const int threads : {1, 2, 8}) {
        SCOPED_TRACE(threads);
        constexpr int kItems = 20000;
        Counted::live = 0;
        Counted::mostLive = 0;
        int next = 0;
        runInOrderAsFound<Counted, Counted, int>(
            threads,
            [](const std::function<void(Counted)>& add) {
                for (int i = 0; i < kItems; ++i)
                    add(Counted(i));
            },
            [](const Counted& item, int&) { return Counted(item.value * 2); },
            [&](int i, const Counted& item, Counted& result) {
                EXPECT_EQ(i, next++);
                EXPECT_EQ(item.value, i);
                EXPECT_EQ(result.value, 2 * i);
            });
        EXPECT_EQ(next, kItems);
        EXPECT_EQ(Counted::live.load(), 0);
        // A ring of a few dozen slots per thread, each with an item and its result.
        EXPECT_LT(Counted::mostLive.load(), 100 * threads + 10);
    }
}

}  // namespace
}  // namespace norvast
