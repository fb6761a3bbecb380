#include "files/rtftokenizer.h"

#include <algorithm>

namespace norvast {

namespace {

bool isLetter(char c) {
    return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z');
}

bool isDigit(char c) {
    return c >= '0' && c <= '9';
}

// Bytes that never belong to a run of text: syntax, and the line breaks and NULs that
// writers put into the file without meaning anything by them.
bool endsTextRun(char c) {
    return c == '\\' || c == '{' || c == '}' || c == '\r' || c == '\n' || c == '\0';
}

int hexValue(char c) {
    if (c >= '0' && c <= '9')
        return c - '0';
    if (c >= 'a' && c <= 'f')
        return c - 'a' + 10;
    if (c >= 'A' && c <= 'F')
        return c - 'A' + 10;
    return -1;
}

// Larger than any meaningful parameter, small enough that another digit cannot overflow.
constexpr std::int64_t kParameterCeiling = std::int64_t(1) << 40;

}  // namespace

RtfToken RtfTokenizer::next() {
    const qsizetype size = input_.size();
    while (pos_ < size) {
        const char c = input_[pos_];
        if (c == '\r' || c == '\n' || c == '\0') {
            ++pos_;
            continue;
        }
        RtfToken token;
        if (c == '{' || c == '}') {
            ++pos_;
            token.kind = c == '{' ? RtfToken::Kind::GroupStart : RtfToken::Kind::GroupEnd;
            return token;
        }
        if (c == '\\')
            return readControl();
        const qsizetype start = pos_;
        while (pos_ < size && !endsTextRun(input_[pos_]))
            ++pos_;
        token.kind = RtfToken::Kind::Text;
        token.bytes = input_.sliced(start, pos_ - start);
        return token;
    }
    return RtfToken{};
}

RtfToken RtfTokenizer::readControl() {
    const qsizetype size = input_.size();
    ++pos_;  // the backslash
    RtfToken token;
    if (pos_ == size) {
        // A lone backslash at the very end: nothing follows it, so it is simply the end.
        return token;
    }
    const char first = input_[pos_];
    if (!isLetter(first)) {
        ++pos_;
        if (first == '\'')
            return readHexByte();
        token.kind = RtfToken::Kind::ControlSymbol;
        token.symbol = first;
        return token;
    }

    const qsizetype start = pos_;
    while (pos_ < size && isLetter(input_[pos_]))
        ++pos_;
    token.kind = RtfToken::Kind::ControlWord;
    token.bytes = input_.sliced(start, pos_ - start);
    readParameter(token);
    // One space ends the word and belongs to it.
    if (pos_ < size && input_[pos_] == ' ')
        ++pos_;
    if (token.bytes == QByteArrayView("bin"))
        return takeBinary(token.hasParameter ? token.parameter : 0);
    return token;
}

RtfToken RtfTokenizer::readHexByte() {
    const qsizetype size = input_.size();
    int value = 0;
    int digits = 0;
    while (digits < 2 && pos_ < size) {
        const int digit = hexValue(input_[pos_]);
        if (digit < 0)
            break;
        value = value * 16 + digit;
        ++digits;
        ++pos_;
    }
    RtfToken token;
    if (digits == 0) {
        // "\'" without a hex digit: no byte. Report it as a symbol the reader ignores.
        token.kind = RtfToken::Kind::ControlSymbol;
        token.symbol = '\'';
        return token;
    }
    token.kind = RtfToken::Kind::HexByte;
    token.symbol = char(value);
    return token;
}

void RtfTokenizer::readParameter(RtfToken& token) {
    const qsizetype size = input_.size();
    qsizetype at = pos_;
    bool negative = false;
    if (at < size && input_[at] == '-') {
        negative = true;
        ++at;
    }
    if (at == size || !isDigit(input_[at]))
        return;  // a "-" without digits is not part of the word
    std::int64_t value = 0;
    while (at < size && isDigit(input_[at])) {
        if (value < kParameterCeiling)
            value = value * 10 + (input_[at] - '0');
        ++at;
    }
    pos_ = at;
    token.hasParameter = true;
    token.parameter = negative ? -value : value;
}

RtfToken RtfTokenizer::takeBinary(std::int64_t count) {
    const qsizetype available = input_.size() - pos_;
    const qsizetype length = count <= 0 ? 0 : qsizetype(std::min<std::int64_t>(count, available));
    RtfToken token;
    token.kind = RtfToken::Kind::Binary;
    token.bytes = input_.sliced(pos_, length);
    pos_ += length;
    return token;
}

}  // namespace norvast
