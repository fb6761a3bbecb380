#pragma once

#include <QString>

// The message texts of the platform's failures, word for word; every failure the user can
// meet is built here so that the window and the command line say exactly the same.
namespace norvast::messages {

QString cannotOpenFile(const QString& absolutePath, const QString& systemError);
QString cannotCreateFile(const QString& absolutePath, const QString& systemError);
QString streamWriteError();
QString unableToCreateDirectory();
QString failedToLoadStream();

// The system's description of an errno value ("No such file or directory").
QString systemErrorText(int errorNumber);

}  // namespace norvast::messages
