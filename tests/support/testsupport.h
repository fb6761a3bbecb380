#pragma once

#include <QByteArray>
#include <QString>
#include <QTemporaryDir>

namespace norvast::test {

// The bytes of a file under tests/fixtures.
QByteArray fixtureBytes(const QString& name);
QString fixturePath(const QString& name);

QByteArray readBytes(const QString& path);
void writeBytes(const QString& path, const QByteArray& bytes);

}  // namespace norvast::test
