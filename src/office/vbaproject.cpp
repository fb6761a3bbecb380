/*
 * Reads a VBA project out of a compound file, replaces its module sources, and finds or drops its
 * signature streams. Reading and writing both start from the decompressed dir stream, whose parsed
 * content gives the code page, the module order and where each module's text starts. Module
 * streams are located through names decoded with that code page, so dir must be read before any
 * module. Writing takes sources in that same order and finishes its checks of dir, counts and
 * streams before it changes the file.
 */
#include "office/vbaproject.h"

#include "office/compression.h"
#include "office/dirstream.h"
#include "office/littleendian.h"
#include "office/officemessages.h"
#include "platform/codepage.h"
#include "platform/exception.h"

namespace norvast::office {

namespace {

// _VBA_PROJECT without a compiled project: Reserved1 0x61CC, Version 0xFFFF, Reserved2 0x00,
// Reserved3 0x0000. Office then compiles the modules from their source.
constexpr char kUncompiledVbaProject[] = "\xCC\x61\xFF\xFF\x00\x00\x00";
// Given explicitly because the data holds zero bytes, at which a length taken from the string
// would stop, and because the array itself is one byte longer for its terminator.
constexpr qsizetype kUncompiledVbaProjectSize = 7;

// The literal is split because a hex escape takes every hex digit that follows: in one piece,
// "\x05D" would be the single character 0x5D.
const QString kSignaturePrefix = QStringLiteral(
    "\x05"
    "DigitalSignature");
const QString kSrpPrefix = QStringLiteral("__SRP_");

// The root storage is the empty string, so its children get no leading slash: "" and "VBA" give
// "VBA", "Macros" and "VBA" give "Macros/VBA".
QString join(const QString& storage, const QString& name) {
    return storage.isEmpty() ? name : storage + QLatin1Char('/') + name;
}

QString parentOf(const QString& storage) {
    const qsizetype slash = storage.lastIndexOf(QLatin1Char('/'));
    return slash < 0 ? QString() : storage.first(slash);
}

// An odd last byte is dropped: 5 bytes give 2 characters.
QString fromUtf16Le(const QByteArray& bytes) {
    QString text;
    for (qsizetype i = 0; i + 1 < bytes.size(); i += 2)
        text += QChar(readU16(bytes, i));
    return text;
}

// Names are shown and looked up as text; the Unicode records, where present, are the names
// exactly, else the code page's bytes are decoded.
QString decodeName(const QByteArray& unicode, const QByteArray& bytes, int codePage) {
    if (!unicode.isEmpty())
        return fromUtf16Le(unicode);
    // The constructor is what throws for an unknown code page, so it has to stand inside the try.
    // Latin-1 gives each byte its own character, so different names stay different.
    try {
        return CodePage(codePage).decode(bytes);
    } catch (const Exception&) {
        return QString::fromLatin1(bytes);  // a code page this system cannot convert
    }
}

// The storages where a project's signature streams may stand: beside VBA in the project's own
// storage, and beside the project's storage in a document.
QStringList signatureStreams(const CompoundFile& file, const QString& storage) {
    QStringList places{storage};
    // The root has no parent; adding one would search the root twice and list each signature
    // stream twice.
    if (!storage.isEmpty())
        places.append(parentOf(storage));
    QStringList streams;
    for (const QString& place : places) {
        for (const QString& name : file.children(place)) {
            const QString path = join(place, name);
            if (name.startsWith(kSignaturePrefix, Qt::CaseInsensitive) && file.hasStream(path))
                streams.append(path);
        }
    }
    return streams;
}

// The offsets in `content` (textOffsetAt) index into `dir`, so the two must stay together and
// `dir` must keep its layout.
struct ProjectStreams {
    QString vba;  // the VBA storage's path
    QByteArray dir;
    DirContent content;
};

ProjectStreams readProjectStreams(const CompoundFile& file, const QString& storage) {
    ProjectStreams project;
    project.vba = join(storage, QStringLiteral("VBA"));
    const QString dirPath = join(project.vba, QStringLiteral("dir"));
    if (!file.hasStorage(storage) || !file.hasStream(dirPath))
        throw Exception(messages::notAVbaProject(storage));
    project.dir = decompressContainer(file.stream(dirPath));
    project.content = readDirContent(project.dir);
    return project;
}

QString moduleStreamPath(const ProjectStreams& project, const DirModule& module) {
    return join(project.vba,
                decodeName(module.streamNameUnicode, module.streamName, project.content.codePage));
}

}  // namespace

VbaProject readVbaProject(const CompoundFile& file, const QString& storage) {
    const ProjectStreams streams = readProjectStreams(file, storage);
    VbaProject project;
    project.codePage = streams.content.codePage;
    for (const DirModule& module : streams.content.modules) {
        VbaModule read;
        read.name = decodeName(module.nameUnicode, module.name, project.codePage);
        read.streamName = decodeName(module.streamNameUnicode, module.streamName, project.codePage);
        const QString path = moduleStreamPath(streams, module);
        if (!file.hasStream(path)) {
            throw Exception(messages::damagedVbaProject(
                QStringLiteral("module \"%1\" has no stream").arg(read.name)));
        }
        const QByteArray stream = file.stream(path);
        // This guards sliced(), which needs an offset within the stream. For a stream of 100
        // bytes, 100 passes and leaves an empty view, while 101 throws.
        if (module.textOffset > std::uint32_t(stream.size())) {
            throw Exception(messages::damagedVbaProject(
                QStringLiteral("module \"%1\" starts past its stream's end").arg(read.name)));
        }
        read.source = decompressContainer(QByteArrayView(stream).sliced(module.textOffset));
        project.modules.push_back(std::move(read));
    }
    project.isSigned = !signatureStreams(file, storage).isEmpty();
    return project;
}

void writeVbaProject(CompoundFile& file, const QString& storage,
                     const std::vector<QByteArray>& sources) {
    ProjectStreams project = readProjectStreams(file, storage);
    const auto& modules = project.content.modules;
    if (sources.size() != modules.size()) {
        throw Exception(
            messages::damagedVbaProject(QStringLiteral("%1 sources given for %2 modules")
                                            .arg(sources.size())
                                            .arg(modules.size())));
    }
    // Every stream is checked before the first change.
    std::vector<QString> paths;
    for (const DirModule& module : modules) {
        const QString path = moduleStreamPath(project, module);
        if (!file.hasStream(path))
            throw Exception(messages::damagedVbaProject(QStringLiteral("a module has no stream")));
        // Two modules in one stream could not both keep their source.
        for (const QString& other : paths) {
            // Compound file names ignore case, so "Module1" and "MODULE1" are one stream.
            if (other.compare(path, Qt::CaseInsensitive) == 0) {
                throw Exception(messages::damagedVbaProject(
                    QStringLiteral("two modules name the stream \"%1\"").arg(path)));
            }
        }
        paths.push_back(path);
    }
    for (std::size_t i = 0; i < modules.size(); ++i) {
        file.setStream(paths[i], compressContainer(sources[i]));
        // The new stream starts with the source itself, so the old offset, say 800, would make a
        // reader skip into the compressed text.
        writeU32(project.dir, modules[i].textOffsetAt, 0);
    }
    // Stored only after the loop, once each module's offset in the buffer is zero.
    file.setStream(join(project.vba, QStringLiteral("dir")), compressContainer(project.dir));
    file.setStream(join(project.vba, QStringLiteral("_VBA_PROJECT")),
                   QByteArray(kUncompiledVbaProject, kUncompiledVbaProjectSize));
    for (const QString& name : file.children(project.vba)) {
        if (name.startsWith(kSrpPrefix, Qt::CaseInsensitive))
            file.remove(join(project.vba, name));
    }
}

// Uses the same search that sets isSigned, and does nothing when it finds no stream.
// writeVbaProject leaves signatures alone, so dropping them takes this separate call.
void removeVbaSignature(CompoundFile& file, const QString& storage) {
    for (const QString& path : signatureStreams(file, storage))
        file.remove(path);
}

}  // namespace norvast::office
