/*
 * Reads the dir stream in two passes: the bytes are first cut into a flat list of records with
 * only their framing checked, then one walk over that list builds the module table. In the second
 * pass a module opens at its name record, is filled by the records after it and closes at its end
 * record. A break in framing or order throws, so a caller gets a whole result or none. Positions
 * in the results count from the start of the bytes passed in and fit only those bytes.
 */
#include "office/dirstream.h"

#include "office/littleendian.h"
#include "office/officemessages.h"
#include "platform/exception.h"

namespace norvast::office {

namespace {

[[noreturn]] void damaged(const QString& detail) {
    throw Exception(messages::damagedVbaProject(detail));
}

constexpr qsizetype kProjectVersionSize = 6;  // VersionMajor and VersionMinor

}  // namespace

std::vector<DirRecord> readDirRecords(QByteArrayView dir) {
    std::vector<DirRecord> records;
    qsizetype at = 0;
    for (;;) {
        // An id takes 2 bytes and a size 4. An empty stream fails here too.
        if (dir.size() - at < 6)
            damaged(QStringLiteral("the dir stream ends without its terminator"));
        DirRecord record;
        record.id = readU16(dir, at);
        // The size field of the version record is passed over: taking its 4 at face value would
        // leave two payload bytes to be read as the next id, and shift all that follows.
        const qsizetype size = record.id == dirrecord::kVersion ? kProjectVersionSize
                                                                : qsizetype(readU32(dir, at + 2));
        record.payloadAt = at + 6;
        // Must come before the slice, which needs a range inside the view. In a 20-byte stream a
        // record at 10 has its payload at 16, so a size of 4 passes and 5 throws.
        if (size > dir.size() - record.payloadAt) {
            damaged(QStringLiteral("record 0x%1 of the dir stream runs past its end")
                        .arg(record.id, 4, 16, QLatin1Char('0')));
        }
        record.payload = dir.sliced(record.payloadAt, size).toByteArray();
        at = record.payloadAt + size;
        records.push_back(std::move(record));
        // The local record has been moved from, so the id is read from the list. Bytes after the
        // terminator are ignored.
        if (records.back().id == dirrecord::kTerminator)
            return records;
    }
}

DirContent readDirContent(QByteArrayView dir) {
    const std::vector<DirRecord> records = readDirRecords(dir);
    DirContent content;
    // -1 marks a count not yet seen, which a declared count of 0 must not be mistaken for.
    qsizetype declaredModules = -1;
    // Points into content.modules, which grows only while this is null, so no reallocation can
    // leave it dangling.
    DirModule* module = nullptr;
    // A flag of its own, because 0 is also a possible offset.
    bool hasOffset = false;
    for (const DirRecord& record : records) {
        const auto payloadSize = record.payload.size();
        switch (record.id) {
            case dirrecord::kCodePage:
                if (payloadSize != 2)
                    damaged(QStringLiteral("PROJECTCODEPAGE has the wrong size"));
                content.codePage = readU16(record.payload, 0);
                break;
            case dirrecord::kModules:
                if (payloadSize != 2)
                    damaged(QStringLiteral("PROJECTMODULES has the wrong size"));
                declaredModules = readU16(record.payload, 0);
                break;
            case dirrecord::kModuleName:
                if (declaredModules < 0 || module)
                    damaged(QStringLiteral("a module record stands out of place"));
                content.modules.emplace_back();
                module = &content.modules.back();
                module->name = record.payload;
                hasOffset = false;
                break;
            case dirrecord::kModuleEnd:
                if (!module || module->streamName.isEmpty() || !hasOffset)
                    damaged(QStringLiteral("a module lacks its stream name or offset"));
                module = nullptr;
                break;
            default:
                // Outside a module, kinds not handled above are skipped; inside one, unknown ids
                // match no branch below.
                if (!module)
                    break;
                if (record.id == dirrecord::kModuleNameUnicode) {
                    module->nameUnicode = record.payload;
                } else if (record.id == dirrecord::kModuleStreamName) {
                    module->streamName = record.payload;
                } else if (record.id == dirrecord::kModuleStreamNameUnicode) {
                    module->streamNameUnicode = record.payload;
                } else if (record.id == dirrecord::kModuleOffset) {
                    if (payloadSize != 4)
                        damaged(QStringLiteral("MODULEOFFSET has the wrong size"));
                    module->textOffset = readU32(record.payload, 0);
                    module->textOffsetAt = record.payloadAt;
                    hasOffset = true;
                }
                break;
        }
    }
    if (module)
        damaged(QStringLiteral("a module has no end"));
    // Also catches a missing count: -1 never equals a size.
    if (declaredModules != qsizetype(content.modules.size()))
        damaged(QStringLiteral("PROJECTMODULES does not count the modules listed"));
    return content;
}

}  // namespace norvast::office
