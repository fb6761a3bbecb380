#include "cli/outputtree.h"

#include "cli/climessages.h"
#include "cli/excludepatterns.h"
#include "cli/folderwalk.h"
#include "cli/inputlist.h"
#include "cli/projectreader.h"
#include "files/filenames.h"
#include "files/paths.h"
#include "platform/exception.h"

#include <QDir>
#include <QFileInfo>
#include <QSet>

#include <algorithm>

namespace norvast {

namespace {

QString cleanAbsolute(const QString& path) {
    return QDir::cleanPath(QFileInfo(path).absoluteFilePath());
}

// The binary file the VB6 IDE keeps beside a source: .frx beside .frm, and so on; the same
// case as the source's extension.
QString companionSuffix(const QString& suffix) {
    static const QStringList kPairs = {
        QStringLiteral("frm"), QStringLiteral("frx"), QStringLiteral("ctl"), QStringLiteral("ctx"),
        QStringLiteral("pag"), QStringLiteral("pgx"), QStringLiteral("dob"), QStringLiteral("dox"),
        QStringLiteral("dsr"), QStringLiteral("dsx"),
    };
    for (qsizetype i = 0; i < kPairs.size(); i += 2) {
        if (suffix.compare(kPairs[i], Qt::CaseInsensitive) != 0)
            continue;
        QString companion = kPairs[i + 1];
        for (qsizetype c = 0; c < companion.size() && c < suffix.size(); ++c) {
            if (suffix[c].isUpper())
                companion[c] = companion[c].toUpper();
        }
        return companion;
    }
    return {};
}

// The file `name` in `folder`, or one whose name differs only in case, as the Windows file
// systems the projects come from would find it; empty when there is none.
QString findFileIgnoringCase(const QString& folder, const QString& name) {
    // The folder's own spelling of the name: on Windows a path in any case opens the file, and
    // the copy must keep the name the file has.
    const QStringList entries = QDir(folder).entryList(QDir::Files | QDir::Hidden, QDir::Name);
    if (entries.contains(name))
        return joinPath(folder, name);
    for (const QString& entry : entries) {
        if (entry.compare(name, Qt::CaseInsensitive) == 0)
            return joinPath(folder, entry);
    }
    return {};
}

// The longest folder that holds both paths (absolute, clean); empty when there is none (two
// Windows drives).
QString commonFolder(const QString& a, const QString& b) {
    const QStringList x = a.split(u'/');
    const QStringList y = b.split(u'/');
    qsizetype n = 0;
    while (n < x.size() && n < y.size() && x[n].compare(y[n], fileNameCase()) == 0)
        ++n;
    if (n == 0)
        return {};
    const QString common = x.first(n).join(u'/');
    // The root of the file system, or of a Windows drive ("C:"), keeps its separator.
    return common.isEmpty() || common.endsWith(u':') ? common + u'/' : common;
}

class TreeBuilder {
public:
    TreeBuilder(const ExcludePatterns& excluded, const CodePage& codePage, bool officeDocuments)
        : excluded_(excluded), codePage_(codePage), officeDocuments_(officeDocuments) {}

    void addPath(const QString& path) {
        const QFileInfo info(path);
        // Asked about under another name, the file system could answer for another file.
        if (!isEncodableFileName(path))
            problem(path, undecodableNameMessage(path));
        else if (path == QStringLiteral("-"))
            problem(path, climessages::standardInputToOutput());
        else if (info.isDir())
            addFolderInput(path);
        else if (isProjectFile(path))
            addProject(path);
        else
            addFile(path, !excluded_.matches(info.fileName()));
    }

