#pragma once

#include "platform/lines.h"

#include <QPlainTextEdit>

namespace norvast {

class TextView;

// The line list of a text view. Lines are read from the document's blocks, never through
// toPlainText(), which would turn no-break spaces into spaces; a line separator (U+2028)
// typed or pasted into a block ends a line as a paragraph break does.
class ViewLines final : public Lines {
public:
    explicit ViewLines(TextView& view) : view_(view) {}

    int count() const override;
    QString line(int index) const override;
    void add(const QString& line) override;
    void clear() override;

    // Replaces everything the view holds with `lines`.
    void assign(const QStringList& lines);

private:
    const QStringList& snapshot() const;

    TextView& view_;
    mutable QStringList snapshot_;
    mutable bool snapshotValid_ = false;
    friend class TextView;
};

// An editable text view that never wraps: every line is one row and scrolls sideways.
class TextView : public QPlainTextEdit {
    Q_OBJECT
public:
    explicit TextView(QWidget* parent = nullptr);

    Lines& lines() { return lines_; }
    const Lines& lines() const { return lines_; }
    void setLines(const QStringList& lines) { lines_.assign(lines); }

private:
    ViewLines lines_;
};

}  // namespace norvast
