// Test entry for window tests: a QApplication on the headless platform unless a display was
// chosen, and the application title the program sets.
#include "widgets/application.h"
#include "widgets/errorbox.h"

#include <gtest/gtest.h>

#include <QApplication>

namespace {

// A test that does not expect an error box must not hang in a modal one: the box fails the
// test instead.
class UnexpectedErrorBox final : public norvast::ErrorBox {
public:
    void show(const QString& title, const QString& text) override {
        ADD_FAILURE() << "unexpected error box \"" << title.toStdString()
                      << "\": " << text.toStdString();
    }
};

}  // namespace

int main(int argc, char** argv) {
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication application(argc, argv);
    norvast::Application::setTitle(QStringLiteral("VB 6 Norvast"));
    UnexpectedErrorBox unexpected;
    norvast::ErrorBox::replaceForTesting(&unexpected);
    ::testing::InitGoogleTest(&argc, argv);
    return RUN_ALL_TESTS();
}
