// Test entry for window tests: a QApplication on the headless platform unless a display was
// chosen, and the application title the program sets.
#include "platform/widgets/application.h"

#include <gtest/gtest.h>

#include <QApplication>

int main(int argc, char** argv) {
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication application(argc, argv);
    norvast::Application::setTitle(QStringLiteral("VB 6 Norvast"));
    ::testing::InitGoogleTest(&argc, argv);
    return RUN_ALL_TESTS();
}
