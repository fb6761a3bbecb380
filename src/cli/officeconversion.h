#pragma once

#include "cli/clioptiontable.h"
#include "convert/savedbytes.h"
#include "office/officedocument.h"

#include <QByteArray>
#include <QString>

#include <optional>
#include <vector>

namespace norvast {

// What a file given to a mode holds: text, or an Office document with a VBA project, whose
// modules are converted instead of its bytes.
struct InputContent {
    QByteArray bytes;
    std::optional<office::OfficeDocument> document;
};

// Reads `path` (as readSourceBytes names it in failures; empty for standard input, whose
// `bytes` are given). Anything that is neither text nor an Office document with a VBA project
// is refused with requireText's message.
InputContent readInputContent(const QString& path);
InputContent inputContentOf(QByteArray bytes);

// Every module of a document through the rule, in its project's code page.
struct ModuleConversion {
    QString name;
    QByteArray source;  // the module's text as the document holds it
    SavedBytes saved;   // what a save writes for it
};
struct OfficeConversion {
    int codePage = 0;
    std::vector<ModuleConversion> modules;
    RunResult run;  // summed over the modules
};
// A project whose code page is 0 (CP_ACP, the system's ANSI code page: LibreOffice writes it)
// is read in `systemCodePage`, the run's code page.
OfficeConversion convertModules(const office::OfficeDocument& document, int systemCodePage);

// The document as --in-place and --output write it. A signed project is refused unless
// `dropSignature`; `signatureDropped` tells whether a signature was removed.
QByteArray savedDocument(const office::OfficeDocument& document, const OfficeConversion& conversion,
                         bool dropSignature, bool& signatureDropped);

// --check, --diff and --diff-utf8 of a document: each module's report under its label, in the
// project's order; empty when no line would change.
QByteArray officeCheckReport(const QString& file, CheckFormat format,
                             const OfficeConversion& conversion);
QByteArray officePatch(const QString& file, const OfficeConversion& conversion);
QByteArray officeUtf8Diff(const QString& file, const OfficeConversion& conversion);

}  // namespace norvast
