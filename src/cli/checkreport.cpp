#include "cli/checkreport.h"

#include "cli/clioptions.h"
#include "platform/appendbytes.h"
#include "platform/messages.h"

#include <QDir>
#include <QStringView>
#include <QUrl>

#include <algorithm>
#include <charconv>
#include <cstring>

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

// Appends `text`, each byte for which escape(byte, room) gives a replacement (written in `room`
// if it needs to be) replaced by it: the runs between go in whole, as most of a comment needs
// no escape.
template <typename Escape>
void appendEscaped(QByteArray& out, QByteArrayView text, Escape escape) {
    char room[8];
    qsizetype run = 0;
    for (qsizetype i = 0; i < text.size(); ++i) {
        const QByteArrayView replacement = escape(text[i], room);
        if (replacement.isNull())
            continue;
        appendPieces(out, {text.sliced(run, i - run), replacement});
        run = i + 1;
    }
    appendPieces(out, {text.sliced(run)});
}

// `text` (UTF-8) as a JSON string.
void appendJsonString(QByteArray& out, QByteArrayView text) {
    out += '"';
    appendEscaped(out, text, [](char byte, char* room) -> QByteArrayView {
        const auto unit = static_cast<unsigned char>(byte);
        if (byte == '"')
            return "\\\"";
        if (byte == '\\')
            return "\\\\";
        if (unit >= 0x20)
            return {};
        const char* const hex = "0123456789abcdef";
        std::memcpy(room, "\\u00", 4);
        room[4] = hex[unit >> 4];
        room[5] = hex[unit & 15];
        return QByteArrayView(room, 6);
    });
    out += '"';
}

QByteArray jsonString(QByteArrayView text) {
    QByteArray out;
    appendJsonString(out, text);
    return out;
}

// `text` with the escapes of a GitHub workflow command: its message, or (`property`) the value
// of one of its properties.
void appendGitHubEscaped(QByteArray& out, QByteArrayView text, bool property) {
    appendEscaped(out, text, [property](char byte, char*) -> QByteArrayView {
        switch (byte) {
            case '%':
                return "%25";
            case '\r':
                return "%0D";
            case '\n':
                return "%0A";
            case ':':
                return property ? "%3A" : QByteArrayView();
            case ',':
                return property ? "%2C" : QByteArrayView();
            default:
                return {};
        }
    });
}

// A number as its decimal digits, written in place: a report has a few for every comment.
class Digits {
public:
    explicit Digits(qsizetype number)
        : size_(std::to_chars(text_, text_ + sizeof text_, number).ptr - text_) {}
    operator QByteArrayView() const { return QByteArrayView(text_, size_); }

private:
    char text_[24];  // a qsizetype takes at most 20
    qsizetype size_;
};

// A path as a SARIF artifact location: a relative URI reference for a relative path, so that a
// code-scanning service resolves it against the checked-out tree, else a file: URI.
QByteArray sarifUri(const QString& file) {
    const QString path = QDir::fromNativeSeparators(file);
    if (QDir::isAbsolutePath(path))
        return QUrl::fromLocalFile(path).toEncoded();
    return QUrl::toPercentEncoding(QDir::cleanPath(path), "/");
}

const char* const kSarifRule = "apostrophe-comment";

}  // namespace

QString moduleLabel(const QString& file, const QString& module) {
    return module.isEmpty() ? file : file + u':' + module;
}

CheckFile checkReportFile(const QString& file, CheckFormat format, int codePage,
                          const QString& module) {
    const QByteArray shownFile = messages::printablePath(file).toUtf8();
    // Where editors read FILE:MODULE as a file name (text, github), the module is part of it.
    const QByteArray shownLabel =
        module.isEmpty() ? shownFile : messages::printablePath(moduleLabel(file, module)).toUtf8();
    const QByteArray shownModule =
        module.isEmpty() ? QByteArray() : jsonString(messages::printablePath(module).toUtf8());
    switch (format) {
        case CheckFormat::Text:
            return {format, shownLabel, codePage, {}};
        case CheckFormat::GitHub: {
            QByteArray escaped;
            appendGitHubEscaped(escaped, shownLabel, true);
            return {format, escaped, codePage, {}};
        }
        case CheckFormat::Json:
            return {format, jsonString(shownFile), codePage, shownModule};
        case CheckFormat::Sarif:
            return {format, jsonString(sarifUri(file)), codePage, shownModule};
    }
    return {format, shownLabel, codePage, {}};
}

