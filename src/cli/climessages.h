#pragma once

#include <QString>
#include <QStringList>

// The command line's own texts: usage errors and the failures that only it can meet. The
// failures it shares with the window (loading, saving) keep the window's wording.
namespace norvast::climessages {

QString severalInputsNeedMode();
QString conflictingModes();
QString invalidCodePage(const QString& value);
QString cannotOpenFolder(const QString& absolutePath);
QString standardInputInPlace();
QString notASourceFile(const QString& entry);
QString restoreNeedsFiles();
QString listNeedsRestore();
QString outputNeedsInputs();
QString outputNotAFolder(const QString& absolutePath);
QString outputNotEmpty(const QString& absolutePath);
QString outputInsideInput(const QString& outputPath, const QString& inputFolder);
QString noCommonFolder();
QString standardInputToOutput();
QString missingProjectFile(const QString& projectLine, const QString& absolutePath);
QString absoluteProjectPath(const QString& projectLine);
QString controlCharacterInProjectPath(const QString& projectLine);
QString linkedFolderNotCopied(const QString& absolutePath);
QString linkedFileSkipped(const QString& absolutePath);
QString linkedFileNotCopied(const QString& absolutePath);
QString linkOutOfProject(const QString& named, const QString& target);
QString noInput();
// A file another program wrote between its read and its save: the save went ahead with what
// was read, and `keptAs` holds what the other program wrote.
QString changedWhileConverted(const QString& keptAs);
QString unknownSingleDashOption(const QString& word);
QString outputToStandardOutput();
QString formatNeedsCheck();
QString unknownFormat(const QString& format, const QStringList& formats);
QString signedVbaProject();
QString vbaSignatureDropped();

}  // namespace norvast::climessages
