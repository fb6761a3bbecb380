#include "cli/standardstreams.h"
#include "cli/standardstreams_platform.h"

#include <QStringDecoder>

#include <algorithm>

#include <fcntl.h>
#include <io.h>
#include <windows.h>

namespace norvast {

namespace {

// Shows UTF-8 text on a console through WriteConsoleW, whatever the console's code page (949
// on a Korean system would show UTF-8 bytes as "??"). A character split between two writes is
// kept until its last byte comes.
class ConsoleTextDevice final : public QIODevice {
public:
    explicit ConsoleTextDevice(HANDLE console) : console_(console) {
        open(QIODevice::WriteOnly | QIODevice::Unbuffered);
    }

protected:
    qint64 readData(char*, qint64) override { return -1; }

    qint64 writeData(const char* data, qint64 size) override {
        const QString text = decoder_.decode(QByteArrayView(data, size));
        return writeAll(text) ? size : -1;
    }

private:
    // Consoles of older systems refuse a single write much beyond 64 KiB.
    static constexpr qsizetype kMaxUnitsPerWrite = 16 * 1024;

    bool writeAll(QStringView text) {
        while (!text.isEmpty()) {
            qsizetype units = std::min(text.size(), kMaxUnitsPerWrite);
            if (units < text.size() && text[units - 1].isHighSurrogate())
                --units;  // a surrogate pair stays in one write
            DWORD written = 0;
            if (!WriteConsoleW(console_, text.utf16(), DWORD(units), &written, nullptr) ||
                written == 0)
                return false;
            text = text.sliced(qsizetype(written));
        }
        return true;
    }

    HANDLE console_;
    QStringDecoder decoder_{QStringDecoder::Utf8};
};

}  // namespace

void useBinaryStreams() {
    _setmode(_fileno(stdin), _O_BINARY);
    _setmode(_fileno(stdout), _O_BINARY);
    _setmode(_fileno(stderr), _O_BINARY);
}

int fileNumber(FILE* stream) {
    return _fileno(stream);
}

bool isTerminal(FILE* stream) {
    return _isatty(fileNumber(stream)) != 0;
}

std::unique_ptr<QIODevice> openConsoleText(FILE* stream) {
    const auto handle = reinterpret_cast<HANDLE>(_get_osfhandle(fileNumber(stream)));
    DWORD mode = 0;
    if (handle == INVALID_HANDLE_VALUE || !GetConsoleMode(handle, &mode))
        return nullptr;
    return std::make_unique<ConsoleTextDevice>(handle);
}

}  // namespace norvast
