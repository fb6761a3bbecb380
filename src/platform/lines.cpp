#include "platform/lines.h"

namespace norvast {

QString Lines::text() const {
    QString result;
    const int n = count();
    for (int i = 0; i < n; ++i) {
        result += line(i);
        result += QLatin1String("\r\n");
    }
    return result;
}

QStringList Lines::toStringList() const {
    QStringList result;
    const int n = count();
    result.reserve(n);
    for (int i = 0; i < n; ++i)
        result.append(line(i));
    return result;
}

QStringList splitLines(QStringView text) {
    QStringList result;
    qsizetype start = 0;
    const qsizetype size = text.size();
    for (qsizetype i = 0; i < size; ++i) {
        const char16_t c = text[i].unicode();
        if (c != u'\r' && c != u'\n' && c != u'\u2028' && c != u'\u2029')
            continue;
        result.append(text.mid(start, i - start).toString());
        if (c == u'\r' && i + 1 < size && text[i + 1] == u'\n')
            ++i;
        start = i + 1;
    }
    if (start < size)
        result.append(text.mid(start).toString());
    return result;
}

}  // namespace norvast
