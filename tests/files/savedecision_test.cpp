// What a save does, decided from what it finds on disk, without a disk.
#include "files/savedecision.h"

#include <gtest/gtest.h>

#include <optional>
#include <ostream>
#include <string>

namespace norvast {
namespace {

constexpr char kLoaded[] = "x ' c\r\n";
constexpr char kConverted[] = "x \r\n";
constexpr char kOther[] = "x ' changed by another program\r\n";

// The decision in words, in the order of the save's steps.
std::string actionsOf(const SaveDecision& decision) {
    std::string words;
    const auto add = [&words](bool taken, const char* word) {
        if (taken)
            words += (words.empty() ? "" : " ") + std::string(word);
    };
    add(decision.writeBackupCopy, "copy");
    add(decision.writeSource, "source");
    add(decision.takeBackupName, "backup-name");
    add(decision.sourceBecomesBackup, "file-is-backup");
    add(decision.keepOnDisk, "keep-file");
    add(decision.changesDisk, "changes");
    return words;
}

struct DecisionCase {
    const char* name;
    std::optional<QByteArray> onDisk;
    bool backupInPlace;
    const char* actions;  // as actionsOf words them
};

void PrintTo(const DecisionCase& c, std::ostream* os) {
    *os << c.name;
}

class SaveDecisions : public ::testing::TestWithParam<DecisionCase> {};

TEST_P(SaveDecisions, FollowFromWhatIsOnDisk) {
    const SavePlan plan{{}, {}, {}, kLoaded, kConverted};
    EXPECT_EQ(actionsOf(decideSave(plan, {GetParam().onDisk, GetParam().backupInPlace})),
              GetParam().actions);
}

INSTANTIATE_TEST_SUITE_P(
    Cases, SaveDecisions,
    ::testing::Values(
        // The file as loaded becomes the backup itself; no copy of it is written.
        DecisionCase{"FirstSave", kLoaded, false, "source backup-name file-is-backup changes"},
        // The same save pressed twice changes nothing.
        DecisionCase{"SavedAlready", kConverted, true, ""},
        // Another program's bytes are kept; the backup is a copy of the loaded bytes.
        DecisionCase{"ChangedSinceTheLoad", kOther, false,
                     "copy source backup-name keep-file changes"},
        DecisionCase{"ChangedSinceTheLoadBackupInPlace", kOther, true, "source keep-file changes"},
        // Saved before and since put back as loaded: the backup stays as it is, and the file is
        // only replaced.
        DecisionCase{"LoadedBytesBackupInPlace", kLoaded, true, "source changes"},
        // Converted already, but the backup is gone or something else stands there.
        DecisionCase{"BackupMissing", kConverted, false, "copy backup-name changes"},
        // A file that is gone comes back.
        DecisionCase{"FileGone", std::nullopt, true, "source changes"},
        DecisionCase{"FileAndBackupGone", std::nullopt, false, "copy source backup-name changes"}),
    [](const auto& info) { return std::string(info.param.name); });

// A file without comments converts to itself: only its backup is written.
TEST(SaveDecision, AFileThatConvertsToItselfOnlyGetsItsBackup) {
    const SavePlan plan{{}, {}, {}, kConverted, kConverted};
    EXPECT_EQ(actionsOf(decideSave(plan, {QByteArray(kConverted), false})),
              "copy backup-name changes");
}

}  // namespace
}  // namespace norvast
