// Writes the program's icon as files: a .ico for the Windows resource script, or one PNG
// image of a given size for the icon themes of Linux desktops.
#include "app/appicon.h"

#include <QFile>
#include <QGuiApplication>

#include <cstdio>
#include <cstring>

namespace {

int usage() {
    std::fprintf(stderr,
                 "usage: norvast-make-icon OUTPUT.ico\n"
                 "       norvast-make-icon --png SIZE OUTPUT.png\n");
    return 2;
}

int cannotWrite(const char* path) {
    std::fprintf(stderr, "norvast-make-icon: cannot write %s\n", path);
    return 2;
}

}  // namespace

int main(int argc, char* argv[]) {
    QGuiApplication application(argc, argv);
    if (argc == 2) {
        QFile file(QString::fromLocal8Bit(argv[1]));
        if (!file.open(QIODevice::WriteOnly) || file.write(norvast::iconFileBytes()) < 0)
            return cannotWrite(argv[1]);
        return 0;
    }
    if (argc == 4 && std::strcmp(argv[1], "--png") == 0) {
        bool ok = false;
        const int size = QByteArray(argv[2]).toInt(&ok);
        if (!ok || size < 1 || size > 1024)
            return usage();
        if (!norvast::appIconImage(size).save(QString::fromLocal8Bit(argv[3]), "PNG"))
            return cannotWrite(argv[3]);
        return 0;
    }
    return usage();
}
