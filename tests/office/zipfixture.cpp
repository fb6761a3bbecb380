/*
 * Builds a zip archive in memory with libzip: zipOf writes the parts into a buffer source, which
 * takeZipBytes then reads out and frees.
 */
#include "office/zipfixture.h"

#include <zip.h>

namespace norvast::test {

QByteArray takeZipBytes(zip_source_t* target) {
    zip_source_open(target);
    QByteArray bytes;
    char buffer[65536];
    zip_int64_t read = 0;
    while ((read = zip_source_read(target, buffer, sizeof buffer)) > 0)
        bytes.append(buffer, qsizetype(read));
    zip_source_close(target);
    zip_source_free(target);
    return bytes;
}

QByteArray zipOf(const std::vector<std::pair<QString, QByteArray>>& parts) {
    zip_error_t error;
    zip_error_init(&error);
    zip_source_t* target = zip_source_buffer_create(nullptr, 0, 0, &error);
    // zip_close gives up the archive's reference to the source. This extra one keeps the buffer
    // alive for takeZipBytes, whose zip_source_free releases it.
    zip_source_keep(target);
    zip_t* archive = zip_open_from_source(target, ZIP_TRUNCATE, &error);
    for (const auto& [name, data] : parts) {
        // libzip reads the data when the archive is closed, while `parts` still holds it.
        zip_source_t* source =
            zip_source_buffer(archive, data.constData(), zip_uint64_t(data.size()), 0);
        zip_file_add(archive, name.toUtf8().constData(), source, 0);
    }
    zip_close(archive);
    zip_error_fini(&error);
    return takeZipBytes(target);
}

}  // namespace norvast::test
