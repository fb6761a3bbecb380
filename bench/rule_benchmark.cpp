// Prints how fast the line rule is, as a ratio against a baseline measured in the same
// process: the rule over the largest module VB6 accepts (65,534 lines) against a memchr scan
// of the same bytes for apostrophes (the least any comment finder must do). The window's run
// has a benchmark of its own (norvast-window-benchmark), which shows the window.
#include "convert/linecomment.h"
#include "platform/codepage.h"
#include "platform/lines.h"
#include "testdata/modulegenerator.h"

#include <QElapsedTimer>

#include <cstdio>
#include <cstring>
#include <vector>

namespace {

using norvast::DeleteLineComment;

// The CP949 lines, without their breaks, of the largest module VB6 accepts.
std::vector<QByteArray> largestModuleLines() {
    const norvast::CodePage codePage(949);
    const QByteArray module = norvast::testdata::generateModule(
        {949, norvast::SourceFormat::CodePage, 7, norvast::testdata::kLargestModuleLines,
         norvast::testdata::ModuleKind::Saved});
    std::vector<QByteArray> lines;
    for (const QString& line : norvast::splitLines(codePage.decode(module)))
        lines.push_back(codePage.encode(line));
    return lines;
}

double ruleSeconds(const std::vector<QByteArray>& lines, int rounds, size_t& keptBytes) {
    QElapsedTimer timer;
    timer.start();
    for (int r = 0; r < rounds; ++r) {
        bool flag = false;
        for (const QByteArray& line : lines)
            keptBytes += size_t(DeleteLineComment(line, flag).size());
    }
    return double(timer.nsecsElapsed()) / 1e9;
}

double memchrSeconds(const std::vector<QByteArray>& lines, int rounds, size_t& found) {
    QElapsedTimer timer;
    timer.start();
    for (int r = 0; r < rounds; ++r) {
        for (const QByteArray& line : lines)
            found += std::memchr(line.constData(), '\'', size_t(line.size())) != nullptr;
    }
    return double(timer.nsecsElapsed()) / 1e9;
}

void benchmarkRule() {
    const std::vector<QByteArray> lines = largestModuleLines();
    size_t bytes = 0;
    for (const QByteArray& line : lines)
        bytes += size_t(line.size());
    const int rounds = 50;
    size_t sink = 0;
    ruleSeconds(lines, 2, sink);  // warm up
    memchrSeconds(lines, 2, sink);
    const double rule = ruleSeconds(lines, rounds, sink);
    const double scan = memchrSeconds(lines, rounds, sink);
    const double megabytes = double(bytes) * rounds / 1e6;
    std::printf("rule:   %d lines x %d rounds, %.1f MB/s\n", int(lines.size()), rounds,
                megabytes / rule);
    std::printf("memchr: %.1f MB/s\n", megabytes / scan);
    std::printf("rule time / memchr time: %.2f   (checksum %zu)\n", rule / scan, sink);
}

}  // namespace

int main() {
    benchmarkRule();
    return 0;
}
