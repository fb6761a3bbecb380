#pragma once

#include <QString>
#include <QStringList>
#include <QStringView>

namespace norvast {

// A list of text lines with the semantics of the class library's line lists: a line never
// holds a line break, a line read by index is always whole, and the count leaves out an empty
// line after a final break (so "a\nb" and "a\nb\n" both hold two lines, "" holds none).
class Lines {
public:
    virtual ~Lines() = default;

    virtual int count() const = 0;
    virtual QString line(int index) const = 0;
    // Appends one line at the end; count() grows by one.
    virtual void add(const QString& line) = 0;
    virtual void clear() = 0;

    // Every line followed by kLineEnd (linebreaks.h), the last one too.
    QString text() const;
    QStringList toStringList() const;
};

// Splits text at its line breaks (see linebreaks.h); an empty last piece after a final break is
// not a line.
QStringList splitLines(QStringView text);

// Lines held in memory, for the command line and for tests.
class StringLines final : public Lines {
public:
    StringLines() = default;
    explicit StringLines(QStringList lines) : lines_(std::move(lines)) {}

    int count() const override { return int(lines_.size()); }
    QString line(int index) const override { return lines_.at(index); }
    void add(const QString& line) override { lines_.append(line); }
    void clear() override { lines_.clear(); }

    const QStringList& list() const { return lines_; }

private:
    QStringList lines_;
};

}  // namespace norvast