    OutputTree finish() {
        QString root;
        for (const QString& folder : folderSources_)
            root = root.isEmpty() ? folder : commonFolder(root, folder);
        for (const OutputFile& file : tree_.files) {
            const QString folder = QFileInfo(file.source).path();
            root = root.isEmpty() ? folder : commonFolder(root, folder);
            if (root.isEmpty())
                break;
        }
        if (root.isEmpty() && !(tree_.files.empty() && folderSources_.isEmpty())) {
            tree_.files.clear();
            problem(QString(), climessages::noCommonFolder());
            return std::move(tree_);
        }
        tree_.root = root;
        const QDir rootDir(root);
        QSet<QString> folders;
        for (const QString& folder : folderSources_)
            addFolderChain(rootDir.relativeFilePath(folder), folders);
        for (OutputFile& file : tree_.files) {
            file.relativePath = rootDir.relativeFilePath(file.source);
            addFolderChain(QFileInfo(file.relativePath).path(), folders);
        }
        tree_.folders = QStringList(folders.begin(), folders.end());
        // Parents first: a folder's path is a prefix of its children's.
        std::sort(tree_.folders.begin(), tree_.folders.end());
        return std::move(tree_);
    }

private:
    void problem(const QString& where, const QString& message) {
        tree_.problems.push_back({where, message});
    }

    // A file keeps the first place it is reached from: a source listed by a project and
    // reached again by a folder walk is converted once.
    void addFile(const QString& displayPath, bool convert) {
        const QString source = cleanAbsolute(displayPath);
        if (seen_.contains(source))
            return;
        seen_.insert(source);
        tree_.files.push_back({source, displayPath, QString(), convert});
    }

    void addFolderInput(const QString& folder) {
        tree_.copiedTrees.append(cleanAbsolute(folder));
        walkFolder(folder, [this](const WalkedEntry& entry) { addWalked(entry); });
    }

    void addWalked(const WalkedEntry& entry) {
        using Kind = WalkedEntry::Kind;
        switch (entry.kind) {
            case Kind::Folder:
                folderSources_.append(cleanAbsolute(entry.path));
                break;
            case Kind::UnreadableFolder:
                problem(entry.path,
                        climessages::cannotOpenFolder(QFileInfo(entry.path).absoluteFilePath()));
                break;
            case Kind::LinkedFolder:
                // It could lead in a circle, or out of the tree being handed on.
                problem(entry.path,
                        climessages::linkedFolderNotCopied(entry.info.absoluteFilePath()));
                break;
            case Kind::File:
                if (entry.isLink()) {
                    // It may name any file on the system, a private key as well as a module.
                    problem(entry.path,
                            climessages::linkedFileNotCopied(entry.info.absoluteFilePath()));
                } else {
                    addFile(entry.path, isWalkedSource(entry.info, officeDocuments_) &&
                                            !excluded_.matches(entry.relative));
                }
                break;
            case Kind::UndecodableFile:
            case Kind::UndecodableFolder:
                if (!entry.hidden)  // as the listing leaves the others out
                    problem(entry.path, undecodableNameMessage(entry.path));
                break;
        }
    }

    void addProject(const QString& projectPath) {
        std::vector<ProjectEntry> entries;
        try {
            entries = readProjectEntries(projectPath, codePage_, projectFileEntries);
        } catch (const Exception& error) {
            problem(projectPath, error.message());
            return;
        }
        const qsizetype firstFile = qsizetype(tree_.files.size());
        const QString projectFolder = QFileInfo(projectPath).path();
        const QString linkFreeTree = resolvedProjectTree(projectPath, entries);
        addFile(projectPath, false);
        const QFileInfo project(projectPath);
        const QString workspace = findFileIgnoringCase(
            projectFolder, project.completeBaseName() + QStringLiteral(".vbw"));
        if (!workspace.isEmpty() &&
            !leadsOutOf(linkFreeTree, workspace, cleanAbsolute(workspace), workspace))
            addFile(workspace, false);

        for (const ProjectEntry& entry : entries)
            addProjectEntry(projectFolder, linkFreeTree, entry);

        // The project's tree: the folder of all it copies, which the output may not lie in.
        QString tree = cleanAbsolute(projectFolder);
        for (qsizetype i = firstFile; i < qsizetype(tree_.files.size()); ++i)
            tree = commonFolder(tree, QFileInfo(tree_.files[size_t(i)].source).path());
        if (!tree.isEmpty())
            tree_.copiedTrees.append(tree);
    }

