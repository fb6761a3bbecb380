#pragma once

#include "cli/vbpproject.h"

#include <QString>
#include <QStringList>

#include <vector>

namespace norvast {

class CodePage;

// A file a project names, as a run over the project's files takes it.
struct ProjectEntry {
    ProjectFileEntry named;  // as the project writes it
    QString where;           // "PROJECT:LINE", where a problem with the entry is reported
    QString path;            // resolved against the project's folder
    QString problem;         // why the entry names no file that may be opened (a control character,
                             // an undecodable name); empty when it names one
};

// The entries `entriesOf` finds in the project at `projectPath`, read in `codePage`.
// Throws Exception when the project cannot be read.
std::vector<ProjectEntry> readProjectEntries(
    const QString& projectPath, const CodePage& codePage,
    std::vector<ProjectFileEntry> (*entriesOf)(const QStringList& projectLines));

}  // namespace norvast
