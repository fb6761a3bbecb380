/*
 * Encodes the loaded lines again as a save would and compares the result with the file's bytes;
 * only when they differ does it search the decoded text for the causes.
 */
#include "cli/savenotes.h"

#include "convert/bytetext.h"
#include "files/sourceformat.h"
#include "files/sourceloader.h"
#include "platform/linebreaks.h"

namespace norvast {

namespace {

// Whether any line break is other than CR LF.
bool hasOtherLineEnds(QStringView text) {
    for (qsizetype at = 0; at < text.size();) {
        const LineBreak lineBreak = nextLineBreak(text, at);
        if (lineBreak.length > 0 && !lineBreak.isCrLf())
            return true;
        // In "a", CR LF, "b" the break at 1 has length 2, so the search goes on at 3.
        at = lineBreak.at + lineBreak.length;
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
    // The empty check comes first because back() needs a last character.
    changes.finalBreakAdded = !text.isEmpty() && !isLineBreak(text.back().unicode());
    // Encodes the decoded text, which still has its own line breaks, so changed line ends or an
    // added final one do not count as replaced bytes.
    changes.bytesReplaced = encodeText(text, source.format, codePage) != source.bytes;
    return saveChangeNotes(changes);
}

}  // namespace norvast
