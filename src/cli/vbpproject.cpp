#include "cli/vbpproject.h"

#include <QDir>
#include <QFileInfo>

#include <algorithm>
#include <optional>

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

// The key of a project line and its value, or nothing for lines that hold no key; the keys
// end at the first section header such as [MS Transaction Server].
struct KeyValue {
    QStringView key;
    QStringView value;
};

std::optional<KeyValue> splitKeyLine(QStringView text) {
    const qsizetype equals = text.indexOf(u'=');
    if (equals <= 0)
        return std::nullopt;
    return KeyValue{text.first(equals).trimmed(), text.sliced(equals + 1)};
}

// "Name; path" or "path", without the name.
QString sourcePathOf(QStringView value) {
    const qsizetype semicolon = value.indexOf(u';');
    if (semicolon >= 0)
        value = value.sliced(semicolon + 1);
    QString path = value.trimmed().toString();
    path.replace(u'\\', u'/');
    return path;
}

// ResFile32="app.res": the value in quotes.
QString quotedPathOf(QStringView value) {
    value = value.trimmed();
    if (value.size() >= 2 && value.startsWith(u'"') && value.endsWith(u'"'))
        value = value.sliced(1, value.size() - 2);
    QString path = value.trimmed().toString();
    path.replace(u'\\', u'/');
    return path;
}

}  // namespace

QStringList projectModulePaths(const QStringList& projectLines) {
    QStringList paths;
    for (const ProjectFileEntry& entry : projectModuleEntries(projectLines))
        paths.append(entry.path);
    return paths;
}

std::vector<ProjectFileEntry> projectModuleEntries(const QStringList& projectLines) {
    std::vector<ProjectFileEntry> entries;
    for (qsizetype i = 0; i < projectLines.size(); ++i) {
        const QStringView text = QStringView(projectLines[i]).trimmed();
        // Sections such as [MS Transaction Server] follow the project's own keys.
        if (text.startsWith(u'['))
            break;
        const std::optional<KeyValue> entry = splitKeyLine(text);
        if (!entry || !isModuleKey(entry->key))
            continue;
        const QString path = sourcePathOf(entry->value);
        if (!path.isEmpty())
            entries.push_back({ProjectFileEntry::Kind::Source, int(i + 1), text.toString(), path});
    }
    return entries;
}

bool hasControlCharacter(const QString& path) {
    return std::any_of(path.cbegin(), path.cend(),
                       [](QChar c) { return c.category() == QChar::Other_Control; });
}

std::vector<ProjectFileEntry> projectFileEntries(const QStringList& projectLines) {
    std::vector<ProjectFileEntry> entries;
    for (qsizetype i = 0; i < projectLines.size(); ++i) {
        const QStringView text = QStringView(projectLines[i]).trimmed();
        if (text.startsWith(u'['))
            break;
        const std::optional<KeyValue> entry = splitKeyLine(text);
        if (!entry)
            continue;
        ProjectFileEntry file;
        if (isModuleKey(entry->key) || entry->key.compare(u"Designer", Qt::CaseInsensitive) == 0) {
            file.kind = ProjectFileEntry::Kind::Source;
            file.path = sourcePathOf(entry->value);
        } else if (entry->key.compare(u"ResFile32", Qt::CaseInsensitive) == 0) {
            file.kind = ProjectFileEntry::Kind::Resource;
            file.path = quotedPathOf(entry->value);
        } else if (entry->key.compare(u"RelatedDoc", Qt::CaseInsensitive) == 0) {
            file.kind = ProjectFileEntry::Kind::Document;
            file.path = quotedPathOf(entry->value);
        } else {
            continue;
        }
        if (file.path.isEmpty())
            continue;
        file.lineNumber = int(i + 1);
        file.line = text.toString();
        entries.push_back(std::move(file));
    }
    return entries;
}

QString resolveModulePath(const QString& projectPath, const QString& modulePath) {
    if (QDir::isAbsolutePath(modulePath))
        return QDir::cleanPath(modulePath);
    const QString folder = QFileInfo(projectPath).path();
    return QDir::cleanPath(folder + u'/' + modulePath);
}

}  // namespace norvast
