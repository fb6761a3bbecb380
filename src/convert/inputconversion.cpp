/*
 * Turns one input into a list of texts, runs the comment rule over each, and puts the results back
 * together as bytes. The constructor settles whether the input is a document or plain text, and
 * the later steps branch on that through document_. The result of convert, one entry per text in
 * the same order, is what converted and saved take back.
 */
#include "convert/inputconversion.h"

#include "files/readwholefile.h"
#include "files/sourcecontent.h"
#include "office/containersignatures.h"

namespace norvast {

namespace {

// CP_ACP: what Windows reads as the system's ANSI code page (LibreOffice writes it).
constexpr int kSystemCodePage = 0;

CodePage projectCodePage(const office::OfficeDocument& document, const CodePage& codePage) {
    // With a run in code page 932, a project that names 1252 is read in 1252, and one that names 0
    // stays in 932.
    const int number = document.project().codePage;
    return number == kSystemCodePage ? codePage : CodePage(number);
}

}  // namespace

InputConversion::InputConversion(QByteArray bytes, const CodePage& codePage, const QString& path)
    : bytes_(std::move(bytes)), codePage_(codePage) {
    // Only a container is looked into; text is told apart once, by requireText.
    if (office::startsAsZip(bytes_) || office::startsAsCompoundFile(bytes_))
        document_ = office::OfficeDocument::find(bytes_);
    if (!document_) {
        requireText(bytes_, path);
        texts_.push_back({QString(), bytes_});
        return;
    }
    codePage_ = projectCodePage(*document_, codePage);
    for (const office::VbaModule& module : document_->project().modules)
        texts_.push_back({module.name, module.source});
}

InputConversion InputConversion::read(const QString& path, const CodePage& codePage) {
    return InputConversion(readWholeFile(path), codePage, path);
}

ConvertedInput InputConversion::convert() const {
    ConvertedInput converted;
    converted.texts.reserve(texts_.size());
    for (const InputText& text : texts_) {
        // Each text gets a call of its own, so a comment continued on the last line of one module
        // does not reach into the next.
        SavedBytes saved = savedBytes(text.bytes, codePage_);
        converted.run.lines += saved.run.lines;
        converted.run.linesChanged += saved.run.linesChanged;
        converted.texts.push_back(std::move(saved));
    }
    return converted;
}

ConvertedBytes InputConversion::converted(const ConvertedInput& converted,
                                          bool dropSignature) const {
    if (!document_)
        return {converted.texts.front().converted};
    // Returning before withSources means an unchanged signed document is neither refused nor
    // reported as having lost its signature.
    if (!converted.run.changes())
        return {bytes_};
    std::vector<QByteArray> sources;
    sources.reserve(texts_.size());
    for (size_t i = 0; i < texts_.size(); ++i) {
        const SavedBytes& saved = converted.texts[i];
        // A module that lost no comment goes back with its stored bytes, so its line ends stay as
        // they were even when another module changes.
        sources.push_back(saved.run.changes() ? saved.converted : texts_[i].bytes);
    }
    return {document_->withSources(sources, dropSignature), document_->isSigned()};
}

ConvertedBytes InputConversion::saved(const ConvertedInput& converted, bool dropSignature) const {
    if (!converted.run.changes())
        return {bytes_};
    return this->converted(converted, dropSignature);
}

}  // namespace norvast
