/*
 * Builds the bytes of a pseudo-random Visual Basic module from a ModuleSpec, and a short label for
 * that spec. generateModule makes one ModuleWriter per call; its module() writes a byte order mark
 * if the encoding has one, two fixed opening lines, then random lines. Normal pieces go through
 * text(), which encodes them, while malformed ones are appended raw or through unit(). All random
 * choices draw from one generator seeded by the spec, so adding, removing or reordering a pick()
 * call can change everything after it for a given seed.
 */
#include "modulegenerator.h"

#include "platform/codepage.h"

#include <QStringList>

#include <random>

namespace norvast::test {

namespace {

using namespace Qt::StringLiterals;

// Words of each code page's script: every character is one the code page holds.
QStringList wordsOf(int codePage) {
    switch (codePage) {
        case 932:
            // In code page 932 the trail byte of ソ and of 十 is 0x5C, the ASCII backslash, so code
            // that looks at single bytes would misread these two words.
            return {u"コメント"_s, u"変数"_s, u"日本語"_s, u"表示"_s, u"ソ"_s, u"十"_s};
        case 936:
            return {u"注释"_s, u"变量"_s, u"中文"_s, u"显示"_s, u"数据"_s};
        case 950:
            // Each character of 許功蓋 has 0x5C, the ASCII backslash, as its trail byte in code page
            // 950.
            return {u"註解"_s, u"變數"_s, u"中文"_s, u"許功蓋"_s, u"顯示"_s};
        case 1252:
            return {u"café"_s, u"naïve"_s, u"Ångström"_s, u"œuvre"_s, u"€uro"_s};
        // Serves 949, the default of ModuleSpec, and any code page without a case. A new code page
        // needs its own case here and in invalidBytesOf, or it gets Korean words.
        default:
            return {u"주석"_s, u"변수 설명"_s, u"초기화"_s, u"오류 처리"_s, u"파일 경로"_s};
    }
}

// Bytes the code page does not read as one character: lone lead bytes (some before ASCII
// that a trail byte could never be) and unassigned bytes.
QList<QByteArray> invalidBytesOf(int codePage) {
    switch (codePage) {
        case 1252:
            return {"\x81", "\x8D", "\x90"};
        case 932:
            return {"\x80", "\xA0", "\xFD", "\x81"};
        case 936:
            return {"\x80", "\xFF", "\x81"};
        case 950:
            return {"\x80", "\xFF", "\xA4"};
        default:
            return {"\x80", "\xFF", "\xC9", "\x81"};
    }
}

// Good for one module() call: out_ is appended to and never cleared. It keeps a reference to the
// spec, which must outlive it.
class ModuleWriter {
public:
    explicit ModuleWriter(const ModuleSpec& spec)
        : spec_(spec),
          codePage_(spec.codePage),
          random_(spec.seed),
          words_(wordsOf(spec.codePage)) {}

    QByteArray module() {
        switch (spec_.encoding) {
            case ModuleEncoding::CodePage:
                break;
            case ModuleEncoding::Utf8Mark:
                out_ += "\xEF\xBB\xBF";
                break;
            case ModuleEncoding::Utf16LeMark:
                out_ += "\xFF\xFE";
                break;
            case ModuleEncoding::Utf16BeMark:
                out_ += "\xFE\xFF";
                break;
        }
        text(u"Attribute VB_Name = \"Generated\""_s);
        lineEnd();
        text(u"' "_s + word() + u" module"_s);
        lineEnd();
        // Two lines are already written, so 200 lines means 198 rounds. The result can have more
        // line breaks than that, since some kinds of line() hold breaks of their own.
        for (int i = 2; i < spec_.lines; ++i) {
            line();
            // The pick is made only for the last line, which goes without its break one time in
            // three.
            if (i + 1 < spec_.lines || pick(0, 2) > 0)
                lineEnd();
        }
        // Only the two UTF-16 encodings get here. Everything before, the mark included, went out
        // in pairs of bytes, so one more byte makes the length odd.
        if (spec_.noise && spec_.encoding != ModuleEncoding::CodePage &&
            spec_.encoding != ModuleEncoding::Utf8Mark && pick(0, 1) == 0)
            out_ += 'x';  // an odd number of UTF-16 bytes
        return out_;
    }

private:
    // Both ends are included: pick(0, 3) == 0 holds one time in four.
    int pick(int low, int high) { return std::uniform_int_distribution<int>(low, high)(random_); }
    QString word() { return words_[pick(0, int(words_.size()) - 1)]; }

    void text(const QString& piece) {
        switch (spec_.encoding) {
            case ModuleEncoding::CodePage:
                out_ += codePage_.encode(piece);
                return;
            case ModuleEncoding::Utf8Mark:
                out_ += piece.toUtf8();
                return;
            case ModuleEncoding::Utf16LeMark:
            case ModuleEncoding::Utf16BeMark:
                // Goes by UTF-16 code unit, not by character, so U+1F600 from noise() is written
                // as its two surrogates, 0xD83D and 0xDE00.
                for (const QChar c : piece)
                    unit(c.unicode());
                return;
        }
    }

    // For example 0x2028 becomes 20 28 in big-endian order and 28 20 in little-endian order.
    void unit(char16_t value) {
        const char high = char(value >> 8);
        const char low = char(value & 0xFF);
        const bool bigEndian = spec_.encoding == ModuleEncoding::Utf16BeMark;
        out_ += bigEndian ? high : low;
        out_ += bigEndian ? low : high;
    }

