// Writes a corpus of VB6 modules for the command-line benchmarks (bench/cli-figures.sh,
// bench/cli-benchmark.sh): modules as the IDE saves them, from the tests' generator, in several
// encodings (code pages 932, 936, 949, 950 and 1252, UTF-8 with its mark), with comments in
// the code page's script, strings holding apostrophes and doubled quotes, comments holding
// quotes, comments continued with " _", continued code and a few long lines. Module sizes vary
// around the mean, up to 65,534 lines. The same arguments always give the same bytes.
//
//   norvast-cli-corpus FOLDER [MODULES [TOTAL_BYTES [ENCODINGS]]]
//   norvast-cli-corpus --lines LINES FILE [ENCODING]
//   norvast-cli-corpus --tree FOLDER FILES [SEED]
//
// --tree writes a tree shaped like real projects (bench/tree-figures.sh): FILES sources of 2
// to 40 KB, most of them small, in project folders of 20 to 150 files, one folder per encoding
// at the top (cp932/ ... utf8/); a third of them forms whose designer block (controls and
// their properties, as the IDE writes them) runs before the code.
//
// ENCODINGS is a comma-separated list of 932 936 949 950 1252 utf8 (default: all of them);
// the modules take them in turn, each encoding in a folder of its own (cp949/, utf8/, ...).
#include "testdata/modulegenerator.h"

#include <QByteArray>
#include <QDir>
#include <QFile>
#include <QHash>
#include <QString>
#include <QStringList>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <random>

