/*
 * Finds the path that a drop or an outside name stands for; droppedFile does not itself apply
 * chosenPathFromOutside.
 */
#include "app/outsidefile.h"

#include "files/filenames.h"

#include <QDir>
#include <QMimeData>
#include <QUrl>

namespace norvast {

QString chosenPathFromOutside(const QString& given) {
    return QDir::toNativeSeparators(absoluteFileName(given));
}

std::optional<QString> droppedFile(const QMimeData& data) {
    if (!data.hasUrls())
        return std::nullopt;
    // Web links and empty names are passed over, so a file after them is still found.
    for (const QUrl& url : data.urls()) {
        if (url.isLocalFile() && !localFileName(url).isEmpty())
            return localFileName(url);
    }
    return std::nullopt;
}

}  // namespace norvast
