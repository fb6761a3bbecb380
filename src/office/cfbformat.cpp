/*
 * Orders entry names, rounds byte counts up to whole sectors and builds raw directory entries for
 * the code that holds, reads and writes compound files.
 */
#include "office/cfbformat.h"

#include "office/officemessages.h"
#include "platform/exception.h"

#include <QChar>
#include <QString>

namespace norvast::office::cfb {

namespace {

char16_t upper(QChar c) {
    return c.toUpper().unicode();
}

}  // namespace

int compareNames(QStringView a, QStringView b) {
    if (a.size() != b.size())
        return a.size() < b.size() ? -1 : 1;
    for (qsizetype i = 0; i < a.size(); ++i) {
        if (upper(a[i]) != upper(b[i]))
            return upper(a[i]) < upper(b[i]) ? -1 : 1;
    }
    return 0;
}

// Rounds up: 513 bytes in 512-byte sectors give (513 + 511) / 512 = 2, and 0 bytes give 0.
qsizetype sectorsFor(qsizetype size, qsizetype sectorSize) {
    return (size + sectorSize - 1) / sectorSize;
}

QByteArray blankEntry() {
    QByteArray raw(kEntrySize, '\0');
    writeU32(raw, entry::kLeft, kNoEntry);
    writeU32(raw, entry::kRight, kNoEntry);
    writeU32(raw, entry::kChild, kNoEntry);
    return raw;
}

QByteArray newEntry(QStringView name, char type) {
    QByteArray raw = blankEntry();
    for (qsizetype i = 0; i < name.size(); ++i)
        writeU16(raw, 2 * i, name[i].unicode());
    // The length is in bytes and counts the terminating zero: "dir" gives (3 + 1) * 2 = 8. The
    // name must have been limited to 31 units before, or it would run into this field.
    writeU16(raw, entry::kNameLength, std::uint16_t((name.size() + 1) * 2));
    raw[entry::kType] = type;
    raw[entry::kColor] = entry::kBlack;
    return raw;
}

void damaged(const char* detail) {
    throw Exception(messages::damagedCompoundFile(QString::fromLatin1(detail)));
}

}  // namespace norvast::office::cfb
