#pragma once

#include <QObject>
#include <QString>

#include <exception>
#include <utility>

namespace norvast {

// The application object the window is written against: its title, the error box for
// failures, and the one place where a handler's exception is caught. Every event handler is
// entered through dispatch(), so no exception ever unwinds through the toolkit's frames.
class Application {
public:
    static void setTitle(const QString& title);
    static QString title();

    // Shows a failure in the standard error box: its message with a final "." added when
    // missing, the application title as caption.
    static void ShowException(const std::exception& failure);
    static QString messageFor(const std::exception& failure);

    // Runs one event handler; a failure ends the handler and is shown, and the loop goes on.
    template <class Handler>
    static void dispatch(Handler&& handler) noexcept {
        try {
            std::forward<Handler>(handler)();
        } catch (const std::exception& failure) {
            report(&failure);
        } catch (...) {
            report(nullptr);
        }
    }

    // Runs the program's start-up and message loop; what escapes them is shown the same way,
    // and the result is the process's exit code, which is always 0.
    template <class Startup>
    static int runGuarded(Startup&& startup) noexcept {
        dispatch(std::forward<Startup>(startup));
        return 0;
    }

private:
    // Shows `failure`, or an empty text for an exception that is not a standard one.
    static void report(const std::exception* failure) noexcept;
};

// Binds `signal` of `sender` to the handler method `handler` of `form`; the handler receives the
// sender and runs through Application::dispatch.
template <class Sender, class Signal, class Form>
void bindEvent(Sender* sender, Signal signal, Form* form, void (Form::*handler)(QObject*)) {
    QObject::connect(sender, signal, form, [sender, form, handler] {
        Application::dispatch([&] { (form->*handler)(sender); });
    });
}

}  // namespace norvast