    // Something the encoding cannot read as a character.
    void invalid() {
        switch (spec_.encoding) {
            case ModuleEncoding::CodePage: {
                const QList<QByteArray> bytes = invalidBytesOf(spec_.codePage);
                out_ += bytes[pick(0, int(bytes.size()) - 1)];
                return;
            }
            case ModuleEncoding::Utf8Mark: {
                static const char* const kMalformed[] = {"\xFF",     "\x80",         "\xC3",
                                                         "\xE2\x80", "\xED\xA0\x80", "\xF0\x9F"};
                // The upper bound is the last index of the six entries above; change both
                // together.
                out_ += kMalformed[pick(0, 5)];
                return;
            }
            case ModuleEncoding::Utf16LeMark:
            case ModuleEncoding::Utf16BeMark:
                // A high or a low surrogate. line() puts ordinary text around it, so it finds no
                // partner to form a valid pair.
                unit(pick(0, 1) == 0 ? 0xD800 + pick(0, 0x3FF) : 0xDC00 + pick(0, 0xFF));
                return;
        }
    }

    void noise() {
        switch (pick(0, 4)) {
            case 0:
                text(QString(QChar(u'\0')));
                return;
            case 1:
                text(pick(0, 1) == 0 ? u"\u2028"_s : u"\u2029"_s);
                return;
            case 2:
                text(u"\U0001F600"_s);  // outside every 8-bit code page
                return;
            default:
                // One to four units or bytes of any value, so they may include quotes, apostrophes
                // or line breaks that change how the rest of the line reads.
                for (int i = pick(1, 4); i > 0; --i) {
                    if (spec_.encoding == ModuleEncoding::Utf16LeMark ||
                        spec_.encoding == ModuleEncoding::Utf16BeMark)
                        unit(char16_t(pick(0, 0xFFFF)));
                    else
                        out_ += char(pick(0, 255));
                }
                return;
        }
    }

    QString comment() {
        switch (pick(0, 4)) {
            case 0:
                return u"' say \"hi\" to "_s + word();
            case 1:
                return u"' it's "_s + word() + u" 5\" screen"_s;
            case 2:
                return u"'"_s;
            default:
                return u"' "_s + word() + u' ' + word();
        }
    }

    void lineEnd() {
        // One break in twenty is a lone LF, one a lone CR, the other eighteen CR LF.
        const int kind = pick(0, 19);
        text(kind == 0 ? u"\n"_s : kind == 1 ? u"\r"_s : u"\r\n"_s);
    }

    // Writes no break at the end; module() adds it, which lets the last line go without one.
    void line() {
        if (spec_.noise && pick(0, 3) == 0)
            noise();
        switch (pick(0, 15)) {
            case 0:
                text(u"    "_s + comment());
                return;
            case 1:
                text(u"    total = total + 1 "_s + comment());
                return;
            case 2:
                text(u"    MsgBox \"it's "_s + word() + u"\" & name "_s + comment());
                return;
            case 3:
                // The doubled quotes keep the string open, so the first apostrophe is text and
                // only the one from comment() starts a comment.
                text(u"    s = \"He said \"\"hi\"\" ' not a comment\" "_s + comment());
                return;
            case 4:
                text(u"    s = \"open ' still a string "_s + word());
                return;
            case 5:  // a comment continued over lines, sometimes with quotes in them
                text(u"    x = 0 ' "_s + word() + u" _"_s);
                lineEnd();
                // Still comment text, because the line before ended in a space and an underscore.
                // This line ends the same way, which carries the comment on to the word below.
                text(u"        MsgBox \"continued\" _"_s);
                lineEnd();
                text(u"        "_s + word());
                return;
            case 6:  // continued code
                text(u"    x = a + _"_s);
                lineEnd();
                text(u"        b ' "_s + word());
                return;
            case 7: {  // a long line
                QString longLine = u"    s = \""_s;
                for (int i = pick(100, 900); i > 0; --i)
                    longLine += word() + u' ';
                text(longLine + u"\" "_s + comment());
                return;
            }
            case 8:
                return;  // an empty line
            case 9:
                text(u"x = 1 '\t_"_s);  // a tab is not the continuation's space
                return;
            case 10:  // bytes the encoding rejects, before a quote or an apostrophe
                text(u"    s = \""_s);
                invalid();
                text(u"\" "_s);
                invalid();
                text(u"' "_s + word());
                invalid();
                return;
            case 11:
                // No continuation is written here, so whatever line comes next, code or not,
                // becomes part of this comment.
                text(u"' "_s + word() + u" ends here _"_s);
                return;
            case 12:
                text(u"Rem "_s + word() + u" is not recognised"_s);
                return;
            default:
                text(u"    If total > 5 Then total = 5 ' "_s + word());
                return;
        }
    }

    const ModuleSpec& spec_;
    CodePage codePage_;
    std::mt19937 random_;
    QStringList words_;
    QByteArray out_;
};

}  // namespace

QByteArray generateModule(const ModuleSpec& spec) {
    return ModuleWriter(spec).module();
}

QString describe(const ModuleSpec& spec) {
    // Indexed by the value of ModuleEncoding, so the order must match the enum.
    static const char* const kEncodings[] = {"cp", "utf8", "utf16le", "utf16be"};
    // The default spec gives cp_949_seed1, with noise cp_949_seed1_noise. The line count is left
    // out, so specs that differ only in it share a label.
    return QStringLiteral("%1_%2_seed%3%4")
        .arg(QLatin1String(kEncodings[int(spec.encoding)]))
        .arg(spec.codePage)
        .arg(spec.seed)
        .arg(spec.noise ? QStringLiteral("_noise") : QString());
}

}  // namespace norvast::test
