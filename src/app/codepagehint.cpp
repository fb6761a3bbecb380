/*
 * Judges whether the code page in use fits a file and words the result as a notice. Two
 * independent signs are combined: escape characters in the decoded lines and, in builds with
 * uchardet, a detector's guess from the raw bytes. The outcome is only a suggestion; nothing here
 * changes the code page.
 */
#include "app/codepagehint.h"

#include "platform/codepage.h"

#include <algorithm>

#ifdef NORVAST_HAVE_UCHARDET
#include <uchardet/uchardet.h>
#endif

namespace norvast {
namespace {

// The detector's name for each code page it is trusted to tell apart: the multi-byte ones
// and UTF-8, whose byte patterns are distinctive. Its guesses among the single-byte code
// pages are too often wrong for a hint.
struct DetectedName {
    const char* name;
    int codePage;
};
constexpr DetectedName kDetected[] = {
    {"SHIFT_JIS", 932}, {"GB18030", 936}, {"EUC-KR", 949},
    {"UHC", 949},       {"BIG5", 950},    {"UTF-8", CodePage::kUtf8},
};

// Gives no value when the detector fails on the data or names a character set outside kDetected.
std::optional<int> detect([[maybe_unused]] QByteArrayView bytes) {
#ifdef NORVAST_HAVE_UCHARDET
    uchardet_t detector = uchardet_new();
    std::optional<int> found;
    if (uchardet_handle_data(detector, bytes.data(), size_t(bytes.size())) == 0) {
        // Must come before the name is asked for: the detector settles its guess once the data has
        // ended.
        uchardet_data_end(detector);
        // The name belongs to the detector, so it is copied before the detector is deleted; upper
        // case makes the comparison independent of the library's spelling.
        const QByteArray name = QByteArray(uchardet_get_charset(detector)).toUpper();
        for (const DetectedName& known : kDetected) {
            if (name == known.name)
                found = known.codePage;
        }
    }
    uchardet_delete(detector);
    return found;
#else
    return std::nullopt;
#endif
}

// A code page outside the menu's list is shown by its bare number.
QString nameOf(int number) {
    for (const CodePageChoice& choice : codePageChoices()) {
        if (choice.number == number)
            return choice.name;
    }
    return QString::number(number);
}

}  // namespace

const QList<CodePageChoice>& codePageChoices() {
    static const QList<CodePageChoice> choices = {
        {932, QStringLiteral("932 일본어 (Shift-JIS)")},
        {936, QStringLiteral("936 중국어 간체 (GBK)")},
        {949, QStringLiteral("949 한국어")},
        {950, QStringLiteral("950 중국어 번체 (Big5)")},
        {1250, QStringLiteral("1250 중부 유럽어")},
        {1251, QStringLiteral("1251 키릴 문자")},
        {1252, QStringLiteral("1252 서유럽어")},
        {1253, QStringLiteral("1253 그리스어")},
        {1254, QStringLiteral("1254 터키어")},
        {1255, QStringLiteral("1255 히브리어")},
        {1256, QStringLiteral("1256 아랍어")},
        {1257, QStringLiteral("1257 발트어")},
        {1258, QStringLiteral("1258 베트남어")},
        {CodePage::kUtf8, QStringLiteral("UTF-8")},
    };
    return choices;
}

bool hasCodePageDetector() {
#ifdef NORVAST_HAVE_UCHARDET
    return true;
#else
    return false;
#endif
}

CodePageHint hintForBytes(QByteArrayView bytes, int current) {
    // The whole text goes in as one line, since the check looks at single characters and not at
    // line breaks.
    return hintForLoaded(bytes, {CodePage(current).decode(bytes)}, current);
}

CodePageHint hintForLoaded(QByteArrayView bytes, const QStringList& lines, int current) {
    CodePageHint hint;
    // One escape character in any line is enough; an empty list counts as valid.
    hint.invalid = std::any_of(lines.begin(), lines.end(), [](const QString& line) {
        return std::any_of(line.begin(), line.end(),
                           [](QChar c) { return CodePage::isEscape(c.unicode()); });
    });
    // A guess that equals the current code page is dropped: UHC bytes give 949 as likely when read
    // in 1252, but nothing when read in 949.
    const std::optional<int> detected = detect(bytes);
    if (detected && *detected != current)
        hint.likely = detected;
    return hint;
}

// Yields text even for a hint with nothing to tell, so worthTelling() is checked before showing
// it.
QString hintText(const CodePageHint& hint, int current) {
    // "Bytes that are no characters of code page N" / "more likely M"; then where to reread.
    QString text = hint.invalid
                       ? QStringLiteral("코드 페이지 %1에 없는 바이트가 있습니다").arg(current)
                       : QStringLiteral("코드 페이지 %1로 읽었습니다").arg(current);
    if (hint.likely)
        text += QStringLiteral(" · %1일 가능성이 큽니다").arg(nameOf(*hint.likely));
    text += QStringLiteral(" · 왼쪽 보기의 오른쪽 클릭 메뉴에서 다시 읽을 수 있습니다");
    return text;
}

}  // namespace norvast
