/*
 * Chooses where failures are shown: a modal message box, or the replacement while one is set.
 */
#include "widgets/errorbox.h"

#include <QApplication>
#include <QMessageBox>

namespace norvast {
namespace {

class MessageErrorBox final : public ErrorBox {
public:
    void show(const QString& title, const QString& text) override {
        // activeWindow() may be null, which leaves the box without a parent.
        QMessageBox box(QMessageBox::Critical, title, text, QMessageBox::Ok,
                        QApplication::activeWindow());
        box.exec();
    }
};

// Not owned: it must stay alive until it is replaced.
ErrorBox* replacement = nullptr;

}  // namespace

ErrorBox& ErrorBox::current() {
    static MessageErrorBox standard;
    return replacement != nullptr ? *replacement : standard;
}

void ErrorBox::replaceForTesting(ErrorBox* box) {
    replacement = box;
}

}  // namespace norvast
