/*
 * Reads and rewrites a zip held in memory through libzip. The package keeps only the archive's
 * bytes and its part names; each read or rewrite opens those bytes anew, so no libzip handle
 * outlives a call and rewriting leaves the package itself unchanged. Failed opens, reads and
 * writes surface as exceptions that carry libzip's own reason.
 */
#include "office/ooxmlpackage.h"

#include "platform/exception.h"

#include <zip.h>

#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <new>

namespace norvast::office {

namespace {

// The text belongs to the error object, so it is copied here and must be fetched before that
// object is finished or its owner closed.
QString zipError(zip_error_t* error) {
    return QString::fromUtf8(zip_error_strerror(error));
}

QString malformed(const QString& reason) {
    return QStringLiteral("Not a readable Office document: %1").arg(reason);
}

// Discarding closes without writing, so an exception halfway through a rewrite drops the pending
// changes.
struct ZipCloser {
    void operator()(zip_t* archive) const { zip_discard(archive); }
};
using ZipHandle = std::unique_ptr<zip_t, ZipCloser>;

struct SourceFreer {
    void operator()(zip_source_t* source) const { zip_source_free(source); }
};
using SourceHandle = std::unique_ptr<zip_source_t, SourceFreer>;

// libzip reads (and with `writable`, writes) the archive through a buffer source, so no file
// is ever opened or written by it. The source is kept alive after the archive closes.
struct OpenedZip {
    // Members are destroyed in reverse order: the archive goes first, while its source still
    // exists.
    SourceHandle source;
    ZipHandle archive;
};

OpenedZip openZip(QByteArrayView bytes, bool writable) {
    zip_error_t error;
    zip_error_init(&error);
    // The source owns a copy: when libzip writes into a buffer source it may hand the original
    // buffer's memory to the written archive and free it later, which it must then own.
    void* copy = std::malloc(size_t(std::max<qsizetype>(bytes.size(), 1)));
    // At least one byte is requested above, since malloc(0) may return null and an empty input
    // would then pass for a lack of memory.
    if (copy == nullptr)
        throw std::bad_alloc();
    if (!bytes.isEmpty())
        std::memcpy(copy, bytes.data(), size_t(bytes.size()));
    // The 1 hands the copy to the source, which frees it with itself. If creation fails the copy
    // is still ours, hence the free below.
    SourceHandle source(zip_source_buffer_create(copy, zip_uint64_t(bytes.size()), 1, &error));
    if (!source) {
        std::free(copy);
        const QString reason = zipError(&error);
        zip_error_fini(&error);
        throw Exception(malformed(reason));
    }
    zip_t* archive = zip_open_from_source(source.get(), writable ? 0 : ZIP_RDONLY, &error);
    if (archive == nullptr) {
        const QString reason = zipError(&error);
        zip_error_fini(&error);
        throw Exception(malformed(reason));
    }
    zip_error_fini(&error);
    zip_source_keep(source.get());  // the archive's close must not free it
    return {std::move(source), ZipHandle(archive)};
}

// Compares the name's UTF-8 bytes with the stored ones, case included, and gives a negative index
// when there is no match. Callers with a name in another case must first find its stored spelling.
zip_int64_t indexOf(zip_t* archive, const QString& name) {
    return zip_name_locate(archive, name.toUtf8().constData(), ZIP_FL_ENC_RAW);
}

QByteArray readSource(zip_source_t* source) {
    if (zip_source_open(source) < 0)
        throw Exception(malformed(zipError(zip_source_error(source))));
    QByteArray bytes;
    char buffer[65536];
    zip_int64_t read = 0;
    while ((read = zip_source_read(source, buffer, sizeof buffer)) > 0)
        bytes.append(buffer, qsizetype(read));
    const bool failed = read < 0;
    zip_source_close(source);
    if (failed)
        throw Exception(malformed(zipError(zip_source_error(source))));
    return bytes;
}

}  // namespace

// Lists names only, in the archive's order. Contents are not unpacked, so damaged data in a part
// shows up only when that part is read.
OoxmlPackage OoxmlPackage::parse(QByteArrayView bytes) {
    OoxmlPackage package;
    package.bytes_ = bytes.toByteArray();
    const OpenedZip zip = openZip(package.bytes_, false);
    const zip_int64_t count = zip_get_num_entries(zip.archive.get(), 0);
    for (zip_int64_t i = 0; i < count; ++i) {
        const char* name = zip_get_name(zip.archive.get(), zip_uint64_t(i), ZIP_FL_ENC_RAW);
        if (name == nullptr)
            throw Exception(malformed(zipError(zip_get_error(zip.archive.get()))));
        package.names_.append(QString::fromUtf8(name));
    }
    return package;
}

bool OoxmlPackage::hasPart(const QString& name) const {
    return names_.contains(name);
}

QByteArray OoxmlPackage::part(const QString& name) const {
    const OpenedZip zip = openZip(bytes_, false);
    const zip_int64_t index = indexOf(zip.archive.get(), name);
    if (index < 0)
        throw Exception(malformed(QStringLiteral("there is no part %1").arg(name)));
    zip_stat_t stat;
    zip_stat_init(&stat);
    if (zip_stat_index(zip.archive.get(), zip_uint64_t(index), 0, &stat) < 0)
        throw Exception(malformed(zipError(zip_get_error(zip.archive.get()))));
    zip_file_t* file = zip_fopen_index(zip.archive.get(), zip_uint64_t(index), 0);
    if (file == nullptr)
        throw Exception(malformed(zipError(zip_get_error(zip.archive.get()))));
    QByteArray bytes;
    char buffer[65536];
    zip_int64_t read = 0;
    while ((read = zip_fread(file, buffer, sizeof buffer)) > 0)
        bytes.append(buffer, qsizetype(read));
    // Taken before the close, which frees the file handle along with its error.
    const QString reason = read < 0 ? zipError(zip_file_get_error(file)) : QString();
    zip_fclose(file);
    if (read < 0)
        throw Exception(malformed(reason));
    return bytes;
}

// Replacements and deletions are only queued on the open archive; the close carries them out,
// after which the source holds the new zip. A name to replace must exist, while one to remove may
// be absent.
QByteArray OoxmlPackage::rewritten(const std::map<QString, QByteArray>& replaced,
                                   const QStringList& removed) const {
    // The archive writes its result into the buffer source it was opened from.
    OpenedZip zip = openZip(bytes_, true);
    zip_t* archive = zip.archive.get();
    for (const auto& [name, contents] : replaced) {
        const zip_int64_t index = indexOf(archive, name);
        if (index < 0)
            throw Exception(malformed(QStringLiteral("there is no part %1").arg(name)));
        // The source frees its own copy of the contents.
        void* copy = contents.isEmpty() ? nullptr : std::malloc(size_t(contents.size()));
        if (!contents.isEmpty() && copy == nullptr)
            throw std::bad_alloc();
        if (copy != nullptr)
            std::memcpy(copy, contents.constData(), size_t(contents.size()));
        // Empty contents go in as a null buffer of length 0, with nothing for the source to free.
        zip_source_t* data =
            zip_source_buffer(archive, copy, zip_uint64_t(contents.size()), copy != nullptr);
        if (data == nullptr) {
            std::free(copy);
            throw Exception(malformed(zipError(zip_get_error(archive))));
        }
        zip_stat_t stat;
        zip_stat_init(&stat);
        // Asked before the replacement, while the index still describes the old entry and its
        // time.
        const bool dated = zip_stat_index(archive, zip_uint64_t(index), 0, &stat) == 0 &&
                           (stat.valid & ZIP_STAT_MTIME) != 0;
        // Success passes the source to the archive. On failure it is still ours, and freeing it
        // also frees the copy, so the copy must not be freed separately.
        if (zip_file_replace(archive, zip_uint64_t(index), data, 0) < 0) {
            zip_source_free(data);
            throw Exception(malformed(zipError(zip_get_error(archive))));
        }
        // The part keeps its time: the same conversion gives the same bytes.
        if (dated)
            zip_file_set_mtime(archive, zip_uint64_t(index), stat.mtime, 0);
        // The new contents are deflated at the default level, whatever method the old entry used.
        zip_set_file_compression(archive, zip_uint64_t(index), ZIP_CM_DEFLATE, 0);
    }
    for (const QString& name : removed) {
        const zip_int64_t index = indexOf(archive, name);
        if (index >= 0 && zip_delete(archive, zip_uint64_t(index)) < 0)
            throw Exception(malformed(zipError(zip_get_error(archive))));
    }
    // A failed close leaves the archive open, so the handle still has to discard it as the
    // exception leaves.
    if (zip_close(archive) < 0)
        throw Exception(malformed(zipError(zip_get_error(archive))));
    // A successful close has freed the archive, and letting the handle discard it as well would
    // free it twice.
    zip.archive.release();  // closed
    // Possible only because openZip kept a reference of its own; the close gave up the archive's.
    return readSource(zip.source.get());
}

}  // namespace norvast::office
