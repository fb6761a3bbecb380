#pragma once

#include <QString>
#include <QStringList>

#include <mutex>

namespace norvast {

// Many saves in one run (norvast-cli --in-place), on any number of threads: each folder's
// stale temporary files are removed once, not before every save, and the renames that put the
// converted files in place are made durable once per folder, after the last of them, instead
// of after each. Whatever must be durable before a file's old name moves (its new bytes, its
// backup) still is, so a crash loses nothing; it may only leave a file of the folder
// unconverted under its old name. Holds a few folders at a time, however many files it sees.
class SaveBatch {
public:
    SaveBatch() = default;
    ~SaveBatch();  // makes every folder still waiting durable
    SaveBatch(const SaveBatch&) = delete;
    SaveBatch& operator=(const SaveBatch&) = delete;

    // Whether `folder` is met for the first time lately, so its stale temporaries are due.
    bool firstVisit(const QString& folder);
    // A file of `folder` took its name; the folder is made durable when the batch moves on
    // from it (a few other folders later) or ends.
    void renamedIn(const QString& folder);
    // Makes every folder still waiting durable.
    void finish();

private:
    std::mutex mutex_;
    QStringList visited_;  // most recent last
    QStringList waiting_;  // most recent last
};

}  // namespace norvast
