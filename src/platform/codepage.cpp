#include "platform/codepage.h"

#include "platform/codepage_converter.h"
#include "platform/threadconverters.h"

#include <QChar>
#include <QList>
#include <QStringList>

#include <algorithm>
#include <cstring>
#include <memory>

namespace norvast {

namespace {

// A buffer that fails its round trip is decoded again in pieces of about this size, so that the
// slow exact path only runs over the piece holding the odd bytes.
constexpr qsizetype kExactChunkBytes = 64 * 1024;
// The longest byte sequence of one character in any ANSI code page or UTF-8.
constexpr qsizetype kMaxCharacterBytes = 4;

bool isAscii(QByteArrayView bytes) {
    unsigned char seen = 0;
    for (char byte : bytes) {
        seen |= static_cast<unsigned char>(byte);
    }
    return seen < 0x80;
}

bool isAscii(QStringView text) {
    char16_t seen = 0;
    for (QChar unit : text) {
        seen |= unit.unicode();
    }
    return seen < 0x80;
}

void appendEscapes(QByteArrayView bytes, QString& out) {
    for (char byte : bytes) {
        out.append(CodePage::escapeFor(static_cast<unsigned char>(byte)));
    }
}

bool sameBytes(QByteArrayView encoded, QByteArrayView original) {
    return encoded.size() == original.size() &&
           std::memcmp(encoded.data(), original.data(), size_t(original.size())) == 0;
}

// A low surrogate in the escape range is an escape unless it completes a pair.
bool isEscapeAt(QStringView text, qsizetype index) {
    return CodePage::isEscape(text[index].unicode()) &&
           !(index > 0 && text[index - 1].isHighSurrogate());
}

qsizetype characterLengthAt(QStringView text, qsizetype index) {
    return text[index].isHighSurrogate() && index + 1 < text.size() &&
                   text[index + 1].isLowSurrogate()
               ? 2
               : 1;
}

bool isMark(char32_t codePoint) {
    switch (QChar::category(codePoint)) {
        case QChar::Mark_NonSpacing:
        case QChar::Mark_SpacingCombining:
        case QChar::Mark_Enclosing:
            return true;
        default:
            return false;
    }
}

// Substitutes from Unicode's own data, the same on every machine (the converter's
// transliteration may depend on the locale): the compatibility form ("ﬁ" -> "fi", "Ａ" -> "A"),
// then the letters without their accents ("ā" -> "a").
QStringList unicodeFits(QStringView character) {
    const QString original = character.toString();
    QStringList fits;
    fits.append(original.normalized(QString::NormalizationForm_KC));
    QString bare;
    for (const char32_t codePoint : original.normalized(QString::NormalizationForm_KD).toUcs4()) {
        if (!isMark(codePoint)) {
            bare.append(QString::fromUcs4(&codePoint, 1));
        }
    }
    fits.append(bare);
    fits.removeAll(original);
    fits.removeAll(QString());
    return fits;
}

void appendBestFit(CodePage::Converter& converter, QStringView character, QByteArray& out) {
    if (character.size() == 1 && character[0].isSurrogate()) {
        out.append('?');
        return;
    }
    for (const QString& fit : unicodeFits(character)) {
        const qsizetype mark = out.size();
        if (converter.encodeExact(fit, out) == fit.size()) {
            return;
        }
        out.truncate(mark);
    }
    if (!converter.encodeBestFit(character, out)) {
        out.append('?');
    }
}

// Text without escapes: exact where the code page allows, best fit or "?" elsewhere.
void encodeRun(CodePage::Converter& converter, QStringView run, QByteArray& out) {
    qsizetype position = 0;
    while (position < run.size()) {
        position += converter.encodeExact(run.sliced(position), out);
        if (position >= run.size()) {
            break;
        }
        const qsizetype length = characterLengthAt(run, position);
        appendBestFit(converter, run.sliced(position, length), out);
        position += length;
    }
}

void encodeInto(CodePage::Converter& converter, QStringView text, QByteArray& out) {
    if (converter.asciiCompatible && isAscii(text)) {
        out.append(text.toLatin1());
        return;
    }
    qsizetype runStart = 0;
    for (qsizetype index = 0; index < text.size(); ++index) {
        if (!isEscapeAt(text, index)) {
            continue;
        }
        encodeRun(converter, text.sliced(runStart, index - runStart), out);
        out.append(char(text[index].unicode() - 0xDC00));
        runStart = index + 1;
    }
    encodeRun(converter, text.sliced(runStart), out);
}

bool roundTrips(CodePage::Converter& converter, QStringView text, QByteArrayView bytes) {
    QByteArray& encoded = converter.roundTripScratch;
    encoded.truncate(0);
    encodeInto(converter, text, encoded);
    return sameBytes(encoded, bytes);
}

// The exact path: at each position the shortest sequence that is one character whose encoding
// gives back the same bytes. A character that would come back as other bytes (a duplicate code)
// is escaped whole, so that its trail byte is not misread as the start of the next character.
void decodeCharacterByCharacter(CodePage::Converter& converter, QByteArrayView bytes,
                                QString& out) {
    qsizetype position = 0;
    while (position < bytes.size()) {
        const auto byte = static_cast<unsigned char>(bytes[position]);
        if (converter.asciiCompatible && byte < 0x80) {
            out.append(QChar(byte));
            ++position;
            continue;
        }
        qsizetype consumed = 0;
        const qsizetype longest = std::min(kMaxCharacterBytes, bytes.size() - position);
        for (qsizetype length = 1; length <= longest && consumed == 0; ++length) {
            const QByteArrayView sequence = bytes.sliced(position, length);
            const qsizetype mark = out.size();
            if (!converter.decodeOneCharacter(sequence, out)) {
                continue;
            }
            const QStringView character = QStringView(out).sliced(mark);
            QByteArray& encoded = converter.characterScratch;
            encoded.truncate(0);
            const bool exact = converter.encodeExact(character, encoded) == character.size() &&
                               sameBytes(encoded, sequence);
            if (!exact) {
                out.truncate(mark);
                appendEscapes(sequence, out);
            }
            consumed = length;
        }
        if (consumed == 0) {
            out.append(CodePage::escapeFor(byte));
            consumed = 1;
        }
        position += consumed;
    }
}

void decodeChunkExactly(CodePage::Converter& converter, QByteArrayView chunk, QString& out) {
    const qsizetype start = out.size();
    converter.decodeLenient(chunk, out);
    if (roundTrips(converter, QStringView(out).sliced(start), chunk)) {
        return;
    }
    out.truncate(start);
    decodeCharacterByCharacter(converter, chunk, out);
}

// Where a piece may end: after a line feed, which is a character of its own in every
// ASCII-compatible code page (no trail byte is below 0x40).
qsizetype chunkEnd(const CodePage::Converter& converter, QByteArrayView bytes, qsizetype start) {
    if (!converter.asciiCompatible || bytes.size() - start <= kExactChunkBytes) {
        return bytes.size();
    }
    const qsizetype lineFeed = bytes.indexOf('\n', start + kExactChunkBytes);
    return lineFeed < 0 ? bytes.size() : lineFeed + 1;
}

QString decodeExactly(CodePage::Converter& converter, QByteArrayView bytes) {
    QString text;
    text.reserve(bytes.size());
    for (qsizetype start = 0; start < bytes.size();) {
        const qsizetype end = chunkEnd(converter, bytes, start);
        decodeChunkExactly(converter, bytes.sliced(start, end - start), text);
        start = end;
    }
    return text;
}

bool checkAsciiCompatible(CodePage::Converter& converter) {
    QByteArray ascii;
    for (int byte = 0; byte < 0x80; ++byte) {
        ascii.append(char(byte));
    }
    QString decoded;
    converter.decodeLenient(ascii, decoded);
    QByteArray encoded;
    return decoded == QString::fromLatin1(ascii) &&
           converter.encodeExact(decoded, encoded) == decoded.size() && encoded == ascii;
}

// The calling thread's converter of a code page, opened on the thread's first use of it.
CodePage::Converter& threadConverter(int number) {
    ThreadConverters& converters = ThreadConverters::current();
    if (CodePage::Converter* open = converters.find(number))
        return *open;
    std::unique_ptr<CodePage::Converter> converter = openCodePageConverter(number);
    converter->asciiCompatible = checkAsciiCompatible(*converter);
    return converters.add(number, std::move(converter));
}

}  // namespace

QString unknownCodePageMessage(int number) {
    return QStringLiteral("Unknown code page %1").arg(number);
}

// Opens the converter at once, on this thread, so that an unknown code page fails here.
CodePage::CodePage(int number) : number_(number) {
    threadConverter(number);
}

CodePage CodePage::system() {
    return CodePage(systemNumber());
}

int CodePage::number() const {
    return number_;
}

// Fast path: one lenient conversion of the whole buffer and one encoding to prove it exact.
// Only a buffer that does not come back byte for byte is decoded again, piece by piece.
QString CodePage::decode(QByteArrayView bytes) const {
    Converter& converter = threadConverter(number_);
    if (converter.asciiCompatible && isAscii(bytes)) {
        return QString::fromLatin1(bytes);
    }
    QString text;
    converter.decodeLenient(bytes, text);
    if (roundTrips(converter, text, bytes)) {
        return text;
    }
    text = decodeExactly(converter, bytes);
    if (roundTrips(converter, text, bytes)) {
        return text;
    }
    // A converter whose pieces do not join up: escapes alone are always exact.
    text.clear();
    appendEscapes(bytes, text);
    return text;
}

QByteArray CodePage::encode(QStringView text) const {
    QByteArray bytes;
    encodeInto(threadConverter(number_), text, bytes);
    return bytes;
}

}  // namespace norvast
