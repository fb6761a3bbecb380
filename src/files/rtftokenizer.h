#pragma once

#include <QByteArrayView>

#include <cstdint>

namespace norvast {

// One piece of rich-text syntax. Views point into the tokenizer's input.
struct RtfToken {
    enum class Kind {
        GroupStart,     // "{"
        GroupEnd,       // "}"
        ControlWord,    // "\word" with an optional signed parameter
        ControlSymbol,  // "\" and one non-letter, other than "\'"
        HexByte,        // "\'hh"
        Text,           // a run of plain bytes
        Binary,         // the data of "\binN"
        End,            // end of input
    };

    Kind kind = Kind::End;
    // The control word's name, the run of text bytes, or the binary data.
    QByteArrayView bytes;
    bool hasParameter = false;
    // Saturated well outside the 32-bit range, so an absurd number stays absurd instead of
    // wrapping into a plausible one.
    std::int64_t parameter = 0;
    // The control symbol's character, or the byte of "\'hh".
    char symbol = 0;
};

// Splits rich text into tokens in one forward pass, without allocating. Raw CR, LF and NUL
// bytes are not content and never show up in a token. "\binN" is returned as a Binary token
// holding the N bytes that follow (fewer when the input ends first).
class RtfTokenizer {
public:
    explicit RtfTokenizer(QByteArrayView input) : input_(input) {}

    RtfToken next();

private:
    RtfToken readControl();
    RtfToken readHexByte();
    void readParameter(RtfToken& token);
    RtfToken takeBinary(std::int64_t count);

    QByteArrayView input_;
    qsizetype pos_ = 0;
};

}  // namespace norvast
