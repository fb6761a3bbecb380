#include "files/rtfreader.h"

#include "files/rtftokenizer.h"
#include "platform/codepage.h"
#include "platform/exception.h"
#include "platform/messages.h"

#include <algorithm>
#include <array>
#include <cstdint>
#include <string_view>
#include <vector>

namespace norvast {

namespace {

using namespace std::string_view_literals;

// Destinations whose text is not body text. Groups marked with "\*" are skipped as well,
// whatever word follows. Sorted, for the binary search.
constexpr std::array kSkippedDestinations = {
    "aftncn"sv,       "aftnsep"sv,      "aftnsepc"sv,    "annotation"sv,
    "atnauthor"sv,    "atndate"sv,      "atnicn"sv,      "atnid"sv,
    "atnparent"sv,    "atnref"sv,       "atntime"sv,     "atrfend"sv,
    "atrfstart"sv,    "author"sv,       "bkmkend"sv,     "bkmkstart"sv,
    "blipuid"sv,      "buptim"sv,       "category"sv,    "colorschememapping"sv,
    "colortbl"sv,     "comment"sv,      "company"sv,     "creatim"sv,
    "datafield"sv,    "datastore"sv,    "do"sv,          "doccomm"sv,
    "docvar"sv,       "falt"sv,         "fchars"sv,      "ffdeftext"sv,
    "ffentrymcr"sv,   "ffexitmcr"sv,    "ffformat"sv,    "ffhelptext"sv,
    "ffname"sv,       "ffstattext"sv,   "filetbl"sv,     "fldinst"sv,
    "fontemb"sv,      "fontfile"sv,     "fonttbl"sv,     "footer"sv,
    "footerf"sv,      "footerl"sv,      "footerr"sv,     "footnote"sv,
    "formfield"sv,    "ftncn"sv,        "ftnsep"sv,      "ftnsepc"sv,
    "generator"sv,    "header"sv,       "headerf"sv,     "headerl"sv,
    "headerr"sv,      "hlinkbase"sv,    "info"sv,        "keycode"sv,
    "keywords"sv,     "latentstyles"sv, "lchars"sv,      "listoverridetable"sv,
    "listpicture"sv,  "listtable"sv,    "listtext"sv,    "manager"sv,
    "mmathPr"sv,      "nonshppict"sv,   "objalias"sv,    "objclass"sv,
    "objdata"sv,      "object"sv,       "objname"sv,     "objsect"sv,
    "objtime"sv,      "operator"sv,     "panose"sv,      "password"sv,
    "passwordhash"sv, "pgdsctbl"sv,     "pict"sv,        "pn"sv,
    "pnseclvl"sv,     "pntext"sv,       "pntxta"sv,      "pntxtb"sv,
    "printim"sv,      "private"sv,      "protusertbl"sv, "revtbl"sv,
    "revtim"sv,       "rsidtbl"sv,      "rxe"sv,         "shp"sv,
    "shpinst"sv,      "shppict"sv,      "shprslt"sv,     "stylesheet"sv,
    "subject"sv,      "tc"sv,           "template"sv,    "themedata"sv,
    "title"sv,        "txe"sv,          "userprops"sv,   "wgrffmtfilter"sv,
    "xe"sv,           "xmlnstbl"sv,
};
static_assert(std::ranges::is_sorted(kSkippedDestinations));

struct SpecialCharacter {
    std::string_view word;
    char16_t unit;
};

constexpr std::array kSpecialCharacters = {
    SpecialCharacter{"bullet", 0x2022},  SpecialCharacter{"emdash", 0x2014},
    SpecialCharacter{"emspace", 0x2003}, SpecialCharacter{"endash", 0x2013},
    SpecialCharacter{"enspace", 0x2002}, SpecialCharacter{"ldblquote", 0x201C},
    SpecialCharacter{"lquote", 0x2018},  SpecialCharacter{"ltrmark", 0x200E},
    SpecialCharacter{"qmspace", 0x2005}, SpecialCharacter{"rdblquote", 0x201D},
    SpecialCharacter{"rquote", 0x2019},  SpecialCharacter{"rtlmark", 0x200F},
    SpecialCharacter{"zwj", 0x200D},     SpecialCharacter{"zwnj", 0x200C},
};

constexpr char16_t kNoBreakSpace = 0x00A0;
constexpr char16_t kNonBreakingHyphen = 0x2011;

std::string_view toStringView(QByteArrayView bytes) {
    return std::string_view(bytes.data(), std::size_t(bytes.size()));
}

bool isSkippedDestination(std::string_view word) {
    return std::ranges::binary_search(kSkippedDestinations, word);
}

// The state a group inherits from its parent and gives back when it closes.
struct GroupState {
    // How many fallback characters follow each \uN (\ucN).
    std::int32_t unicodeFallback = 1;
};

class RichTextReader {
public:
    RichTextReader(QByteArrayView document, const CodePage& defaultCodePage)
        : tokenizer_(document), defaultCodePage_(defaultCodePage), codePage_(defaultCodePage) {}

