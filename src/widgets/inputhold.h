#pragma once

#include <chrono>
#include <memory>

namespace norvast {

// Holds back the user's input while a long task runs on the window's thread. Whatever the user
// does meanwhile is discarded, whether it is served during the task (pause()) or queued until
// the hold ends: mouse buttons, moves and wheel turns, keys and the shortcuts they would
// trigger, drags and drops and context-menu requests. Nothing the user did during the task is
// carried out after it. A request to close a window is discarded too, but noted: the task asks
// closeRequested() and ends early, and its owner closes the window once the hold is over.
// Painting, exposure and the other events are served as usual.
class InputHold {
public:
    InputHold();
    ~InputHold();
    InputHold(const InputHold&) = delete;
    InputHold& operator=(const InputHold&) = delete;

    // Serves the events that are waiting, input discarded, then sleeps for the rest of
    // `duration`: the window stays painted while the task paces itself.
    void pause(std::chrono::milliseconds duration);

    // Serves what the system queued during the task, input discarded, and ends the hold; the
    // destructor does this when it has not been done.
    void release();

    // Whether a window was asked to close (by its close button, the window manager, Alt+F4)
    // since the hold began, until it was released.
    bool closeRequested() const;

    // Whether `type` is input that a hold discards.
    static bool isHeldInput(int type);

private:
    class Discarder;
    std::unique_ptr<Discarder> discarder_;
    bool released_ = false;
};

}  // namespace norvast
