/*
 * Replaces a file by writing a temporary in the target's own folder and renaming it over the
 * target.
 */
#include "files/atomicfile.h"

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

// Does nothing while no hook is set; an exception from the hook reaches the caller.
void beforeSaveStep(std::string_view step) {
    if (stepHook())
        stepHook()(step);
}

void writeFileAtomically(const QString& path, const QByteArray& bytes) {
    const ResolvedFile target = resolveFile(path);
    checkReplaceable(path, target);
    PendingFile file(QFileInfo(target.path).path(), path, bytes, target.access);
    file.publishOver(target.path);
}

}  // namespace norvast
