#pragma once

#include <QStringList>

namespace norvast {

class CodePage;
struct LoadedSource;
struct SaveChanges;

// What a save of `source` changes in its bytes besides the lines themselves: line ends made
// CR LF, a final line break added, an encoding that cannot give every byte back. Empty when a
// save of the unchanged lines would write the file's own bytes.
QStringList saveChangeNotes(const LoadedSource& source, const CodePage& codePage);

// The same notes for changes found on the file's bytes.
QStringList saveChangeNotes(const SaveChanges& changes);

}  // namespace norvast