void appendCheckLine(QByteArray& report, const CheckFile& file, qsizetype lineNumber,
                     qsizetype column, QByteArrayView shownComment) {
    // Each line in as few growths of the report as its escapes allow: a report has a line for
    // every comment of a tree.
    switch (file.format) {
        case CheckFormat::Text:
            appendPieces(report, {file.shown, ":", Digits(lineNumber), ":", Digits(column), ": ",
                                  shownComment, "\n"});
            return;
        case CheckFormat::GitHub:
            appendPieces(report, {"::warning file=", file.shown, ",line=", Digits(lineNumber),
                                  ",col=", Digits(column), "::"});
            appendGitHubEscaped(report, shownComment, false);
            report += '\n';
            return;
        case CheckFormat::Json:
            appendPieces(report, {report.isEmpty() ? "" : checkReportSeparator(file.format),
                                  "  {\"path\": ", file.shown});
            if (!file.module.isEmpty())
                appendPieces(report, {", \"module\": ", file.module});
            appendPieces(report, {", \"line\": ", Digits(lineNumber),
                                  ", \"column\": ", Digits(column), ", \"comment\": "});
            appendJsonString(report, shownComment);
            appendPieces(report, {", \"codePage\": ", Digits(file.codePage), "}"});
            return;
        case CheckFormat::Sarif:
            appendPieces(report, {report.isEmpty() ? "" : checkReportSeparator(file.format),
                                  "        {\"ruleId\": \"", kSarifRule,
                                  "\", \"ruleIndex\": 0, \"level\": \"warning\", "
                                  "\"message\": {\"text\": "});
            appendJsonString(report, shownComment);
            appendPieces(report, {"}, \"locations\": [{\"physicalLocation\": "
                                  "{\"artifactLocation\": {\"uri\": ",
                                  file.shown, "}, \"region\": {\"startLine\": ", Digits(lineNumber),
                                  ", \"startColumn\": ", Digits(column), "}}"});
            if (!file.module.isEmpty())
                appendPieces(report, {", \"logicalLocations\": [{\"name\": ", file.module,
                                      ", \"kind\": \"module\"}]"});
            report += "}]}";
            return;
    }
}

QByteArray checkReportStart(CheckFormat format) {
    switch (format) {
        case CheckFormat::Text:
        case CheckFormat::GitHub:
            return {};
        case CheckFormat::Json:
            return "[\n";
        case CheckFormat::Sarif:
            return "{\n"
                   "  \"$schema\": \"https://json.schemastore.org/sarif-2.1.0.json\",\n"
                   "  \"version\": \"2.1.0\",\n"
                   "  \"runs\": [\n"
                   "    {\n"
                   "      \"tool\": {\"driver\": {\"name\": \"norvast-cli\", \"version\": " +
                   jsonString(cliVersion().toUtf8()) + ", \"rules\": [{\"id\": \"" + kSarifRule +
                   "\", \"name\": \"ApostropheComment\", \"shortDescription\": {\"text\": "
                   "\"An apostrophe comment, which norvast-cli --in-place removes\"}, "
                   "\"fullDescription\": {\"text\": \"A comment starts at the first apostrophe "
                   "outside a string literal and runs to the end of the line; a comment that ends "
                   "in ' _' continues on the next line. Rem comments are not counted.\"}, "
                   "\"defaultConfiguration\": {\"level\": \"warning\"}}]}},\n"
                   "      \"columnKind\": \"unicodeCodePoints\",\n"
                   "      \"results\": [\n";
    }
    return {};
}

QByteArray checkReportSeparator(CheckFormat format) {
    return format == CheckFormat::Json || format == CheckFormat::Sarif ? ",\n" : "";
}

QByteArray checkReportEnd(CheckFormat format, bool wroteEntries, bool successful) {
    const QByteArray lastLineEnd = wroteEntries ? "\n" : "";
    switch (format) {
        case CheckFormat::Text:
        case CheckFormat::GitHub:
            return {};
        case CheckFormat::Json:
            return lastLineEnd + "]\n";
        case CheckFormat::Sarif:
            return lastLineEnd + "      ],\n      \"invocations\": [{\"executionSuccessful\": " +
                   (successful ? "true" : "false") + "}]\n    }\n  ]\n}\n";
    }
    return {};
}

qsizetype checkColumn(QStringView kept) {
    return characterCount(kept) + 1;
}

QByteArray shownComment(QStringView removed) {
    // Separators as in paths; an undecodable byte's escape stays as it is (unlike in a path).
    return messages::printableText(QDir::toNativeSeparators(removed.toString())).toUtf8();
}

void appendCheckLine(QByteArray& report, const CheckFile& file, qsizetype lineNumber,
                     QStringView kept, QStringView removed) {
    appendCheckLine(report, file, lineNumber, checkColumn(kept), shownComment(removed));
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
                       const QStringList& converted, CheckFormat format, int codePage,
                       const QString& module) {
    const CheckFile shownFile = checkReportFile(file, format, codePage, module);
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
