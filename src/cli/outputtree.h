#pragma once

#include <QString>
#include <QStringList>

#include <vector>

namespace norvast {

class CodePage;
class ExcludePatterns;

// One file of a --output copy.
struct OutputFile {
    QString source;        // the original, an absolute clean path
    QString displayPath;   // as messages name it
    QString relativePath;  // where the copy goes below the output folder, "/" separated
    bool convert = false;  // a source whose comments go; else copied byte for byte
};

// Something an input needs that cannot be copied.
struct OutputProblem {
    QString where;  // a path, or "PROJECT:LINE" for a project's entry
    QString message;
};

// Everything a --output run writes, worked out before anything is written.
struct OutputTree {
    QString root;             // the common folder of every file; below DIR its layout is kept
    QStringList copiedTrees;  // folders and project trees: the output folder may not lie in them
    QStringList folders;      // relative, parents first: every folder of the copy
    std::vector<OutputFile> files;  // in input order, each path once
    std::vector<OutputProblem> problems;
};

// The copy of the command line's PATHs:
// - a folder: every file below it (hidden entries, folders named backup and links left out,
//   links reported); the six source extensions are converted;
// - a .vbp project: the project file, the .vbw of the same name, every source it lists
//   (converted) with its binary companion beside it (.frx .ctx .pgx .dox .dsx), the resource
//   file and the related documents; entries in sibling folders keep their place relative to
//   the project; a file among them that resolves through a link outside the folder of the
//   project and all it names is a problem, not copied;
// - any other file: converted.
// Sources that `excluded` matches (on their path relative to the input) are copied as they are.
// With `officeDocuments` a folder's Office documents are converted too.
// All of them are placed below the common folder of every file, so relative paths between
// them still resolve.
OutputTree planOutputTree(const QStringList& paths, const ExcludePatterns& excluded,
                          const CodePage& codePage, bool officeDocuments = false);

}  // namespace norvast
