#include "cli/bytemodes.h"

#include "cli/checkreport.h"
#include "cli/linediff.h"
#include "cli/savenotes.h"
#include "convert/bytetext.h"
#include "files/sourceformat.h"
#include "platform/codepage.h"
#include "platform/codepagetable.h"

#include <vector>

namespace norvast {

namespace {

// A piece of a line as loading would give it, into `out`. Valid UTF-8, and 8-bit text of the
// characters in the code page's table, need no converter.
void decodeInto(const ByteText& text, qsizetype from, qsizetype to, const ShownText& shown,
                QString& out) {
    out.resize(0);
    switch (text.units()) {
        case TextUnits::Bytes:
            if (shown.table != nullptr && shown.table->decode(text.bytes(from, to), out))
                return;
            break;
        case TextUnits::Utf8: {
            const QByteArrayView bytes = text.bytes(from, to);
            // fromUtf8 would drop a leading U+FEFF, which is text here.
            if (bytes.isValidUtf8() && !bytes.startsWith(byteOrderMark(SourceFormat::Utf8Mark))) {
                out = QString::fromUtf8(bytes);
                return;
            }
            break;
        }
        case TextUnits::Utf16Le:
        case TextUnits::Utf16Be:
            break;
    }
    out = text.decode(from, to, shown.codePage, shown.utf8);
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
    // UTF-8 is written as its bytes when they are valid, and so is ASCII in any code page.
    void append(QByteArray& out, qsizetype from, qsizetype to) const {
        const TextUnits units = text_.units();
        if ((units == TextUnits::Utf8 && text_.bytes(from, to).isValidUtf8()) ||
            (units == TextUnits::Bytes && text_.isAscii(from, to))) {
            out += text_.bytes(from, to);
            return;
        }
        decodeInto(text_, from, to, shown_, decoded_);
        out += QStringView(decoded_).toUtf8();
    }

    const ByteText& text_;
    const std::vector<CutLine>& lines_;
    const ShownText& shown_;
    mutable QString decoded_;  // reused for every line
};

}  // namespace

QByteArray checkReport(const QString& file, const QString& module, CheckFormat format,
                       const ByteText& text, const ShownText& shown, RunResult& run) {
    QByteArray report;
    CheckFile shownFile;
    qsizetype lineNumber = 0;
    QString decoded;     // reused for every line
    QByteArray comment;  // reused for every line
    run = text.run([&](const CutLine& line) {
        ++lineNumber;
        if (!line.changed())
            return;
        if (shownFile.shown.isEmpty())
            shownFile = checkReportFile(
                file, format, encodingCodePage(text.format(), shown.codePage.number()), module);
        // Code before a comment is mostly ASCII, and comments in UTF-8 or ASCII are shown
        // as their bytes: those parts need no decoding.
        qsizetype column = line.kept - line.begin + 1;
        if (!text.isAscii(line.begin, line.kept)) {
            decodeInto(text, line.begin, line.kept, shown, decoded);
            column = checkColumn(decoded);
        }
        const bool inUtf8 = text.units() == TextUnits::Utf8 ||
                            (text.units() == TextUnits::Bytes && text.isAscii(line.kept, line.end));
        if (inUtf8 && isShownAsItIs(text.bytes(line.kept, line.end))) {
            appendCheckLine(report, shownFile, lineNumber, column, text.bytes(line.kept, line.end));
            return;
        }
        decodeInto(text, line.kept, line.end, shown, decoded);
        comment.resize(0);
        appendShownComment(comment, decoded);
        appendCheckLine(report, shownFile, lineNumber, column, comment);
    });
    return report;
}

QByteArray unifiedDiff(const QString& label, const ByteText& text, const ShownText& shown,
                       RunResult& run) {
    std::vector<CutLine> lines;
    run = text.run([&](const CutLine& line) { lines.push_back(line); });
    if (!run.changes())
        return {};
    return unifiedDiff(label, CutDiffLines(text, lines, shown),
                       saveChangeNotes(text.saveChanges()));
}

}  // namespace norvast
