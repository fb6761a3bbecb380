#include "widgets/inputhold.h"

#include <QCoreApplication>
#include <QEvent>
#include <QEventLoop>

#include <thread>

namespace norvast {

bool InputHold::isHeldInput(int type) {
    switch (QEvent::Type(type)) {
        case QEvent::MouseButtonPress:
        case QEvent::MouseButtonRelease:
        case QEvent::MouseButtonDblClick:
        case QEvent::MouseMove:
        case QEvent::NonClientAreaMouseButtonPress:
        case QEvent::NonClientAreaMouseButtonRelease:
        case QEvent::NonClientAreaMouseButtonDblClick:
        case QEvent::NonClientAreaMouseMove:
        case QEvent::Wheel:
        case QEvent::KeyPress:
        case QEvent::KeyRelease:
        case QEvent::ShortcutOverride:
        case QEvent::Shortcut:
        case QEvent::InputMethod:
        case QEvent::ContextMenu:
        case QEvent::TouchBegin:
        case QEvent::TouchUpdate:
        case QEvent::TouchEnd:
        case QEvent::TouchCancel:
        case QEvent::TabletPress:
        case QEvent::TabletMove:
        case QEvent::TabletRelease:
        case QEvent::DragEnter:
        case QEvent::DragMove:
        case QEvent::Drop:
        case QEvent::Close:
            return true;
        default:
            return false;
    }
}

// Sees every event of the application before its receiver does. While the hold lasts no
// handler of ours runs, so any input event is one that the user made meanwhile, or one the
// toolkit derived from it (a shortcut, a context-menu request): all of them are dropped.
class InputHold::Discarder final : public QObject {
public:
    bool eventFilter(QObject*, QEvent* event) override {
        if (event->type() == QEvent::Close)
            closeRequested = true;
        return isHeldInput(event->type());
    }
    bool closeRequested = false;
};

InputHold::InputHold() : discarder_(std::make_unique<Discarder>()) {
    QCoreApplication::instance()->installEventFilter(discarder_.get());
}

void InputHold::pause(std::chrono::milliseconds duration) {
    const auto end = std::chrono::steady_clock::now() + duration;
    QCoreApplication::processEvents(QEventLoop::AllEvents);
    std::this_thread::sleep_until(end);
}

bool InputHold::closeRequested() const {
    return discarder_->closeRequested;
}

InputHold::~InputHold() {
    release();
}

void InputHold::release() {
    if (released_)
        return;
    released_ = true;
    // Serve what the system queued during the task while the discarder is still in place. A
    // second pass takes what the first one's events posted in turn.
    for (int pass = 0; pass < 2; ++pass)
        QCoreApplication::processEvents(QEventLoop::AllEvents);
    QCoreApplication::instance()->removeEventFilter(discarder_.get());
}

}  // namespace norvast
