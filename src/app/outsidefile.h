#pragma once

#include <QString>

#include <optional>

class QMimeData;

namespace norvast {

// A file named from outside the window (on the command line, by a drop) in the form the open
// dialog gives a chosen file: absolute, cleaned, with the platform's separators.
QString chosenPathFromOutside(const QString& given);

// The local file that a drag carries: its first local file, if any.
std::optional<QString> droppedFile(const QMimeData& data);

}  // namespace norvast
