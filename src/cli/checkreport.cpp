#include "cli/checkreport.h"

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

// Line breaks, escapes and other control characters would break the line or drive the
// terminal; a tab stays, as compilers keep it in the source lines they quote.
QString escapeControls(QStringView text) {
    QString escaped;
    escaped.reserve(text.size());
    for (const QChar c : text) {
        const char16_t u = c.unicode();
        if ((u < 0x20 && u != u'\t') || u == 0x7F || (u >= 0x80 && u < 0xA0))
            escaped += QStringLiteral("\\x%1").arg(int(u), 2, 16, QLatin1Char('0'));
        else
            escaped += c;
    }
    return escaped;
}

}  // namespace

QByteArray checkReport(const QString& file, const QStringList& original,
                       const QStringList& converted) {
    const QString shownFile = escapeControls(file);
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
                           escapeControls(line.sliced(kept)));
    }
    return report.toUtf8();
}

}  // namespace norvast
