#pragma once

#include "cli/excludepatterns.h"

#include <QDir>
#include <QFileInfo>
#include <QString>
#include <QStringList>

#include <functional>
#include <vector>

class QFileInfo;

namespace norvast {

class CodePage;

// One file to convert, or an entry that could not even be listed.
struct CliInput {
    QString displayPath;  // as the user named it, or derived from what they named; "-" for stdin
    QString filePath;     // empty for standard input
    QString error;        // set when a folder or project could not be read; the entry then fails

    bool isStandardInput() const { return filePath.isEmpty() && error.isEmpty(); }
};

// The inputs of the command line's PATHs, in order: a file as it is; a folder's module files
// (.bas .frm .cls .ctl .pag .dob, any case) found recursively in name order, skipping folders
// named "backup" and linked folders (a linked module there is an entry that fails); a .vbp
// project's modules in the order it lists them; "-" standard input. No PATH at all means standard
// input. A file reached twice (directly, through a folder or a project, or through a link) is
// listed once, where it is first reached. Sources that `excluded` matches are left out. With
// `officeDocuments` a folder's walk takes Office documents too.
std::vector<CliInput> collectInputs(const QStringList& paths, const CodePage& codePage,
                                    const ExcludePatterns& excluded = {},
                                    bool officeDocuments = false);
// The same inputs, each handed to `add` as soon as it is found.
void collectInputs(const QStringList& paths, const CodePage& codePage,
                   const ExcludePatterns& excluded, bool officeDocuments,
                   const std::function<void(CliInput)>& add);

// The six source extensions a folder walk converts: .bas .frm .cls .ctl .pag .dob, any case.
const QStringList& moduleSuffixes();  // in lower case, without the dot
bool isModuleFile(const QFileInfo& info);
// The Office documents that may hold a VBA project in a form norvast-cli converts. A folder
// walk leaves them alone unless the run asks for them (a tree of sources may hold documents
// nobody meant to rewrite); a PATH may name them, and the shell completions offer them.
const QStringList& officeDocumentSuffixes();  // in lower case, without the dot
// What a folder's walk converts: the six source extensions, and with `officeDocuments` the
// Office documents' too.
bool isWalkedSource(const QFileInfo& info, bool officeDocuments);
// What a project may name as a source: the six and designers (.dsr).
bool isProjectSource(const QString& path);
bool isProjectFile(const QString& path);  // a .vbp

}  // namespace norvast
