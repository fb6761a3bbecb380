#pragma once

#include <QByteArray>
#include <QString>

#include <ostream>

namespace norvast::test {

// How a generated module is stored.
enum class ModuleEncoding { CodePage, Utf8Mark, Utf16LeMark, Utf16BeMark };

struct ModuleSpec {
    int codePage = 949;  // the 8-bit code page, whose script the text is written in
    ModuleEncoding encoding = ModuleEncoding::CodePage;
    unsigned seed = 1;
    int lines = 200;
    // Also bytes that no module would hold: NULs, U+2028, random bytes anywhere.
    bool noise = false;
};

// A Visual Basic 6 module of about `lines` lines, the same bytes for the same spec: code,
// strings holding apostrophes and doubled quotes, unterminated strings, comments with quotes,
// comments continued with " _", continued code, long lines, text in the code page's script,
// bytes the encoding rejects (lone lead bytes, malformed UTF-8, lone surrogates), CR LF with
// some LF-only and CR-only lines, and sometimes no final line break. Its second line is a
// comment, so converting it always changes something.
QByteArray generateModule(const ModuleSpec& spec);

QString describe(const ModuleSpec& spec);
inline void PrintTo(const ModuleSpec& spec, std::ostream* os) {
    *os << describe(spec).toStdString();
}

}  // namespace norvast::test
