// One CodePage used by several threads at once, as norvast-cli's workers use the run's code
// page: every call has to work on the calling thread's own converter. These tests live with the
// command-line tests, which also run under ThreadSanitizer, where a converter shared between
// threads is a reported race; elsewhere its scratch buffers would mix up the threads' results.
#include "platform/codepage.h"

#include <gtest/gtest.h>

#include <QByteArray>
#include <QString>

#include <atomic>
#include <optional>
#include <thread>
#include <vector>

namespace norvast {
namespace {

using namespace Qt::StringLiterals;

constexpr int kThreads = 4;

// Korean text around bytes that code page 949 rejects: decoding takes the exact path through
// every part of the converter, and encoding gives the rejected bytes back from their escapes.
const QByteArray kBytes = CodePage(949).encode(u"    MsgBox \"안녕하세요\" ' 주석 "_s) +
                          "\x80\xC7 \xFF'\xC9" + CodePage(949).encode(u"초기화"_s);

// Runs `work` on kThreads threads that start together; counts the runs that give false. The
// threads wait for each other by spinning: std::latch of the mingw-w64 build sometimes never
// wakes them.
template <typename Work>
int failuresOnThreads(Work work) {
    std::atomic<int> failures = 0;
    std::atomic<int> notStarted = kThreads;
    std::vector<std::thread> threads;
    for (int t = 0; t < kThreads; ++t) {
        threads.emplace_back([&] {
            --notStarted;
            while (notStarted > 0)
                std::this_thread::yield();
            for (int round = 0; round < 200; ++round) {
                if (!work())
                    ++failures;
            }
        });
    }
    for (std::thread& thread : threads)
        thread.join();
    return failures;
}

TEST(SharedCodePage, DecodesAndEncodesOnSeveralThreadsAtOnce) {
    const CodePage codePage(949);
    const CodePage utf8(CodePage::kUtf8);
    const QString text = codePage.decode(kBytes);
    const QString utf8Text = utf8.decode(kBytes);
    ASSERT_TRUE(text.contains(CodePage::escapeFor(0xC7)));  // a lead byte before a space
    ASSERT_EQ(codePage.encode(text), kBytes);

    // Two code pages in turn: each thread keeps a converter for each.
    EXPECT_EQ(failuresOnThreads([&] {
                  const QString decoded = codePage.decode(kBytes);
                  const QString decodedUtf8 = utf8.decode(kBytes);
                  return decoded == text && codePage.encode(decoded) == kBytes &&
                         decodedUtf8 == utf8Text && utf8.encode(decodedUtf8) == kBytes;
              }),
              0);
}

TEST(SharedCodePage, CopiesWorkOnAnyThread) {
    const CodePage codePage(949);
    const QString text = codePage.decode(kBytes);
    EXPECT_EQ(failuresOnThreads([&] {
                  const CodePage copy = codePage;
                  return copy.decode(kBytes) == text;
              }),
              0);
}

// A code page made on a thread that has ended still works: that thread's converter is gone.
TEST(SharedCodePage, OutlivesTheThreadThatMadeIt) {
    std::optional<CodePage> made;
    std::thread([&] { made.emplace(949); }).join();
    ASSERT_TRUE(made.has_value());
    EXPECT_EQ(made->encode(made->decode(kBytes)), kBytes);
}

}  // namespace
}  // namespace norvast
