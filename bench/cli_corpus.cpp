// Writes a corpus of VB6 modules for the command-line benchmarks (bench/cli-figures.sh):
// modules in several encodings (code pages 932, 936, 949, 950 and 1252, UTF-8 with its
// mark), CR LF, comments in the code page's script, strings holding apostrophes and doubled
// quotes, comments holding quotes, comments continued with " _", continued code and a few
// long lines. Module sizes vary around the mean, up to 65,534 lines. The same arguments
// always give the same bytes.
//
//   norvast-cli-corpus FOLDER [MODULES [TOTAL_BYTES [ENCODINGS]]]
//   norvast-cli-corpus --lines LINES FILE [ENCODING]
//
// ENCODINGS is a comma-separated list of 932 936 949 950 1252 utf8 (default: all of them);
// the modules take them in turn, each encoding in a folder of its own (cp949/, utf8/, ...).
#include "platform/codepage.h"

#include <QByteArray>
#include <QDir>
#include <QFile>
#include <QString>
#include <QStringList>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <random>

namespace {

using namespace Qt::StringLiterals;

constexpr int kMaxLines = 65534;

QStringList wordsOf(const QString& encoding) {
    if (encoding == u"932")
        return {u"コメント"_s, u"変数の説明"_s, u"初期化"_s,
                u"繰り返し"_s, u"エラー処理"_s, u"ソース"_s};
    if (encoding == u"936")
        return {u"注释"_s, u"变量说明"_s, u"初始化"_s, u"循环"_s, u"错误处理"_s, u"文件路径"_s};
    if (encoding == u"950")
        return {u"註解"_s, u"變數說明"_s, u"初始化"_s, u"迴圈"_s, u"錯誤處理"_s, u"許功蓋"_s};
    if (encoding == u"1252")
        return {u"commentaire"_s, u"café"_s, u"entrée"_s, u"über"_s, u"naïve"_s, u"€"_s};
    return {u"주석"_s, u"변수 설명"_s, u"초기화"_s, u"반복문"_s,    u"오류 처리"_s,
            u"끝"_s,   u"임시 값"_s,   u"합계"_s,   u"파일 경로"_s, u"화면 갱신"_s};
}

const QStringList kNames = {u"total"_s, u"count"_s,  u"path"_s,
                            u"index"_s, u"result"_s, u"buffer"_s};

class ModuleWriter {
public:
    ModuleWriter(unsigned seed, const QString& encoding)
        : random_(seed), words_(wordsOf(encoding)) {}

    // About `targetChars` characters, or exactly `exactLines` lines when that is set.
    QString module(const QString& name, qsizetype targetChars, int exactLines = 0) {
        lines_ = 0;
        QString text;
        add(text, u"Attribute VB_Name = \"%1\""_s.arg(name));
        add(text, u"Option Explicit"_s);
        add(text, QString());
        int procedure = 0;
        const auto more = [&] {
            return exactLines > 0 ? lines_ < exactLines - 2
                                  : text.size() < targetChars && lines_ < kMaxLines - 130;
        };
        while (more()) {
            add(text, u"Public Sub Proc%1()"_s.arg(procedure++));
            for (int i = pick(20, 60); i > 0 && (exactLines == 0 || lines_ < exactLines - 2); --i)
                line(text, exactLines == 0 || lines_ < exactLines - 3);
            add(text, u"End Sub"_s);
            if (exactLines == 0 || lines_ < exactLines)
                add(text, QString());
        }
        while (exactLines > 0 && lines_ < exactLines)
            add(text, QString());
        return text;
    }

private:
    int pick(int low, int high) { return std::uniform_int_distribution<int>(low, high)(random_); }
    const QString& any(const QStringList& list) { return list[pick(0, int(list.size()) - 1)]; }
    void add(QString& text, const QString& line) {
        text += line;
        text += u"\r\n"_s;
        ++lines_;
    }

    QString comment() {
        switch (pick(0, 5)) {
            case 0:
                return u"' say \"hi\" to "_s + any(words_);
            case 1:
                return u"' it's a 5\" screen"_s;
            default:
                return u"' "_s + any(words_) + u' ' + any(words_);
        }
    }

    // One line of code, or two when `roomForTwo` lets a continued line take its next one.
    // About a third of the lines hold a comment, as in real modules.
    void line(QString& text, bool roomForTwo) {
        const QString name = any(kNames);
        int kind = pick(0, 99);
        if (!roomForTwo && kind >= 53 && kind <= 66)
            kind = 99;
        if (kind < 15)  // a comment line
            return add(text, u"    "_s + comment());
        if (kind < 30)  // code and a comment
            return add(text, u"    %1 = %1 + %2 "_s.arg(name).arg(pick(1, 999)) + comment());
        if (kind < 38)  // an apostrophe inside a string, then a comment
            return add(text, u"    MsgBox \"it's %1\" & %2 "_s.arg(any(words_), name) + comment());
        if (kind < 46)  // an apostrophe inside a string only
            return add(text, u"    %1 = \"Don't \" & \"%2\""_s.arg(name, any(words_)));
        if (kind < 51)  // doubled quotes in a string holding an apostrophe
            return add(text, u"    %1 = \"He said \"\"it's\"\" \" ' %2"_s.arg(name, any(words_)));
        if (kind < 53) {  // a long line
            QString longLine = u"    %1 = \""_s.arg(name);
            for (int i = pick(30, 150); i > 0; --i)
                longLine += any(words_) + u' ';
            return add(text, longLine + u"\" "_s + comment());
        }
        if (kind < 60) {  // a comment continued on the next line
            add(text, u"    %1 = 0 "_s.arg(name) + comment() + u" _"_s);
            return add(text, u"        "_s + any(words_));
        }
        if (kind < 67) {  // continued code
            add(text, u"    %1 = %1 + _"_s.arg(name));
            return add(text, u"        %1"_s.arg(pick(1, 99)));
        }
        // plain code
        add(text, u"    If %1 > %2 Then %1 = %2"_s.arg(name).arg(pick(1, 9999)));
    }

