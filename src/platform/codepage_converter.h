#pragma once

#include "platform/codepage.h"

#include <QByteArray>
#include <QByteArrayView>
#include <QString>
#include <QStringView>

#include <memory>

namespace norvast {

// The platform's conversions between one code page and UTF-16, in the small steps that
// CodePage builds its exact round trip from. Holds open descriptors and scratch buffers, so each
// converter is one thread's own: CodePage opens one per thread and code page.
class CodePage::Converter {
public:
    virtual ~Converter() = default;

    // Appends the decoding of all of `bytes`; each byte the code page rejects becomes its escape.
    virtual void decodeLenient(QByteArrayView bytes, QString& out) = 0;
    // Appends the one character (one code point) that exactly `bytes` decode to; false, with
    // `out` untouched, when they decode to anything else or not at all.
    virtual bool decodeOneCharacter(QByteArrayView bytes, QString& out) = 0;
    // Appends the encoding of the longest prefix of `text` that the code page holds exactly and
    // returns that prefix's length in UTF-16 units. `text` holds no escapes.
    virtual qsizetype encodeExact(QStringView text, QByteArray& out) = 0;
    // Appends the code page's own substitute for one character it lacks; false when it has none.
    virtual bool encodeBestFit(QStringView character, QByteArray& out) = 0;

    // Bytes 0x00..0x7F and U+0000..U+007F map onto each other one to one, so pure ASCII needs
    // no converter call. Set when the converter is opened.
    bool asciiCompatible = false;
    // Reused by CodePage so that checking a decoding allocates nothing per call.
    QByteArray roundTripScratch;
    QByteArray characterScratch;
};

// Opens the platform converter of a code page; throws Exception when the platform lacks it.
std::unique_ptr<CodePage::Converter> openCodePageConverter(int number);

QString unknownCodePageMessage(int number);

}  // namespace norvast
