#pragma once

#include <QByteArrayView>
#include <QList>
#include <QString>
#include <QStringList>

#include <optional>

namespace norvast {

// The code pages a file can be read again in from the original view's menu: those Visual
// Basic 6 was used with, and UTF-8.
struct CodePageChoice {
    int number;
    QString name;  // as the menu shows it
};
const QList<CodePageChoice>& codePageChoices();

// What a file's 8-bit bytes say about the code page they are read in: whether some of them
// are no character of it, and a code page that a character-set detector finds far more likely
// (a multi-byte one, or UTF-8, different from `current`), where there is a detector.
struct CodePageHint {
    bool invalid = false;
    std::optional<int> likely;

    bool worthTelling() const { return invalid || likely.has_value(); }
};
CodePageHint hintForBytes(QByteArrayView bytes, int current);
// The same for bytes already decoded in `current` into `lines`, which are not decoded again.
CodePageHint hintForLoaded(QByteArrayView bytes, const QStringList& lines, int current);

// The window's notice for `hint`, in the window's language.
QString hintText(const CodePageHint& hint, int current);

// Whether this build has a detector (uchardet).
bool hasCodePageDetector();

}  // namespace norvast
