#pragma once

#include "office/compoundfile.h"

#include <QByteArray>
#include <QString>

#include <vector>

// Builds VBA projects for test fixtures, shaped as Office writes them: a PROJECT stream and
// PROJECTwm, VBA/_VBA_PROJECT, a dir stream with references of every kind, one stream per
// module and a designer storage per user form. Options add what Office leaves in saved files
// and a comment stripper must deal with: compiled caches, __SRP_ streams, a signature.
namespace norvast::office::fixtures {

enum class ModuleKind { Standard, Class, Document, Form };

struct FixtureModule {
    QString name;
    QByteArray source;  // bytes in the project's code page
    ModuleKind kind = ModuleKind::Standard;
    QString streamName = {};  // the module's name when empty
};

struct ProjectOptions {
    int codePage = 1252;  // 0 is the system's, as LibreOffice writes it
    // Each module stream starts with a compiled cache (bytes that hold 0x27 and CR LF too), so
    // MODULEOFFSET is not 0, and _VBA_PROJECT names Office's version instead of 0xFFFF.
    bool compiledCache = false;
    bool srpStreams = false;  // VBA/__SRP_0 .. __SRP_3
    // A "\x05DigitalSignature" stream: beside VBA in the project's storage, or beside the
    // project's storage in the document when signatureInParent is set.
    bool signature = false;
    bool signatureInParent = false;
    // MODULENAMEUNICODE and the Unicode stream name records; without them names are read in
    // the code page.
    bool unicodeNames = true;
};

// Writes the project into the existing storage `storage` of `file` ("" = the root).
void addVbaProject(CompoundFile& file, const QString& storage,
                   const std::vector<FixtureModule>& modules, const ProjectOptions& options = {});

// A vbaProject.bin: the project at the root of a compound file of its own.
QByteArray vbaProjectBin(const std::vector<FixtureModule>& modules,
                         const ProjectOptions& options = {});

// The same modules as a binary Office file would hold them: `documentStream` ("Workbook",
// "WordDocument") with `documentBytes`, summary information, and the project in `storage`
// ("_VBA_PROJECT_CUR" for Excel, "Macros" for Word). Office and LibreOffice load a project
// only from a real document stream (a workbook with its OBPROJ record): for files they open,
// put the project into a document they wrote, with addVbaProject.
CompoundFile binaryDocument(const QString& documentStream, const QByteArray& documentBytes,
                            const QString& storage, const std::vector<FixtureModule>& modules,
                            const ProjectOptions& options = {});

// The bytes of such a binary workbook (.xls), its project in _VBA_PROJECT_CUR.
QByteArray binaryWorkbookBytes(const std::vector<FixtureModule>& modules,
                               const ProjectOptions& options = {});

// The bytes a compiled cache holds in these fixtures for the module named `name`.
QByteArray compiledCacheFor(const QString& name);

}  // namespace norvast::office::fixtures
