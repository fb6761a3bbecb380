#pragma once

#include <QString>

#include <chrono>

class QIODevice;

namespace norvast {

// Everything the command line says on standard error: failures, the progress line and the
// summary, each prefixed with the program's name.
class CliReport {
public:
    // The progress line shows only on a terminal, and only for more than this many files.
    static constexpr int kProgressThreshold = 20;

    CliReport(QIODevice& errors, bool errorsIsTerminal);

    // A file that keeps the run waiting this long is named on the progress line.
    static constexpr std::chrono::milliseconds kSlowFile{1000};

    void setTotal(int files);
    // "norvast-cli: 12/200 files", redrawn in place.
    void progress(int done);
    // "norvast-cli: 0/1 files, working on PATH", redrawn in place: on a terminal whatever the
    // number of files, as one long file is when a user most wonders whether anything happens.
    void working(int done, const QString& path);
    // "norvast-cli: TEXT": usage errors and the summary.
    void message(const QString& text);
    // "norvast-cli: PATH: MESSAGE", naming the path once: where MESSAGE names the same file
    // ("Cannot open file "/abs/PATH". REASON"), that name is left out ("Cannot open file:
    // REASON").
    void failure(const QString& path, const QString& message);
    // Removes the progress line, if one is shown.
    void finish();

private:
    void line(const QString& text);
    void write(const QString& text);
    void clearProgress();
    void showProgress(const QString& text);

    QIODevice& errors_;
    bool showProgress_ = false;
    bool terminal_;
    int total_ = 0;
    qsizetype progressWidth_ = 0;
};

}  // namespace norvast
