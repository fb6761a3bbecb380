#pragma once

#include <QString>

// The command line's own texts: usage errors and the failures that only it can meet. The
// failures it shares with the window (loading, saving) keep the window's wording.
namespace norvast::climessages {

QString severalInputsNeedMode();
QString conflictingModes();
QString invalidCodePage(const QString& value);
QString cannotOpenFolder(const QString& absolutePath);
QString standardInputInPlace();
QString notASourceFile(const QString& entry);
QString undecodableName(const QString& absolutePath);
QString restoreNeedsFiles();
QString listNeedsRestore();
QString noInput();

}  // namespace norvast::climessages
