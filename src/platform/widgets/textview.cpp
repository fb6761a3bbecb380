/*
 * Treats a text view's document as a list of lines. Reads go through a cached split of the blocks,
 * which a change to the document makes stale and the next read rebuilds. Writes go straight to the
 * document, with a break after each line.
 */
#include "platform/widgets/textview.h"

#include <QTextBlock>
#include <QTextCursor>
#include <QTextDocument>

namespace norvast {

TextView::TextView(QWidget* parent) : QPlainTextEdit(parent), lines_(*this) {
    setLineWrapMode(QPlainTextEdit::NoWrap);
    setWordWrapMode(QTextOption::NoWrap);
    setHorizontalScrollBarPolicy(Qt::ScrollBarAsNeeded);
    setVerticalScrollBarPolicy(Qt::ScrollBarAsNeeded);
    // Covers typing and pasting too. It is tied to the document held now, so one set later would
    // need its own connection.
    connect(document(), &QTextDocument::contentsChanged, this,
            [this] { lines_.snapshotValid_ = false; });
}

const QStringList& ViewLines::snapshot() const {
    if (!snapshotValid_) {
        QString text;
        const QTextDocument* document = view_.document();
        for (QTextBlock block = document->begin(); block.isValid(); block = block.next()) {
            if (block != document->begin())
                text += u'\n';
            text += block.text();
        }
        snapshot_ = splitLines(text);
        snapshotValid_ = true;
    }
    return snapshot_;
}

int ViewLines::count() const {
    return int(snapshot().size());
}

// `index` must lie between 0 and count() - 1, as QStringList::at requires.
QString ViewLines::line(int index) const {
    return snapshot().at(index);
}

void ViewLines::add(const QString& line) {
    QTextDocument* document = view_.document();
    const QString last = document->lastBlock().text();
    // A document without text still has one block, so a lone empty block is no finished line.
    const bool empty = document->blockCount() == 1 && last.isEmpty();
    const bool endsWithBreak =
        !empty && (last.isEmpty() || last.endsWith(QChar(0x2028)) || last.endsWith(QChar(0x2029)));

    // After "a" without a break, adding "b" inserts "\nb\n"; after "a\n" it inserts "b\n".
    QString insertion;
    if (!empty && !endsWithBreak)
        insertion += u'\n';
    insertion += line;
    insertion += u'\n';

    QTextCursor cursor(document);
    cursor.movePosition(QTextCursor::End);
    cursor.insertText(insertion);
    snapshotValid_ = false;
}

void ViewLines::clear() {
    view_.clear();
    snapshotValid_ = false;
}

void ViewLines::assign(const QStringList& lines) {
    QString text;
    for (const QString& line : lines) {
        text += line;
        text += u'\n';
    }
    // Also drops the undo history, unlike add().
    view_.setPlainText(text);
    snapshotValid_ = false;
}

}  // namespace norvast
