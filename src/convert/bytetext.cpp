#include "convert/bytetext.h"

#include "platform/appendbytes.h"
#include "platform/codepage.h"
#include "platform/linebreaks.h"
#include "platform/utf16bytes.h"

#include <cstring>

namespace norvast {

namespace {

// Code pages whose 8-bit text is scanned as bytes: in each, CR, LF, space, the double quote
// and the apostrophe are always characters of their own (never a trail byte), and no
// sequence decodes to a line or paragraph separator. The trail bytes of 932, 936 and 950
// include 0x5F, but always after a lead byte, never after a space, so " _" is still the
// continuation. Any other code page is decoded first.
bool isScannedCodePage(int codePage) {
    switch (codePage) {
        case 932:  // Japanese
        case 936:  // Simplified Chinese
        case 949:  // Korean
        case 950:  // Traditional Chinese
        case 437:
        case 850:
        case 852:
        case 866:
        case 874:
            return true;
        default:
            break;
    }
    return (codePage >= 1250 && codePage <= 1258) || (codePage >= 28591 && codePage <= 28599) ||
           codePage == 28603 || codePage == 28605;
}

// Where `byte` next stands at or after `from`, or `size` when it does not; `cache` keeps the
// last answer so that each byte of the text is searched once.
qsizetype nextByte(const char* data, qsizetype size, char byte, qsizetype from, qsizetype& cache) {
    if (cache < from) {
        const void* found = std::memchr(data + from, byte, size_t(size - from));
        cache = found == nullptr ? size : static_cast<const char*>(found) - data;
    }
    return cache;
}

}  // namespace

std::optional<TextUnits> textUnitsFor(SourceFormat format, int codePage) {
    switch (format) {
        case SourceFormat::Utf8Mark:
            return TextUnits::Utf8;
        case SourceFormat::Utf16LeMark:
            return TextUnits::Utf16Le;
        case SourceFormat::Utf16BeMark:
            return TextUnits::Utf16Be;
        case SourceFormat::CodePage:
            if (codePage == CodePage::kUtf8)
                return TextUnits::Utf8;
            if (isScannedCodePage(codePage))
                return TextUnits::Bytes;
            return std::nullopt;
        case SourceFormat::RichText:
            break;
    }
    return std::nullopt;
}

ByteText::ByteText(QByteArrayView bytes, SourceFormat format, TextUnits units)
    : text_(bytes.sliced(byteOrderMark(format).size())), format_(format), units_(units) {
    if (isUtf16()) {
        // Loading makes an odd last byte U+FFFD, except when it is all the text: then the
        // text is empty.
        oddByte_ = text_.size() % 2 != 0 && text_.size() > 1;
        lostByte_ = text_.size() == 1;
        size_ = text_.size() / 2 + (oddByte_ ? 1 : 0);
    } else {
        size_ = text_.size();
    }
}

char16_t ByteText::unitAt(qsizetype index) const {
    if (oddByte_ && index == size_ - 1)
        return u'\uFFFD';
    return readUtf16Unit(reinterpret_cast<const unsigned char*>(text_.data()) + 2 * index,
                         units_ == TextUnits::Utf16Be);
}

LineBreak ByteText::nextBreak(qsizetype from) const {
    if (isUtf16())
        return nextLineBreak(from, size_, [this](qsizetype i) { return unitAt(i); });

    // The same breaks found with memchr: CR and LF, and in UTF-8 the separators' lead byte,
    // which both share.
    const char* data = text_.data();
    const qsizetype cr = nextByte(data, size_, '\r', from, nextCr_);
    const qsizetype lf = nextByte(data, size_, '\n', from, nextLf_);
    qsizetype separator = size_;
    if (units_ == TextUnits::Utf8) {
        // A lead byte that starts anything else is searched past.
        if (nextSeparator_ < from) {
            qsizetype search = from;
            for (;;) {
                const void* found =
                    std::memchr(data + search, kUtf8LineSeparator[0], size_t(size_ - search));
                if (found == nullptr) {
                    nextSeparator_ = size_;
                    break;
                }
                const qsizetype lead = static_cast<const char*>(found) - data;
                if (startsWithUtf8Separator(text_.sliced(lead))) {
                    nextSeparator_ = lead;
                    break;
                }
                search = lead + 1;
            }
        }
        separator = nextSeparator_;
    }
    const qsizetype at = std::min({cr, lf, separator});
    if (at == size_)
        return {size_, 0};
    if (at == separator)
        return {at, qsizetype(kUtf8LineSeparator.size())};
    return {at, at == cr && at + 1 < size_ && data[at + 1] == '\n' ? 2 : 1};
}

bool ByteText::isAscii(qsizetype from, qsizetype to) const {
    if (isUtf16()) {
        for (qsizetype i = from; i < to; ++i) {
            if (unitAt(i) >= 0x80)
                return false;
        }
        return true;
    }
    unsigned char seen = 0;
    for (qsizetype i = from; i < to; ++i)
        seen |= static_cast<unsigned char>(text_[i]);
    return seen < 0x80;
}

void ByteText::appendUnits(QByteArray& out, qsizetype from, qsizetype to) const {
    if (!isUtf16()) {
        appendPieces(out, {text_.sliced(from, to - from)});
        return;
    }
    for (qsizetype i = from; i < to; ++i)
        appendUnit(out, loadedUnitAt(i));
}

void ByteText::appendUnit(QByteArray& out, char16_t unit) const {
    if (isUtf16())
        appendUtf16Unit(out, unit, units_ == TextUnits::Utf16Be);
    else
        out.append(char(unit));
}

char16_t ByteText::loadedUnitAt(qsizetype index) const {
    const char16_t unit = unitAt(index);
    // Loading pairs surrogates from left to right and puts U+FFFD for any left alone.
    if (QChar::isHighSurrogate(unit))
        return index + 1 < size_ && QChar::isLowSurrogate(unitAt(index + 1)) ? unit : u'\uFFFD';
    if (QChar::isLowSurrogate(unit))
        return index > 0 && QChar::isHighSurrogate(unitAt(index - 1)) ? unit : u'\uFFFD';
    return unit;
}

void ByteText::appendMark(QByteArray& out) const {
    out.append(byteOrderMark(format_));
}

void ByteText::appendLineEnd(QByteArray& out) const {
    if (!isUtf16()) {
        static const QByteArray lineEnd = kLineEnd.toLatin1();
        appendPieces(out, {lineEnd});
        return;
    }
    for (const QChar unit : kLineEnd)
        appendUnit(out, unit.unicode());
}

QByteArray ByteText::converted(RunResult* result) const {
    QByteArray out;
    // Room for the text and a few added line ends; a file of lone LFs grows further.
    out.reserve(text_.size() + text_.size() / 16 + 16);
    appendMark(out);
    const RunResult counts = run([&](const CutLine& line) {
        appendUnits(out, line.begin, line.kept);
        appendLineEnd(out);
    });
    if (result != nullptr)
        *result = counts;
    return out;
}

QString ByteText::decode(qsizetype from, qsizetype to, const CodePage& codePage,
                         const CodePage& utf8) const {
    switch (units_) {
        case TextUnits::Bytes:
            return codePage.decode(text_.sliced(from, to - from));
        case TextUnits::Utf8:
            return utf8.decode(text_.sliced(from, to - from));
        case TextUnits::Utf16Le:
        case TextUnits::Utf16Be:
            break;
    }
    QString text(to - from, Qt::Uninitialized);
    QChar* out = text.data();
    for (qsizetype i = from; i < to; ++i)
        *out++ = QChar(loadedUnitAt(i));
    return text;
}

SaveChanges ByteText::saveChanges() const {
    SaveChanges changes;
    nextCr_ = nextLf_ = nextSeparator_ = -1;
    LineBreak last;
    for (qsizetype at = 0; at < size_;) {
        last = nextBreak(at);
        if (last.length > 0 && !last.isCrLf())
            changes.otherLineEnds = true;
        at = last.at + last.length;
    }
    changes.finalBreakAdded = size_ > 0 && last.length == 0;
    if (isUtf16()) {
        changes.bytesReplaced = oddByte_ || lostByte_;
        for (qsizetype i = 0; i < size_ && !changes.bytesReplaced; ++i) {
            const char16_t unit = unitAt(i);
            if (QChar::isHighSurrogate(unit) && i + 1 < size_ &&
                QChar::isLowSurrogate(unitAt(i + 1))) {
                ++i;
                continue;
            }
            changes.bytesReplaced = QChar::isSurrogate(unit);
        }
    }
    return changes;
}

}  // namespace norvast
