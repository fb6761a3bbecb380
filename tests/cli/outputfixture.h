#pragma once

#include <QByteArray>
#include <QString>
#include <QStringList>

#include <vector>

namespace norvast::test {

struct TreeFile {
    QString path;  // relative, "/" separated
    QByteArray bytes;
};

// A VB6 project as the IDE leaves it, below a folder "src":
// - App/Project1.vbp with its workspace App/Project1.vbw;
// - forms with and without .frx (App/frmMain.frm, App/Forms/frmAbout.frm), a class, a user
//   control with .ctx, a designer with .dsx (its extensions in another case), a resource file;
// - a module in the sibling folder Shared and a related document in Docs, both reached by ..\;
// - references to registered libraries and controls, which are no files;
// - files the project does not list: App/Unlisted.bas, App/backup/modMain.bas.
// The binary companions hold CR LF, NUL and apostrophe bytes, which a text conversion would
// change.
std::vector<TreeFile> sampleVbProject();

// The files of sampleVbProject that the project needs, below "src".
QStringList sampleProjectFiles();
// Its sources (converted in a copy), below "src".
QStringList sampleProjectSources();

// A generated project of `modules` modules in App (a tenth of them forms with .frx) and
// shared modules in the sibling folders Shared1 and Shared2 (about every seventh entry).
std::vector<TreeFile> generatedVbProject(int modules);

// Writes the files below `root`.
void writeTree(const QString& root, const std::vector<TreeFile>& files);

}  // namespace norvast::test
