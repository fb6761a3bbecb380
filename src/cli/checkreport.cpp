#include "cli/checkreport.h"

#include "platform/messages.h"

#include <QStringView>

#include <algorithm>

namespace norvast {

namespace {

// Code points in `text`; a surrogate pair counts once, a lone surrogate (the escape of a byte
// that the code page could not decode) once.
qsizetype characterCount(QStringView text) {
    qsizetype count = 0;
    for (qsizetype i = 0; i < text.size(); ++i) {
        if (text[i].isHighSurrogate() && i + 1 < text.size() && text[i + 1].isLowSurrogate())
            ++i;
        ++count;
    }
    return count;
}

// Where `converted` stops agreeing with `original`: the length of their common start, never
// inside a surrogate pair. The rule cuts a line, so this is normally all of `converted`.
qsizetype keptLength(QStringView original, QStringView converted) {
    const auto [end, unused] =
        std::mismatch(original.begin(), original.end(), converted.begin(), converted.end());
    qsizetype length = end - original.begin();
    if (length > 0 && length < original.size() && original[length].isLowSurrogate() &&
        original[length - 1].isHighSurrogate())
        --length;
    return length;
}

}  // namespace

QByteArray checkReport(const QString& file, const QStringList& original,
                       const QStringList& converted) {
    const QString shownFile = messages::printablePath(file);
    QString report;
    for (qsizetype i = 0; i < original.size(); ++i) {
        const QString convertedLine = i < converted.size() ? converted[i] : QString();
        if (convertedLine == original[i])
            continue;
        const QStringView line = original[i];
        const qsizetype kept = keptLength(line, convertedLine);
        // One arg() call: a "%1" in a file name or comment is text, not a place holder.
        report += QStringLiteral("%1:%2:%3: %4\n")
                      .arg(shownFile, QString::number(i + 1),
                           QString::number(characterCount(line.first(kept)) + 1),
                           messages::printablePath(line.sliced(kept).toString()));
    }
    return report.toUtf8();
}

}  // namespace norvast
