/*
 * Holds one process-wide hook, run with the step when set.
 */
#include "files/savestep.h"

#include <utility>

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

void beforeSaveStep(SaveStep step) {
    // Calling an empty std::function would throw std::bad_function_call.
    if (stepHook())
        stepHook()(step);
}

}  // namespace norvast
