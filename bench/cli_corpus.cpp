// Writes a corpus of VB6 modules for bench/cli-benchmark.sh: code page 949, CR LF, Hangul
// comments, strings holding apostrophes, comments continued with " _", continued code.
// The same arguments always give the same bytes.
//
//   norvast-cli-corpus FOLDER [MODULES [TOTAL_BYTES]]
#include "platform/codepage.h"

#include <QByteArray>
#include <QDir>
#include <QFile>
#include <QString>
#include <QStringList>

#include <cstdio>
#include <random>

namespace {

using namespace Qt::StringLiterals;

const QStringList kHangul = {u"주석"_s,      u"변수 설명"_s, u"초기화"_s,  u"반복문"_s,
                             u"오류 처리"_s, u"끝"_s,        u"임시 값"_s, u"파일 경로"_s,
                             u"합계"_s,      u"화면 갱신"_s};
const QStringList kNames = {u"total"_s, u"count"_s,  u"path"_s,
                            u"index"_s, u"result"_s, u"buffer"_s};

class ModuleWriter {
public:
    explicit ModuleWriter(unsigned seed) : random_(seed) {}

    QString module(const QString& name, qsizetype targetChars) {
        QString text = u"Attribute VB_Name = \"%1\"\r\nOption Explicit\r\n\r\n"_s.arg(name);
        int procedure = 0;
        while (text.size() < targetChars) {
            text += u"Public Sub Proc%1()\r\n"_s.arg(procedure++);
            const int lines = pick(20, 60);
            for (int i = 0; i < lines; ++i)
                text += line();
            text += u"End Sub\r\n\r\n"_s;
        }
        return text;
    }

private:
    int pick(int low, int high) { return std::uniform_int_distribution<int>(low, high)(random_); }
    const QString& any(const QStringList& list) { return list[pick(0, int(list.size()) - 1)]; }

    QString comment() { return u"' "_s + any(kHangul) + u' ' + any(kHangul); }

    QString line() {
        const QString name = any(kNames);
        switch (pick(0, 9)) {
            case 0:  // a comment line
                return u"    "_s + comment() + u"\r\n"_s;
            case 1:  // code and a comment
                return u"    %1 = %1 + %2 "_s.arg(name).arg(pick(1, 999)) + comment() + u"\r\n"_s;
            case 2:  // an apostrophe inside a string, then a comment
                return u"    MsgBox \"it's %1\" & %2 "_s.arg(any(kHangul), name) + comment() +
                       u"\r\n"_s;
            case 3:  // an apostrophe inside a string only
                return u"    %1 = \"Don't \" & \"%2\"\r\n"_s.arg(name, any(kHangul));
            case 4:  // a comment continued on the next line
                return u"    %1 = 0 "_s.arg(name) + comment() + u" _\r\n        "_s + any(kHangul) +
                       u"\r\n"_s;
            case 5:  // continued code
                return u"    %1 = %1 + _\r\n        %2\r\n"_s.arg(name).arg(pick(1, 99));
            default:  // plain code
                return u"    If %1 > %2 Then %1 = %2\r\n"_s.arg(name).arg(pick(1, 9999));
        }
    }

    std::mt19937 random_;
};

}  // namespace

int main(int argc, char* argv[]) {
    if (argc < 2) {
        std::fprintf(stderr, "usage: %s FOLDER [MODULES [TOTAL_BYTES]]\n", argv[0]);
        return 2;
    }
    const QString folder = QString::fromLocal8Bit(argv[1]);
    const int modules = argc > 2 ? std::atoi(argv[2]) : 200;
    const qsizetype totalBytes = argc > 3 ? std::atoll(argv[3]) : 10 * 1024 * 1024;
    if (modules <= 0 || !QDir().mkpath(folder)) {
        std::fprintf(stderr, "cannot write %s\n", argv[1]);
        return 2;
    }

    const norvast::CodePage codePage(949);
    const char* const kSuffixes[] = {"bas", "frm", "cls"};
    ModuleWriter writer(12345);
    qint64 written = 0;
    for (int i = 0; i < modules; ++i) {
        const QString name = u"Module%1"_s.arg(i, 3, 10, QChar(u'0'));
        // Hangul takes two bytes per character in code page 949; about one character in ten
        // is Hangul, so characters are a little fewer than bytes.
        const QByteArray bytes =
            codePage.encode(writer.module(name, totalBytes / modules * 10 / 11));
        QFile file(folder + u'/' + name + u'.' + QLatin1String(kSuffixes[i % 3]));
        if (!file.open(QIODevice::WriteOnly) || file.write(bytes) != bytes.size()) {
            std::fprintf(stderr, "cannot write %s\n", qPrintable(file.fileName()));
            return 2;
        }
        written += bytes.size();
    }
    std::printf("%d modules, %lld bytes\n", modules, static_cast<long long>(written));
    return 0;
}
