#pragma once

#include <QString>

// The message texts of the platform's failures, word for word; every failure the user can
// meet is built here so that the window and the command line say exactly the same. Paths in
// messages pass through printablePath.
namespace norvast::messages {

QString cannotOpenFile(const QString& absolutePath, const QString& systemError);
QString cannotCreateFile(const QString& absolutePath, const QString& systemError);
QString streamWriteError();
// A write that stopped part-way, with the file and the system's reason ("No space left on
// device").
QString streamWriteError(const QString& absolutePath, const QString& systemError);
QString unableToCreateDirectory();
// A folder that could not be made, with the system's reason ("Read-only file system").
QString unableToCreateDirectory(const QString& absolutePath, const QString& systemError);
QString failedToLoadStream();
// Why a file with more than one name is not replaced (the reason of a "Cannot create file").
QString hasOtherHardLinks();
// A name whose bytes are not valid in the system's encoding (see filenames.h).
QString undecodableName(const QString& absolutePath);

// The system's description of an errno value ("No such file or directory").
QString systemErrorText(int errorNumber);

// `path` as messages name a file: absolute, in the platform's separators.
QString absolutePath(const QString& path);

// `path` in the platform's separators, with every control character written as an escape
// ("\n", "\t", "\x1b"), so that a file name can neither break a message into lines nor send
// instructions to a terminal; an undecodable byte's escape character (CodePage) is written as
// the byte ("\xff").
QString printablePath(const QString& path);
// The same escapes without changing separators.
QString printableText(const QString& text);

}  // namespace norvast::messages
