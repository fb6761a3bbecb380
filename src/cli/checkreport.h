#pragma once

#include "cli/clioptiontable.h"

#include <QByteArray>
#include <QByteArrayView>
#include <QString>
#include <QStringList>

namespace norvast {

// What --check prints for one file: one line per line that loses a comment,
//
//     FILE:LINE:COLUMN: COMMENT
//
// the form compilers and linters use, so that editors, CI annotations and problem matchers
// read it. LINE and COLUMN count from 1; COLUMN counts characters (code points) of the decoded
// line and points at the first one removed; COMMENT is the removed text. Control characters
// in FILE and COMMENT are escaped as in messages ("\t", "\x1b"), so every report stays one
// line per comment and cannot drive a terminal. UTF-8.
//
// --format gives the same findings for machines (CheckFormat), each comment as
//   github  ::warning file=FILE,line=LINE,col=COLUMN::COMMENT  (GitHub workflow commands, with
//           their escapes)
//   json    {"path": FILE, "line": LINE, "column": COLUMN, "comment": COMMENT, "codePage": N}, the
//           objects of one JSON array, one a line; N is the file's encoding as a Windows code
//           page number (the 8-bit code page, 65001 UTF-8, 1200 UTF-16 LE, 1201 UTF-16 BE)
//   sarif   a result of the rule "apostrophe-comment" in one SARIF 2.1.0 log, the file as a
//           URI reference (relative paths stay relative), columns in Unicode code points
// COMMENT is always the escaped text above. What a whole run writes around a file's entries
// comes from checkReportStart, checkReportSeparator and checkReportEnd.
//
// A module of an Office document (`module` not empty) is FILE:MODULE in text and github, where
// editors read it as a file name; json gives the document as "path" and the module as
// "module", sarif the document as the artifact and the module as a logical location (kind
// "module"), its lines and columns counted in the module's text.
QByteArray checkReport(const QString& file, const QStringList& original,
                       const QStringList& converted, CheckFormat format = CheckFormat::Text,
                       int codePage = 0, const QString& module = {});

// How a module of an Office document is named in reports and diffs: FILE:MODULE; a file's own
// text (no `module`) is FILE.
QString moduleLabel(const QString& file, const QString& module);

// FILE as the report's entries show it, prepared once for all of a file's entries.
struct CheckFile {
    CheckFormat format = CheckFormat::Text;
    QByteArray shown;  // escaped UTF-8; for json and sarif a JSON string (sarif: the URI)
    int codePage = 0;
    QByteArray module;  // json and sarif: the module as a JSON string, or empty
};
CheckFile checkReportFile(const QString& file, CheckFormat format = CheckFormat::Text,
                          int codePage = 0, const QString& module = {});

// Appends the entry of line `lineNumber` (from 1), which keeps `kept` and loses `removed`.
void appendCheckLine(QByteArray& report, const CheckFile& file, qsizetype lineNumber,
                     QStringView kept, QStringView removed);
// The same with the column (from 1) and the shown comment (escaped, UTF-8) already worked out.
void appendCheckLine(QByteArray& report, const CheckFile& file, qsizetype lineNumber,
                     qsizetype column, QByteArrayView shownComment);

// What a run's report begins with, writes between the entries of two files, and ends with;
// `successful` when no input failed.
QByteArray checkReportStart(CheckFormat format);
QByteArray checkReportSeparator(CheckFormat format);
QByteArray checkReportEnd(CheckFormat format, bool wroteEntries, bool successful);
// The column of a comment after `kept` (from 1), and the comment as the report shows it.
qsizetype checkColumn(QStringView kept);
QByteArray shownComment(QStringView removed);
// Appends shownComment(removed) to `out`.
void appendShownComment(QByteArray& out, QStringView removed);
// Whether UTF-8 `text` is shown as it is: valid, with no control character (C0, DEL, C1) and
// nothing a path separator would change.
bool isShownAsItIs(QByteArrayView utf8Text);

}  // namespace norvast
