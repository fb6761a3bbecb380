/*
 * Joins a line list into one text with a uniform line end, and cuts text into lines at any
 * recognised break.
 */
#include "platform/lines.h"

#include "platform/linebreaks.h"

namespace norvast {

QString Lines::text() const {
    QString result;
    const int n = count();
    for (int i = 0; i < n; ++i) {
        result += line(i);
        result += kLineEnd;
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
    // "a\n\nb" gives "a", "" and "b"; after "a\n" start equals the size, so no empty line follows.
    for (qsizetype start = 0; start < text.size();) {
        const LineBreak lineBreak = nextLineBreak(text, start);
        result.append(text.sliced(start, lineBreak.at - start).toString());
        start = lineBreak.at + lineBreak.length;
    }
    return result;
}

}  // namespace norvast
