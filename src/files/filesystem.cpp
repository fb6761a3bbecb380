#include "files/filesystem.h"

#include "platform/exception.h"
#include "platform/messages.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

namespace norvast {

namespace {

SaveStepHook& stepHook() {
    static SaveStepHook hook;
    return hook;
}

}  // namespace

void setSaveStepHookForTesting(SaveStepHook hook) {
    stepHook() = std::move(hook);
}

void beforeSaveStep(std::string_view step) {
    if (stepHook())
        stepHook()(step);
}

std::optional<QByteArray> readExistingFile(const QString& path) {
    QFile file(path);
    if (!file.exists())
        return std::nullopt;
    const auto fail = [&] {
        return Exception(
            messages::cannotOpenFile(messages::absolutePath(path), file.errorString()));
    };
    if (!file.open(QIODevice::ReadOnly))
        throw fail();
    QByteArray bytes = file.readAll();
    if (file.error() != QFileDevice::NoError)
        throw fail();
    return bytes;
}

void writeFileAtomically(const QString& path, const QByteArray& bytes) {
    const ResolvedFile target = resolveFile(path);
    checkReplaceable(path, target);
    PendingFile file(QFileInfo(target.path).path(), path, bytes, target.access);
    file.publishOver(target.path);
}

}  // namespace norvast
