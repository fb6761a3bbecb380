#pragma once

#include <memory>

namespace norvast {

// Holds back the user's input while a long task runs on the window's thread. The task serves
// no events, so the system queues whatever the user does meanwhile; when the hold ends, that
// queue is served with every input in it discarded: mouse buttons, moves and wheel turns,
// keys and the shortcuts they would trigger, drags and drops, context-menu and close
// requests. Nothing the user did during the task is carried out after it. Painting and the
// other events are served as usual.
class InputHold {
public:
    InputHold();
    ~InputHold();
    InputHold(const InputHold&) = delete;
    InputHold& operator=(const InputHold&) = delete;

    // Whether `type` is input that a hold discards.
    static bool isHeldInput(int type);

private:
    class Discarder;
    std::unique_ptr<Discarder> discarder_;
};

}  // namespace norvast