    std::mt19937 random_;
    QStringList words_;
    int lines_ = 0;
};

QByteArray encoded(const QString& text, const QString& encoding) {
    if (encoding == u"utf8")
        return "\xEF\xBB\xBF" + text.toUtf8();
    return norvast::CodePage(encoding.toInt()).encode(text);
}

bool writeFile(const QString& path, const QByteArray& bytes) {
    QFile file(path);
    if (!file.open(QIODevice::WriteOnly) || file.write(bytes) != bytes.size()) {
        std::fprintf(stderr, "cannot write %s\n", qPrintable(path));
        return false;
    }
    return true;
}

const QStringList kEncodings = {u"932"_s, u"936"_s, u"949"_s, u"950"_s, u"1252"_s, u"utf8"_s};

bool knownEncodings(const QStringList& encodings) {
    for (const QString& encoding : encodings) {
        if (!kEncodings.contains(encoding)) {
            std::fprintf(stderr, "unknown encoding %s (known: %s)\n", qPrintable(encoding),
                         qPrintable(kEncodings.join(u' ')));
            return false;
        }
    }
    return !encodings.isEmpty();
}

}  // namespace

int main(int argc, char* argv[]) {
    if (argc >= 4 && QByteArray(argv[1]) == "--lines") {
        const int lines = std::atoi(argv[2]);
        const QString encoding = argc > 4 ? QString::fromLocal8Bit(argv[4]) : u"949"_s;
        if (lines <= 0 || lines > kMaxLines || !knownEncodings({encoding}))
            return 2;
        ModuleWriter writer(54321, encoding);
        const QByteArray bytes = encoded(writer.module(u"Large"_s, 0, lines), encoding);
        if (!writeFile(QString::fromLocal8Bit(argv[3]), bytes))
            return 2;
        std::printf("%d lines, %lld bytes\n", lines, static_cast<long long>(bytes.size()));
        return 0;
    }
    if (argc < 2) {
        std::fprintf(stderr,
                     "usage: %s FOLDER [MODULES [TOTAL_BYTES [ENCODINGS]]]\n"
                     "       %s --lines LINES FILE [ENCODING]\n",
                     argv[0], argv[0]);
        return 2;
    }
    const QString folder = QString::fromLocal8Bit(argv[1]);
    const int modules = argc > 2 ? std::atoi(argv[2]) : 200;
    const qsizetype totalBytes = argc > 3 ? std::atoll(argv[3]) : 10 * 1024 * 1024;
    const QStringList encodings =
        argc > 4 ? QString::fromLocal8Bit(argv[4]).split(u',', Qt::SkipEmptyParts) : kEncodings;
    if (modules <= 0 || !knownEncodings(encodings))
        return 2;

    const char* const kSuffixes[] = {"bas", "frm", "cls"};
    std::mt19937 sizes(777);
    // Most modules are small and a few are large: sizes spread log-normally around the mean.
    std::lognormal_distribution<double> spread(0.0, 0.8);
    const double meanOfSpread = std::exp(0.8 * 0.8 / 2);
    qint64 written = 0;
    for (int i = 0; i < modules; ++i) {
        const QString& encoding = encodings[i % encodings.size()];
        const QString subfolder = folder + (encoding == u"utf8" ? u"/utf8"_s : u"/cp"_s + encoding);
        if (!QDir().mkpath(subfolder)) {
            std::fprintf(stderr, "cannot write %s\n", qPrintable(subfolder));
            return 2;
        }
        const QString name = u"Module%1"_s.arg(i, 3, 10, QChar(u'0'));
        // Multi-byte characters take two or three bytes; about one character in six is one.
        const double share = spread(sizes) / meanOfSpread;
        const auto target = qsizetype(double(totalBytes) / modules * share * 6 / 7);
        ModuleWriter writer(12345 + unsigned(i), encoding);
        const QByteArray bytes =
            encoded(writer.module(name, std::max<qsizetype>(target, 200)), encoding);
        if (!writeFile(subfolder + u'/' + name + u'.' + QLatin1String(kSuffixes[i % 3]), bytes))
            return 2;
        written += bytes.size();
    }
    std::printf("%d modules, %lld bytes\n", modules, static_cast<long long>(written));
    return 0;
}
