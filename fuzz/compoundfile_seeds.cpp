// Writes the seed inputs of compoundfile_fuzz into a folder: VBA projects of several shapes,
// built by the tests' fixture builder, so no file from elsewhere is needed.
#include "office/compression.h"
#include "office/vbaprojectbuilder.h"

#include <QFile>
#include <QString>

#include <cstdio>

using namespace norvast::office;
using namespace norvast::office::fixtures;

namespace {

// Ends the process on a failed or short write, so main needs no checks between seeds. The folder
// must exist already, since opening a file does not create it.
void write(const QString& folder, const QString& name, const QByteArray& bytes) {
    QFile file(folder + "/" + name);
    if (!file.open(QIODevice::WriteOnly) || file.write(bytes) != bytes.size()) {
        std::fprintf(stderr, "cannot write %s\n", qPrintable(file.fileName()));
        std::exit(1);
    }
}

}  // namespace

int main(int argc, char** argv) {
    if (argc != 2) {
        std::fprintf(stderr, "usage: compoundfile_seeds FOLDER\n");
        return 2;
    }
    const QString folder = QString::fromLocal8Bit(argv[1]);
    const std::vector<FixtureModule> modules{
        {"Module1", "Attribute VB_Name = \"Module1\"\r\nSub A() ' a\r\nEnd Sub\r\n"},
        {"Class1", "Attribute VB_Name = \"Class1\"\r\n' class\r\n", ModuleKind::Class},
        {"UserForm1", "Attribute VB_Name = \"UserForm1\"\r\n", ModuleKind::Form}};
    write(folder, "plain.bin", vbaProjectBin({modules[0]}));
    write(folder, "cached.bin",
          vbaProjectBin(modules, {.compiledCache = true, .srpStreams = true}));
    // The source is given as raw CP949 bytes, matching the code page option, while the module name
    // is a Unicode string.
    write(folder, "cp949.bin",
          vbaProjectBin({{QStringLiteral(u"모듈"), "' \xc7\xd1\r\n"}},
                        {.codePage = 949, .unicodeNames = false}));
    // The project sits under _VBA_PROJECT_CUR, one of the storages the fuzz target tries besides
    // the root and Macros.
    write(folder, "excel.xls",
          binaryDocument("Workbook", "BIFF", "_VBA_PROJECT_CUR", {modules[0]}, {.signature = true})
              .serialize());
    // Holds one short stream and no project, so it exercises the container's own parsing and
    // writing.
    CompoundFile version4(4);
    version4.setStream("s", "small");
    write(folder, "version4.bin", version4.serialize());
    // A bare compressed container, not a compound file: the target tries decompressContainer on
    // every input before parsing it. The repeated text gives the compressor earlier bytes to refer
    // back to.
    write(folder, "container.bin", compressContainer("abcabcabcabc ' comment abcabc"));
    return 0;
}
