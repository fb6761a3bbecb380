#include "files/sourceloader.h"

#include "files/readwholefile.h"
#include "files/rtfreader.h"
#include "files/sourcecontent.h"
#include "platform/codepage.h"
#include "platform/exception.h"
#include "platform/lines.h"
#include "platform/messages.h"

#include <QFile>
#include <QFileInfo>
#include <QStringDecoder>

namespace norvast {

namespace {

// A UTF-16 decoder passes unpaired surrogates through. A lone low surrogate would then look
// like a code-page escape and be saved as a raw byte, so every unpaired surrogate becomes
// U+FFFD, as invalid UTF-8 does.
void replaceUnpairedSurrogates(QString& text) {
    const qsizetype size = text.size();
    QChar* units = text.data();
    for (qsizetype i = 0; i < size; ++i) {
        if (units[i].isHighSurrogate() && i + 1 < size && units[i + 1].isLowSurrogate()) {
            ++i;
            continue;
        }
        if (units[i].isSurrogate())
            units[i] = QChar::ReplacementCharacter;
    }
}

QString decodeUnicode(QByteArrayView bytes, QStringDecoder::Encoding encoding) {
    // Stateless: a truncated tail becomes U+FFFD instead of waiting for more input.
    // ConvertInitialBom: the caller has dropped the one mark; a second U+FEFF is text.
    QStringDecoder decoder(
        encoding, QStringDecoder::Flag::Stateless | QStringDecoder::Flag::ConvertInitialBom);
    QString text = decoder.decode(bytes);
    replaceUnpairedSurrogates(text);
    return text;
}

}  // namespace

SourceFormat detectSourceFormat(QByteArrayView bytes) {
    if (isRichText(bytes))
        return SourceFormat::RichText;
    return markedFormat(bytes).value_or(SourceFormat::CodePage);
}

QString decodeSourceBytes(QByteArrayView bytes, const CodePage& codePage) {
    const SourceFormat format = detectSourceFormat(bytes);
    const QByteArrayView text = bytes.sliced(byteOrderMark(format).size());
    switch (format) {
        case SourceFormat::RichText:
            return readRichText(bytes, codePage);
        case SourceFormat::Utf16LeMark:
            return decodeUnicode(text, QStringDecoder::Utf16LE);
        case SourceFormat::Utf16BeMark:
            return decodeUnicode(text, QStringDecoder::Utf16BE);
        case SourceFormat::Utf8Mark:
            // The UTF-8 code page keeps a malformed sequence as escapes of its bytes, so that
            // writing the text back gives the same bytes.
            return CodePage(CodePage::kUtf8).decode(text);
        case SourceFormat::CodePage:
            break;
    }
    return codePage.decode(bytes);
}

QByteArray readSourceBytes(const QString& path) {
    QByteArray bytes = readWholeFile(path);
    requireText(bytes, path);
    return bytes;
}

QString loadSourceText(const QString& path, const CodePage& codePage) {
    return decodeSourceBytes(readSourceBytes(path), codePage);
}

QStringList loadSourceLines(const QString& path, const CodePage& codePage) {
    return splitLines(loadSourceText(path, codePage));
}

QStringList loadUncheckedLines(const QString& path, const CodePage& codePage) {
    return splitLines(decodeSourceBytes(readWholeFile(path), codePage));
}

LoadedSource decodeSource(QByteArray bytes, const CodePage& codePage) {
    LoadedSource source;
    source.format = detectSourceFormat(bytes);
    source.lines = splitLines(decodeSourceBytes(bytes, codePage));
    source.bytes = std::move(bytes);
    return source;
}

LoadedSource loadSource(const QString& path, const CodePage& codePage) {
    return decodeSource(readSourceBytes(path), codePage);
}

}  // namespace norvast
