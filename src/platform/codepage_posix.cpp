#include "platform/codepage_converter.h"
#include "platform/exception.h"

#include <QSysInfo>

#include <iconv.h>
#include <cerrno>
#include <clocale>
#include <cstdlib>

namespace norvast {

namespace {

constexpr size_t kFailed = static_cast<size_t>(-1);

const char* hostUtf16() {
    return QSysInfo::ByteOrder == QSysInfo::LittleEndian ? "UTF-16LE" : "UTF-16BE";
}

class IconvDescriptor {
public:
    IconvDescriptor(const QByteArray& to, const QByteArray& from)
        : descriptor_(iconv_open(to.constData(), from.constData())) {}
    ~IconvDescriptor() {
        if (isOpen()) {
            iconv_close(descriptor_);
        }
    }
    IconvDescriptor(const IconvDescriptor&) = delete;
    IconvDescriptor& operator=(const IconvDescriptor&) = delete;

    bool isOpen() const { return descriptor_ != reinterpret_cast<iconv_t>(-1); }

    // Back to the initial shift state; a conversion must not inherit the last one's state.
    void reset() { ::iconv(descriptor_, nullptr, nullptr, nullptr, nullptr); }

    size_t convert(const char*& in, size_t& inLeft, char*& out, size_t& outLeft) {
        char* input = const_cast<char*>(in);
        const size_t result = ::iconv(descriptor_, &input, &inLeft, &out, &outLeft);
        in = input;
        return result;
    }

    // Writes what a stateful converter still holds back (a base letter waiting for its accent).
    size_t flush(char*& out, size_t& outLeft) {
        return ::iconv(descriptor_, nullptr, nullptr, &out, &outLeft);
    }

private:
    iconv_t descriptor_;
};

// The free space at the end of a QString or QByteArray as iconv's output window. Grows the
// container on demand; finish() cuts it back to what was written (keeping its capacity).
template <typename Container, typename Unit>
class OutputWindow {
public:
    OutputWindow(Container& container, qsizetype expectedUnits)
        : container_(container), used_(container.size()) {
        container_.resize(used_ + expectedUnits + 16);
        point();
    }

    char*& cursor() { return cursor_; }
    size_t& room() { return room_; }

    void commit() { used_ = (cursor_ - bytesOf(container_.data())) / qsizetype(sizeof(Unit)); }
    void grow() {
        commit();
        container_.resize(container_.size() * 2 + 16);
        point();
    }
    void append(Unit unit) {
        commit();
        if (used_ == container_.size()) {
            grow();
        }
        container_.data()[used_++] = unit;
        point();
    }
    qsizetype written() {
        commit();
        return used_;
    }
    void finish() { container_.resize(written()); }

private:
    template <typename T>
    static char* bytesOf(T* data) {
        return reinterpret_cast<char*>(data);
    }
    void point() {
        cursor_ = bytesOf(container_.data() + used_);
        room_ = size_t(container_.size() - used_) * sizeof(Unit);
    }

    Container& container_;
    qsizetype used_;
    char* cursor_ = nullptr;
    size_t room_ = 0;
};

using TextWindow = OutputWindow<QString, QChar>;
using ByteWindow = OutputWindow<QByteArray, char>;

template <typename Window>
void flushInto(IconvDescriptor& descriptor, Window& window) {
    while (descriptor.flush(window.cursor(), window.room()) == kFailed && errno == E2BIG) {
        window.grow();
    }
}

// "CPnnn" (65001: "UTF-8") against UTF-16 in host order. Decoding is exact; encoding has an
// exact descriptor and, for the characters that one refuses, a transliterating one.
class IconvConverter final : public CodePage::Converter {
public:
    explicit IconvConverter(int number)
        : name_(number == CodePage::kUtf8 ? QByteArray("UTF-8")
                                          : "CP" + QByteArray::number(number)),
          bytesPerUnit_(number == CodePage::kUtf8 ? 3 : 2),
          decoder_(hostUtf16(), name_),
          encoder_(name_, hostUtf16()),
          transliterator_(name_ + "//TRANSLIT", hostUtf16()) {
        if (number <= 0 || !decoder_.isOpen() || !encoder_.isOpen()) {
            throw Exception(unknownCodePageMessage(number));
        }
    }

