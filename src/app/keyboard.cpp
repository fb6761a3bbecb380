/*
 * Gives the window its keys in two ways: shortcuts owned by the form, which work wherever the
 * focus is in the window, and one event filter shared by the three buttons, which acts on the
 * focused one. Button keys end in click(), so they run the same handlers as the mouse.
 * installKeyboard reads the button pointers at once and therefore has to run after
 * createComponents.
 */
#include "app/keyboard.h"

#include "app/formbase.h"

#include <QKeyEvent>
#include <QPushButton>
#include <QShortcut>

namespace norvast {
namespace {

// Enter and Return press a focused button, as Space does.
class EnterPressesButton final : public QObject {
public:
    using QObject::QObject;

protected:
    bool eventFilter(QObject* watched, QEvent* event) override {
        if (event->type() != QEvent::KeyPress)
            return false;
        const auto* key = static_cast<QKeyEvent*>(event);
        const bool enter = key->key() == Qt::Key_Return || key->key() == Qt::Key_Enter;
        // Enter on the numeric keypad arrives with KeypadModifier set, so that bit is masked out.
        // Ctrl+Enter and the like are passed on.
        if (!enter || (key->modifiers() & ~Qt::KeypadModifier) != Qt::NoModifier)
            return false;
        auto* button = static_cast<QPushButton*>(watched);
        if (!key->isAutoRepeat())
            button->click();  // does nothing while the button is disabled
        // Auto-repeats are consumed without a click, so holding the key down presses the button
        // once.
        return true;
    }
};

void pressOn(const QKeySequence& keys, TfrmBase& form, QPushButton* button) {
    auto* shortcut = new QShortcut(keys, &form);
    shortcut->setContext(Qt::WindowShortcut);
    // With the button as context, the connection ends when the button is destroyed.
    QObject::connect(shortcut, &QShortcut::activated, button, [button] {
        if (button->isEnabled())
            button->click();
    });
}

// Keys that the compare tools use to step between changes.
void goToChangeOn(std::initializer_list<QKeySequence> keys, TfrmBase& form, int direction) {
    for (const QKeySequence& sequence : keys) {
        auto* shortcut = new QShortcut(sequence, &form);
        shortcut->setContext(Qt::WindowShortcut);
        QObject::connect(shortcut, &QShortcut::activated, &form,
                         [&form, direction] { form.goToChange(direction); });
    }
}

}  // namespace

void installKeyboard(TfrmBase& form) {
    goToChangeOn({QKeySequence(Qt::ALT | Qt::Key_Down), QKeySequence(Qt::Key_F7)}, form, 1);
    goToChangeOn({QKeySequence(Qt::ALT | Qt::Key_Up), QKeySequence(Qt::SHIFT | Qt::Key_F7)}, form,
                 -1);
    pressOn(QKeySequence(Qt::CTRL | Qt::Key_O), form, form.btnFileLoad);
    pressOn(QKeySequence(Qt::CTRL | Qt::Key_S), form, form.btnTransFileSave);
    auto* enter = new EnterPressesButton(&form);
    for (QPushButton* button : {form.btnFileLoad, form.btnCommentDelete, form.btnTransFileSave})
        button->installEventFilter(enter);
}

}  // namespace norvast