namespace {

using namespace Qt::StringLiterals;
using norvast::SourceFormat;
using norvast::testdata::kLargestModuleLines;
using norvast::testdata::ModuleKind;
using norvast::testdata::ModuleSpec;

const QStringList kEncodings = {u"932"_s, u"936"_s, u"949"_s, u"950"_s, u"1252"_s, u"utf8"_s};

// A module in a code page, in its script; or in UTF-8 after its mark, in Korean.
ModuleSpec moduleSpec(const QString& encoding, unsigned seed, int lines, const QString& name) {
    if (encoding == u"utf8")
        return {949, SourceFormat::Utf8Mark, seed, lines, ModuleKind::Saved, name};
    return {encoding.toInt(), SourceFormat::CodePage, seed, lines, ModuleKind::Saved, name};
}

// How many bytes a line of an encoding's modules takes on average, measured on a sample.
double bytesPerLine(const QString& encoding) {
    static QHash<QString, double> measured;
    if (!measured.contains(encoding)) {
        constexpr int kSampleLines = 4000;
        const QByteArray sample =
            norvast::testdata::generateModule(moduleSpec(encoding, 1, kSampleLines, u"Sample"_s));
        measured.insert(encoding, double(sample.size()) / kSampleLines);
    }
    return measured.value(encoding);
}

bool writeFile(const QString& path, const QByteArray& bytes) {
    QFile file(path);
    if (!file.open(QIODevice::WriteOnly) || file.write(bytes) != bytes.size()) {
        std::fprintf(stderr, "cannot write %s\n", qPrintable(path));
        return false;
    }
    return true;
}

// The designer block of a form, as the IDE writes it before the code: the form and `controls`
// controls, each with its properties; captions hold apostrophes, which are no comments there.
QByteArray designerBlock(const QString& name, int controls, std::mt19937& random) {
    static const char* const kKinds[] = {"CommandButton", "TextBox", "Label",   "ComboBox",
                                         "CheckBox",      "Frame",   "ListBox", "OptionButton"};
    QByteArray block = "VERSION 5.00\r\nBegin VB.Form " + name.toLatin1() +
                       "\r\n   BorderStyle     =   1  'Fixed Single\r\n"
                       "   Caption         =   \"Customer's orders\"\r\n"
                       "   ClientHeight    =   6510\r\n   ClientLeft      =   45\r\n"
                       "   ClientTop       =   330\r\n   ClientWidth     =   9180\r\n"
                       "   StartUpPosition =   2  'CenterScreen\r\n";
    std::uniform_int_distribution<int> kind(0, 7);
    std::uniform_int_distribution<int> position(60, 8000);
    for (int c = 0; c < controls; ++c) {
        const QByteArray type = kKinds[kind(random)];
        const QByteArray control = type.left(3).toLower() + QByteArray::number(c);
        block += "   Begin VB." + type + " " + control + "\r\n";
        block += "      Caption         =   \"Don't " + control + "\"\r\n";
        block += "      Height          =   " + QByteArray::number(position(random) / 10) + "\r\n";
        block += "      Left            =   " + QByteArray::number(position(random)) + "\r\n";
        block += "      TabIndex        =   " + QByteArray::number(c) + "\r\n";
        block += "      Top             =   " + QByteArray::number(position(random)) + "\r\n";
        block += "      Width           =   " + QByteArray::number(position(random) / 4) + "\r\n";
        block += "   End\r\n";
    }
    block += "End\r\n";
    return block;
}

// A tree of `files` sources shaped like real projects; see the usage above.
int writeTree(const QString& folder, int files, unsigned seed) {
    std::mt19937 random(seed);
    // Sizes spread evenly on a log scale from 2 to 40 KB: a median near 9 KB, a mean near 13.
    std::uniform_real_distribution<double> logSize(std::log(2048.0), std::log(40960.0));
    std::uniform_int_distribution<int> folderSize(20, 150);
    std::uniform_int_distribution<int> kind(0, 2);
    qint64 written = 0;
    int made = 0;
    int project = 0;
    while (made < files) {
        const QString& encoding = kEncodings[project % kEncodings.size()];
        const QString projectFolder = folder +
                                      (encoding == u"utf8" ? u"/utf8"_s : u"/cp"_s + encoding) +
                                      u"/Project%1"_s.arg(project, 3, 10, QChar(u'0'));
        ++project;
        if (!QDir().mkpath(projectFolder)) {
            std::fprintf(stderr, "cannot write %s\n", qPrintable(projectFolder));
            return 2;
        }
        const int inFolder = std::min(folderSize(random), files - made);
        for (int i = 0; i < inFolder; ++i, ++made) {
            const int kindOf = kind(random);
            const char* const suffix = kindOf == 0 ? "frm" : kindOf == 1 ? "bas" : "cls";
            const QString name = u"%1%2"_s.arg(QLatin1String(kindOf == 0 ? "frm" : "Mod")).arg(i);
            const double bytes = std::exp(logSize(random));
            QByteArray designer;
            if (kindOf == 0)
                designer = designerBlock(name, std::max(2, int(bytes / 3000 * 4)), random);
            const int lines = std::clamp(
                int(std::lround((bytes - double(designer.size())) / bytesPerLine(encoding))), 10,
                kLargestModuleLines);
            QByteArray module = norvast::testdata::generateModule(
                moduleSpec(encoding, seed * 100003u + unsigned(made), lines, name));
            // The designer block goes after a byte-order mark, where there is one.
            const qsizetype mark = module.startsWith("\xEF\xBB\xBF") ? 3 : 0;
            module.insert(mark, designer);
            if (!writeFile(projectFolder + u'/' + name + u'.' + QLatin1String(suffix), module))
                return 2;
            written += module.size();
        }
    }
    std::printf("%d files, %lld bytes, %d folders\n", made, static_cast<long long>(written),
                project);
    return 0;
}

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
    if (argc >= 4 && QByteArray(argv[1]) == "--tree") {
        const int files = std::atoi(argv[3]);
        const unsigned seed = argc > 4 ? unsigned(std::atoi(argv[4])) : 1;
        return files > 0 ? writeTree(QString::fromLocal8Bit(argv[2]), files, seed) : 2;
    }
    if (argc >= 4 && QByteArray(argv[1]) == "--lines") {
        const int lines = std::atoi(argv[2]);
        const QString encoding = argc > 4 ? QString::fromLocal8Bit(argv[4]) : u"949"_s;
        if (lines < 2 || lines > kLargestModuleLines || !knownEncodings({encoding}))
            return 2;
        const QByteArray bytes =
            norvast::testdata::generateModule(moduleSpec(encoding, 54321, lines, u"Large"_s));
        if (!writeFile(QString::fromLocal8Bit(argv[3]), bytes))
            return 2;
        std::printf("%d lines, %lld bytes\n", lines, static_cast<long long>(bytes.size()));
        return 0;
    }
    if (argc < 2) {
        std::fprintf(stderr,
                     "usage: %s FOLDER [MODULES [TOTAL_BYTES [ENCODINGS]]]\n"
                     "       %s --lines LINES FILE [ENCODING]\n"
                     "       %s --tree FOLDER FILES [SEED]\n",
                     argv[0], argv[0], argv[0]);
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
        const double bytes = double(totalBytes) / modules * spread(sizes) / meanOfSpread;
        const int lines =
            std::clamp(int(std::lround(bytes / bytesPerLine(encoding))), 10, kLargestModuleLines);
        const QByteArray module = norvast::testdata::generateModule(
            moduleSpec(encoding, 12345 + unsigned(i), lines, name));
        if (!writeFile(subfolder + u'/' + name + u'.' + QLatin1String(kSuffixes[i % 3]), module))
            return 2;
        written += module.size();
    }
    std::printf("%d modules, %lld bytes\n", modules, static_cast<long long>(written));
    return 0;
}
