// Prints the MIME type the shared MIME database gives each FILE, by name and content as a
// file manager asks, one per line. Which database is read follows XDG_DATA_DIRS.
#include <QCoreApplication>
#include <QMimeDatabase>

#include <cstdio>

int main(int argc, char* argv[]) {
    QCoreApplication application(argc, argv);
    const QMimeDatabase database;
    for (const QString& file : QCoreApplication::arguments().mid(1))
        std::printf("%s\n", qPrintable(database.mimeTypeForFile(file).name()));
    return 0;
}
