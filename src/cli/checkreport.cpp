#include "cli/checkreport.h"

#include "platform/messages.h"

#include <QDir>
#include <QStringView>

#include <algorithm>
#include <charconv>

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
    // The numbers written in place: a report has a line for every comment of a tree.
    const auto appendNumber = [&](qsizetype number) {
        char digits[24];
        const std::to_chars_result written = std::to_chars(digits, digits + sizeof digits, number);
        report.append(digits, written.ptr - digits);
    };
    report += shownFile;
    report += ':';
    appendNumber(lineNumber);
    report += ':';
    appendNumber(column);
    report += ": ";
    report += shownComment;
    report += '\n';
}

qsizetype checkColumn(QStringView kept) {
    return characterCount(kept) + 1;
}

QByteArray shownComment(QStringView removed) {
    // Separators as in paths; an undecodable byte's escape stays as it is (unlike in a path).
    return messages::printableText(QDir::toNativeSeparators(removed.toString())).toUtf8();
}

void appendCheckLine(QByteArray& report, const QByteArray& shownFile, qsizetype lineNumber,
                     QStringView kept, QStringView removed) {
    appendCheckLine(report, shownFile, lineNumber, checkColumn(kept), shownComment(removed));
}

void appendShownComment(QByteArray& out, QStringView removed) {
    // The characters of one UTF-16 unit, written as UTF-8 here; anything else (a surrogate,
    // a character shownComment changes) goes the general way. Written in place, at most three
    // bytes a unit: a report has a line for every comment of a tree.
    const qsizetype start = out.size();
    out.resize(start + 3 * removed.size());
    char* const begin = out.data() + start;
    char* end = begin;
    for (const QChar c : removed) {
        const char16_t unit = c.unicode();
        const bool control = unit < 0x20 || (unit >= 0x7F && unit < 0xA0);
#ifdef Q_OS_WIN
        const bool separator = unit == u'/';
#else
        const bool separator = false;
#endif
        if (control || separator || c.isSurrogate()) {
            out.truncate(start);
            out += shownComment(removed);
            return;
        }
        if (unit < 0x80) {
            *end++ = char(unit);
        } else if (unit < 0x800) {
            *end++ = char(0xC0 | unit >> 6);
            *end++ = char(0x80 | (unit & 0x3F));
        } else {
            *end++ = char(0xE0 | unit >> 12);
            *end++ = char(0x80 | (unit >> 6 & 0x3F));
            *end++ = char(0x80 | (unit & 0x3F));
        }
    }
    out.truncate(start + (end - begin));
}

bool isShownAsItIs(QByteArrayView utf8Text) {
    const qsizetype size = utf8Text.size();
    for (qsizetype i = 0; i < size; ++i) {
        const auto byte = static_cast<unsigned char>(utf8Text[i]);
        if (byte < 0x20 || byte == 0x7F)
            return false;
        // U+0080..U+009F
        if (byte == 0xC2 && i + 1 < size && static_cast<unsigned char>(utf8Text[i + 1]) < 0xA0)
            return false;
#ifdef Q_OS_WIN
        if (byte == '/')  // shown as the system writes paths
            return false;
#endif
    }
    return utf8Text.isValidUtf8();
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
