// Writes norvast-cli's completion scripts for bash, zsh and fish into a folder, from the same
// option table as its parser and --help:
//
//   norvast-make-completions FOLDER    -> FOLDER/norvast-cli, FOLDER/_norvast-cli,
//                                         FOLDER/norvast-cli.fish
#include "cli/completions.h"

#include <QByteArray>
#include <QDir>
#include <QFile>

#include <cstdio>

int main(int argc, char* argv[]) {
    if (argc != 2) {
        std::fprintf(stderr, "usage: norvast-make-completions FOLDER\n");
        return 2;
    }
    const QDir folder(QFile::decodeName(argv[1]));
    if (!folder.mkpath(QStringLiteral(".")))
        return 1;
    const struct {
        const char* name;
        QByteArray text;
    } scripts[] = {
        {"norvast-cli", norvast::bashCompletion()},
        {"_norvast-cli", norvast::zshCompletion()},
        {"norvast-cli.fish", norvast::fishCompletion()},
    };
    for (const auto& script : scripts) {
        QFile file(folder.filePath(QLatin1String(script.name)));
        if (!file.open(QIODevice::WriteOnly | QIODevice::Truncate) ||
            file.write(script.text) != script.text.size() || !file.flush()) {
            std::fprintf(stderr, "cannot write %s\n", qPrintable(file.fileName()));
            return 1;
        }
    }
    return 0;
}
