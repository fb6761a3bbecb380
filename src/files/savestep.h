#pragma once

#include <cstddef>
#include <functional>
#include <string_view>

namespace norvast {

// Every kind of step at which a save changes the disk. The save names each step as it reaches
// it (beforeSaveStep), so that a test can make it fail or stop there; the fault tests check
// that their saves reach every step listed in kSaveSteps.
enum class SaveStep {
    MakeBackupFolder,  // the backup folder, when it is missing
    CreateFile,        // a new file, unnamed or under a hidden name
    WriteFile,         // a piece of its bytes
    FlushFile,         // its bytes to disk
    LinkHeldFile,      // the source file itself given a name among the backups
    NameNewFile,       // a new file given a name: a backup, a version, or a hidden one
    RenameAside,       // an entry moved to a free name: an older backup, a displaced file
    SwapIntoPlace,     // the new source put in the old one's place
};

struct SaveStepName {
    SaveStep step;
    std::string_view name;
};

// Every SaveStep, in the order of the enum, with the name a test reports it by.
inline constexpr SaveStepName kSaveSteps[] = {
    {SaveStep::MakeBackupFolder, "make backup folder"},
    {SaveStep::CreateFile, "create file"},
    {SaveStep::WriteFile, "write file"},
    {SaveStep::FlushFile, "flush file"},
    {SaveStep::LinkHeldFile, "link held file"},
    {SaveStep::NameNewFile, "name new file"},
    {SaveStep::RenameAside, "rename aside"},
    {SaveStep::SwapIntoPlace, "swap into place"},
};

constexpr bool listedInOrder() {
    for (std::size_t i = 0; i < std::size(kSaveSteps); ++i) {
        if (kSaveSteps[i].step != SaveStep(i))
            return false;
    }
    return true;
}
static_assert(listedInOrder(), "kSaveSteps lists the steps in the order of SaveStep");

// Whether kSaveSteps lists `step`; a step added to the enum alone is not, and the fault tests
// say so when a save reaches it.
constexpr bool isListed(SaveStep step) {
    return std::size_t(step) < std::size(kSaveSteps);
}

constexpr std::string_view nameOf(SaveStep step) {
    return isListed(step) ? kSaveSteps[std::size_t(step)].name : "unlisted step";
}

// Every step of a save that changes the disk calls beforeSaveStep first, for tests that make a
// save fail or stop at each step in turn. Not for use outside tests.
using SaveStepHook = std::function<void(SaveStep step)>;
void setSaveStepHookForTesting(SaveStepHook hook);
void beforeSaveStep(SaveStep step);

}  // namespace norvast
