/*
 * Converts text between one Windows code page and UTF-16 through the Win32 conversion calls.
 * Lenient decoding and exact encoding first try the whole input in a strict call, and fall back to
 * single characters when it fails or the input is too long for that call. Results are appended to
 * the caller's container, and a failed attempt leaves it as it was, so the fallback can start
 * again from the first character.
 */
#include "platform/codepage_converter.h"
#include "platform/exception.h"

#include <windows.h>

#include <climits>

namespace norvast {

namespace {

// wchar_t is 16 bits wide on Windows, so UTF-16 units can be passed on without copying.
const wchar_t* wide(QStringView text) {
    return reinterpret_cast<const wchar_t*>(text.utf16());
}

// MultiByteToWideChar / WideCharToMultiByte report success or failure for a whole call only, so
// the steps that must find the failing character go one character at a time.
class WindowsConverter final : public CodePage::Converter {
public:
    explicit WindowsConverter(int number) : codePage_(UINT(number)) {
        CPINFO info;
        // Zero is refused because Windows reads it as CP_ACP, an alias for the system's page.
        if (number <= 0 || !IsValidCodePage(codePage_) || !GetCPInfo(codePage_, &info)) {
            throw Exception(unknownCodePageMessage(number));
        }
        maxCharacterBytes_ = int(info.MaxCharSize);
    }

    void decodeLenient(QByteArrayView bytes, QString& out) override {
        if (bytes.size() < INT_MAX / 2 && decodeWhole(bytes, out)) {
            return;
        }
        // The shortest run of bytes that decodes to one character wins. In code page 932, 82 A0
        // fails at length 1, a lead byte alone, and gives U+3042 at length 2.
        for (qsizetype position = 0; position < bytes.size();) {
            qsizetype consumed = 0;
            for (qsizetype length = 1;
                 length <= maxCharacterBytes_ && position + length <= bytes.size(); ++length) {
                if (decodeOneCharacter(bytes.sliced(position, length), out)) {
                    consumed = length;
                    break;
                }
            }
            // Just one byte is escaped, so the bytes after it still get their chance to decode,
            // and the loop moves on.
            if (consumed == 0) {
                out.append(CodePage::escapeFor(static_cast<unsigned char>(bytes[position])));
                consumed = 1;
            }
            position += consumed;
        }
    }

    bool decodeOneCharacter(QByteArrayView bytes, QString& out) override {
        wchar_t units[4];
        const int count = MultiByteToWideChar(codePage_, MB_ERR_INVALID_CHARS, bytes.data(),
                                              int(bytes.size()), units, 4);
        // Two units count only as a surrogate pair: UTF-8 F0 9F 98 80 gives D83D DE00 and passes,
        // while "AB" also gives two units and is refused.
        const bool single = count == 1 && !QChar::isSurrogate(units[0]);
        const bool pair =
            count == 2 && QChar::isHighSurrogate(units[0]) && QChar::isLowSurrogate(units[1]);
        if (!single && !pair) {
            return false;
        }
        out.append(QStringView(reinterpret_cast<const char16_t*>(units), count));
        return true;
    }

    qsizetype encodeExact(QStringView text, QByteArray& out) override {
        // Below this limit the byte count fits an int even at four bytes per unit.
        if (text.size() < INT_MAX / 4 && encodeStrict(text, out)) {
            return text.size();
        }
        qsizetype done = 0;
        while (done < text.size()) {
            // A high surrogate goes together with the unit after it, since neither half can be
            // encoded alone.
            const qsizetype length = text[done].isHighSurrogate() && done + 1 < text.size() ? 2 : 1;
            if (!encodeStrict(text.sliced(done, length), out)) {
                break;
            }
            done += length;
        }
        return done;
    }

    bool encodeBestFit(QStringView character, QByteArray& out) override {
        if (codePage_ == CP_UTF8) {
            return false;
        }
        char bytes[16];
        // Without this flag, the page's default character would pass for a real best fit.
        BOOL usedDefault = FALSE;
        const int count = WideCharToMultiByte(codePage_, 0, wide(character), int(character.size()),
                                              bytes, sizeof(bytes), nullptr, &usedDefault);
        if (count <= 0 || usedDefault) {
            return false;
        }
        out.append(bytes, count);
        return true;
    }

private:
    bool decodeWhole(QByteArrayView bytes, QString& out) {
        // The call returns 0 for empty input as it does for a failure, so empty input is settled
        // first.
        if (bytes.isEmpty()) {
            return true;
        }
        const int size = int(bytes.size());
        const int count =
            MultiByteToWideChar(codePage_, MB_ERR_INVALID_CHARS, bytes.data(), size, nullptr, 0);
        if (count <= 0) {
            return false;
        }
        // The strict measuring call has succeeded by now, so `out` grows by exactly the units the
        // second call writes.
        const qsizetype start = out.size();
        out.resize(start + count);
        MultiByteToWideChar(codePage_, MB_ERR_INVALID_CHARS, bytes.data(), size,
                            reinterpret_cast<wchar_t*>(out.data() + start), count);
        return true;
    }

    // No best fit and no default character: fails unless every character is in the code page.
    bool encodeStrict(QStringView text, QByteArray& out) {
        if (text.isEmpty()) {
            return true;
        }
        // For UTF-8 Windows demands a null used-default pointer and rejects WC_NO_BEST_FIT_CHARS;
        // there WC_ERR_INVALID_CHARS makes lone surrogates fail, and usedDefault stays FALSE.
        const bool utf8 = codePage_ == CP_UTF8;
        const DWORD flags = utf8 ? WC_ERR_INVALID_CHARS : WC_NO_BEST_FIT_CHARS;
        BOOL usedDefault = FALSE;
        BOOL* usedDefaultOut = utf8 ? nullptr : &usedDefault;
        const int size = int(text.size());
        const int count = WideCharToMultiByte(codePage_, flags, wide(text), size, nullptr, 0,
                                              nullptr, usedDefaultOut);
        if (count <= 0 || usedDefault) {
            return false;
        }
        const qsizetype start = out.size();
        out.resize(start + count);
        WideCharToMultiByte(codePage_, flags, wide(text), size, out.data() + start, count, nullptr,
                            usedDefaultOut);
        return true;
    }

    UINT codePage_;
    int maxCharacterBytes_ = 1;
};

}  // namespace

std::unique_ptr<CodePage::Converter> openCodePageConverter(int number) {
    return std::make_unique<WindowsConverter>(number);
}

int CodePage::systemNumber() {
    return int(GetACP());
}

}  // namespace norvast
