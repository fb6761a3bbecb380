#pragma once

#include <QStringList>

#include <vector>

namespace norvast {

// The module files a VB6 project (.vbp) lists under Module=, Form=, Class=, UserControl=,
// PropertyPage= and UserDocument=, in the order it lists them, as written there ("Name; path"
// or "path") with Windows "\" separators turned into "/". Relative paths are relative to the
// project's folder.
QStringList projectModulePaths(const QStringList& projectLines);

// Whether a path from a project holds a control character. The system would not open the
// name that was checked: it stops reading a name at a NUL ("notes.txt<NUL>.bas" opens
// notes.txt), and no project of the IDE names a file with a line break or escape in it.
bool hasControlCharacter(const QString& path);

// `modulePath` (as projectModulePaths gives it) resolved against the project's folder.
QString resolveModulePath(const QString& projectPath, const QString& modulePath);

// One line of a project that names a file the project needs to build.
struct ProjectFileEntry {
    enum class Kind {
        Source,    // Module=, Form=, Class=, UserControl=, PropertyPage=, UserDocument=, Designer=
        Resource,  // ResFile32=
        Document,  // RelatedDoc=
    };
    Kind kind = Kind::Source;
    int lineNumber = 0;  // 1 for the first line
    QString line;        // the line as it stands, trimmed
    QString path;        // as written, without quotes, "\" turned into "/"
};

// Every file a project names for building, in its order: sources, the resource file and related
// documents. Registered libraries and controls (Reference=, Object=) are not files of the
// project and are left out.
std::vector<ProjectFileEntry> projectFileEntries(const QStringList& projectLines);
// The entries of projectModulePaths, with their lines.
std::vector<ProjectFileEntry> projectModuleEntries(const QStringList& projectLines);

}  // namespace norvast
