/*
 * Puts the callers' details into fixed sentences. Paths pass through the escaping helper first,
 * whereas details and reasons go in as given.
 */
#include "office/officemessages.h"

#include "platform/messages.h"

namespace norvast::office::messages {

namespace {

// Entry names may hold control characters ("\x05DigitalSignature"); they are shown escaped.
QString shownPath(const QString& path) {
    return norvast::messages::printableText(path);
}

}  // namespace

QString notACompoundFile() {
    return QStringLiteral("Not a compound file");
}

QString damagedCompoundFile(const QString& detail) {
    return QStringLiteral("The compound file is damaged: %1").arg(detail);
}

QString noSuchEntry(const QString& path) {
    return QStringLiteral("The compound file holds no \"%1\"").arg(shownPath(path));
}

QString cannotChangeEntry(const QString& path, const QString& reason) {
    // Both values are filled in by one call, so a "%2" within the path stays text; chained calls
    // would replace it with the reason.
    return QStringLiteral("Cannot change \"%1\" in the compound file: %2")
        .arg(shownPath(path), reason);
}

QString damagedCompressedData(const QString& detail) {
    return QStringLiteral("The VBA project's compressed data is damaged: %1").arg(detail);
}

QString notAVbaProject(const QString& storage) {
    // An empty name means the project lies at the root, as in a vbaProject.bin, so there is no
    // storage to name.
    if (storage.isEmpty())
        return QStringLiteral("No VBA project in the compound file");
    return QStringLiteral("No VBA project in storage \"%1\"").arg(shownPath(storage));
}

QString damagedVbaProject(const QString& detail) {
    return QStringLiteral("The VBA project is damaged: %1").arg(detail);
}

QString signedVbaProject() {
    return QStringLiteral(
        "Its VBA project is signed, and removing comments would break the signature");
}

}  // namespace norvast::office::messages
