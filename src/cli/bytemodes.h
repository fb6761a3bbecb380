#pragma once

#include "cli/clioptiontable.h"
#include "convert/conversionrun.h"

#include <QByteArray>
#include <QString>

namespace norvast {

class ByteText;
class CodePage;
class CodePageTable;

// What decodes a file's text where a person reads it: the 8-bit code page (through its table
// where it has one), and the UTF-8 one for text in UTF-8.
struct ShownText {
    const CodePage& codePage;
    const CodePage& utf8;
    const CodePageTable* table = nullptr;
};

// What --check prints for a file (or a `module` of an Office document) converted on its bytes
// (the form of checkReport); the text is decoded only for the lines that lose a comment. `run`
// receives the counts.
QByteArray checkReport(const QString& file, const QString& module, CheckFormat format,
                       const ByteText& text, const ShownText& shown, RunResult& run);

// What --diff-utf8 prints for a text converted on its bytes (the form of unifiedDiff, with the
// notes of saveChangeNotes), naming it `label`; only the lines shown are decoded. `run`
// receives the counts.
QByteArray unifiedDiff(const QString& label, const ByteText& text, const ShownText& shown,
                       RunResult& run);

}  // namespace norvast
