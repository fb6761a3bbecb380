/*
 * Carries an Office document's VBA modules through the conversion and turns the result into a
 * saved document or a report. Input is first sorted into text or document; convertModules then
 * converts each module in the project's code page, and the functions after it work from that one
 * OfficeConversion. It keeps each module's source beside its saved bytes, so the reports can
 * decode and compare the lines again. Modules stay in the project's order throughout.
 */
#include "cli/officeconversion.h"

#include "cli/checkreport.h"
#include "cli/climessages.h"
#include "cli/filepatch.h"
#include "cli/linediff.h"
#include "convert/sourcetext.h"
#include "files/readwholefile.h"
#include "files/sourcecontent.h"
#include "platform/codepage.h"
#include "platform/exception.h"

namespace norvast {

namespace {

// CP_ACP: what Windows reads as the system's ANSI code page.
constexpr int kSystemCodePage = 0;

bool mayHoldDocument(QByteArrayView bytes) {
    const SourceContent content = sourceContentOf(bytes);
    return content == SourceContent::ZipArchive || content == SourceContent::CompoundFile;
}

InputContent contentOf(QByteArray bytes, const QString& path) {
    InputContent content;
    if (mayHoldDocument(bytes))
        content.document = office::OfficeDocument::find(bytes);
    // An archive or compound file in which no document is found ends up here too, and is held to
    // the same test as any other file.
    if (!content.document)
        requireText(bytes, path);
    content.bytes = std::move(bytes);
    return content;
}

// Joins the reports of a document's modules as the reports of several files are joined.
QByteArray joined(const std::vector<QByteArray>& reports, const QByteArray& separator) {
    // Empty reports leave no stray separator: "A", "" and "B" joined with ";" give "A;B".
    QByteArray all;
    for (const QByteArray& report : reports) {
        if (report.isEmpty())
            continue;
        if (!all.isEmpty())
            all += separator;
        all += report;
    }
    return all;
}

// Calls `report` just for modules that a save would alter; kept ones add nothing, so a document
// without changes gives an empty result.
template <typename Report>
QByteArray eachChangedModule(const OfficeConversion& conversion, const QByteArray& separator,
                             Report&& report) {
    std::vector<QByteArray> reports;
    for (const ModuleConversion& module : conversion.modules) {
        if (!module.saved.kept())
            reports.push_back(report(module));
    }
    return joined(reports, separator);
}

}  // namespace

InputContent readInputContent(const QString& path) {
    return contentOf(readWholeFile(path), path);
}

InputContent inputContentOf(QByteArray bytes) {
    return contentOf(std::move(bytes), QString());
}

OfficeConversion convertModules(const office::OfficeDocument& document, int systemCodePage) {
    OfficeConversion conversion;
    conversion.codePage = document.project().codePage;
    // The replacement is stored in the conversion itself, because the reports build their CodePage
    // from that number and must decode the modules as they were decoded here.
    if (conversion.codePage == kSystemCodePage)
        conversion.codePage = systemCodePage;
    const CodePage codePage(conversion.codePage);
    for (const office::VbaModule& module : document.project().modules) {
        ModuleConversion converted{module.name, module.source, savedBytes(module.source, codePage)};
        conversion.run.lines += converted.saved.run.lines;
        conversion.run.linesChanged += converted.saved.run.linesChanged;
        conversion.modules.push_back(std::move(converted));
    }
    return conversion;
}

QByteArray savedDocument(const office::OfficeDocument& document, const OfficeConversion& conversion,
                         bool dropSignature, bool& signatureDropped) {
    // Refuses before anything is built; `signatureDropped` is then left as the caller set it.
    if (document.isSigned() && !dropSignature)
        throw Exception(climessages::signedVbaProject());
    std::vector<QByteArray> sources;
    // Kept modules are passed on as well, with their original bytes, so that `sources` has one
    // entry per module in the project's order.
    for (const ModuleConversion& module : conversion.modules)
        sources.push_back(module.saved.kept() ? module.source : module.saved.converted);
    // Past the check above, a signed document can only be one whose signature may be dropped, so
    // being signed is enough to tell.
    signatureDropped = document.isSigned();
    return document.withSources(sources, dropSignature);
}

QByteArray officeCheckReport(const QString& file, CheckFormat format,
                             const OfficeConversion& conversion) {
    const CodePage codePage(conversion.codePage);
    return eachChangedModule(
        conversion, checkReportSeparator(format), [&](const ModuleConversion& module) {
            // The conversion holds bytes, not lines, so the module is decoded and converted again
            // to get both sides as text.
            const DecodedConversion decoded = convertDecoded(module.source, codePage);
            return checkReport(file, decoded.original.lines, decoded.converted, format,
                               conversion.codePage, module.name);
        });
}

// Compares the stored bytes with those a save writes, in the project's code page; officeUtf8Diff
// compares decoded lines instead.
QByteArray officePatch(const QString& file, const OfficeConversion& conversion) {
    return eachChangedModule(conversion, {}, [&](const ModuleConversion& module) {
        return savePatch(moduleLabel(file, module.name), module.source, module.saved.converted,
                         conversion.codePage);
    });
}

QByteArray officeUtf8Diff(const QString& file, const OfficeConversion& conversion) {
    const CodePage codePage(conversion.codePage);
    return eachChangedModule(conversion, {}, [&](const ModuleConversion& module) {
        const DecodedConversion decoded = convertDecoded(module.source, codePage);
        return unifiedDiff(moduleLabel(file, module.name), decoded.original.lines,
                           decoded.converted);
    });
}

}  // namespace norvast
