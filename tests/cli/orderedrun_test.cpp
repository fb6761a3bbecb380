#include "cli/orderedrun.h"

#include <gtest/gtest.h>

#include <atomic>
#include <mutex>
#include <set>
#include <thread>
#include <vector>

namespace norvast {
namespace {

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

struct Case {
    int count;
    int threads;
};

class RunInOrder : public testing::TestWithParam<Case> {};

TEST_P(RunInOrder, DeliversInOrderAndKeepsEachStateOnItsOwnThread) {
    const Case c = GetParam();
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

INSTANTIATE_TEST_SUITE_P(Sizes, RunInOrder,
                         testing::Values(Case{0, 8}, Case{1, 8}, Case{5, 1}, Case{5, 8},
                                         Case{200, 8}, Case{64, 3}));

}  // namespace
}  // namespace norvast
