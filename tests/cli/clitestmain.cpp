// Entry point of the command-line tests, which start norvast-cli hundreds of times.
#include <gtest/gtest.h>

#ifdef _WIN32
#include <windows.h>

#include <cstdio>
#endif

int main(int argc, char** argv) {
    ::testing::InitGoogleTest(&argc, argv);
    const int result = RUN_ALL_TESTS();
#ifdef _WIN32
    // Under wine the test process has now and then not ended after its last test passed (seen
    // twice in a full run, after a test that starts norvast-cli 60 times). The verdict is in by
    // then: the process ends at once instead of waiting for its own teardown.
    std::fflush(nullptr);
    TerminateProcess(GetCurrentProcess(), UINT(result));
#endif
    return result;
}
