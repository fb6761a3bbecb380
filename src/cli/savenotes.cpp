#include "cli/savenotes.h"

#include "convert/bytetext.h"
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

QStringList saveChangeNotes(const SaveChanges& changes) {
    QStringList notes;
    if (changes.otherLineEnds)
        notes << QStringLiteral("line ends: every line break becomes CR LF");
    if (changes.finalBreakAdded)
        notes << QStringLiteral("final line break: added");
    if (changes.bytesReplaced)
        notes << QStringLiteral("encoding: bytes the encoding cannot give back are replaced");
    return notes;
}

QStringList saveChangeNotes(const LoadedSource& source, const CodePage& codePage) {
    if (encodeSaveFormat(source.lines, source.format, codePage) == source.bytes)
        return {};
    if (source.format == SourceFormat::RichText)
        return {QStringLiteral("rich text: its plain text is written as 8-bit text")};
    const QString text = decodeSourceBytes(source.bytes, codePage);
    SaveChanges changes;
    changes.otherLineEnds = hasOtherLineEnds(text);
    changes.finalBreakAdded = !text.isEmpty() && !isBreak(text.back());
    changes.bytesReplaced = encodeText(text, source.format, codePage) != source.bytes;
    return saveChangeNotes(changes);
}

}  // namespace norvast
