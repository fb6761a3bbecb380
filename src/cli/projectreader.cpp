/*
 * Turns the project lines that the caller's `entriesOf` picks into entries to open or report: an
 * entry with an unusable name stays in the list with its problem set.
 */
#include "cli/projectreader.h"

#include "cli/climessages.h"
#include "files/filenames.h"
#include "files/sourceloader.h"

namespace norvast {

std::vector<ProjectEntry> readProjectEntries(
    const QString& projectPath, const CodePage& codePage,
    std::vector<ProjectFileEntry> (*entriesOf)(const QStringList& projectLines)) {
    std::vector<ProjectEntry> entries;
    for (ProjectFileEntry& named : entriesOf(loadUncheckedLines(projectPath, codePage))) {
        ProjectEntry entry;
        entry.where = projectPath + u':' + QString::number(named.lineNumber);
        entry.path = resolveModulePath(projectPath, named.path);
        // A name that fails both checks is reported for its control character.
        if (hasControlCharacter(named.path))
            entry.problem = climessages::controlCharacterInProjectPath(named.line);
        else if (!isEncodableFileName(named.path))
            entry.problem = undecodableNameMessage(entry.path);
        // Moved last, since the checks and messages above still read `named`.
        entry.named = std::move(named);
        entries.push_back(std::move(entry));
    }
    return entries;
}

}  // namespace norvast
