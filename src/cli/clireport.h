#pragma once

#include <QString>

class QIODevice;

namespace norvast {

// Everything the command line says on standard error: failures, the progress line and the
// summary, each prefixed with the program's name.
class CliReport {
public:
    // The progress line shows only on a terminal, and only for more than this many files.
    static constexpr int kProgressThreshold = 20;

    CliReport(QIODevice& errors, bool errorsIsTerminal);

    void setTotal(int files);
    // "norvast-cli: 12/200 files", redrawn in place.
    void progress(int done);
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

    QIODevice& errors_;
    bool showProgress_ = false;
    bool terminal_;
    int total_ = 0;
    qsizetype progressWidth_ = 0;
};

}  // namespace norvast
