/*
 * Assembles a VBA project byte by byte inside a compound file, so that tests know exactly what
 * their input holds. addVbaProject drives the work: it writes the module streams first and notes
 * each cache's length, because dirStream stores those lengths as the modules' offsets, then adds
 * the dir stream, _VBA_PROJECT, PROJECT and PROJECTwm. The small helpers append little-endian
 * integers and id-size-data records to a byte array. vbaProjectBin and binaryDocument call
 * addVbaProject on a fresh compound file. Modules keep the vector's order in all the lists, and
 * offsets[i] belongs to modules[i].
 */
#include "office/vbaprojectbuilder.h"

#include "office/compression.h"
#include "platform/codepage.h"

#include <cstdint>

namespace norvast::office::fixtures {

namespace {

void appendU16(QByteArray& bytes, std::uint16_t value) {
    bytes.append(char(value & 0xFF));
    bytes.append(char(value >> 8));
}

// Low half first, so the whole is little-endian on any host: 0x4E2B1A07 becomes 07 1A 2B 4E.
void appendU32(QByteArray& bytes, std::uint32_t value) {
    appendU16(bytes, std::uint16_t(value & 0xFFFF));
    appendU16(bytes, std::uint16_t(value >> 16));
}

// Writes no byte order mark and no terminator; a caller that needs a terminator appends it.
QByteArray utf16Le(const QString& text) {
    QByteArray bytes;
    for (const QChar c : text)
        appendU16(bytes, c.unicode());
    return bytes;
}

// A dir record: id, size, data.
void record(QByteArray& dir, std::uint16_t id, const QByteArray& data) {
    appendU16(dir, id);
    // The size leaves out the six bytes of id and size: id 0x0003 with the 16-bit value 1252 gives
    // 03 00 02 00 00 00 E4 04.
    appendU32(dir, std::uint32_t(data.size()));
    dir.append(data);
}

QByteArray u32Bytes(std::uint32_t value) {
    QByteArray bytes;
    appendU32(bytes, value);
    return bytes;
}

QByteArray u16Bytes(std::uint16_t value) {
    QByteArray bytes;
    appendU16(bytes, value);
    return bytes;
}

// A length prefix inside a record's data. The size that record writes counts these four bytes too.
QByteArray sized(const QByteArray& data) {
    return u32Bytes(std::uint32_t(data.size())) + data;
}

// The stream's path and the name in dir both come from here; if they differed, a reader following
// dir would not find the module.
QString streamNameOf(const FixtureModule& module) {
    return module.streamName.isEmpty() ? module.name : module.streamName;
}

// The names passed in are ASCII, so toLatin1 loses nothing. The UTF-16 record is written even with
// unicodeNames off, which governs the module records only.
void referenceName(QByteArray& dir, const QString& name) {
    record(dir, 0x0016, name.toLatin1());
    record(dir, 0x003E, utf16Le(name));
}

// What the project's names are written in: its code page, and for code page 0 (the system's,
// as LibreOffice writes it) Windows-1252.
CodePage namesCodePage(const ProjectOptions& options) {
    // CodePage throws for 0, so it has to be replaced before construction.
    return CodePage(options.codePage == 0 ? 1252 : options.codePage);
}

QByteArray dirStream(const std::vector<FixtureModule>& modules, const ProjectOptions& options,
                     const std::vector<std::uint32_t>& offsets) {
    const CodePage codePage = namesCodePage(options);
    QByteArray dir;
    record(dir, 0x0001, u32Bytes(1));       // PROJECTSYSKIND: Win32
    record(dir, 0x004A, u32Bytes(2));       // PROJECTCOMPATVERSION
    record(dir, 0x0002, u32Bytes(0x0409));  // PROJECTLCID
    record(dir, 0x0014, u32Bytes(0x0409));  // PROJECTLCIDINVOKE
    // The option as given, not codePage's number: for 0 the record says 0, while the module names
    // below are encoded in 1252.
    record(dir, 0x0003, u16Bytes(std::uint16_t(options.codePage)));
    record(dir, 0x0004, "VBAProject");    // PROJECTNAME
    record(dir, 0x0005, "Doc's string");  // PROJECTDOCSTRING
    record(dir, 0x0040, utf16Le("Doc's string"));
    record(dir, 0x0006, QByteArray());  // PROJECTHELPFILEPATH
    record(dir, 0x003D, QByteArray());
    record(dir, 0x0007, u32Bytes(0));  // PROJECTHELPCONTEXT
    record(dir, 0x0008, u32Bytes(0));  // PROJECTLIBFLAGS
    // Written by hand because record would store the true length, 6, as the size.
    appendU16(dir, 0x0009);            // PROJECTVERSION: a size of 4, then 6 bytes
    appendU32(dir, 4);
    appendU32(dir, 0x4E2B1A07);
    appendU16(dir, 0x0011);
    record(dir, 0x000C, "A = 1");  // PROJECTCONSTANTS
    record(dir, 0x003C, utf16Le("A = 1"));

    // References: a registered library, a control (with its original), another project.
    referenceName(dir, "stdole");
    record(dir, 0x000D,
           sized("*\\G{00020430-0000-0000-C000-000000000046}#2.0#0#"
                 "C:\\Windows\\System32\\stdole2.tlb#OLE Automation") +
               u32Bytes(0) + u16Bytes(0));
    referenceName(dir, "MSForms");
    // One control reference runs from here through 0x0030, with a second name pair inside it, so a
    // name pair does not always start a new reference. This id has no inner length prefix, unlike
    // the ones in 0x002F and 0x0030.
    record(dir, 0x0033, "*\\G{0D452EE1-E08F-101A-852E-02608C4D0BB4}#2.0#0#FM20.DLL#Forms");
    record(dir, 0x002F,
           sized("*\\G{0D452EE1-E08F-101A-852E-02608C4D0BB4}#2.0#0#C:\\fm20.dll#Forms") +
               u32Bytes(0) + u16Bytes(0));
    referenceName(dir, "MSForms");
    record(dir, 0x0030,
           sized("*\\G{5F5BF6E1-0000-4B5A-9EA8-2CD7E5C3A1B0}#2.0#0#C:\\tmp\\MSForms.exd#Forms") +
               u32Bytes(0) + u16Bytes(0) + QByteArray(16, '\x11') + u32Bytes(0));
    referenceName(dir, "Shared");
    record(dir, 0x000E,
           sized("*\\CC:\\Shared.xlam") + sized("*\\CShared.xlam") + u32Bytes(1) + u16Bytes(0));

    // Must equal the number of module blocks the loop writes; the field has 16 bits, so it can
    // count up to 65535.
    record(dir, 0x000F, u16Bytes(std::uint16_t(modules.size())));  // PROJECTMODULES
    record(dir, 0x0013, u16Bytes(0xFFFF));                         // PROJECTCOOKIE
    for (std::size_t i = 0; i < modules.size(); ++i) {
        const FixtureModule& module = modules[i];
        record(dir, 0x0019, codePage.encode(module.name));
        if (options.unicodeNames)
            record(dir, 0x0047, utf16Le(module.name));
        record(dir, 0x001A, codePage.encode(streamNameOf(module)));
        if (options.unicodeNames)
            record(dir, 0x0032, utf16Le(streamNameOf(module)));
        record(dir, 0x001C, QByteArray());  // MODULEDOCSTRING
        record(dir, 0x0048, QByteArray());
        // Where the compressed source starts in the module's stream: the cache's length, or 0
        // without a cache.
        record(dir, 0x0031, u32Bytes(offsets[i]));
        record(dir, 0x001E, u32Bytes(0));  // MODULEHELPCONTEXT
        record(dir, 0x002C, u16Bytes(0xFFFF));
        // Documents and forms look the same here; the PROJECT stream tells them apart by its
        // Document and BaseClass lines.
        record(dir, module.kind == ModuleKind::Standard ? 0x0021 : 0x0022, QByteArray());
        if (module.kind == ModuleKind::Class)
            record(dir, 0x0028, QByteArray());  // MODULEPRIVATE
        record(dir, 0x002B, QByteArray());
    }
    record(dir, 0x0010, QByteArray());
    return dir;
}

QByteArray projectStream(const std::vector<FixtureModule>& modules, const CodePage& codePage) {
    QString text = QStringLiteral("ID=\"{5A0D3E1F-2B7C-4C11-9E59-6E0F27B1C001}\"\r\n");
    for (const FixtureModule& module : modules) {
        switch (module.kind) {
            case ModuleKind::Standard:
                text += QStringLiteral("Module=%1\r\n").arg(module.name);
                break;
            case ModuleKind::Class:
                text += QStringLiteral("Class=%1\r\n").arg(module.name);
                break;
            case ModuleKind::Document:
                text += QStringLiteral("Document=%1/&H00000000\r\n").arg(module.name);
                break;
            case ModuleKind::Form:
                // Names the form's designer storage, so it must match the path that addVbaProject
                // gives addFormDesigner.
                text += QStringLiteral("BaseClass=%1\r\n").arg(module.name);
                break;
        }
    }
    text += QStringLiteral(
        "Name=\"VBAProject\"\r\nHelpContextID=\"0\"\r\nVersionCompatible32=\"393222000\"\r\n"
        "\r\n[Host Extender Info]\r\n"
        "&H00000001={3832D640-CF90-11CF-8E43-00A0C911005A};VBE;&H00000000\r\n"
        "\r\n[Workspace]\r\n");
    for (const FixtureModule& module : modules)
        text += QStringLiteral("%1=0, 0, 0, 0, C\r\n").arg(module.name);
    return codePage.encode(text);
}

// Each entry is the name in the code page, a zero byte, the name in UTF-16 and a 16-bit zero: "A"
// gives 41 00 41 00 00 00. One more 16-bit zero ends the list, and is all there is without
// modules.
QByteArray projectWmStream(const std::vector<FixtureModule>& modules, const CodePage& codePage) {
    QByteArray bytes;
    for (const FixtureModule& module : modules) {
        bytes.append(codePage.encode(module.name));
        bytes.append('\0');
        bytes.append(utf16Le(module.name));
        appendU16(bytes, 0);
    }
    appendU16(bytes, 0);
    return bytes;
}

// A user form's designer storage, with streams shaped as the forms library writes them.
void addFormDesigner(CompoundFile& file, const QString& path, const QString& name) {
    file.addStorage(path);
    // The literal is split because a hex escape takes every hex digit after it: "\x01C" would be
    // the single character 0x1C. The length 25 below keeps the text's closing zero byte.
    file.setStream(path +
                       "/\x01"
                       "CompObj",
                   QByteArray::fromHex("0100FEFF03000000FFFFFFFF") +
                       QByteArray("Microsoft Forms 2.0 Form\0", 25));
    file.setStream(path + "/\x03VBFrame",
                   ("VERSION 5.00\r\nBegin {C62A69F0-16DC-11CE-9E98-00AA00574A4F} " + name +
                    "\r\n   Caption         =   \"It's " + name + "\"\r\nEnd\r\n")
                       .toLatin1());
    file.setStream(path + "/f", QByteArray::fromHex("0004180000000000") + QByteArray(60, '\x27'));
    file.setStream(path + "/o", QByteArray(8000, '\x07'));
}

}  // namespace

QByteArray compiledCacheFor(const QString& name) {
    QByteArray cache =
        QByteArray::fromHex("0116030000F00000") + "' cache of " + name.toLatin1() + "\r\n";
    // 37 is odd, so the first 256 steps run through every byte value, quote and line end bytes
    // included. The result depends on the name alone, which lets a test call this again to get the
    // expected bytes.
    for (int i = 0; i < 400; ++i)
        cache.append(char((i * 37 + name.size()) & 0xFF));
    return cache;
}

void addVbaProject(CompoundFile& file, const QString& storage,
                   const std::vector<FixtureModule>& modules, const ProjectOptions& options) {
    const CodePage codePage = namesCodePage(options);
    // For the root the prefix stays empty, so paths start with "VBA/" and not with a slash.
    const QString prefix = storage.isEmpty() ? QString() : storage + QLatin1Char('/');
    file.addStorage(prefix + "VBA");
    std::vector<std::uint32_t> offsets;
    for (const FixtureModule& module : modules) {
        const QByteArray cache =
            options.compiledCache ? compiledCacheFor(module.name) : QByteArray();
        offsets.push_back(std::uint32_t(cache.size()));
        // Only the source is compressed; the cache stays raw in front of it. For "Module1" the
        // cache has 428 bytes, so the container starts at offset 428.
        file.setStream(prefix + "VBA/" + streamNameOf(module),
                       cache + compressContainer(module.source));
        if (module.kind == ModuleKind::Form)
            addFormDesigner(file, prefix + module.name, module.name);
    }
    file.setStream(prefix + "VBA/dir", compressContainer(dirStream(modules, options, offsets)));
    // _VBA_PROJECT: 0x61CC, the version, then (with a cache) the performance cache.
    QByteArray vbaProject = QByteArray::fromHex("CC61");
    // Either branch completes a header of seven bytes; only the first puts cache bytes after it.
    if (options.compiledCache) {
        vbaProject += QByteArray::fromHex("B200") + QByteArray::fromHex("00") +
                      QByteArray::fromHex("0000") + compiledCacheFor(QStringLiteral("project"));
    } else {
        vbaProject += QByteArray::fromHex("FFFF000000");
    }
    file.setStream(prefix + "VBA/_VBA_PROJECT", vbaProject);
    if (options.srpStreams) {
        for (int i = 0; i < 4; ++i) {
            file.setStream(prefix + QStringLiteral("VBA/__SRP_%1").arg(i),
                           compiledCacheFor(QStringLiteral("srp%1").arg(i)));
        }
    }
    file.setStream(prefix + "PROJECT", projectStream(modules, codePage));
    file.setStream(prefix + "PROJECTwm", projectWmStream(modules, codePage));
    if (options.signature) {
        // Drops the last path component: "Macros" gives the root, "a/Macros" gives "a". With the
        // project at the root both places are the same.
        const QString place =
            options.signatureInParent ? storage.section(QLatin1Char('/'), 0, -2) : storage;
        file.setStream((place.isEmpty() ? QString() : place + "/") +
                           "\x05"
                           "DigitalSignature",
                       QByteArray(2000, '\x30'));
    }
}

QByteArray vbaProjectBin(const std::vector<FixtureModule>& modules, const ProjectOptions& options) {
    CompoundFile file;
    addVbaProject(file, QString(), modules, options);
    return file.serialize();
}

CompoundFile binaryDocument(const QString& documentStream, const QByteArray& documentBytes,
                            const QString& storage, const std::vector<FixtureModule>& modules,
                            const ProjectOptions& options) {
    CompoundFile file;
    file.setStream(documentStream, documentBytes);
    file.setStream("\x05SummaryInformation",
                   QByteArray::fromHex("FEFF0000") + QByteArray(200, '\0'));
    // addVbaProject creates only VBA below the storage, so the storage itself is added first.
    file.addStorage(storage);
    addVbaProject(file, storage, modules, options);
    return file;
}

QByteArray binaryWorkbookBytes(const std::vector<FixtureModule>& modules,
                               const ProjectOptions& options) {
    return binaryDocument(QStringLiteral("Workbook"), "BIFF8 ' bytes\r\n",
                          QStringLiteral("_VBA_PROJECT_CUR"), modules, options)
        .serialize();
}

}  // namespace norvast::office::fixtures
