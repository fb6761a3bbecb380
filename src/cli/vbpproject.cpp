#include "cli/vbpproject.h"

#include <QDir>
#include <QFileInfo>

namespace norvast {

namespace {

bool isModuleKey(QStringView key) {
    static const QStringList kKeys = {
        QStringLiteral("Module"),       QStringLiteral("Form"),
        QStringLiteral("Class"),        QStringLiteral("UserControl"),
        QStringLiteral("PropertyPage"), QStringLiteral("UserDocument"),
    };
    for (const QString& known : kKeys) {
        if (key.compare(known, Qt::CaseInsensitive) == 0)
            return true;
    }
    return false;
}

}  // namespace

QStringList projectModulePaths(const QStringList& projectLines) {
    QStringList paths;
    for (const QString& line : projectLines) {
        const QStringView text = QStringView(line).trimmed();
        // Sections such as [MS Transaction Server] follow the project's own keys.
        if (text.startsWith(u'['))
            break;
        const qsizetype equals = text.indexOf(u'=');
        if (equals <= 0 || !isModuleKey(text.first(equals).trimmed()))
            continue;
        QStringView value = text.sliced(equals + 1);
        const qsizetype semicolon = value.indexOf(u';');
        if (semicolon >= 0)
            value = value.sliced(semicolon + 1);
        QString path = value.trimmed().toString();
        if (path.isEmpty())
            continue;
        path.replace(u'\\', u'/');
        paths.append(path);
    }
    return paths;
}

QString resolveModulePath(const QString& projectPath, const QString& modulePath) {
    if (QDir::isAbsolutePath(modulePath))
        return QDir::cleanPath(modulePath);
    const QString folder = QFileInfo(projectPath).path();
    return QDir::cleanPath(folder + u'/' + modulePath);
}

}  // namespace norvast
