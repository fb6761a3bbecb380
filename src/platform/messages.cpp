/*
 * Builds the texts of failure messages and makes the paths in them fit to show. The message
 * functions with a path send it through printablePath, which converts separators, has
 * printableText escape control characters, and then writes the escapes of undecodable bytes as
 * hex. The system's reason is inserted as it comes.
 */
#include "platform/messages.h"

#include "platform/codepage.h"

#include <QDir>
#include <QFileInfo>

#include <cstring>

namespace norvast::messages {

QString cannotOpenFile(const QString& absolutePath, const QString& systemError) {
    // Both values go into one arg call, which fills the places in a single pass; with chained
    // calls, a file name containing "%2" would be taken for a place to fill.
    return QStringLiteral("Cannot open file \"%1\". %2")
        .arg(printablePath(absolutePath), systemError);
}

QString cannotCreateFile(const QString& absolutePath, const QString& systemError) {
    return QStringLiteral("Cannot create file \"%1\". %2")
        .arg(printablePath(absolutePath), systemError);
}

QString hasOtherHardLinks() {
    return QStringLiteral("It has other hard links, which a new file in its place would not share");
}

QString streamWriteError() {
    return QStringLiteral("Stream write error");
}

QString streamWriteError(const QString& absolutePath, const QString& systemError) {
    return QStringLiteral("Stream write error in \"%1\". %2")
        .arg(printablePath(absolutePath), systemError);
}

QString unableToCreateDirectory() {
    return QStringLiteral("Unable to create directory");
}

QString unableToCreateDirectory(const QString& absolutePath, const QString& systemError) {
    return QStringLiteral("Unable to create directory \"%1\". %2")
        .arg(printablePath(absolutePath), systemError);
}

QString failedToLoadStream() {
    return QStringLiteral("Failed to Load Stream");
}

QString undecodableName(const QString& absolutePath) {
    return QStringLiteral("The name of \"%1\" cannot be decoded").arg(printablePath(absolutePath));
}

// The text is copied into a QString at once, because a later strerror call may overwrite its
// buffer.
QString systemErrorText(int errorNumber) {
    // strerror's text follows LC_MESSAGES, so a user sees the reason in the system's language.
    return QString::fromLocal8Bit(std::strerror(errorNumber));
}

QString absolutePath(const QString& path) {
    // A relative path is resolved against the current directory; the file need not exist and
    // symbolic links are not followed.
    return QDir::toNativeSeparators(QFileInfo(path).absoluteFilePath());
}

QString printablePath(const QString& path) {
    // As the system writes paths: "C:\vb\x.bas" on Windows, not Qt's "C:/vb/x.bas".
    const QString text = printableText(QDir::toNativeSeparators(path));
    QString shown;
    shown.reserve(text.size());
    // U+1F4FF is stored as D83D DCFF, so its second unit alone would look like the escape of byte
    // FF. Surrogates pass through printableText unchanged, which is why they can still be examined
    // here.
    for (qsizetype i = 0; i < text.size(); ++i) {
        const char16_t unit = text[i].unicode();
        // A low surrogate after a high one is half of a character, not an escape.
        if (CodePage::isEscape(unit) && !(i > 0 && text[i - 1].isHighSurrogate()))
            shown += QStringLiteral("\\x%1").arg(unsigned(unit - 0xDC00), 2, 16, QLatin1Char('0'));
        else
            shown += text[i];
    }
    return shown;
}

QString printableText(const QString& raw) {
    QString text;
    text.reserve(raw.size());
    for (const QChar c : raw) {
        const char16_t unit = c.unicode();
        // The continue statements belong to the for loop, so these three never reach the hex form
        // below. Other controls get two padded digits: 0x07 becomes "\x07".
        switch (unit) {
            case u'\n':
                text += QLatin1String("\\n");
                continue;
            case u'\r':
                text += QLatin1String("\\r");
                continue;
            case u'\t':
                text += QLatin1String("\\t");
                continue;
            default:
                break;
        }
        // C0 controls, DEL and the C1 controls (a terminal takes 0x9B as an escape).
        if (unit < 0x20 || (unit >= 0x7F && unit < 0xA0))
            text += QStringLiteral("\\x%1").arg(unsigned(unit), 2, 16, QLatin1Char('0'));
        else
            text += c;
    }
    return text;
}

}  // namespace norvast::messages
