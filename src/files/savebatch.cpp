#include "files/savebatch.h"

#include "files/filesystem.h"

namespace norvast {

namespace {

// Folders are walked one after another, and a run's workers are in at most a few at once; a
// folder met again after this many others is only cleaned, or flushed, once more.
constexpr qsizetype kVisitedFolders = 64;
constexpr qsizetype kWaitingFolders = 8;

}  // namespace

SaveBatch::~SaveBatch() {
    finish();
}

bool SaveBatch::firstVisit(const QString& folder) {
    const std::lock_guard lock(mutex_);
    if (visited_.contains(folder))
        return false;
    if (visited_.size() == kVisitedFolders)
        visited_.removeFirst();
    visited_.append(folder);
    return true;
}

void SaveBatch::renamedIn(const QString& folder) {
    QString movedOnFrom;
    {
        const std::lock_guard lock(mutex_);
        if (!waiting_.isEmpty() && waiting_.last() == folder)
            return;
        waiting_.removeOne(folder);
        waiting_.append(folder);
        if (waiting_.size() > kWaitingFolders)
            movedOnFrom = waiting_.takeFirst();
    }
    // Outside the lock: other workers go on meanwhile. A rename there after this point is
    // registered again.
    if (!movedOnFrom.isNull())
        makeNamesDurable(movedOnFrom);
}

void SaveBatch::finish() {
    QStringList folders;
    {
        const std::lock_guard lock(mutex_);
        folders.swap(waiting_);
    }
    for (const QString& folder : folders)
        makeNamesDurable(folder);
}

}  // namespace norvast
