// copystorage SOURCE STORAGE TARGET NEW_STORAGE OUT
// Writes TARGET's compound file to OUT with SOURCE's storage STORAGE copied into it, whole, as
// NEW_STORAGE: how the tests give a Word document LibreOffice wrote the VBA project of a
// workbook it wrote ("_VBA_PROJECT_CUR" of an .xls becomes "Macros" of a .doc).
#include "office/compoundfile.h"
#include "platform/exception.h"

#include <QFile>

#include <cstdio>

using norvast::office::CompoundFile;

namespace {

QByteArray readFile(const char* path) {
    QFile file(QString::fromLocal8Bit(path));
    if (!file.open(QIODevice::ReadOnly))
        throw norvast::Exception(QStringLiteral("cannot read %1").arg(file.fileName()));
    return file.readAll();
}

void copy(const CompoundFile& from, const QString& source, CompoundFile& to,
          const QString& target) {
    to.addStorage(target);
    for (const QString& name : from.children(source)) {
        const QString path = source + u'/' + name;
        if (from.hasStorage(path))
            copy(from, path, to, target + u'/' + name);
        else
            to.setStream(target + u'/' + name, from.stream(path));
    }
}

}  // namespace

int main(int argc, char** argv) {
    if (argc != 6) {
        std::fputs("usage: copystorage SOURCE STORAGE TARGET NEW_STORAGE OUT\n", stderr);
        return 2;
    }
    try {
        const CompoundFile source = CompoundFile::parse(readFile(argv[1]));
        CompoundFile target = CompoundFile::parse(readFile(argv[3]));
        copy(source, QString::fromUtf8(argv[2]), target, QString::fromUtf8(argv[4]));
        QFile out(QString::fromLocal8Bit(argv[5]));
        if (!out.open(QIODevice::WriteOnly) || out.write(target.serialize()) < 0)
            throw norvast::Exception(QStringLiteral("cannot write %1").arg(out.fileName()));
    } catch (const norvast::Exception& error) {
        std::fprintf(stderr, "copystorage: %s\n", error.what());
        return 1;
    }
    return 0;
}
