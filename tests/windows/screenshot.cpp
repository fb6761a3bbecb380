// Saves the whole X screen, or one window of it, as a PNG: the picture a test leaves of what it
// saw. Usage: norvast-screenshot FILE.png [WINDOW_ID] (on the display in DISPLAY; the id as
// xwininfo prints it, 0x...)
#include <QGuiApplication>
#include <QPixmap>
#include <QScreen>

int main(int argc, char** argv) {
    QGuiApplication app(argc, argv);
    if (argc != 2 && argc != 3)
        return 2;
    bool ok = true;
    const WId window = argc == 3 ? QByteArray(argv[2]).toULongLong(&ok, 0) : 0;
    if (!ok)
        return 2;
    const QPixmap shot = QGuiApplication::primaryScreen()->grabWindow(window);
    return shot.save(QString::fromLocal8Bit(argv[1])) ? 0 : 1;
}
