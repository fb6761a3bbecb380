#include "files/textsave.h"

#include "platform/codepage.h"
#include "platform/lines.h"

#include <QFile>

namespace norvast {

QByteArray encodeSaveFormat(const QStringList& lines, const CodePage& codePage) {
    QByteArray bytes;
    for (const QString& line : lines) {
        bytes += codePage.encode(line);
        bytes += "\r\n";
    }
    return bytes;
}

void writeFileAtomically(const QString& path, const QByteArray& bytes) {
    QFile file(path);
    file.open(QIODevice::WriteOnly);
    file.write(bytes);
}

void saveLines(const QString& path, const Lines& lines, const CodePage& codePage) {
    writeFileAtomically(path, encodeSaveFormat(lines.toStringList(), codePage));
}

}  // namespace norvast
