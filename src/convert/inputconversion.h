#pragma once

#include "convert/savedbytes.h"
#include "office/officedocument.h"
#include "platform/codepage.h"

#include <QByteArray>
#include <QString>

#include <optional>
#include <vector>

namespace norvast {

// One text of an input that the rule runs over: a text file's own, or one module of the VBA
// project an Office document holds.
struct InputText {
    QString module;    // the module's name; empty for a text file
    QByteArray bytes;  // as the input holds it
};

// Every text of an input through the rule, in the order of InputConversion::texts().
struct ConvertedInput {
    std::vector<SavedBytes> texts;
    RunResult run;  // summed over the texts
};

// The input as a whole once converted.
struct ConvertedBytes {
    QByteArray bytes;
    bool signatureDropped = false;  // a document whose VBA signature is gone
};

// What converting one input means, decided here for the window and every mode of the command
// line: what the input holds (text, or an Office document with a VBA project), the texts the
// rule runs over, their code page, and what the converted input and its save are.
class InputConversion {
public:
    // Takes `bytes` as read from `path` (empty for standard input; it only names the input in
    // messages). Refuses, with requireText's message, anything that is neither text nor an
    // Office document with a VBA project; throws Exception for a document that cannot be read.
    InputConversion(QByteArray bytes, const CodePage& codePage, const QString& path);
    // Reads `path` whole first.
    static InputConversion read(const QString& path, const CodePage& codePage);

    bool isDocument() const { return document_.has_value(); }
    const QByteArray& bytes() const { return bytes_; }
    // The texts, in the document's project order.
    const std::vector<InputText>& texts() const { return texts_; }
    // What the texts are read in where they carry no byte-order mark: the run's code page, or
    // the project's own (the run's where the project names the system's, code page 0).
    const CodePage& codePage() const { return codePage_; }

    ConvertedInput convert() const;

    // The converted input: a text file's converted text in its save format, or the document
    // with its converted modules (its own bytes when no module changes). A signed project is
    // refused (office::SignedProjectError) unless `dropSignature`.
    ConvertedBytes converted(const ConvertedInput& converted, bool dropSignature) const;

    // What a save writes: the converted input when a line loses a comment, else the input's
    // own bytes, which line ends or an encoding alone are no reason to rewrite.
    ConvertedBytes saved(const ConvertedInput& converted, bool dropSignature) const;

private:
    QByteArray bytes_;
    std::optional<office::OfficeDocument> document_;
    std::vector<InputText> texts_;
    CodePage codePage_;
};

}  // namespace norvast
