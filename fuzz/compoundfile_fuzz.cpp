// libFuzzer target for compound files and the VBA projects in them: any input must either be
// read or fail with norvast::Exception, without crashes, leaks, undefined behaviour or runaway
// time or memory. What is read must survive being written and read again, and a project
// written back must read back with the sources it was given.
#include "office/compoundfile.h"
#include "office/compression.h"
#include "office/vbaproject.h"
#include "platform/exception.h"

#include <cstddef>
#include <cstdint>
#include <cstdlib>

namespace {

using namespace norvast::office;

void check(bool condition) {
    if (!condition)
        std::abort();
}

void roundTripProject(const CompoundFile& file, const QString& storage) {
    VbaProject project;
    try {
        project = readVbaProject(file, storage);
    } catch (const norvast::Exception&) {
        return;  // not a project, or a damaged one
    }
    std::vector<QByteArray> sources;
    for (const VbaModule& module : project.modules)
        sources.push_back(module.source + "\r\n");
    CompoundFile written = file;
    try {
        writeVbaProject(written, storage, sources);
    } catch (const norvast::Exception&) {
        return;  // two modules naming one stream, or a name that cannot be a stream's
    }
    const VbaProject back = readVbaProject(CompoundFile::parse(written.serialize()), storage);
    check(back.modules.size() == sources.size());
    for (std::size_t i = 0; i < sources.size(); ++i) {
        // A raw last chunk brings zeros after the source.
        check(back.modules[i].source.startsWith(sources[i]));
    }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const QByteArrayView input(reinterpret_cast<const char*>(data), qsizetype(size));
    try {
        const QByteArray decompressed = decompressContainer(input);
        check(decompressContainer(compressContainer(decompressed)).startsWith(decompressed));
    } catch (const norvast::Exception&) {
    }

    CompoundFile file;
    try {
        file = CompoundFile::parse(input);
    } catch (const norvast::Exception&) {
        return 0;  // malformed compound files are an expected outcome
    }
    // What was read is written as a file that reads the same.
    const QByteArray written = file.serialize();
    const CompoundFile again = CompoundFile::parse(written);
    check(again.serialize() == written);
    for (const QString& storage :
         {QString(), QStringLiteral("_VBA_PROJECT_CUR"), QStringLiteral("Macros")}) {
        roundTripProject(file, storage);
    }
    return 0;
}
