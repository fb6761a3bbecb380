#pragma once

#include <QString>

// The system's own words for the failures the tests provoke, as the program's messages quote
// them: strerror's on Linux; on Windows the system's message table, whose wording differs
// between Windows ("The system cannot find the file specified.") and wine ("File not found.").
namespace norvast::test::systemtext {

QString missingFile();    // a name that does not exist in an existing folder
QString missingFolder();  // a path through a folder that does not exist
QString accessDenied();   // a read-only file written, an unreadable file read
QString isAFolder();      // a folder opened as a file (Windows: access denied)
QString alreadyExists();  // a folder made where a file stands

// A path as messages show it: "\" between folders on Windows.
QString shown(const QString& path);

}  // namespace norvast::test::systemtext
