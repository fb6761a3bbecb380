#include "files/sourcecontent.h"

#include "files/rtfreader.h"
#include "files/sourceformat.h"
#include "office/containersignatures.h"
#include "platform/exception.h"
#include "platform/messages.h"

#include <cstring>

namespace norvast {

namespace {

// Text in UTF-16 has a NUL in the high byte of every ASCII character: CR, LF, spaces and the
// keywords of a module, a good part of any module. A character such as U+AC00 puts a NUL on the
// other side now and then, so one side has to hold nearly all of them, not all.
bool looksLikeUtf16(QByteArrayView bytes) {
    qsizetype even = 0;
    qsizetype odd = 0;
    const char* const begin = bytes.data();
    const char* const end = begin + bytes.size();
    for (const char* at = begin;
         (at = static_cast<const char*>(std::memchr(at, 0, size_t(end - at)))) != nullptr; ++at) {
        ((at - begin) % 2 == 0 ? even : odd) += 1;
    }
    const qsizetype units = bytes.size() / 2;
    return (even >= 9 * odd && 4 * even >= units) || (odd >= 9 * even && 4 * odd >= units);
}

QString notTextReason(SourceContent content) {
    switch (content) {
        case SourceContent::Utf16WithoutMark:
            return QStringLiteral(
                "Not a text file: it looks like UTF-16 without a byte-order mark");
        case SourceContent::ZipArchive:
            return QStringLiteral("Not a text file: a ZIP archive, such as an Office document");
        case SourceContent::CompoundFile:
            return QStringLiteral(
                "Not a text file: a compound file, such as an older Office document");
        case SourceContent::Binary:
            return QStringLiteral("Not a text file: it holds NUL bytes");
        case SourceContent::Text:
            break;
    }
    return {};
}

}  // namespace

SourceContent sourceContentOf(QByteArrayView bytes) {
    // A marked file is read by its mark, NUL bytes and all, as it always was.
    if (markedFormat(bytes))
        return SourceContent::Text;
    if (office::startsAsZip(bytes))
        return SourceContent::ZipArchive;
    if (office::startsAsCompoundFile(bytes))
        return SourceContent::CompoundFile;
    if (bytes.isEmpty() || isRichText(bytes) ||
        std::memchr(bytes.data(), 0, size_t(bytes.size())) == nullptr)
        return SourceContent::Text;
    return looksLikeUtf16(bytes) ? SourceContent::Utf16WithoutMark : SourceContent::Binary;
}

void requireText(QByteArrayView bytes, const QString& path) {
    const SourceContent content = sourceContentOf(bytes);
    if (content == SourceContent::Text)
        return;
    if (path.isEmpty())
        throw Exception(notTextReason(content));
    throw Exception(messages::cannotOpenFile(messages::absolutePath(path), notTextReason(content)));
}

}  // namespace norvast
