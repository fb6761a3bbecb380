#include "files/sourceformat.h"

#include "platform/codepage.h"
#include "platform/linebreaks.h"

#include <QStringEncoder>

namespace norvast {

namespace {

// The lines as the list holds them after it is filled from their joined text: each line
// followed by the line end, and every break still inside a line made a line end too. A CR that
// ends a line is a lone CR, since the joined text follows it with CR LF. One pass, so large
// files stay cheap.
QString listText(const QStringList& lines) {
    qsizetype size = 0;
    for (const QString& line : lines)
        size += line.size() + kLineEnd.size();
    QString text;
    text.reserve(size);
    for (const QString& line : lines) {
        for (qsizetype start = 0;;) {
            const LineBreak lineBreak = nextLineBreak(line, start);
            text += QStringView(line).sliced(start, lineBreak.at - start);
            text += kLineEnd;
            if (lineBreak.length == 0)
                break;
            start = lineBreak.at + lineBreak.length;
        }
    }
    return text;
}

QByteArray encodeUtf16(const QString& text, QStringEncoder::Encoding encoding) {
    QStringEncoder encoder(encoding, QStringEncoder::Flag::Stateless);
    return encoder.encode(text);
}

}  // namespace

QByteArrayView byteOrderMark(SourceFormat format) {
    switch (format) {
        case SourceFormat::Utf8Mark:
            return "\xEF\xBB\xBF";
        case SourceFormat::Utf16LeMark:
            return "\xFF\xFE";
        case SourceFormat::Utf16BeMark:
            return "\xFE\xFF";
        case SourceFormat::CodePage:
        case SourceFormat::RichText:
            break;
    }
    return {};
}

int encodingCodePage(SourceFormat format, int codePage) {
    switch (format) {
        case SourceFormat::Utf8Mark:
            return CodePage::kUtf8;
        case SourceFormat::Utf16LeMark:
            return 1200;
        case SourceFormat::Utf16BeMark:
            return 1201;
        case SourceFormat::CodePage:
        case SourceFormat::RichText:
            break;
    }
    return codePage;
}

std::optional<SourceFormat> markedFormat(QByteArrayView bytes) {
    for (const SourceFormat marked :
         {SourceFormat::Utf16LeMark, SourceFormat::Utf16BeMark, SourceFormat::Utf8Mark}) {
        if (bytes.startsWith(byteOrderMark(marked)))
            return marked;
    }
    return std::nullopt;
}

SourceFormat savedFormat(SourceFormat format) {
    return format == SourceFormat::RichText ? SourceFormat::CodePage : format;
}

QByteArray encodeText(const QString& text, SourceFormat format, const CodePage& codePage) {
    switch (format) {
        case SourceFormat::CodePage:
        case SourceFormat::RichText:
            // No mark, also under the UTF-8 code page: a file read without one keeps it that
            // way, as every other byte outside the comments.
            return codePage.encode(text);
        case SourceFormat::Utf8Mark:
            // Through the UTF-8 code page, whose escapes give back the bytes of a malformed
            // sequence that the file held.
            return CodePage(CodePage::kUtf8).encode(text).prepend(byteOrderMark(format));
        case SourceFormat::Utf16LeMark:
            return encodeUtf16(text, QStringEncoder::Utf16LE).prepend(byteOrderMark(format));
        case SourceFormat::Utf16BeMark:
            return encodeUtf16(text, QStringEncoder::Utf16BE).prepend(byteOrderMark(format));
    }
    return {};
}

QByteArray encodeSaveFormat(const QStringList& lines, SourceFormat format,
                            const CodePage& codePage) {
    if (lines.isEmpty() && savedFormat(format) == SourceFormat::CodePage)
        return {};
    return encodeText(listText(lines), savedFormat(format), codePage);
}

QByteArray encodeSaveFormat(const QStringList& lines, const CodePage& codePage) {
    return encodeSaveFormat(lines, SourceFormat::CodePage, codePage);
}

}  // namespace norvast
