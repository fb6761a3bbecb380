#pragma once

#include <QStringList>

namespace norvast {

// The module files a VB6 project (.vbp) lists under Module=, Form=, Class=, UserControl=,
// PropertyPage= and UserDocument=, in the order it lists them, as written there ("Name; path"
// or "path") with Windows "\" separators turned into "/". Relative paths are relative to the
// project's folder.
QStringList projectModulePaths(const QStringList& projectLines);

// `modulePath` (as projectModulePaths gives it) resolved against the project's folder.
QString resolveModulePath(const QString& projectPath, const QString& modulePath);

}  // namespace norvast
