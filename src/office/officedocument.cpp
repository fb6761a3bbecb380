#include "office/officedocument.h"

#include "office/containersignatures.h"
#include "office/officemessages.h"
#include "office/ooxmlpackage.h"
#include "platform/exception.h"

#include <map>

namespace norvast::office {

namespace {

const QString kContentTypes = QStringLiteral("[Content_Types].xml");
const QString kProjectType = QStringLiteral("application/vnd.ms-office.vbaProject");
const QString kSignatureTypePrefix =
    QStringLiteral("application/vnd.ms-office.vbaProjectSignature");

// Where the Office applications put the project when [Content_Types].xml does not say.
const QStringList kKnownProjectParts = {
    QStringLiteral("xl/vbaProject.bin"),
    QStringLiteral("word/vbaProject.bin"),
    QStringLiteral("ppt/vbaProject.bin"),
};

// The storages of binary Office files that hold the project: Excel's, then Word's.
const QStringList kProjectStorages = {QStringLiteral("_VBA_PROJECT_CUR"), QStringLiteral("Macros")};

// An <Override PartName="/..." ContentType="..."/> of [Content_Types].xml, either order.
struct Override {
    QString element;  // the element's text, as it stands
    QString part;     // the zip member, without the leading '/'
    QString contentType;
};

// XML is scanned by hand here: this runs on worker threads, and QRegularExpression's
// thread_local JIT stack crashes a mingw-built worker thread when the thread ends.
bool isNameCharacter(QChar c) {
    return c.isLetterOrNumber() || c == u'_' || c == u':' || c == u'-' || c == u'.';
}

// Every element <NAME ...> of `xml`, as it stands up to its '>'.
QStringList elementsNamed(const QString& xml, const QString& name) {
    QStringList elements;
    const QString open = u'<' + name;
    for (qsizetype at = xml.indexOf(open); at >= 0; at = xml.indexOf(open, at + 1)) {
        const qsizetype after = at + open.size();
        if (after < xml.size() && isNameCharacter(xml[after]))
            continue;  // an element whose name only starts with NAME
        const qsizetype end = xml.indexOf(u'>', after);
        if (end < 0)
            break;
        elements.append(xml.mid(at, end + 1 - at));
    }
    return elements;
}

// The value of the attribute `name` of `element`, in double or single quotes.
QString attribute(const QString& element, const QString& name) {
    for (qsizetype at = element.indexOf(name); at >= 0; at = element.indexOf(name, at + 1)) {
        if (at > 0 && isNameCharacter(element[at - 1]))
            continue;
        qsizetype i = at + name.size();
        while (i < element.size() && element[i].isSpace())
            ++i;
        if (i >= element.size() || element[i] != u'=')
            continue;
        ++i;
        while (i < element.size() && element[i].isSpace())
            ++i;
        if (i >= element.size() || (element[i] != u'"' && element[i] != u'\''))
            continue;
        const qsizetype close = element.indexOf(element[i], i + 1);
        if (close < 0)
            return {};
        return element.mid(i + 1, close - i - 1);
    }
    return {};
}

std::vector<Override> overridesOf(const QString& contentTypes) {
    std::vector<Override> overrides;
    for (const QString& element : elementsNamed(contentTypes, QStringLiteral("Override"))) {
        Override entry{element, attribute(element, QStringLiteral("PartName")),
                       attribute(element, QStringLiteral("ContentType"))};
        if (entry.part.startsWith(u'/'))
            entry.part.remove(0, 1);
        overrides.push_back(std::move(entry));
    }
    return overrides;
}

// Part names compare case-insensitively in a package, as in its content types.
QString memberNamed(const QStringList& members, const QString& part) {
    for (const QString& member : members) {
        if (member.compare(part, Qt::CaseInsensitive) == 0)
            return member;
    }
    return {};
}

QString folderOf(const QString& part) {
    const qsizetype slash = part.lastIndexOf(u'/');
    return slash < 0 ? QString() : part.left(slash + 1);
}

// The relationships part of `part`: "xl/_rels/vbaProject.bin.rels" for "xl/vbaProject.bin".
QString relationshipsOf(const QString& part) {
    return folderOf(part) + QStringLiteral("_rels/") + part.mid(folderOf(part).size()) +
           QStringLiteral(".rels");
}

// [Content_Types].xml without the overrides of `removed`, every other byte as it was.
QByteArray withoutOverrides(const QByteArray& contentTypes, const QStringList& removed) {
    QString text = QString::fromUtf8(contentTypes);
    for (const Override& entry : overridesOf(text)) {
        if (!memberNamed(removed, entry.part).isEmpty())
            text.remove(text.indexOf(entry.element), entry.element.size());
    }
    return text.toUtf8();
}

// The relationships of the project without those that lead to `removed` (targets are relative
// to the project's folder); nothing when none is left.
QByteArray withoutRelationships(const QByteArray& relationships, const QString& folder,
                                const QStringList& removed, bool& emptied) {
    QString text = QString::fromUtf8(relationships);
    qsizetype kept = 0;
    QStringList gone;
    for (const QString& element : elementsNamed(text, QStringLiteral("Relationship"))) {
        QString target = attribute(element, QStringLiteral("Target"));
        target = target.startsWith(u'/') ? target.mid(1) : folder + target;
        if (memberNamed(removed, target).isEmpty())
            ++kept;
        else
            gone.append(element);
    }
    for (const QString& element : gone)
        text.remove(text.indexOf(element), element.size());
    emptied = kept == 0;
    return text.toUtf8();
}

}  // namespace

std::optional<OfficeDocument> OfficeDocument::find(QByteArrayView bytes) {
    OfficeDocument document;
    document.bytes_ = bytes.toByteArray();
    if (startsAsZip(bytes)) {
        std::optional<OoxmlPackage> package;
        try {
            package = OoxmlPackage::parse(bytes);
        } catch (const Exception&) {
            return std::nullopt;  // no zip that holds a document
        }
        const QStringList members = package->partNames();
        QString project;
        if (const QString types = memberNamed(members, kContentTypes); !types.isEmpty()) {
            for (const Override& entry : overridesOf(QString::fromUtf8(package->part(types)))) {
                const QString member = memberNamed(members, entry.part);
                if (member.isEmpty())
                    continue;
                if (entry.contentType == kProjectType && project.isEmpty())
                    project = member;
                else if (entry.contentType.startsWith(kSignatureTypePrefix))
                    document.signatureParts_.append(member);
            }
        }
        for (const QString& known : kKnownProjectParts) {
            if (project.isEmpty())
                project = memberNamed(members, known);
        }
        if (project.isEmpty())
            return std::nullopt;
        // Signature parts beside the project, named as Office names them, even when the
        // content types miss them.
        for (const QString& member : members) {
            if (folderOf(member) == folderOf(project) &&
                member.mid(folderOf(member).size())
                    .startsWith(QStringLiteral("vbaProjectSignature"), Qt::CaseInsensitive) &&
                !document.signatureParts_.contains(member))
                document.signatureParts_.append(member);
        }
        document.isZip_ = true;
        document.location_ = project;
        document.project_ = readVbaProject(CompoundFile::parse(package->part(project)));
        return document;
    }

    std::optional<CompoundFile> file;
    try {
        file = CompoundFile::parse(bytes);
    } catch (const Exception&) {
        return std::nullopt;
    }
    for (const QString& storage : kProjectStorages) {
        if (file->hasStorage(storage)) {
            document.location_ = storage;
            document.project_ = readVbaProject(*file, storage);
            return document;
        }
    }
    return std::nullopt;
}

SignedProjectError::SignedProjectError() : Exception(messages::signedVbaProject()) {}

bool OfficeDocument::isSigned() const {
    return project_.isSigned || !signatureParts_.isEmpty();
}

QByteArray OfficeDocument::withSources(const std::vector<QByteArray>& sources,
                                       bool dropSignature) const {
    if (isSigned() && !dropSignature)
        throw SignedProjectError();
    if (!isZip_) {
        CompoundFile file = CompoundFile::parse(bytes_);
        if (isSigned())
            removeVbaSignature(file, location_);
        writeVbaProject(file, location_, sources);
        return file.serialize();
    }

    const OoxmlPackage package = OoxmlPackage::parse(bytes_);
    CompoundFile project = CompoundFile::parse(package.part(location_));
    if (project_.isSigned)
        removeVbaSignature(project, QString());
    writeVbaProject(project, QString(), sources);
    std::map<QString, QByteArray> replaced{{location_, project.serialize()}};
    QStringList removed;
    if (dropSignature && !signatureParts_.isEmpty()) {
        removed = signatureParts_;
        const QStringList members = package.partNames();
        if (const QString types = memberNamed(members, kContentTypes); !types.isEmpty())
            replaced[types] = withoutOverrides(package.part(types), removed);
        if (const QString rels = memberNamed(members, relationshipsOf(location_));
            !rels.isEmpty()) {
            bool emptied = false;
            const QByteArray kept =
                withoutRelationships(package.part(rels), folderOf(location_), removed, emptied);
            if (emptied)
                removed.append(rels);
            else
                replaced[rels] = kept;
        }
    }
    return package.rewritten(replaced, removed);
}

}  // namespace norvast::office
