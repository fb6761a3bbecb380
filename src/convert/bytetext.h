#pragma once

#include "convert/conversionrun.h"
#include "convert/linecomment.h"
#include "files/sourceformat.h"
#include "platform/linebreaks.h"

#include <QByteArray>
#include <QByteArrayView>
#include <QString>

#include <algorithm>
#include <optional>
#include <utility>

namespace norvast {

class CodePage;

// How the text of a source file is stored in its bytes.
enum class TextUnits {
    Bytes,    // 8-bit text in a code page whose line breaks and rule bytes are never trail bytes
    Utf8,     // UTF-8, whose line and paragraph separators (E2 80 A8, E2 80 A9) break lines too
    Utf16Le,  // 16-bit units, little-endian
    Utf16Be,  // 16-bit units, big-endian
};

// How the text of a file read in `format` can be worked on without decoding it, with
// `codePage` as the 8-bit code page; nothing when it has to be decoded first: rich text, or a
// code page that is not known to keep the bytes the rule and the line breaks use apart from
// the bytes of its other characters.
std::optional<TextUnits> textUnitsFor(SourceFormat format, int codePage);

// One line of a file's text, found on its bytes, and its cut: positions count units from the
// start of the text (after the byte-order mark). [begin, end) is the line without its break;
// the comment-free line is [begin, kept).
struct CutLine {
    qsizetype begin = 0;
    qsizetype kept = 0;
    qsizetype end = 0;

    bool changed() const { return kept < end; }
};

// What a save of the unchanged lines would change in the file's bytes.
struct SaveChanges {
    bool otherLineEnds = false;    // a line break that is not CR LF
    bool finalBreakAdded = false;  // the text does not end with a line break
    bool bytesReplaced = false;    // UTF-16 that cannot be given back: lone surrogates, odd size
};

// A source file's text on its own bytes: lines are split where the loaded text would split
// them (at its line breaks, see linebreaks.h; no empty line after a final break), and each line
// goes through DeleteLineComment as it lies in the file, with the continuation flag carried from
// line to line. Nothing is decoded or copied for that; the kept part of every line is written out
// as the file's own bytes.
class ByteText {
public:
    // `bytes` must outlive this object.
    ByteText(QByteArrayView bytes, SourceFormat format, TextUnits units);

    // Calls visit(const CutLine&) for every line in order and returns the counts.
    template <typename Visit>
    RunResult run(Visit&& visit) const;

    // The converted text in the saved file format (see encodeSaveFormat): the mark of the
    // file's own format, the kept part of every line followed by the line end, nothing else.
    QByteArray converted(RunResult* result = nullptr) const;

    // Appends [from, to) of the text as it would be saved: the units themselves, except that
    // UTF-16 gets U+FFFD for a lone surrogate and for an odd last byte, as loading gives.
    void appendUnits(QByteArray& out, qsizetype from, qsizetype to) const;
    // The saved format's mark, and its line end, in this text's units.
    void appendMark(QByteArray& out) const;
    void appendLineEnd(QByteArray& out) const;

    // [from, to) of the text decoded as loading decodes it: `codePage` for 8-bit text, the
    // UTF-8 code page `utf8` for UTF-8 (escapes for malformed bytes).
    QString decode(qsizetype from, qsizetype to, const CodePage& codePage,
                   const CodePage& utf8) const;
    // Whether [from, to) is plain ASCII, the same characters in every encoding.
    bool isAscii(qsizetype from, qsizetype to) const;
    // The stored bytes of [from, to) of 8-bit or UTF-8 text.
    QByteArrayView bytes(qsizetype from, qsizetype to) const {
        return text_.sliced(from, to - from);
    }

    SaveChanges saveChanges() const;

    TextUnits units() const { return units_; }
    SourceFormat format() const { return format_; }

private:
    LineBreak nextBreak(qsizetype from) const;
    char16_t unitAt(qsizetype index) const;        // a UTF-16 unit, U+FFFD for an odd last byte
    char16_t loadedUnitAt(qsizetype index) const;  // and U+FFFD for a lone surrogate
    void appendUnit(QByteArray& out, char16_t unit) const;  // an ASCII unit in 8-bit text
    bool isUtf16() const { return units_ == TextUnits::Utf16Le || units_ == TextUnits::Utf16Be; }

    QByteArrayView text_;  // after the mark
    SourceFormat format_;
    TextUnits units_;
    qsizetype size_;         // in units; UTF-16 counts an odd last byte as one unit
    bool oddByte_ = false;   // UTF-16 whose odd last byte is read as a unit of its own
    bool lostByte_ = false;  // UTF-16 of one byte alone, read as no text
    // Where the next CR, LF and (UTF-8) separator stand, found ahead once with memchr.
    mutable qsizetype nextCr_ = -1;
    mutable qsizetype nextLf_ = -1;
    mutable qsizetype nextSeparator_ = -1;
};

template <typename Visit>
RunResult ByteText::run(Visit&& visit) const {
    RunResult result;
    nextCr_ = nextLf_ = nextSeparator_ = -1;
    bool CommentContinues = false;
    CutLine line;
    for (qsizetype at = 0; at < size_;) {
        const LineBreak lineEnd = nextBreak(at);
        line.begin = at;
        line.end = lineEnd.at;
        if (isUtf16()) {
            // An odd last byte is a unit of its own (U+FFFD) that the rule never looks at.
            const qsizetype stored = std::min(line.end, size_ - (oddByte_ ? 1 : 0)) - at;
            const Utf16Line units(text_.data() + 2 * at, stored, units_ == TextUnits::Utf16Be);
            const bool continued = CommentContinues;
            const qsizetype kept = DeleteLineComment(units, CommentContinues).size();
            line.kept = continued || kept < stored ? at + kept : line.end;
        } else {
            line.kept =
                at + DeleteLineComment(text_.sliced(at, line.end - at), CommentContinues).size();
        }
        ++result.lines;
        if (line.changed())
            ++result.linesChanged;
        visit(std::as_const(line));
        at = lineEnd.at + lineEnd.length;
    }
    return result;
}

}  // namespace norvast
