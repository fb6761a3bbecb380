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

QByteArray checkReportFile(const QString& file) {
    return messages::printablePath(file).toUtf8();
}

void appendCheckLine(QByteArray& report, const QByteArray& shownFile, qsizetype lineNumber,
                     qsizetype column, QByteArrayView shownComment) {
    report += shownFile;
    report += ':';
    report += QByteArray::number(lineNumber);
    report += ':';
    report += QByteArray::number(column);
    report += ": ";
    report += shownComment;
    report += '\n';
}

qsizetype checkColumn(QStringView kept) {
    return characterCount(kept) + 1;
}

QByteArray shownComment(QStringView removed) {
    return messages::printablePath(removed.toString()).toUtf8();
}

void appendCheckLine(QByteArray& report, const QByteArray& shownFile, qsizetype lineNumber,
                     QStringView kept, QStringView removed) {
    appendCheckLine(report, shownFile, lineNumber, checkColumn(kept), shownComment(removed));
}

bool isShownAsItIs(QByteArrayView asciiText) {
    for (const char c : asciiText) {
        if (c < 0x20 || c == 0x7F)
            return false;
#ifdef Q_OS_WIN
        if (c == '/')  // shown as the system writes paths
            return false;
#endif
    }
    return true;
}

QByteArray checkReport(const QString& file, const QStringList& original,
                       const QStringList& converted) {
    const QByteArray shownFile = checkReportFile(file);
    QByteArray report;
    for (qsizetype i = 0; i < original.size(); ++i) {
        const QString convertedLine = i < converted.size() ? converted[i] : QString();
        if (convertedLine == original[i])
            continue;
        const QStringView line = original[i];
        const qsizetype kept = keptLength(line, convertedLine);
        appendCheckLine(report, shownFile, i + 1, line.first(kept), line.sliced(kept));
    }
    return report;
}

}  // namespace norvast
