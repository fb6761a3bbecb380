// Writes the program's icon as a .ico file for the Windows resource script.
#include "app/appicon.h"

#include <QFile>
#include <QGuiApplication>

#include <cstdio>

int main(int argc, char* argv[]) {
    QGuiApplication application(argc, argv);
    if (argc != 2) {
        std::fprintf(stderr, "usage: norvast-make-icon OUTPUT.ico\n");
        return 2;
    }
    QFile file(QString::fromLocal8Bit(argv[1]));
    if (!file.open(QIODevice::WriteOnly) || file.write(norvast::iconFileBytes()) < 0) {
        std::fprintf(stderr, "norvast-make-icon: cannot write %s\n", argv[1]);
        return 2;
    }
    return 0;
}
