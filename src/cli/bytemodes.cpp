#include "cli/bytemodes.h"

#include "cli/checkreport.h"
#include "cli/linediff.h"
#include "cli/savenotes.h"
#include "convert/bytetext.h"
#include "platform/codepagetable.h"

#include <vector>

namespace norvast {

namespace {

// A piece of a line as loading would give it. Valid UTF-8, and 8-bit text of the characters
// in the code page's table, need no converter.
QString lineText(const ByteText& text, qsizetype from, qsizetype to, const ShownText& shown) {
    switch (text.units()) {
        case TextUnits::Bytes: {
            QString decoded;
            if (shown.table != nullptr &&
                shown.table->decode(text.bytes(from, to), decoded, shown.codePage))
                return decoded;
            break;
        }
        case TextUnits::Utf8: {
            const QByteArrayView bytes = text.bytes(from, to);
            // fromUtf8 would drop a leading U+FEFF, which is text here.
            if (bytes.isValidUtf8() && !bytes.startsWith("\xEF\xBB\xBF"))
                return QString::fromUtf8(bytes);
            break;
        }
        case TextUnits::Utf16Le:
        case TextUnits::Utf16Be:
            break;
    }
    return text.decode(from, to, shown.codePage, shown.utf8);
}

class CutDiffLines final : public DiffLines {
public:
    CutDiffLines(const ByteText& text, const std::vector<CutLine>& lines, const ShownText& shown)
        : text_(text), lines_(lines), shown_(shown) {}

    qsizetype oldCount() const override { return qsizetype(lines_.size()); }
    qsizetype newCount() const override { return qsizetype(lines_.size()); }
    bool changed(qsizetype index) const override { return lines_[size_t(index)].changed(); }
    void appendOld(QByteArray& out, qsizetype index) const override {
        const CutLine& line = lines_[size_t(index)];
        append(out, line.begin, line.end);
    }
    void appendNew(QByteArray& out, qsizetype index) const override {
        const CutLine& line = lines_[size_t(index)];
        append(out, line.begin, line.kept);
    }

private:
    void append(QByteArray& out, qsizetype from, qsizetype to) const {
        out += lineText(text_, from, to, shown_).toUtf8();
    }

    const ByteText& text_;
    const std::vector<CutLine>& lines_;
    const ShownText& shown_;
};

}  // namespace

QByteArray checkReport(const QString& file, const ByteText& text, const ShownText& shown,
                       RunResult& run) {
    QByteArray report;
    QByteArray shownFile;
    qsizetype lineNumber = 0;
    const bool bytesAreAscii = text.units() == TextUnits::Bytes || text.units() == TextUnits::Utf8;
    run = text.run([&](const CutLine& line) {
        ++lineNumber;
        if (!line.changed())
            return;
        if (shownFile.isEmpty())
            shownFile = checkReportFile(file);
        // Code before a comment is mostly ASCII, and so are many comments: those parts need
        // no decoding, their characters are their bytes.
        const qsizetype column = text.isAscii(line.begin, line.kept)
                                     ? line.kept - line.begin + 1
                                     : checkColumn(lineText(text, line.begin, line.kept, shown));
        if (bytesAreAscii && text.isAscii(line.kept, line.end)) {
            const QByteArrayView comment = text.bytes(line.kept, line.end);
            if (isShownAsItIs(comment)) {
                appendCheckLine(report, shownFile, lineNumber, column, comment);
                return;
            }
        }
        appendCheckLine(report, shownFile, lineNumber, column,
                        shownComment(lineText(text, line.kept, line.end, shown)));
    });
    return report;
}

QByteArray unifiedDiff(const QString& file, const ByteText& text, const ShownText& shown,
                       RunResult& run) {
    std::vector<CutLine> lines;
    run = text.run([&](const CutLine& line) { lines.push_back(line); });
    if (run.linesChanged == 0)
        return {};
    return unifiedDiff(file, CutDiffLines(text, lines, shown), saveChangeNotes(text.saveChanges()));
}

}  // namespace norvast
