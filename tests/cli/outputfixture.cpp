/*
 * Builds VB6 project trees in memory as lists of relative path and bytes, and writes such a list
 * to disk. sampleVbProject is the tree written by hand, and the two lists after it name parts of
 * it, so a file renamed in the tree needs the same change there. generatedVbProject makes a tree
 * of a chosen size and writes its project text along with its modules. Tree paths start at "src"
 * or "gen", while the two lists start one level lower.
 */
#include "outputfixture.h"

#include "support/testsupport.h"

#include <QDir>
#include <QFileInfo>

#include <stdexcept>

namespace norvast::test {

namespace {

using namespace Qt::StringLiterals;

// Bytes no text conversion leaves alone: line ends, NUL, apostrophes, high bytes.
QByteArray binaryBytes(char seed) {
    // The length is passed because the literal holds NUL bytes; built from the pointer alone, the
    // array would end at the first of them, after two bytes.
    QByteArray bytes("\x6C\x74\x00\x00' no comment\r\n\x00\xFF\xFE\r\x0A'\x27\x80", 24);
    // Steps of 7 wrap at 256, so the 64 bytes all differ and fall in both the low and the high
    // half. Another seed gives other bytes, so mixed-up companions show.
    for (int i = 0; i < 64; ++i)
        bytes += char(seed + i * 7);
    return bytes;
}

}  // namespace

// Entries in the project text use backslashes and count from the folder of Project1.vbp:
// "..\Shared\Global.bas" there is src/Shared/Global.bas here. The .frx and .ctx files are named by
// the form and control texts, not by the project, and the .vbw and .dsx files belong to theirs by
// base name alone.
std::vector<TreeFile> sampleVbProject() {
    return {
        {u"src/App/Project1.vbp"_s,
         "Type=Exe\r\n"
         "Reference=*\\G{00020430-0000-0000-C000-000000000046}#2.0#0#..\\..\\..\\Windows\\"
         "System32\\stdole2.tlb#OLE Automation\r\n"
         "Object={831FDD16-0C5C-11D2-A9FC-0000F8754DA1}#2.0#0; MSCOMCTL.OCX\r\n"
         "Form=frmMain.frm\r\n"
         "Form=Forms\\frmAbout.frm\r\n"
         "Module=modMain; modMain.bas\r\n"
         "Module=Global; ..\\Shared\\Global.bas\r\n"
         "Class=CWidget; CWidget.cls\r\n"
         "UserControl=ucGauge.ctl\r\n"
         "Designer=DataEnvironment1.Dsr\r\n"
         "ResFile32=\"Project1.RES\"\r\n"
         "RelatedDoc=..\\Docs\\ReadMe.txt\r\n"
         "IconForm=\"frmMain\"\r\n"
         "Startup=\"frmMain\"\r\n"
         "ExeName32=\"Project1.exe\"\r\n"
         "Name=\"Project1\"\r\n"
         "\r\n"
         "[MS Transaction Server]\r\n"
         "AutoRefresh=1\r\n"},
        {u"src/App/Project1.vbw"_s, "frmMain = 25, 25, 800, 600, , 0, 0, 0, 0, C\r\n"},
        {u"src/App/frmMain.frm"_s,
         "VERSION 5.00\r\n"
         "Begin VB.Form frmMain \r\n"
         "   Caption         =   \"\xC7\xD1\xB1\xDB 'Main'\"\r\n"
         "   Icon            =   \"frmMain.frx\":0000\r\n"
         "End\r\n"
         "Attribute VB_Name = \"frmMain\"\r\n"
         "Private Sub Form_Load() ' \xC1\xD6\xBC\xAE\r\n"
         "    Caption = \"It's\" ' the caption\r\n"
         "End Sub\r\n"},
        {u"src/App/frmMain.frx"_s, binaryBytes('a')},
        {u"src/App/Forms/frmAbout.frm"_s,
         "VERSION 5.00\r\nBegin VB.Form frmAbout\r\nEnd\r\n"
         "' About box\r\nPrivate Sub cmdOK_Click()\r\n    Unload Me ' close\r\nEnd Sub\r\n"},
        {u"src/App/modMain.bas"_s,
         "Attribute VB_Name = \"modMain\"\r\n' Entry point\r\nSub Main()\r\n"
         "    frmMain.Show ' show it _\r\n    continued\r\nEnd Sub\r\n"},
        // No comment and LF line ends: its bytes stay exactly as they are.
        {u"src/App/CWidget.cls"_s,
         "VERSION 1.0 CLASS\nAttribute VB_Name = \"CWidget\"\nPublic Size\n"},
        {u"src/App/ucGauge.ctl"_s,
         "VERSION 5.00\r\nBegin VB.UserControl ucGauge\r\n   Picture = \"ucGauge.ctx\":0000\r\n"
         "End\r\nPublic Value ' 0 to 100\r\n"},
        {u"src/App/ucGauge.ctx"_s, binaryBytes('c')},
        {u"src/App/DataEnvironment1.Dsr"_s,
         "VERSION 5.00\r\nBegin {C0E45035-5775-11D0-B388-00A0C9055D8E} DataEnvironment1\r\n"
         "End\r\nAttribute VB_Name = \"DataEnvironment1\"\r\n' the connection\r\n"},
        {u"src/App/DataEnvironment1.dsx"_s, binaryBytes('d')},
        {u"src/App/Project1.RES"_s, binaryBytes('r')},
        {u"src/App/Unlisted.bas"_s, "x = 1 ' not in the project\r\n"},
        {u"src/App/backup/modMain.bas"_s, "' an older version\r\n"},
        {u"src/Shared/Global.bas"_s,
         "Attribute VB_Name = \"Global\"\r\nPublic gCount As Long ' shared by every project\r\n"},
        {u"src/Docs/ReadMe.txt"_s, "Don't change the 'Shared' folder.\r\n"},
    };
}

// Sorted by character code, capitals before small letters: App/Project1.vbw, then App/frmMain.frm.
// It holds 14 of the tree's 16 files.
QStringList sampleProjectFiles() {
    return {
        u"App/CWidget.cls"_s,        u"App/DataEnvironment1.Dsr"_s, u"App/DataEnvironment1.dsx"_s,
        u"App/Forms/frmAbout.frm"_s, u"App/Project1.RES"_s,         u"App/Project1.vbp"_s,
        u"App/Project1.vbw"_s,       u"App/frmMain.frm"_s,          u"App/frmMain.frx"_s,
        u"App/modMain.bas"_s,        u"App/ucGauge.ctl"_s,          u"App/ucGauge.ctx"_s,
        u"Docs/ReadMe.txt"_s,        u"Shared/Global.bas"_s,
    };
}

// In the order of the project's entries, not sorted. App/CWidget.cls is a source although it holds
// no comment.
QStringList sampleProjectSources() {
    return {
        u"App/frmMain.frm"_s,          u"App/Forms/frmAbout.frm"_s, u"App/modMain.bas"_s,
        u"Shared/Global.bas"_s,        u"App/CWidget.cls"_s,        u"App/ucGauge.ctl"_s,
        u"App/DataEnvironment1.Dsr"_s,
    };
}

// The test for 10 comes before the one for 7, so numbers 0 and 70 are forms. With 100 modules that
// makes 10 forms, 13 shared modules and 77 in App; with 0 it leaves a project of the Type line
// alone.
std::vector<TreeFile> generatedVbProject(int modules) {
    std::vector<TreeFile> files;
    QByteArray project = "Type=Exe\r\n";
    for (int i = 0; i < modules; ++i) {
        const QString name = u"m%1"_s.arg(i, 3, 10, QChar(u'0'));
        const QByteArray code = "Attribute VB_Name = \"" + name.toLatin1() + "\"\r\n' module " +
                                QByteArray::number(i) + "\r\nPublic Function F" +
                                QByteArray::number(i) +
                                "() As String ' result\r\n    F = \"it's\"\r\nEnd Function\r\n";
        if (i % 10 == 0) {
            const QString form = u"frm"_s + name;
            project += "Form=Forms\\" + form.toLatin1() + ".frm\r\n";
            files.push_back({u"gen/App/Forms/"_s + form + u".frm"_s,
                             "VERSION 5.00\r\nBegin VB.Form " + form.toLatin1() +
                                 "\r\n   Icon = \"" + form.toLatin1() + ".frx\":0000\r\nEnd\r\n" +
                                 code});
            // The size grows with i: form 20 gets 320 bytes of value 20, then a line break and an
            // apostrophe.
            files.push_back(
                {u"gen/App/Forms/"_s + form + u".frx"_s, QByteArray(300 + i, char(i)) + "\r\n'"});
        } else if (i % 7 == 0) {
            const QString folder = i % 2 == 0 ? u"Shared1"_s : u"Shared2"_s;
            project += "Module=" + name.toLatin1() + "; ..\\" + folder.toLatin1() + "\\" +
                       name.toLatin1() + ".bas\r\n";
            files.push_back({u"gen/"_s + folder + u'/' + name + u".bas"_s, code});
        } else {
            project += "Module=" + name.toLatin1() + "; " + name.toLatin1() + ".bas\r\n";
            files.push_back({u"gen/App/"_s + name + u".bas"_s, code});
        }
    }
    // Added last, since its text is complete only after the loop. It must stay in gen/App, from
    // which its entries are counted.
    files.push_back({u"gen/App/Big.vbp"_s, project});
    return files;
}

void writeTree(const QString& root, const std::vector<TreeFile>& files) {
    for (const TreeFile& file : files) {
        const QString path = root + u'/' + file.path;
        // mkpath also succeeds when the folder is already there, so files can share one. A failure
        // throws and leaves the files written before it on disk.
        if (!QDir().mkpath(QFileInfo(path).path()))
            throw std::runtime_error("cannot make the folder of " + path.toStdString());
        writeBytes(path, file.bytes);
    }
}

}  // namespace norvast::test