    QString read();

private:
    [[noreturn]] static void fail() { throw Exception(messages::failedToLoadStream()); }

    void openGroup();
    void closeGroup();
    void controlWord(const RtfToken& token);
    void controlSymbol(char symbol);
    void text(QByteArrayView bytes);
    // Consumes one fallback character of the last \uN if any are pending.
    bool takeFallback();
    void useCodePage(std::int64_t number);

    void appendBytes(QByteArrayView bytes) { pendingBytes_.append(bytes); }
    void appendByte(char byte) { pendingBytes_.append(byte); }
    void appendUnit(char16_t unit);
    void appendUnicode(std::int64_t value);
    // A high surrogate from \uN waits for its low half; anything else in between leaves it
    // unpaired, and it becomes U+FFFD.
    void dropHighSurrogate();
    void flushBytes();

    RtfTokenizer tokenizer_;
    const CodePage& defaultCodePage_;
    CodePage codePage_;
    // The code page is the header's: only the first \ansicpg counts, and a character set
    // word (\mac, \pc, \pca) only before it. That also bounds how often a converter is built.
    bool ansiCodePageSeen_ = false;
    bool charsetSeen_ = false;

    // One entry per open group outside skipped destinations; groups inside a skipped one are
    // only counted, so nesting never costs more than one small entry per level.
    std::vector<GroupState> groups_;
    bool skipping_ = false;
    std::size_t nestedInSkipped_ = 0;
    std::int64_t fallbackLeft_ = 0;

