#pragma once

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
QByteArray checkReport(const QString& file, const QStringList& original,
                       const QStringList& converted);

// FILE as the report shows it (escaped, UTF-8).
QByteArray checkReportFile(const QString& file);

// Appends the report line of line `lineNumber` (from 1), which keeps `kept` and loses
// `removed`; `shownFile` from checkReportFile.
void appendCheckLine(QByteArray& report, const QByteArray& shownFile, qsizetype lineNumber,
                     QStringView kept, QStringView removed);
// The same with the column (from 1) and the shown comment (escaped, UTF-8) already worked out.
void appendCheckLine(QByteArray& report, const QByteArray& shownFile, qsizetype lineNumber,
                     qsizetype column, QByteArrayView shownComment);
// The column of a comment after `kept` (from 1), and the comment as the report shows it.
qsizetype checkColumn(QStringView kept);
QByteArray shownComment(QStringView removed);
// Appends shownComment(removed) to `out`.
void appendShownComment(QByteArray& out, QStringView removed);
// Whether UTF-8 `text` is shown as it is: valid, with no control character (C0, DEL, C1) and
// nothing a path separator would change.
bool isShownAsItIs(QByteArrayView utf8Text);

}  // namespace norvast
