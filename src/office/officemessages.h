#pragma once

#include <QString>

// The failure texts of the Office formats: what a user reads when a document cannot be taken
// apart or put together again.
namespace norvast::office::messages {

QString notACompoundFile();
QString damagedCompoundFile(const QString& detail);
QString noSuchEntry(const QString& path);
QString cannotChangeEntry(const QString& path, const QString& reason);
QString damagedCompressedData(const QString& detail);
QString notAVbaProject(const QString& storage);
QString damagedVbaProject(const QString& detail);
QString signedVbaProject();

}  // namespace norvast::office::messages
