/*
 * Turns the command line into a StartOptions in one pass from left to right. A request for help or
 * the version, or the first error, ends the pass, so the earlier argument decides: "--help
 * --bogus" asks for help, while "--bogus --help" fails. Names are collected in order, and a
 * repeated --code-page keeps the last number. Nothing is printed here; the caller acts on the
 * result.
 */
#include "app/startoptions.h"

namespace norvast {
namespace {

const QString kCodePage = QStringLiteral("--code-page");

StartOptions failure(const QString& error) {
    StartOptions options;
    options.action = StartOptions::Action::Fail;
    options.error = error;
    return options;
}

}  // namespace

StartOptions parseStartOptions(const QStringList& arguments) {
    StartOptions options;
    bool optionsEnded = false;
    // Starts at 1 to skip the program's name; an empty list simply yields the defaults.
    for (qsizetype i = 1; i < arguments.size(); ++i) {
        const QString& argument = arguments.at(i);
        // A lone "-" is a name, as most programs take it; so is everything after "--".
        if (optionsEnded || !argument.startsWith(u'-') || argument == QStringLiteral("-")) {
            options.files.append(argument);
            continue;
        }
        if (argument == QStringLiteral("--")) {
            optionsEnded = true;
        } else if (argument == QStringLiteral("--help") || argument == QStringLiteral("-h") ||
                   argument == QStringLiteral("-?")) {
            options.action = StartOptions::Action::ShowHelp;
            return options;
        } else if (argument == QStringLiteral("--version") || argument == QStringLiteral("-v")) {
            options.action = StartOptions::Action::ShowVersion;
            return options;
        } else if (argument == kCodePage || argument.startsWith(kCodePage + u'=')) {
            QString value;
            // In the two-argument form the next argument is taken as the value whatever it looks
            // like, and i moves past it so that it is not read again as a file.
            if (argument == kCodePage) {
                if (++i == arguments.size())
                    return failure(QStringLiteral("--code-page needs a code page number"));
                value = arguments.at(i);
            } else {
                // Skips the name and the equals sign, so "--code-page=949" leaves "949".
                value = argument.mid(kCodePage.size() + 1);
            }
            bool ok = false;
            // An empty value, trailing letters or a number too large for int all clear ok. Whether
            // the code page can be used is not checked here.
            const int number = value.toInt(&ok);
            if (!ok || number <= 0)
                return failure(QStringLiteral("invalid code page \"%1\"").arg(value));
            options.codePage = number;
        } else {
            return failure(QStringLiteral("unknown option \"%1\"").arg(argument));
        }
    }
    return options;
}

QString startHelpText() {
    return QStringLiteral(
        "Usage: norvast [--code-page N] [--] [FILE]\n"
        "Shows a Visual Basic 6 source on the left and its comment-free form line for line on\n"
        "the right; saving writes the original into backup/NAME beside the file and the\n"
        "converted text over the file.\n"
        "\n"
        "  FILE            the file to load at start, as the load button would\n"
        "  --code-page N   read and write 8-bit text in code page N (932, 936, 949, 950,\n"
        "                  1250-1258, 65001 for UTF-8) instead of the system's\n"
        "  --              what follows is a file name, also when it starts with \"-\"\n"
        "  -h, --help      print this text and end\n"
        "  -v, --version   print the version and end\n");
}

QString startVersionText() {
    // The macro has to be a string literal, since it is joined to its neighbours at compile time.
    return QStringLiteral("norvast " NORVAST_VERSION "\n");
}

}  // namespace norvast
