#include "app/savenotice.h"

#include "files/filesystem.h"

#include <QFileInfo>
#include <QStringList>

#include <optional>

namespace norvast {

namespace {

// backup/NAME.~N~, as the user finds it beside the file.
QString shown(const QString& path) {
    return QStringLiteral("backup/") + QFileInfo(path).fileName();
}

}  // namespace

SaveNotice saveNoticeFor(const SaveReport& report, const QByteArray& loaded) {
    if (!report.changedDisk)
        return {QStringLiteral("저장할 내용이 이미 파일에 있습니다: 바뀐 파일이 없습니다"), false};

    // The version that holds what another program wrote, if any: bytes on disk that are not
    // what was loaded (an edit in the left view keeps the loaded bytes as a version too).
    QString changedBy = report.changedDuringSaveKeptAs;
    if (changedBy.isEmpty() && !report.otherBytesKeptAs.isEmpty()) {
        const std::optional<QByteArray> kept = readExistingFile(report.otherBytesKeptAs);
        if (kept && *kept != loaded)
            changedBy = report.otherBytesKeptAs;
    }

    QStringList parts;
    if (!changedBy.isEmpty())
        parts << QStringLiteral("주의: 불러온 뒤 다른 프로그램이 바꾼 내용은 %1에 보관했습니다")
                     .arg(shown(changedBy));
    parts << QStringLiteral("저장했습니다. 원본은 backup 폴더에 있습니다");
    for (const QString& version : report.keptVersions) {
        if (version != changedBy)
            parts << QStringLiteral("이전 내용은 %1에 보관").arg(shown(version));
    }
    return {parts.join(QStringLiteral(" · ")), !changedBy.isEmpty()};
}

}  // namespace norvast
