#include "support/testsupport.h"

#include <QFile>

#include <stdexcept>

namespace norvast::test {

QString fixturePath(const QString& name) {
    return QStringLiteral(NORVAST_FIXTURES_DIR "/") + name;
}

QByteArray fixtureBytes(const QString& name) {
    return readBytes(fixturePath(name));
}

QByteArray readBytes(const QString& path) {
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        throw std::runtime_error("cannot read " + path.toStdString());
    return file.readAll();
}

void writeBytes(const QString& path, const QByteArray& bytes) {
    QFile file(path);
    if (!file.open(QIODevice::WriteOnly) || file.write(bytes) != bytes.size())
        throw std::runtime_error("cannot write " + path.toStdString());
}

}  // namespace norvast::test
