#pragma once

#include "office/compoundfile.h"
#include "office/vbaproject.h"
#include "platform/exception.h"

#include <QByteArray>
#include <QByteArrayView>
#include <QString>
#include <QStringList>

#include <optional>
#include <vector>

namespace norvast::office {

// A change refused because it would break the VBA project's signature; front ends may name
// their way to drop it.
class SignedProjectError : public Exception {
public:
    SignedProjectError();
};

// An Office document that holds a VBA project: an Office Open XML package (a zip) with its
// vbaProject.bin part, or a binary Office file (a compound file) with the project in its
// storage _VBA_PROJECT_CUR (Excel) or Macros (Word).
class OfficeDocument {
public:
    // The document in `bytes`, or nothing when they are no zip or compound file holding a VBA
    // project (a plain archive, a workbook without macros). Throws norvast::Exception when
    // they hold one that cannot be read.
    static std::optional<OfficeDocument> find(QByteArrayView bytes);

    const VbaProject& project() const { return project_; }

    // Where the project is kept, for messages: "xl/vbaProject.bin" or "_VBA_PROJECT_CUR".
    const QString& projectLocation() const { return location_; }

    // The project carries a digital signature, which any change of its modules invalidates.
    bool isSigned() const;

    // The whole document with every module given the source `sources[i]` (in the order of
    // project().modules) and nothing else changed but what keeps Office from running a stale
    // compiled cache. With `dropSignature`, the signature parts or streams are removed too
    // (and in a zip their content types and relationships); a signed project is refused
    // without it (SignedProjectError).
    QByteArray withSources(const std::vector<QByteArray>& sources, bool dropSignature) const;

private:
    OfficeDocument() = default;

    QByteArray bytes_;
    bool isZip_ = false;
    QString location_;            // the zip part, or the compound file's storage
    QStringList signatureParts_;  // in a zip
    VbaProject project_;
};

}  // namespace norvast::office
