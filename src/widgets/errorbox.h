#pragma once

#include <QString>

namespace norvast {

// The application's standard error box: a stop icon, the text, one OK button. Tests put a
// recorder in its place so that they can read what the box would show without a modal loop.
class ErrorBox {
public:
    virtual ~ErrorBox() = default;
    virtual void show(const QString& title, const QString& text) = 0;

    static ErrorBox& current();
    // Puts `box` in place of the message box until it is called again; nullptr restores the
    // message box.
    static void replaceForTesting(ErrorBox* box);
};

}  // namespace norvast
