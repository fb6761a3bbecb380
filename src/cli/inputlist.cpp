#include "cli/inputlist.h"

#include "cli/climessages.h"
#include "cli/undecodablenames.h"
#include "cli/vbpproject.h"
#include "files/filenames.h"
#include "files/filesystem.h"
#include "files/sourceloader.h"
#include "platform/exception.h"
#include "platform/messages.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QSet>

#include <algorithm>

namespace norvast {

const QStringList& moduleSuffixes() {
    static const QStringList kSuffixes = {
        QStringLiteral("bas"), QStringLiteral("frm"), QStringLiteral("cls"),
        QStringLiteral("ctl"), QStringLiteral("pag"), QStringLiteral("dob"),
    };
    return kSuffixes;
}

const QStringList& officeDocumentSuffixes() {
    static const QStringList kSuffixes = {
        QStringLiteral("xlsm"), QStringLiteral("xlam"), QStringLiteral("xltm"),
        QStringLiteral("xls"),  QStringLiteral("xla"),  QStringLiteral("xlt"),
        QStringLiteral("docm"), QStringLiteral("dotm"), QStringLiteral("doc"),
        QStringLiteral("dot"),  QStringLiteral("pptm"), QStringLiteral("potm"),
        QStringLiteral("ppam"),
    };
    return kSuffixes;
}

bool isModuleFile(const QFileInfo& info) {
    return moduleSuffixes().contains(info.suffix(), Qt::CaseInsensitive);
}

// What a project may name: its modules, forms, classes, user controls, property pages, user
// documents and designers. Anything else in a project file is not ours to rewrite.
bool isProjectSource(const QString& path) {
    static const QStringList kSuffixes = moduleSuffixes() + QStringList{QStringLiteral("dsr")};
    return kSuffixes.contains(QFileInfo(path).suffix(), Qt::CaseInsensitive);
}

bool isProjectFile(const QString& path) {
    return QFileInfo(path).suffix().compare(QStringLiteral("vbp"), Qt::CaseInsensitive) == 0;
}

bool isBackupFolder(const QFileInfo& info) {
    return info.fileName().compare(QStringLiteral("backup"), Qt::CaseInsensitive) == 0;
}

QFileInfoList entriesByName(const QDir& folder) {
    QFileInfoList entries =
        folder.entryInfoList(QDir::Files | QDir::Dirs | QDir::NoDotAndDotDot, QDir::NoSort);
    std::sort(entries.begin(), entries.end(),
              [](const QFileInfo& a, const QFileInfo& b) { return a.fileName() < b.fileName(); });
    return entries;
}

namespace {

const QString kStandardInput = QStringLiteral("-");

bool endsWithSeparator(const QString& folder) {
#ifdef Q_OS_WIN
    return folder.endsWith(u'/') || folder.endsWith(u'\\') || folder.endsWith(u':');
#else
    return folder.endsWith(u'/');
#endif
}

QString joinPath(const QString& folder, const QString& name) {
    return endsWithSeparator(folder) ? folder + name : folder + u'/' + name;
}

// Paths are reported as the system writes them ("src\\a.bas" on Windows).
CliInput input(const QString& displayPath, const QString& filePath, const QString& error) {
    return {QDir::toNativeSeparators(displayPath), filePath, error};
}

class InputCollector {
public:
    InputCollector(const CodePage& codePage, const ExcludePatterns& excluded,
                   const std::function<void(CliInput)>& add)
        : codePage_(codePage), excluded_(excluded), add_(add) {}

    void addPath(const QString& path) {
        // Asked about under another name, the file system could answer for another file.
        if (!isEncodableFileName(path))
            addError(path, undecodableNameMessage(path));
        else if (path == kStandardInput)
            addStandardInput();
        else if (QFileInfo(path).isDir())
            addFolder(path, QString());
        else if (isProjectFile(path))
            addProject(path);
        else if (!excluded_.matches(QFileInfo(path).fileName()))
            addFile(path, path);
    }

