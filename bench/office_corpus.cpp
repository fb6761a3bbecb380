// norvast-office-corpus FILE.xlsm [MODULES [LINES]]
// Writes a workbook whose VBA project holds MODULES modules (default 40) of LINES lines in all
// (default 15,000), in code page 1252 as Excel saves them, with compiled caches, beside a
// worksheet and a picture: the Office row of bench/cli-figures.sh.
#include "office/vbaprojectbuilder.h"
#include "office/zipfixture.h"
#include "testdata/modulegenerator.h"

#include <QFile>

#include <cstdio>
#include <cstdlib>
#include <vector>

using namespace Qt::StringLiterals;

// Builds the whole workbook in memory and writes it once at the end; bad arguments return 2 and a
// failed write returns 1.
int main(int argc, char** argv) {
    if (argc < 2 || argc > 4) {
        std::fputs("usage: norvast-office-corpus FILE.xlsm [MODULES [LINES]]\n", stderr);
        return 2;
    }
    const int modules = argc > 2 ? std::atoi(argv[2]) : 40;
    const int lines = argc > 3 ? std::atoi(argv[3]) : 15000;
    // Text that is no number comes out of atoi as 0 and stops here; the second test leaves each
    // module at least two lines.
    if (modules < 1 || lines < 2 * modules) {
        std::fputs("norvast-office-corpus: too few modules or lines\n", stderr);
        return 2;
    }
    std::vector<norvast::office::fixtures::FixtureModule> project;
    for (int i = 0; i < modules; ++i) {
        const QString name = u"Module%1"_s.arg(i + 1);
        // The first lines % modules modules take one line more, so the shares add up to exactly
        // the total: 10 lines in 3 modules give 4, 3 and 3.
        const int share = lines / modules + (i < lines % modules ? 1 : 0);
        // A seed of its own gives each module different content, while repeated runs still get the
        // same.
        norvast::testdata::ModuleSpec spec{
            1252,  norvast::SourceFormat::CodePage,      777u + unsigned(i),
            share, norvast::testdata::ModuleKind::Saved, name};
        project.push_back({name, norvast::testdata::generateModule(spec)});
    }
    norvast::office::fixtures::ProjectOptions options;
    options.compiledCache = true;
    const QByteArray types =
        "<?xml version=\"1.0\"?><Types><Default Extension=\"xml\" ContentType=\"application/xml\"/>"
        "<Override PartName=\"/xl/vbaProject.bin\" "
        "ContentType=\"application/vnd.ms-office.vbaProject\"/></Types>";
    QByteArray sheet = "<worksheet><sheetData>";
    for (int row = 1; row <= 2000; ++row)
        sheet += "<row r=\"" + QByteArray::number(row) + "\"><c t=\"n\"><v>" +
                 QByteArray::number(row * 7) + "</v></c></row>";
    sheet += "</sheetData></worksheet>";
    QByteArray picture;
    // Unsigned arithmetic wraps modulo 2^32, so the bytes repeat from run to run. Bits 16 to 23
    // are taken because the low bits of such a generator repeat after short periods; the first
    // state, 1103527590, gives the byte 198.
    quint32 state = 1;
    for (int i = 0; i < 200000; ++i) {
        state = state * 1103515245u + 12345u;
        picture += char(state >> 16);  // noise: as little compressible as a picture
    }
    const QByteArray workbook = norvast::test::zipOf({
        {u"[Content_Types].xml"_s, types},
        {u"xl/workbook.xml"_s, "<workbook><sheets/></workbook>"},
        {u"xl/worksheets/sheet1.xml"_s, sheet},
        {u"xl/media/image1.png"_s, picture},
        {u"xl/vbaProject.bin"_s, norvast::office::fixtures::vbaProjectBin(project, options)},
    });
    QFile out(QString::fromLocal8Bit(argv[1]));
    // A short write counts as a failure too, hence the comparison with the full size.
    if (!out.open(QIODevice::WriteOnly) || out.write(workbook) != workbook.size()) {
        std::fprintf(stderr, "norvast-office-corpus: cannot write %s\n", argv[1]);
        return 1;
    }
    std::printf("%d modules, %d lines, %lld bytes\n", modules, lines,
                static_cast<long long>(workbook.size()));
    return 0;
}
