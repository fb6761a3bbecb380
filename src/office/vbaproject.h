#pragma once

#include "office/compoundfile.h"

#include <QByteArray>
#include <QString>

#include <vector>

// The VBA project inside a compound file: a storage holding the PROJECT stream and a storage
// VBA with _VBA_PROJECT, dir and one stream per module, each module's source compressed after
// its compiled cache (from MODULEOFFSET on).
namespace norvast::office {

struct VbaModule {
    QString name;        // MODULENAME
    QString streamName;  // MODULESTREAMNAME
    QByteArray source;   // the decompressed source text, bytes in the project's code page
};

struct VbaProject {
    int codePage = 1252;             // PROJECTCODEPAGE
    std::vector<VbaModule> modules;  // in the order dir lists them
    bool isSigned = false;  // a "\x05DigitalSignature*" stream beside the project's storage
};

// Reads the project stored at `storage` ("" when the compound file is a vbaProject.bin, else
// e.g. "_VBA_PROJECT_CUR" or "Macros"). Throws norvast::Exception when it is not a VBA project.
VbaProject readVbaProject(const CompoundFile& file, const QString& storage = {});

// Gives every module the source `sources[i]` (same order as readVbaProject's modules) and leaves
// no compiled cache that could disagree: module streams without cache (MODULEOFFSET 0), a 7-byte
// _VBA_PROJECT stream with version 0xFFFF, no __SRP_* streams, dir recompressed. Every other
// stream and storage (PROJECT, PROJECTwm, form designers) is left as it is.
void writeVbaProject(CompoundFile& file, const QString& storage,
                     const std::vector<QByteArray>& sources);

// Drops the project's signature streams, for a run told to drop signatures.
void removeVbaSignature(CompoundFile& file, const QString& storage);

}  // namespace norvast::office
