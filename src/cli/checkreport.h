#pragma once

#include <QByteArray>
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

}  // namespace norvast
