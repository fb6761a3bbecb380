/*
 * Builds the bytes of a Visual Basic 6 module from a spec, with a seeded random generator choosing
 * the lines. One writer puts down the format's byte order mark and two fixed opening lines, then
 * shapes drawn from a weighted table. Ordinary text goes through one encoding step into a shared
 * buffer, while deliberately malformed bytes are appended past it. All draws come from the same
 * generator, so their order is part of the result: adding or removing one changes what follows for
 * a given seed.
 */
#include "testdata/modulegenerator.h"

#include "platform/codepage.h"
#include "platform/linebreaks.h"
#include "platform/utf16bytes.h"

#include <QStringList>

#include <limits>
#include <random>
#include <stdexcept>

namespace norvast::testdata {

namespace {

using namespace Qt::StringLiterals;

// Words of each code page's script: every character is one the code page holds. Some end in
// a trail byte that is also an ASCII byte (ソ, 十 and 許功蓋 end in 0x5C).
QStringList wordsOf(int codePage) {
    // A page without a case of its own, such as the default 949, gets the Korean words. A page of
    // another script needs its own case, since text() encodes these words in that page.
    switch (codePage) {
        case 932:
            return {u"コメント"_s, u"変数"_s, u"日本語"_s, u"表示"_s, u"ソ"_s, u"十"_s};
        case 936:
            return {u"注释"_s, u"变量"_s, u"中文"_s, u"显示"_s, u"数据"_s};
        case 950:
            return {u"註解"_s, u"變數"_s, u"中文"_s, u"許功蓋"_s, u"顯示"_s};
        case 1252:
            return {u"café"_s, u"naïve"_s, u"Ångström"_s, u"œuvre"_s, u"€uro"_s};
        default:
            return {u"주석"_s, u"변수 설명"_s, u"초기화"_s, u"오류 처리"_s, u"파일 경로"_s};
    }
}

// Bytes the code page does not read as one character: lone lead bytes (some before ASCII
// that a trail byte could never be) and unassigned bytes.
QList<QByteArray> invalidBytesOf(int codePage) {
    // A lone lead byte stays lone because of what line() puts after it: a quote, an apostrophe, a
    // line break or the end. The first three lie below 0x40, where no trail byte of these
    // double-byte pages begins.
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

// What one step of the writer puts down: one line, or a line continued over the next ones.
enum class Shape {
    CommentLine,
    CodeAndComment,
    ApostropheInStringAndComment,
    QuotesInStringAndComment,
    UnterminatedString,
    ContinuedComment,  // three lines
    ContinuedCode,     // two lines
    LongLine,
    EmptyLine,
    TabBeforeUnderscore,
    RejectedBytes,
    CommentEndingInUnderscore,
    Rem,
    IfAndComment,
    ApostropheInStringOnly,
    PlainCode,
};

struct WeightedShape {
    Shape shape;
    int weight;
};

// Every shape alike, to reach every corner of the rule and of line splitting.
constexpr WeightedShape kIrregularMix[] = {
    {Shape::CommentLine, 1},
    {Shape::CodeAndComment, 1},
    {Shape::ApostropheInStringAndComment, 1},
    {Shape::QuotesInStringAndComment, 1},
    {Shape::UnterminatedString, 1},
    {Shape::ContinuedComment, 1},
    {Shape::ContinuedCode, 1},
    {Shape::LongLine, 1},
    {Shape::EmptyLine, 1},
    {Shape::TabBeforeUnderscore, 1},
    {Shape::RejectedBytes, 1},
    {Shape::CommentEndingInUnderscore, 1},
    {Shape::Rem, 1},
    {Shape::IfAndComment, 3},
};

// In percent: about half of the lines hold a comment and few are long, as in real modules.
constexpr WeightedShape kSavedMix[] = {
    {Shape::CommentLine, 15},
    {Shape::CodeAndComment, 15},
    {Shape::ApostropheInStringAndComment, 8},
    {Shape::ApostropheInStringOnly, 8},
    {Shape::QuotesInStringAndComment, 5},
    {Shape::LongLine, 2},
    {Shape::ContinuedComment, 7},
    {Shape::ContinuedCode, 7},
    {Shape::EmptyLine, 2},
    {Shape::PlainCode, 31},
};

// Must equal the lineEnd() calls inside the shape's case in line() plus one, as the caller ends
// the last line. A wrong count would give a Saved module the wrong length.
int linesOf(Shape shape) {
    switch (shape) {
        case Shape::ContinuedComment:
            return 3;
        case Shape::ContinuedCode:
            return 2;
        default:
            return 1;
    }
}

// Keeps a reference to the spec, which must outlive the writer. One writer serves one module()
// call, since neither out_ nor random_ is reset.
class ModuleWriter {
public:
    explicit ModuleWriter(const ModuleSpec& spec)
        : spec_(spec),
          codePage_(spec.codePage),
          random_(spec.seed),
          words_(wordsOf(spec.codePage)) {
        // text() has no branch for RichText and would write it as bare code page text.
        if (spec.format == SourceFormat::RichText)
            throw std::invalid_argument("rich text modules are not generated");
    }

    QByteArray module() {
        out_ += byteOrderMark(spec_.format);
        text(u"Attribute VB_Name = \"%1\""_s.arg(spec_.name));
        lineEnd();
        text(u"' "_s + word() + u" module"_s);
        lineEnd();
        if (spec_.kind == ModuleKind::Saved) {
            // Counts lines, starting from the two above. With lines = 5 and a three-line comment
            // first, written goes from 2 to 5 and the loop ends.
            for (int written = 2; written < spec_.lines;) {
                written += line(spec_.lines - written);
                lineEnd();
            }
            return out_;
        }
        // A shape for each line of the count, a continued one running past it.
        for (int i = 2; i < spec_.lines; ++i) {
            line(std::numeric_limits<int>::max());
            // Only the last turn reaches the draw, and one time in three it leaves the final break
            // out. Earlier shapes need theirs or they would run together.
            if (i + 1 < spec_.lines || pick(0, 2) > 0)
                lineEnd();
        }
        // The single byte goes in past text(), so the last code unit is cut in half.
        if (noisy() && isUtf16() && pick(0, 1) == 0)
            out_ += 'x';  // an odd number of UTF-16 bytes
        return out_;
    }

private:
    bool noisy() const { return spec_.kind == ModuleKind::Noisy; }
    bool isUtf16() const {
        return spec_.format == SourceFormat::Utf16LeMark ||
               spec_.format == SourceFormat::Utf16BeMark;
    }
    int pick(int low, int high) { return std::uniform_int_distribution<int>(low, high)(random_); }
    QString word() { return words_[pick(0, int(words_.size()) - 1)]; }

    void text(const QString& piece) {
        if (isUtf16()) {
            for (const QChar c : piece)
                unit(c.unicode());
        } else if (spec_.format == SourceFormat::Utf8Mark) {
            out_ += piece.toUtf8();
        } else {
            out_ += codePage_.encode(piece);
        }
    }

    void unit(char16_t value) {
        appendUtf16Unit(out_, value, spec_.format == SourceFormat::Utf16BeMark);
    }

    // Something the encoding cannot read as a character.
    void invalid() {
        if (isUtf16()) {
            // A high surrogate from D800 to DBFF or a low one from DC00 to DCFF. It stays unpaired
            // because RejectedBytes puts no other surrogate next to it.
            unit(pick(0, 1) == 0 ? 0xD800 + pick(0, 0x3FF) : 0xDC00 + pick(0, 0xFF));
        } else if (spec_.format == SourceFormat::Utf8Mark) {
            // A byte UTF-8 never uses, a continuation byte without a lead, sequences cut short and
            // an encoded surrogate. The bound 5 below must follow the size of this list.
            static const char* const kMalformed[] = {"\xFF",     "\x80",         "\xC3",
                                                     "\xE2\x80", "\xED\xA0\x80", "\xF0\x9F"};
            out_ += kMalformed[pick(0, 5)];
        } else {
            const QList<QByteArray> bytes = invalidBytesOf(spec_.codePage);
            out_ += bytes[pick(0, int(bytes.size()) - 1)];
        }
    }

    // Draws 3 and 4 share the default, so two noises in five are random units or bytes. These can
    // include line breaks and quotes, so a Noisy module's line count does not follow from
    // spec.lines.
    void noise() {
        switch (pick(0, 4)) {
            case 0:
                text(QString(QChar(u'\0')));
                return;
            case 1:
                text(QString(QChar(pick(0, 1) == 0 ? kLineSeparator : kParagraphSeparator)));
                return;
            case 2:
                text(u"\U0001F600"_s);  // outside every 8-bit code page
                return;
            default:
                for (int i = pick(1, 4); i > 0; --i) {
                    if (isUtf16())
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
        // Saved returns before the draw, so its breaks are uniform and use up no random numbers.
        // Otherwise LF alone and CR alone each come up one time in twenty.
        if (spec_.kind == ModuleKind::Saved) {
            text(kLineEnd.toString());
            return;
        }
        const int kind = pick(0, 19);
        text(kind == 0 ? u"\n"_s : kind == 1 ? u"\r"_s : kLineEnd.toString());
    }

    Shape pickShape() {
        const auto pickFrom = [this](const auto& mix) {
            int total = 0;
            for (const WeightedShape& entry : mix)
                total += entry.weight;
            // Subtracting weights walks down the table. In the saved mix, whose total is 100, 33
            // becomes 18 after CommentLine and 3 after CodeAndComment; 3 is below 8, so
            // ApostropheInStringAndComment is taken. Since at starts below the total, the loop
            // returns before the fallback.
            int at = pick(0, total - 1);
            for (const WeightedShape& entry : mix) {
                if (at < entry.weight)
                    return entry.shape;
                at -= entry.weight;
            }
            return Shape::PlainCode;
        };
        return spec_.kind == ModuleKind::Saved ? pickFrom(kSavedMix) : pickFrom(kIrregularMix);
    }

    // One shape in at most `room` lines; returns how many it took.
    int line(int room) {
        // Noise comes before a whole shape, not between the lines of a continued one. Irregular
        // skips this draw, so the same seed gives the two kinds different modules.
        if (noisy() && pick(0, 3) == 0)
            noise();
        Shape shape = pickShape();
        // With two lines left, a ContinuedComment of three becomes PlainCode, which takes one and
        // so fits any room the Saved loop passes. That loop needs this to end on its exact count.
        if (linesOf(shape) > room)
            shape = Shape::PlainCode;
        switch (shape) {
            case Shape::CommentLine:
                text(u"    "_s + comment());
                break;
            case Shape::CodeAndComment:
                text(u"    total = total + 1 "_s + comment());
                break;
            case Shape::ApostropheInStringAndComment:
                text(u"    MsgBox \"it's "_s + word() + u"\" & name "_s + comment());
                break;
            case Shape::QuotesInStringAndComment:
                // The doubled quotes close and reopen the string at once, so the first apostrophe
                // is still inside it and only the one from comment() starts a comment.
                text(u"    s = \"He said \"\"hi\"\" ' not a comment\" "_s + comment());
                break;
            case Shape::UnterminatedString:
                text(u"    s = \"open ' still a string "_s + word());
                break;
            case Shape::ContinuedComment:  // sometimes with quotes in it
                // The space and underscore at each line end carry the comment on, so the MsgBox
                // line and the bare word after it are comment text though neither has an
                // apostrophe.
                text(u"    x = 0 ' "_s + word() + u" _"_s);
                lineEnd();
                text(u"        MsgBox \"continued\" _"_s);
                lineEnd();
                text(u"        "_s + word());
                break;
            case Shape::ContinuedCode:
                text(u"    x = a + _"_s);
                lineEnd();
                text(u"        b ' "_s + word());
                break;
            case Shape::LongLine: {
                QString longLine = u"    s = \""_s;
                const bool saved = spec_.kind == ModuleKind::Saved;
                for (int i = saved ? pick(30, 150) : pick(100, 900); i > 0; --i)
                    longLine += word() + u' ';
                text(longLine + u"\" "_s + comment());
                break;
            }
            case Shape::EmptyLine:
                break;
            case Shape::TabBeforeUnderscore:
                text(u"x = 1 '\t_"_s);  // a tab is not the continuation's space
                break;
            case Shape::RejectedBytes:  // before a quote or an apostrophe
                // A reader that took the byte after a lone lead byte as its trail byte would lose
                // the closing quote or the apostrophe, and so misplace the start of the comment.
                text(u"    s = \""_s);
                invalid();
                text(u"\" "_s);
                invalid();
                text(u"' "_s + word());
                invalid();
                break;
            case Shape::CommentEndingInUnderscore:
                // Counts as one line, yet its ending continues the comment, so the shape written
                // next is read as part of it.
                text(u"' "_s + word() + u" ends here _"_s);
                break;
            case Shape::Rem:
                text(u"Rem "_s + word() + u" is not recognised"_s);
                break;
            case Shape::IfAndComment:
                text(u"    If total > 5 Then total = 5 ' "_s + word());
                break;
            case Shape::ApostropheInStringOnly:
                text(u"    s = \"Don't \" & \""_s + word() + u'"');
                break;
            case Shape::PlainCode:
                text(u"    If total > 5 Then total = 5"_s);
                break;
        }
        return linesOf(shape);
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

// Gives a label such as utf8_932_seed7_saved; Irregular adds no suffix. Specs that differ only in
// lines or name get the same label.
QString describe(const ModuleSpec& spec) {
    const auto formatName = [](SourceFormat format) {
        switch (format) {
            case SourceFormat::CodePage:
                return "cp";
            case SourceFormat::Utf8Mark:
                return "utf8";
            case SourceFormat::Utf16LeMark:
                return "utf16le";
            case SourceFormat::Utf16BeMark:
                return "utf16be";
            case SourceFormat::RichText:
                break;
        }
        return "rtf";
    };
    const auto kindSuffix = [](ModuleKind kind) {
        switch (kind) {
            case ModuleKind::Saved:
                return "_saved";
            case ModuleKind::Irregular:
                break;
            case ModuleKind::Noisy:
                return "_noise";
        }
        return "";
    };
    return QStringLiteral("%1_%2_seed%3%4")
        .arg(QLatin1String(formatName(spec.format)))
        .arg(spec.codePage)
        .arg(spec.seed)
        .arg(QLatin1String(kindSuffix(spec.kind)));
}

}  // namespace norvast::testdata
