#include "files/sourceloader.h"

#include "files/rtfreader.h"
#include "platform/codepage.h"
#include "platform/exception.h"
#include "platform/lines.h"
#include "platform/messages.h"

#include <QFile>
#include <QFileInfo>
#include <QStringDecoder>

#ifndef _WIN32
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>
#include <algorithm>
#include <cerrno>
#endif

namespace norvast {

namespace {

constexpr char kUtf16LeMark[] = "\xFF\xFE";
constexpr char kUtf16BeMark[] = "\xFE\xFF";
constexpr char kUtf8Mark[] = "\xEF\xBB\xBF";

// A UTF-16 decoder passes unpaired surrogates through. A lone low surrogate would then look
// like a code-page escape and be saved as a raw byte, so every unpaired surrogate becomes
// U+FFFD, as invalid UTF-8 does.
void replaceUnpairedSurrogates(QString& text) {
    const qsizetype size = text.size();
    QChar* units = text.data();
    for (qsizetype i = 0; i < size; ++i) {
        if (units[i].isHighSurrogate() && i + 1 < size && units[i + 1].isLowSurrogate()) {
            ++i;
            continue;
        }
        if (units[i].isSurrogate())
            units[i] = QChar::ReplacementCharacter;
    }
}

QString decodeUnicode(QByteArrayView bytes, QStringDecoder::Encoding encoding) {
    // Stateless: a truncated tail becomes U+FFFD instead of waiting for more input.
    // ConvertInitialBom: the caller has dropped the one mark; a second U+FEFF is text.
    QStringDecoder decoder(
        encoding, QStringDecoder::Flag::Stateless | QStringDecoder::Flag::ConvertInitialBom);
    QString text = decoder.decode(bytes);
    replaceUnpairedSurrogates(text);
    return text;
}

QString absolutePath(const QString& path) {
    return QFileInfo(path).absoluteFilePath();
}

#ifdef _WIN32

QByteArray readWholeFile(const QString& path) {
    QFile file(path);
    // A folder fails to open here, with the system's "Access is denied".
    if (!file.open(QIODevice::ReadOnly | QIODevice::ExistingOnly))
        throw Exception(messages::cannotOpenFile(absolutePath(path), file.errorString()));
    return file.readAll();
}

#else

class FileDescriptor {
public:
    explicit FileDescriptor(int fd) : fd_(fd) {}
    ~FileDescriptor() {
        if (fd_ >= 0)
            ::close(fd_);
    }
    FileDescriptor(const FileDescriptor&) = delete;
    FileDescriptor& operator=(const FileDescriptor&) = delete;

private:
    int fd_;
};

[[noreturn]] void throwCannotOpen(const QString& path, int errorNumber) {
    throw Exception(
        messages::cannotOpenFile(absolutePath(path), messages::systemErrorText(errorNumber)));
}

QByteArray readWholeFile(const QString& path) {
    const QByteArray nativePath = QFile::encodeName(path);
    int fd;
    do {
        // Non-blocking, so that opening a pipe without a writer cannot hang the window.
        fd = ::open(nativePath.constData(), O_RDONLY | O_CLOEXEC | O_NOCTTY | O_NONBLOCK);
    } while (fd < 0 && errno == EINTR);
    if (fd < 0)
        throwCannotOpen(path, errno);
    const FileDescriptor file(fd);

    struct stat status {};
    if (::fstat(fd, &status) != 0)
        throwCannotOpen(path, errno);
    if (S_ISDIR(status.st_mode))
        throwCannotOpen(path, EISDIR);
    // Only files have an end: a pipe, socket or device such as /dev/zero could be read forever.
    if (!S_ISREG(status.st_mode))
        throwCannotOpen(path, EINVAL);

    // One allocation; the loop still copes with a file that changes size while it is read,
    // and with files that report no size.
    QByteArray content;
    const qsizetype chunk = 1 << 16;
    qsizetype used = 0;
    content.resize(status.st_size > 0 ? qsizetype(status.st_size) + 1 : chunk);
    for (;;) {
        if (used == content.size())
            content.resize(content.size() + std::max(chunk, content.size() / 2));
        const ssize_t got = ::read(fd, content.data() + used, size_t(content.size() - used));
        if (got < 0) {
            if (errno == EINTR)
                continue;
            throwCannotOpen(path, errno);
        }
        if (got == 0)
            break;
        used += got;
    }
    content.truncate(used);
    return content;
}

#endif

}  // namespace

SourceFormat detectSourceFormat(QByteArrayView bytes) {
    if (isRichText(bytes))
        return SourceFormat::RichText;
    if (bytes.startsWith(QByteArrayView(kUtf16LeMark)))
        return SourceFormat::Utf16LeMark;
    if (bytes.startsWith(QByteArrayView(kUtf16BeMark)))
        return SourceFormat::Utf16BeMark;
    if (bytes.startsWith(QByteArrayView(kUtf8Mark)))
        return SourceFormat::Utf8Mark;
    return SourceFormat::CodePage;
}

QString decodeSourceBytes(QByteArrayView bytes, const CodePage& codePage) {
    switch (detectSourceFormat(bytes)) {
        case SourceFormat::RichText:
            return readRichText(bytes, codePage);
        case SourceFormat::Utf16LeMark:
            return decodeUnicode(bytes.sliced(2), QStringDecoder::Utf16LE);
        case SourceFormat::Utf16BeMark:
            return decodeUnicode(bytes.sliced(2), QStringDecoder::Utf16BE);
        case SourceFormat::Utf8Mark:
            // The UTF-8 code page keeps a malformed sequence as escapes of its bytes, so that
            // writing the text back gives the same bytes.
            return CodePage(CodePage::kUtf8).decode(bytes.sliced(3));
        case SourceFormat::CodePage:
            break;
    }
    return codePage.decode(bytes);
}

QByteArray readSourceBytes(const QString& path) {
    return readWholeFile(path);
}

QString loadSourceText(const QString& path, const CodePage& codePage) {
    return decodeSourceBytes(readWholeFile(path), codePage);
}

QStringList loadSourceLines(const QString& path, const CodePage& codePage) {
    return splitLines(loadSourceText(path, codePage));
}

LoadedSource decodeSource(QByteArray bytes, const CodePage& codePage) {
    LoadedSource source;
    source.format = detectSourceFormat(bytes);
    source.lines = splitLines(decodeSourceBytes(bytes, codePage));
    source.bytes = std::move(bytes);
    return source;
}

LoadedSource loadSource(const QString& path, const CodePage& codePage) {
    return decodeSource(readWholeFile(path), codePage);
}

}  // namespace norvast
