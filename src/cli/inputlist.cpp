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

bool isWalkedSource(const QFileInfo& info, bool officeDocuments) {
    return isModuleFile(info) || (officeDocuments && officeDocumentSuffixes().contains(
                                                         info.suffix(), Qt::CaseInsensitive));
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
    InputCollector(const CodePage& codePage, const ExcludePatterns& excluded, bool officeDocuments,
                   const std::function<void(CliInput)>& add)
        : codePage_(codePage), excluded_(excluded), officeDocuments_(officeDocuments), add_(add) {}

    // `lastPath`: no PATH comes after this one.
    void addPath(const QString& path, bool lastPath) {
        // Asked about under another name, the file system could answer for another file.
        if (!isEncodableFileName(path))
            addError(path, undecodableNameMessage(path));
        else if (path == kStandardInput)
            addStandardInput();
        else if (QFileInfo(path).isDir())
            addWalk(path, lastPath);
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
    // A link and the file it names, or two spellings of one path, are one file.
    static QString keyOf(const QString& path) {
        const QFileInfo info(path);
        const QString key = info.canonicalFilePath();
        return key.isEmpty() ? QDir::cleanPath(info.absoluteFilePath()) : key;
    }

    void addFile(const QString& displayPath, const QString& filePath) {
        const QString key = keyOf(filePath);
        if (seen_.contains(key))
            return;
        seen_.insert(key);
        add_(input(displayPath, filePath, QString()));
    }

    // A file a folder's walk finds, with its key. The last PATH's walk keeps nothing for its
    // files, as nothing after it can reach them again: a run over one folder holds nothing per
    // file, however many it finds.
    void addWalkedFile(const QString& path, const QString& key) {
        if (seen_.contains(key))
            return;
        if (!walkingLastPath_)
            seen_.insert(key);
        add_(input(path, path, QString()));
    }

    void addWalk(const QString& folder, bool lastPath) {
        walkingLastPath_ = lastPath;
        addFolder(folder, QString(), keyOf(folder));
        walkingLastPath_ = false;
    }

    void addError(const QString& displayPath, const QString& message) {
        add_(input(displayPath, QString(), message));
    }

    // Depth first in name order, so that the order never depends on the file system.
    // `relative` is the folder's path below the folder the user named, for --exclude.
    // `key` is the folder's key: as a walk follows no links, its entries' keys are its own and
    // their names.
    void addFolder(const QString& folder, const QString& relative, const QString& key) {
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
                    addFolder(path, relative + entry.fileName() + u'/',
                              joinPath(key, entry.fileName()));
            } else if (isWalkedSource(entry, officeDocuments_) &&
                       !excluded_.matches(relative + entry.fileName())) {
                // A linked file may lie outside the folder; only a link the user names is
                // followed.
                if (isLink(path))
                    addError(path, climessages::linkedFileSkipped(entry.absoluteFilePath()));
                else
                    addWalkedFile(path, joinPath(key, entry.fileName()));
            }
        }
        for (const UndecodableName& entry : undecodableNames(folder)) {
            if (!entry.isFolder && !isWalkedSource(QFileInfo(entry.name), officeDocuments_))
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
    const bool officeDocuments_;
    const std::function<void(CliInput)>& add_;
    QSet<QString> seen_;  // the files listed, by their keys
    bool walkingLastPath_ = false;
    bool standardInputAdded_ = false;
};

}  // namespace

void collectInputs(const QStringList& paths, const CodePage& codePage,
                   const ExcludePatterns& excluded, bool officeDocuments,
                   const std::function<void(CliInput)>& add) {
    InputCollector collector(codePage, excluded, officeDocuments, add);
    if (paths.isEmpty())
        collector.addStandardInput();
    for (qsizetype i = 0; i < paths.size(); ++i)
        collector.addPath(paths[i], i + 1 == paths.size());
}

std::vector<CliInput> collectInputs(const QStringList& paths, const CodePage& codePage,
                                    const ExcludePatterns& excluded, bool officeDocuments) {
    std::vector<CliInput> inputs;
    collectInputs(paths, codePage, excluded, officeDocuments,
                  [&](CliInput input) { inputs.push_back(std::move(input)); });
    return inputs;
}

}  // namespace norvast