    void decodeLenient(QByteArrayView bytes, QString& out) override {
        decoder_.reset();
        TextWindow window(out, bytes.size());
        const char* in = bytes.data();
        size_t inLeft = size_t(bytes.size());
        while (inLeft > 0) {
            if (decoder_.convert(in, inLeft, window.cursor(), window.room()) != kFailed) {
                continue;
            }
            if (errno == E2BIG) {
                window.grow();
                continue;
            }
            // EILSEQ, or EINVAL for a sequence cut off by the end: this byte alone is escaped
            // and decoding resumes at the next one.
            flushInto(decoder_, window);
            window.append(CodePage::escapeFor(static_cast<unsigned char>(*in)));
            ++in;
            --inLeft;
        }
        flushInto(decoder_, window);
        window.finish();
    }

    bool decodeOneCharacter(QByteArrayView bytes, QString& out) override {
        decoder_.reset();
        char16_t units[8];
        char* cursor = reinterpret_cast<char*>(units);
        size_t room = sizeof(units);
        const char* in = bytes.data();
        size_t inLeft = size_t(bytes.size());
        if (decoder_.convert(in, inLeft, cursor, room) == kFailed || inLeft != 0 ||
            decoder_.flush(cursor, room) == kFailed) {
            return false;
        }
        const auto count = (cursor - reinterpret_cast<char*>(units)) / qsizetype(sizeof(char16_t));
        const bool single = count == 1 && !QChar::isSurrogate(units[0]);
        const bool pair =
            count == 2 && QChar::isHighSurrogate(units[0]) && QChar::isLowSurrogate(units[1]);
        if (!single && !pair) {
            return false;
        }
        out.append(QStringView(units, count));
        return true;
    }

    qsizetype encodeExact(QStringView text, QByteArray& out) override {
        encoder_.reset();
        ByteWindow window(out, text.size() * bytesPerUnit_);
        const char* in = reinterpret_cast<const char*>(text.utf16());
        size_t inLeft = size_t(text.size()) * sizeof(char16_t);
        while (inLeft > 0 &&
               encoder_.convert(in, inLeft, window.cursor(), window.room()) == kFailed &&
               errno == E2BIG) {
            window.grow();
        }
        // Stopped (if at all) before a character the code page lacks or a lone surrogate.
        flushInto(encoder_, window);
        window.finish();
        return text.size() - qsizetype(inLeft / sizeof(char16_t));
    }

    bool encodeBestFit(QStringView character, QByteArray& out) override {
        if (!transliterator_.isOpen()) {
            return false;
        }
        transliterator_.reset();
        char bytes[64];
        char* cursor = bytes;
        size_t room = sizeof(bytes);
        const char* in = reinterpret_cast<const char*>(character.utf16());
        size_t inLeft = size_t(character.size()) * sizeof(char16_t);
        if (transliterator_.convert(in, inLeft, cursor, room) == kFailed || inLeft != 0 ||
            transliterator_.flush(cursor, room) == kFailed) {
            return false;
        }
        out.append(bytes, cursor - bytes);
        return true;
    }

private:
    QByteArray name_;
    qsizetype bytesPerUnit_;
    IconvDescriptor decoder_;
    IconvDescriptor encoder_;
    IconvDescriptor transliterator_;
};

bool isDefaultLocale(const QString& name) {
    return name.isEmpty() || name == u"C" || name == u"POSIX";
}

// The locale the process runs in if it has set one (setlocale(LC_ALL, "") as Qt's application
// object does); else the one the environment asks for, which also counts when that locale is
// not installed and setlocale fell back to "C".
QString systemLocaleName() {
    const char* current = std::setlocale(LC_CTYPE, nullptr);
    const QString active = current ? QString::fromLocal8Bit(current) : QString();
    if (!isDefaultLocale(active)) {
        return active;
    }
    for (const char* variable : {"LC_ALL", "LC_CTYPE", "LANG"}) {
        const char* value = std::getenv(variable);
        if (value && *value) {
            return QString::fromLocal8Bit(value);
        }
    }
    return QString();
}

}  // namespace

std::unique_ptr<CodePage::Converter> openCodePageConverter(int number) {
    return std::make_unique<IconvConverter>(number);
}

int CodePage::systemNumber() {
    return ansiCodePageForLocale(systemLocaleName());
}

}  // namespace norvast
