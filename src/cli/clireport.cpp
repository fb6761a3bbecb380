#include "cli/clireport.h"

#include "platform/messages.h"

#include <QIODevice>

#include <algorithm>

namespace norvast {

namespace {

const QString kPrefix = QStringLiteral("norvast-cli: ");

// The shared messages name a file as ` "ABSOLUTE". ` before the system's reason.
QString withoutOwnPath(const QString& path, const QString& message) {
    if (path.isEmpty())
        return message;
    const QString named =
        QStringLiteral(" \"%1\"").arg(messages::printablePath(messages::absolutePath(path)));
    const qsizetype at = message.indexOf(named);
    if (at < 0)
        return message;
    QString shorter = message;
    shorter.remove(at, named.size());
    if (shorter.mid(at).startsWith(QStringLiteral(". ")))
        shorter.replace(at, 1, u':');
    // "Stream write error in" without its file reads "Stream write error".
    const QString in = QStringLiteral(" in");
    if (shorter.left(at).endsWith(in))
        shorter.remove(at - in.size(), in.size());
    return shorter;
}

}  // namespace

CliReport::CliReport(QIODevice& errors, bool errorsIsTerminal)
    : errors_(errors), terminal_(errorsIsTerminal) {}

void CliReport::setTotal(int files) {
    total_ = files;
    showProgress_ = terminal_ && files > kProgressThreshold;
}

void CliReport::progress(int done) {
    // Also once a slow file was named, so that its name goes when it is done.
    if (showProgress_ || progressWidth_ > 0)
        showProgress(QStringLiteral("%1/%2 files").arg(done).arg(total_));
}

void CliReport::working(int done, const QString& path) {
    if (!terminal_)
        return;
    // Kept to one line of an 80-column terminal, which a carriage return can redraw, also where
    // each character of a name takes two columns: the name's end, whole characters only.
    constexpr qsizetype kShownPath = 20;
    QString shown = messages::printablePath(path);
    if (shown.size() > kShownPath) {
        qsizetype from = shown.size() - (kShownPath - 3);
        if (shown[from].isLowSurrogate())
            ++from;
        shown = QStringLiteral("...") + shown.sliced(from);
    }
    showProgress(QStringLiteral("%1/%2 files, working on %3").arg(done).arg(total_).arg(shown));
}

void CliReport::showProgress(const QString& text) {
    const QString line = kPrefix + text;
    // A shorter line leaves no end of the longer one behind it.
    const QString padding(std::max<qsizetype>(progressWidth_ - line.size(), 0), u' ');
    write(u'\r' + line + padding);
    progressWidth_ = line.size();
}

void CliReport::message(const QString& text) {
    line(kPrefix + text);
}

void CliReport::failure(const QString& path, const QString& message) {
    line(kPrefix + messages::printablePath(path) + QStringLiteral(": ") +
         withoutOwnPath(path, message));
}

void CliReport::line(const QString& text) {
    clearProgress();
    write(text + u'\n');
}

void CliReport::finish() {
    clearProgress();
}

void CliReport::clearProgress() {
    if (progressWidth_ == 0)
        return;
    write(u'\r' + QString(progressWidth_, u' ') + u'\r');
    progressWidth_ = 0;
}

void CliReport::write(const QString& text) {
    errors_.write(text.toUtf8());
}

}  // namespace norvast
