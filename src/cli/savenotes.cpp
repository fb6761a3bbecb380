#include "cli/savenotes.h"

#include "files/sourceformat.h"
#include "files/sourceloader.h"

namespace norvast {

namespace {

bool isBreak(QChar c) {
    return c == u'\r' || c == u'\n' || c == u'\u2028' || c == u'\u2029';
}

// Whether any line break is other than CR LF.
bool hasOtherLineEnds(const QString& text) {
    for (qsizetype i = 0; i < text.size(); ++i) {
        if (!isBreak(text[i]))
            continue;
        if (text[i] == u'\r' && i + 1 < text.size() && text[i + 1] == u'\n') {
            ++i;
            continue;
        }
        return true;
    }
    return false;
}

}  // namespace

QStringList saveChangeNotes(const LoadedSource& source, const CodePage& codePage) {
    if (encodeSaveFormat(source.lines, source.format, codePage) == source.bytes)
        return {};
    QStringList notes;
    if (source.format == SourceFormat::RichText) {
        notes << QStringLiteral("rich text: its plain text is written as 8-bit text");
        return notes;
    }
    const QString text = decodeSourceBytes(source.bytes, codePage);
    if (hasOtherLineEnds(text))
        notes << QStringLiteral("line ends: every line break becomes CR LF");
    if (!text.isEmpty() && !isBreak(text.back()))
        notes << QStringLiteral("final line break: added");
    if (encodeText(text, source.format, codePage) != source.bytes)
        notes << QStringLiteral("encoding: bytes the encoding cannot give back are replaced");
    return notes;
}

}  // namespace norvast
