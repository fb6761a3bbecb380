// Prints how fast the line rule and the window's conversion run are, as ratios against
// baselines measured in the same process:
//  - the rule over the largest module VB6 accepts (65,534 lines) against a memchr scan of
//    the same bytes for apostrophes (the least any comment finder must do);
//  - the window's run over 2,000 lines against its pacing floor of 5 ms per line.
#include "app/formbase.h"
#include "convert/linecomment.h"
#include "platform/codepage.h"
#include "platform/widgets/textview.h"

#include <QApplication>
#include <QElapsedTimer>

#include <cstdio>
#include <cstring>
#include <random>
#include <vector>

namespace {

using norvast::DeleteLineComment;

// A module of CP949 lines: code, strings with apostrophes, comments, continuations.
std::vector<QByteArray> generateModule(int lineCount) {
    const char* const shapes[] = {
        "    Dim strName As String",
        "    strName = \"it's \" & strOther ' \xC0\xCC\xB8\xA7 \xBC\xB3\xC1\xA4",
        "' \xC1\xD6\xBC\xAE: \xB8\xF0\xB5\xE2 \xBC\xB3\xB8\xED _",
        "  \xB0\xE8\xBC\xD3\xB5\xC8 \xC1\xD6\xBC\xAE",
        "    MsgBox \"\xBE\xC8\xB3\xE7\xC7\xCF\xBC\xBC\xBF\xE4\", vbOKOnly ' greet",
        "    If x = \"a'b\" Then y = 1",
        "    s = \"He said \"\"hi\"\"\"  ' quote",
        "End Sub",
    };
    std::mt19937 random(7);
    std::vector<QByteArray> lines;
    lines.reserve(size_t(lineCount));
    for (int i = 0; i < lineCount; ++i)
        lines.emplace_back(shapes[random() % std::size(shapes)]);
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
    const std::vector<QByteArray> lines = generateModule(65534);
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

void benchmarkRun() {
    const int lineCount = 2000;
    norvast::TfrmBase form(norvast::CodePage(949));
    QStringList text;
    const norvast::CodePage cp(949);
    for (const QByteArray& line : generateModule(lineCount))
        text.append(cp.decode(line));
    form.rePreFile->setLines(text);
    QElapsedTimer timer;
    timer.start();
    form.btnCommentDeleteClick(nullptr);
    const double seconds = double(timer.nsecsElapsed()) / 1e9;
    const double floor = lineCount * 0.005;
    std::printf("run:    %d lines in %.3f s; pacing floor %.3f s; ratio %.3f\n", lineCount, seconds,
                floor, seconds / floor);
}

}  // namespace

int main(int argc, char* argv[]) {
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication application(argc, argv);
    benchmarkRule();
    benchmarkRun();
    return 0;
}
