#include "app/outsidefile.h"

#include <QDir>
#include <QFileInfo>
#include <QMimeData>
#include <QUrl>

namespace norvast {

QString chosenPathFromOutside(const QString& given) {
    return QDir::toNativeSeparators(QDir::cleanPath(QFileInfo(given).absoluteFilePath()));
}

std::optional<QString> droppedFile(const QMimeData& data) {
    if (!data.hasUrls())
        return std::nullopt;
    for (const QUrl& url : data.urls()) {
        if (url.isLocalFile() && !url.toLocalFile().isEmpty())
            return url.toLocalFile();
    }
    return std::nullopt;
}

}  // namespace norvast