    void addStandardInput() {
        if (standardInputAdded_)
            return;
        standardInputAdded_ = true;
        add_(input(kStandardInput, QString(), QString()));
    }

private:
    void addFile(const QString& displayPath, const QString& filePath) {
        // A link and the file it names, or two spellings of one path, are one file.
        const QFileInfo info(filePath);
        QString key = info.canonicalFilePath();
        if (key.isEmpty())
            key = QDir::cleanPath(info.absoluteFilePath());
        if (seen_.contains(key))
            return;
        seen_.insert(key);
        add_(input(displayPath, filePath, QString()));
    }

    void addError(const QString& displayPath, const QString& message) {
        add_(input(displayPath, QString(), message));
    }

    // Depth first in name order, so that the order never depends on the file system.
    // `relative` is the folder's path below the folder the user named, for --exclude.
    void addFolder(const QString& folder, const QString& relative) {
        const QDir dir(folder);
        if (!dir.isReadable()) {
            addError(folder, climessages::cannotOpenFolder(QFileInfo(folder).absoluteFilePath()));
            return;
        }
        const QFileInfoList entries = entriesByName(dir);
        for (const QFileInfo& entry : entries) {
            const QString path = joinPath(folder, entry.fileName());
            if (entry.isDir()) {
                // Linked folders could lead in a circle; the backups are not sources.
                if (!entry.isSymLink() && !isBackupFolder(entry))
                    addFolder(path, relative + entry.fileName() + u'/');
            } else if (isModuleFile(entry) && !excluded_.matches(relative + entry.fileName())) {
                // A linked file may lie outside the folder; only a link the user names is
                // followed.
                if (isLink(path))
                    addError(path, climessages::linkedFileSkipped(entry.absoluteFilePath()));
                else
                    addFile(path, path);
            }
        }
        for (const UndecodableName& entry : undecodableNames(folder)) {
            if (!entry.isFolder && !isModuleFile(QFileInfo(entry.name)))
                continue;
            const QString path = joinPath(folder, entry.name);
            addError(path, undecodableNameMessage(path));
        }
    }

    void addProject(const QString& projectPath) {
        std::vector<ProjectFileEntry> entries;
        try {
            entries = projectModuleEntries(loadUncheckedLines(projectPath, codePage_));
        } catch (const Exception& error) {
            addError(projectPath, error.message());
            return;
        }
        for (const ProjectFileEntry& entry : entries) {
            const QString& module = entry.path;
            if (hasControlCharacter(module)) {
                addError(projectPath + u':' + QString::number(entry.lineNumber),
                         climessages::controlCharacterInProjectPath(entry.line));
                continue;
            }
            const QString path = resolveModulePath(projectPath, module);
            if (!isEncodableFileName(module)) {
                addError(projectPath + u':' + QString::number(entry.lineNumber),
                         undecodableNameMessage(path));
                continue;
            }
            if (!isProjectSource(module)) {
                addError(path, climessages::notASourceFile(module));
                continue;
            }
            if (excluded_.matches(QDir(QFileInfo(projectPath).path()).relativeFilePath(path)))
                continue;
            // A missing module stays in the list and fails when it is read.
            addFile(path, path);
        }
    }

    const CodePage& codePage_;
    const ExcludePatterns& excluded_;
    const std::function<void(CliInput)>& add_;
    QSet<QString> seen_;
    bool standardInputAdded_ = false;
};

}  // namespace

void collectInputs(const QStringList& paths, const CodePage& codePage,
                   const ExcludePatterns& excluded, const std::function<void(CliInput)>& add) {
    InputCollector collector(codePage, excluded, add);
    if (paths.isEmpty())
        collector.addStandardInput();
    for (const QString& path : paths)
        collector.addPath(path);
}

std::vector<CliInput> collectInputs(const QStringList& paths, const CodePage& codePage,
                                    const ExcludePatterns& excluded) {
    std::vector<CliInput> inputs;
    collectInputs(paths, codePage, excluded,
                  [&](CliInput input) { inputs.push_back(std::move(input)); });
    return inputs;
}

}  // namespace norvast