    // The folder of the project and of every relative path it names, with its links resolved;
    // empty when there is none (two Windows drives, which finish() reports).
    static QString resolvedProjectTree(const QString& projectPath,
                                       const std::vector<ProjectEntry>& entries) {
        QString tree = cleanAbsolute(QFileInfo(projectPath).path());
        for (const ProjectEntry& entry : entries) {
            if (entry.problem.isEmpty() && !QDir::isAbsolutePath(entry.named.path) &&
                !tree.isEmpty())
                tree = commonFolder(tree, QFileInfo(entry.path).absolutePath());
        }
        return tree.isEmpty() ? tree : QFileInfo(tree).canonicalFilePath();
    }

    // Whether `path` resolves through a link to a file outside `tree`, which would hand out
    // a file the project only points at; reported at `where`, naming the file as `named`.
    bool leadsOutOf(const QString& tree, const QString& where, const QString& named,
                    const QString& path) {
        const QString target = QFileInfo(path).canonicalFilePath();
        if (tree.isEmpty() || commonFolder(target, tree) == tree)
            return false;
        problem(where, climessages::linkOutOfProject(named, target));
        return true;
    }

    void addProjectEntry(const QString& projectFolder, const QString& linkFreeTree,
                         const ProjectEntry& entry) {
        const ProjectFileEntry& named = entry.named;
        if (!entry.problem.isEmpty()) {
            problem(entry.where, entry.problem);
            return;
        }
        if (QDir::isAbsolutePath(named.path)) {
            // The project's text is copied unchanged, so it would still name the original.
            problem(entry.where, climessages::absoluteProjectPath(named.line));
            return;
        }
        const QString& path = entry.path;
        const bool isSource = named.kind == ProjectFileEntry::Kind::Source;
        if (isSource && !isProjectSource(named.path)) {
            problem(entry.where, climessages::notASourceFile(named.path));
            return;
        }
        if (!QFileInfo(path).isFile()) {
            problem(entry.where, climessages::missingProjectFile(named.line, cleanAbsolute(path)));
            return;
        }
        if (leadsOutOf(linkFreeTree, entry.where, named.line, path))
            return;
        const QString relative = QDir(projectFolder).relativeFilePath(path);
        addFile(path, isSource && !excluded_.matches(relative));
        if (!isSource)
            return;
        const QFileInfo source(path);
        const QString suffix = companionSuffix(source.suffix());
        if (suffix.isEmpty())
            return;
        const QString companion =
            findFileIgnoringCase(source.path(), source.completeBaseName() + u'.' + suffix);
        if (!companion.isEmpty() &&
            !leadsOutOf(linkFreeTree, companion, cleanAbsolute(companion), companion))
            addFile(companion, false);
    }

    static void addFolderChain(const QString& relativeFolder, QSet<QString>& folders) {
        QString folder = relativeFolder;
        while (!folder.isEmpty() && folder != QStringLiteral(".") && !folders.contains(folder)) {
            folders.insert(folder);
            folder = QFileInfo(folder).path();
        }
    }

    const ExcludePatterns& excluded_;
    const CodePage& codePage_;
    const bool officeDocuments_;
    OutputTree tree_;
    QStringList folderSources_;  // every folder a folder input walked, empty ones included
    QSet<QString> seen_;
};

}  // namespace

OutputTree planOutputTree(const QStringList& paths, const ExcludePatterns& excluded,
                          const CodePage& codePage, bool officeDocuments) {
    TreeBuilder builder(excluded, codePage, officeDocuments);
    for (const QString& path : paths)
        builder.addPath(path);
    return builder.finish();
}

}  // namespace norvast
