#pragma once

#include "files/sourceformat.h"

#include <QByteArray>
#include <QString>

#include <ostream>

namespace norvast::testdata {

// The most lines the IDE accepts in one module.
inline constexpr int kLargestModuleLines = 65534;

// What a generated module holds besides code and comments.
enum class ModuleKind {
    // As the IDE saves a module: CR LF after every line, only characters of its encoding, about
    // half of the lines with a comment and few long lines; exactly `lines` lines.
    Saved,
    // Every shape alike, also LF-only and CR-only lines, sometimes no final line break, bytes
    // the encoding rejects (lone lead bytes, malformed UTF-8, lone surrogates), unterminated
    // strings, Rem and a tab before " _"; a continued line may run a few lines past `lines`.
    Irregular,
    // Irregular, and bytes that no module would hold: NULs, U+2028, random bytes anywhere.
    Noisy,
};

struct ModuleSpec {
    int codePage = 949;  // the 8-bit code page, whose script the text is written in
    SourceFormat format = SourceFormat::CodePage;  // any but RichText
    unsigned seed = 1;
    int lines = 200;
    ModuleKind kind = ModuleKind::Irregular;
    QString name = QStringLiteral("Generated");  // its VB_Name
};

// A Visual Basic 6 module, the same bytes for the same spec: code, strings holding apostrophes
// and doubled quotes, comments with quotes, comments continued with " _", continued code, long
// lines, text in the code page's script, and what `spec.kind` adds. Its second line is a
// comment, so converting it always changes something.
QByteArray generateModule(const ModuleSpec& spec);

QString describe(const ModuleSpec& spec);
inline void PrintTo(const ModuleSpec& spec, std::ostream* os) {
    *os << describe(spec).toStdString();
}

}  // namespace norvast::testdata