    // Consecutive bytes are decoded together, so that a double-byte character whose two
    // bytes arrive as two \'hh escapes (or one escaped, one raw) decodes as one.
    QByteArray pendingBytes_;
    char16_t pendingHighSurrogate_ = 0;
    QString text_;
};

QString RichTextReader::read() {
    for (;;) {
        const RtfToken token = tokenizer_.next();
        switch (token.kind) {
            case RtfToken::Kind::End:
                if (!groups_.empty())
                    fail();
                flushBytes();
                dropHighSurrogate();
                return text_;
            case RtfToken::Kind::GroupStart:
                openGroup();
                break;
            case RtfToken::Kind::GroupEnd:
                closeGroup();
                break;
            case RtfToken::Kind::Binary:
                // Binary data is never text; it counts as one fallback character.
                takeFallback();
                break;
            case RtfToken::Kind::ControlWord:
                if (!skipping_ && !takeFallback())
                    controlWord(token);
                break;
            case RtfToken::Kind::ControlSymbol:
                if (!skipping_ && !takeFallback())
                    controlSymbol(token.symbol);
                break;
            case RtfToken::Kind::HexByte:
                if (!skipping_ && !takeFallback())
                    appendByte(token.symbol);
                break;
            case RtfToken::Kind::Text:
                if (!skipping_)
                    text(token.bytes);
                break;
        }
    }
}

void RichTextReader::openGroup() {
    fallbackLeft_ = 0;
    if (skipping_) {
        ++nestedInSkipped_;
        return;
    }
    groups_.push_back(groups_.empty() ? GroupState{} : groups_.back());
}

void RichTextReader::closeGroup() {
    fallbackLeft_ = 0;
    if (skipping_ && nestedInSkipped_ > 0) {
        --nestedInSkipped_;
        return;
    }
    if (groups_.empty())
        fail();  // closes more groups than were opened
    groups_.pop_back();
    skipping_ = false;
    // Whatever follows the document's last brace is not part of it; only its braces are
    // still checked.
    if (groups_.empty())
        skipping_ = true;
}

void RichTextReader::controlWord(const RtfToken& token) {
    const std::string_view word = toStringView(token.bytes);
    if (isSkippedDestination(word)) {
        skipping_ = true;
        return;
    }
    if (word == "par" || word == "line" || word == "sect" || word == "page" || word == "row") {
        appendUnit(u'\n');
    } else if (word == "tab" || word == "cell") {
        appendUnit(u'\t');
    } else if (word == "u") {
        if (token.hasParameter) {
            appendUnicode(token.parameter);
            fallbackLeft_ = groups_.back().unicodeFallback;
        }
    } else if (word == "uc") {
        if (token.hasParameter) {
            groups_.back().unicodeFallback =
                std::int32_t(std::clamp<std::int64_t>(token.parameter, 0, INT32_MAX));
        }
    } else if (word == "ansicpg") {
        if (token.hasParameter && !ansiCodePageSeen_)
            useCodePage(token.parameter);
        ansiCodePageSeen_ = true;
    } else if (word == "mac" || word == "pc" || word == "pca") {
        if (!charsetSeen_ && !ansiCodePageSeen_)
            useCodePage(word == "mac" ? 10000 : word == "pc" ? 437 : 850);
        charsetSeen_ = true;
    } else {
        for (const SpecialCharacter& special : kSpecialCharacters) {
            if (special.word == word) {
                appendUnit(special.unit);
                break;
            }
        }
    }
}

void RichTextReader::controlSymbol(char symbol) {
    switch (symbol) {
        case '\\':
        case '{':
        case '}':
            // Bytes like any other: in some code pages they are the second half of a
            // double-byte character.
            appendByte(symbol);
            break;
        case '~':
            appendUnit(kNoBreakSpace);
            break;
        case '_':
            appendUnit(kNonBreakingHyphen);
            break;
        case '*':
            skipping_ = true;
            break;
        case '\r':
        case '\n':
            // A backslash before a line break is an old spelling of \par.
            appendUnit(u'\n');
            break;
        default:
            // "\-" (optional hyphen), "\:", "\|" and unknown symbols hold no text.
            break;
    }
}

void RichTextReader::text(QByteArrayView bytes) {
    if (fallbackLeft_ > 0) {
        const qsizetype skipped = qsizetype(std::min<std::int64_t>(fallbackLeft_, bytes.size()));
        fallbackLeft_ -= skipped;
        bytes = bytes.sliced(skipped);
    }
    appendBytes(bytes);
}

bool RichTextReader::takeFallback() {
    if (fallbackLeft_ == 0)
        return false;
    --fallbackLeft_;
    return true;
}

void RichTextReader::useCodePage(std::int64_t number) {
    flushBytes();
    if (number <= 0 || number > INT32_MAX) {
        codePage_ = defaultCodePage_;
        return;
    }
    try {
        codePage_ = CodePage(int(number));
    } catch (const Exception&) {
        codePage_ = defaultCodePage_;
    }
}

void RichTextReader::appendUnit(char16_t unit) {
    flushBytes();
    if (QChar::isLowSurrogate(unit) && pendingHighSurrogate_ != 0) {
        text_.append(QChar(pendingHighSurrogate_));
        text_.append(QChar(unit));
        pendingHighSurrogate_ = 0;
        return;
    }
    dropHighSurrogate();
    if (QChar::isHighSurrogate(unit)) {
        pendingHighSurrogate_ = unit;
    } else if (QChar::isLowSurrogate(unit)) {
        // An unpaired low surrogate would read as a code-page escape and be saved as a raw
        // byte.
        text_.append(QChar::ReplacementCharacter);
    } else {
        text_.append(QChar(unit));
    }
}

void RichTextReader::appendUnicode(std::int64_t value) {
    // \uN is a signed 16-bit number; some writers put the unsigned value, or a code point
    // beyond the 16-bit range, instead.
    if (value < 0)
        value += 0x10000;
    if (value >= 0 && value <= 0xFFFF) {
        appendUnit(char16_t(value));
    } else if (value > 0xFFFF && value <= 0x10FFFF) {
        appendUnit(QChar::highSurrogate(char32_t(value)));
        appendUnit(QChar::lowSurrogate(char32_t(value)));
    }
}

void RichTextReader::dropHighSurrogate() {
    if (pendingHighSurrogate_ == 0)
        return;
    text_.append(QChar::ReplacementCharacter);
    pendingHighSurrogate_ = 0;
}

void RichTextReader::flushBytes() {
    if (pendingBytes_.isEmpty())
        return;
    dropHighSurrogate();
    text_.append(codePage_.decode(pendingBytes_));
    pendingBytes_.resize(0);
}

}  // namespace

bool isRichText(QByteArrayView content) {
    return content.startsWith(QByteArrayView("{\\rtf"));
}

// Every paragraph mark becomes "\n", the document's last one too; the line splitter drops
// the empty line after it, so "a\par}" and "a}" give the same lines.
QString readRichText(QByteArrayView document, const CodePage& defaultCodePage) {
    if (!isRichText(document))
        throw Exception(messages::failedToLoadStream());
    return RichTextReader(document, defaultCodePage).read();
}

}  // namespace norvast
