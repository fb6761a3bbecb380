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
#include <iterator>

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

// shownComment and printablePath write separators as the system writes paths, so '/' is not
// shown as itself where the system's separator is another ('\' on Windows).
bool slashShownOtherwise() {
    return QDir::separator() != u'/';
}

// How each format shows FILE. Text and github show a module as FILE:MODULE, which editors read
// as a file name; json and sarif (which give the module a field of its own) the file alone.
QByteArray shownLabel(const QString& file, const QString& module) {
    return messages::printablePath(module.isEmpty() ? file : moduleLabel(file, module)).toUtf8();
}

QByteArray gitHubLabel(const QString& file, const QString& module) {
    QByteArray escaped;
    appendGitHubEscaped(escaped, shownLabel(file, module), true);
    return escaped;
}

QByteArray jsonPath(const QString& file, const QString&) {
    return jsonString(messages::printablePath(file).toUtf8());
}

QByteArray sarifPath(const QString& file, const QString&) {
    return jsonString(sarifUri(file));
}

// Each format's entry for one comment, after `before` (the separator from the entry before it,
// or nothing), in as few growths of the report as its escapes allow: a report has an entry for
// every comment of a tree.
void appendTextEntry(QByteArray& report, QByteArrayView before, const CheckFile& file,
                     qsizetype lineNumber, qsizetype column, QByteArrayView shownComment) {
    appendPieces(report, {before, file.shown, ":", Digits(lineNumber), ":", Digits(column), ": ",
                          shownComment, "\n"});
}

void appendGitHubEntry(QByteArray& report, QByteArrayView before, const CheckFile& file,
                       qsizetype lineNumber, qsizetype column, QByteArrayView shownComment) {
    appendPieces(report, {before, "::warning file=", file.shown, ",line=", Digits(lineNumber),
                          ",col=", Digits(column), "::"});
    appendGitHubEscaped(report, shownComment, false);
    report += '\n';
}

void appendJsonEntry(QByteArray& report, QByteArrayView before, const CheckFile& file,
                     qsizetype lineNumber, qsizetype column, QByteArrayView shownComment) {
    appendPieces(report, {before, "  {\"path\": ", file.shown});
    if (!file.module.isEmpty())
        appendPieces(report, {", \"module\": ", file.module});
    appendPieces(report, {", \"line\": ", Digits(lineNumber), ", \"column\": ", Digits(column),
                          ", \"comment\": "});
    appendJsonString(report, shownComment);
    appendPieces(report, {", \"codePage\": ", Digits(file.codePage), "}"});
}

void appendSarifEntry(QByteArray& report, QByteArrayView before, const CheckFile& file,
                      qsizetype lineNumber, qsizetype column, QByteArrayView shownComment) {
    appendPieces(report, {before, "        {\"ruleId\": \"", kSarifRule,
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
}

QByteArray sarifStart() {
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

QByteArray sarifEnd(bool successful) {
    return QByteArray("      ],\n      \"invocations\": [{\"executionSuccessful\": ") +
           (successful ? "true" : "false") + "}]\n    }\n  ]\n}\n";
}

// Everything one --check format decides: a row each, in the order of CheckFormat.
struct ReportFormat {
    CheckFormat format;
    // What a run's report begins with; then the files' entries, `separator` between two
    // entries and `afterLast` after the last one; then what it ends with.
    QByteArray (*start)() = [] { return QByteArray(); };
    QByteArrayView separator = {};
    QByteArrayView afterLast = {};
    QByteArray (*end)(bool successful) = [](bool) { return QByteArray(); };
    // FILE as the entries show it, and whether a module is an entry's field of its own (a
    // JSON string) rather than part of FILE.
    QByteArray (*shownFile)(const QString& file, const QString& module);
    bool moduleApart = false;
    void (*appendEntry)(QByteArray& report, QByteArrayView before, const CheckFile& file,
                        qsizetype lineNumber, qsizetype column, QByteArrayView shownComment);
};

constexpr ReportFormat kReportFormats[] = {
    {.format = CheckFormat::Text, .shownFile = shownLabel, .appendEntry = appendTextEntry},
    {.format = CheckFormat::GitHub, .shownFile = gitHubLabel, .appendEntry = appendGitHubEntry},
    {.format = CheckFormat::Json,
     .start = [] { return QByteArray("[\n"); },
     .separator = ",\n",
     .afterLast = "\n",
     .end = [](bool) { return QByteArray("]\n"); },
     .shownFile = jsonPath,
     .moduleApart = true,
     .appendEntry = appendJsonEntry},
    {.format = CheckFormat::Sarif,
     .start = sarifStart,
     .separator = ",\n",
     .afterLast = "\n",
     .end = sarifEnd,
     .shownFile = sarifPath,
     .moduleApart = true,
     .appendEntry = appendSarifEntry},
};

constexpr bool inFormatOrder() {
    for (size_t i = 0; i < std::size(kReportFormats); ++i) {
        if (kReportFormats[i].format != CheckFormat(i))
            return false;
    }
    return true;
}
static_assert(inFormatOrder(), "kReportFormats[i] is the row of CheckFormat(i)");

const ReportFormat& reportFormat(CheckFormat format) {
    return kReportFormats[size_t(format)];
}

}  // namespace

QString moduleLabel(const QString& file, const QString& module) {
    return module.isEmpty() ? file : file + u':' + module;
}

CheckFile checkReportFile(const QString& file, CheckFormat format, int codePage,
                          const QString& module) {
    const ReportFormat& row = reportFormat(format);
    const bool moduleApart = row.moduleApart && !module.isEmpty();
    return {format, row.shownFile(file, module), codePage,
            moduleApart ? jsonString(messages::printablePath(module).toUtf8()) : QByteArray()};
}

void appendCheckLine(QByteArray& report, const CheckFile& file, qsizetype lineNumber,
                     qsizetype column, QByteArrayView shownComment) {
    const ReportFormat& row = reportFormat(file.format);
    row.appendEntry(report, report.isEmpty() ? QByteArrayView() : row.separator, file, lineNumber,
                    column, shownComment);
}

QByteArray checkReportStart(CheckFormat format) {
    return reportFormat(format).start();
}

QByteArray checkReportSeparator(CheckFormat format) {
    return reportFormat(format).separator.toByteArray();
}

QByteArray checkReportEnd(CheckFormat format, bool wroteEntries, bool successful) {
    const ReportFormat& row = reportFormat(format);
    return (wroteEntries ? row.afterLast.toByteArray() : QByteArray()) + row.end(successful);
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
        const bool separator = unit == u'/' && slashShownOtherwise();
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
        if (byte == '/' && slashShownOtherwise())
            return false;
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
