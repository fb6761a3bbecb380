#pragma once

#include <QByteArrayView>
#include <QString>

namespace norvast {

class CodePage;

// Whether content is a rich-text document (it begins with "{\rtf").
bool isRichText(QByteArrayView content);

// The plain text of a rich-text document: paragraph and line breaks become "\n", tabs "\t";
// \'hh bytes are decoded in the document's \ansicpg code page (else `defaultCodePage`); \uN
// honours \ucN; destinations that hold no body text are skipped. Runs in linear time without
// recursion, whatever the nesting. Throws Exception("Failed to Load Stream") for content that
// cannot be read as rich text (unbalanced or truncated groups).
QString readRichText(QByteArrayView document, const CodePage& defaultCodePage);

}  // namespace norvast
