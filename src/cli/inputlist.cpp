#include "cli/inputlist.h"

#include "cli/climessages.h"
#include "cli/folderwalk.h"
#include "cli/projectreader.h"
#include "files/filenames.h"
#include "files/paths.h"
#include "platform/exception.h"

#include <QDir>
#include <QFileInfo>
#include <QSet>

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

namespace {

const QString kStandardInput = QStringLiteral("-");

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

    // `key` is the folder's key: as a walk follows no links, its entries' keys are its own and
    // their paths below it.
    void addWalk(const QString& folder, bool lastPath) {
        walkingLastPath_ = lastPath;
        const QString key = keyOf(folder);
        walkFolder(folder, [&](const WalkedEntry& entry) { addWalked(entry, key); });
        walkingLastPath_ = false;
    }

    void addError(const QString& displayPath, const QString& message) {
        add_(input(displayPath, QString(), message));
    }

    void addWalked(const WalkedEntry& entry, const QString& key) {
        using Kind = WalkedEntry::Kind;
        switch (entry.kind) {
            case Kind::UnreadableFolder:
                addError(entry.path,
                         climessages::cannotOpenFolder(QFileInfo(entry.path).absoluteFilePath()));
                break;
            case Kind::File:
                if (!isWalkedSource(entry.info, officeDocuments_) ||
                    excluded_.matches(entry.relative))
                    break;
                // A linked file may lie outside the folder; only a link the user names is followed.
                if (entry.isLink())
                    addError(entry.path,
                             climessages::linkedFileSkipped(entry.info.absoluteFilePath()));
                else
                    addWalkedFile(entry.path, joinPath(key, entry.relative));
                break;
            case Kind::UndecodableFile:
                if (isWalkedSource(QFileInfo(entry.path), officeDocuments_))
                    addError(entry.path, undecodableNameMessage(entry.path));
                break;
            case Kind::UndecodableFolder:
                addError(entry.path, undecodableNameMessage(entry.path));
                break;
            case Kind::Folder:
            case Kind::LinkedFolder:  // could lead in a circle
                break;
        }
    }

    void addProject(const QString& projectPath) {
        std::vector<ProjectEntry> entries;
        try {
            entries = readProjectEntries(projectPath, codePage_, projectModuleEntries);
        } catch (const Exception& error) {
            addError(projectPath, error.message());
            return;
        }
        const QDir projectFolder(QFileInfo(projectPath).path());
        for (const ProjectEntry& entry : entries) {
            if (!entry.problem.isEmpty())
                addError(entry.where, entry.problem);
            else if (!isProjectSource(entry.named.path))
                addError(entry.path, climessages::notASourceFile(entry.named.path));
            // A missing module stays in the list and fails when it is read.
            else if (!excluded_.matches(projectFolder.relativeFilePath(entry.path)))
                addFile(entry.path, entry.path);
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
