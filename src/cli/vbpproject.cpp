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

// A path as the project writes it, its Windows "\" separators turned into "/".
QString pathOf(QStringView value) {
    QString path = value.trimmed().toString();
    path.replace(u'\\', u'/');
    return path;
}

// "Name; path" or "path", without the name.
QString sourcePathOf(QStringView value) {
    const qsizetype semicolon = value.indexOf(u';');
    if (semicolon >= 0)
        value = value.sliced(semicolon + 1);
    return pathOf(value);
}

// ResFile32="app.res": the value in quotes.
QString quotedPathOf(QStringView value) {
    value = value.trimmed();
    if (value.size() >= 2 && value.startsWith(u'"') && value.endsWith(u'"'))
        value = value.sliced(1, value.size() - 2);
    return pathOf(value);
}

// The entry a key line names, its kind and path only; nothing for the keys not asked for.
using EntryOf = std::optional<ProjectFileEntry> (*)(const KeyValue& keyValue);

// The entries `entryOf` finds in a project's key lines, in their order, with their lines.
std::vector<ProjectFileEntry> keyLineEntries(const QStringList& projectLines, EntryOf entryOf) {
    std::vector<ProjectFileEntry> entries;
    for (qsizetype i = 0; i < projectLines.size(); ++i) {
        const QStringView text = QStringView(projectLines[i]).trimmed();
        // Sections such as [MS Transaction Server] follow the project's own keys.
        if (text.startsWith(u'['))
            break;
        const std::optional<KeyValue> keyValue = splitKeyLine(text);
        if (!keyValue)
            continue;
        std::optional<ProjectFileEntry> entry = entryOf(*keyValue);
        if (!entry || entry->path.isEmpty())
            continue;
        entry->lineNumber = int(i + 1);
        entry->line = text.toString();
        entries.push_back(std::move(*entry));
    }
    return entries;
}

std::optional<ProjectFileEntry> fileEntryOf(const KeyValue& keyValue) {
    const QStringView key = keyValue.key;
    ProjectFileEntry file;
    if (isModuleKey(key) || key.compare(u"Designer", Qt::CaseInsensitive) == 0) {
        file.kind = ProjectFileEntry::Kind::Source;
        file.path = sourcePathOf(keyValue.value);
    } else if (key.compare(u"ResFile32", Qt::CaseInsensitive) == 0) {
        file.kind = ProjectFileEntry::Kind::Resource;
        file.path = quotedPathOf(keyValue.value);
    } else if (key.compare(u"RelatedDoc", Qt::CaseInsensitive) == 0) {
        file.kind = ProjectFileEntry::Kind::Document;
        file.path = quotedPathOf(keyValue.value);
    } else {
        return std::nullopt;
    }
    return file;
}

std::optional<ProjectFileEntry> moduleEntryOf(const KeyValue& keyValue) {
    return isModuleKey(keyValue.key) ? fileEntryOf(keyValue) : std::nullopt;
}

}  // namespace

QStringList projectModulePaths(const QStringList& projectLines) {
    QStringList paths;
    for (const ProjectFileEntry& entry : projectModuleEntries(projectLines))
        paths.append(entry.path);
    return paths;
}

std::vector<ProjectFileEntry> projectModuleEntries(const QStringList& projectLines) {
    return keyLineEntries(projectLines, moduleEntryOf);
}

std::vector<ProjectFileEntry> projectFileEntries(const QStringList& projectLines) {
    return keyLineEntries(projectLines, fileEntryOf);
}

bool hasControlCharacter(const QString& path) {
    return std::any_of(path.cbegin(), path.cend(),
                       [](QChar c) { return c.category() == QChar::Other_Control; });
}

QString resolveModulePath(const QString& projectPath, const QString& modulePath) {
    if (QDir::isAbsolutePath(modulePath))
        return QDir::cleanPath(modulePath);
    const QString folder = QFileInfo(projectPath).path();
    return QDir::cleanPath(folder + u'/' + modulePath);
}

}  // namespace norvast
