// Writes a corpus of VB6 modules for the command-line benchmarks (bench/cli-figures.sh,
// bench/cli-benchmark.sh): modules as the IDE saves them, from the tests' generator, in several
// encodings (code pages 932, 936, 949, 950 and 1252, UTF-8 with its mark), with comments in
// the code page's script, strings holding apostrophes and doubled quotes, comments holding
// quotes, comments continued with " _", continued code and a few long lines. Module sizes vary
// around the mean, up to 65,534 lines. The same arguments always give the same bytes.
//
//   norvast-cli-corpus FOLDER [MODULES [TOTAL_BYTES [ENCODINGS]]]
//   norvast-cli-corpus --lines LINES FILE [ENCODING]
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
