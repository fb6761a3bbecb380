#pragma once

#include <QByteArray>
#include <QByteArrayView>
#include <QString>
#include <QStringView>

namespace norvast {

// The system's 8-bit (ANSI) code page and every conversion between it and text.
//
// Decoding never loses a byte: a byte that is not valid in the code page (or whose character
// would not encode back to the same bytes) decodes to an escape character, U+DC00 + byte, a
// lone low surrogate that no valid decoding produces. Encoding turns each such escape back
// into its byte, so bytes -> text -> bytes is the identity for every input. Any other
// character the code page cannot hold is encoded as its best fit, else "?".
//
// A CodePage is a plain value, free to copy and to share between threads: the converter that
// does the work, with its open descriptors and scratch buffers, is always the calling thread's
// own. A thread opens it on its first use of the code page and keeps it until the thread ends;
// later calls on that thread only look it up among the few the thread has open.
class CodePage {
public:
    static constexpr int kUtf8 = 65001;

    // Throws Exception when the code page is unknown to the converter.
    explicit CodePage(int number);

    // The code page a Windows system of the current locale uses (see ansiCodePageForLocale).
    static CodePage system();
    static int systemNumber();
    // The ANSI code page Windows gives a locale such as "ko_KR.UTF-8" or "ru"; 1252 when the
    // language is not one with a code page of its own.
    static int ansiCodePageForLocale(const QString& localeName);

    int number() const;
    QString decode(QByteArrayView bytes) const;
    QByteArray encode(QStringView text) const;

    // The escape character that stands for an undecodable byte, and its inverse.
    static QChar escapeFor(unsigned char byte) { return QChar(char16_t(0xDC00 + byte)); }
    static bool isEscape(char16_t unit) { return unit >= 0xDC00 && unit <= 0xDCFF; }

    class Converter;

private:
    int number_;
};

}  // namespace norvast
