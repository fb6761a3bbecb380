#include "files/rtfreader.h"

#include "platform/exception.h"
#include "platform/messages.h"

namespace norvast {

bool isRichText(QByteArrayView content) { return content.startsWith(QByteArrayView("{\\rtf")); }

QString readRichText(QByteArrayView, const CodePage&) {
    throw Exception(messages::failedToLoadStream());
}

}  // namespace norvast
