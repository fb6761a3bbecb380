#pragma once

#include "app/formbase.h"
#include "platform/codepage.h"
#include "widgets/textview.h"
#include "xtestinput.h"

#include <gtest/gtest.h>

#include <QCursor>
#include <QGuiApplication>
#include <QPoint>
#include <QTest>
#include <QWidget>

#include <memory>

namespace norvast::test {

// X's mouse buttons.
constexpr int kLeft = 1;
constexpr int kMiddle = 2;
constexpr int kWheelUp = 4;
constexpr int kWheelDown = 5;

// Waits until `condition` holds, serving the window's events meanwhile.
template <class Condition>
bool eventually(Condition condition) {
    return QTest::qWaitFor(condition, 5000);
}

// Serves events for a while, so that anything still coming (an echo) would have arrived.
inline void settle(int milliseconds = 150) {
    QTest::qWait(milliseconds);
}

// The main window on the X display that run-xvfb-test.sh starts, and real input to it.
class WindowOnDisplay : public ::testing::Test {
protected:
    void SetUp() override {
        ASSERT_EQ(QGuiApplication::platformName(), QStringLiteral("xcb"))
            << "run through run-xvfb-test.sh";
        ASSERT_TRUE(input.isOpen()) << "no X display with XTest";
    }

    // The window in code page `codePage` at `position` on the screen, shown and active.
    void showWindow(int codePage, QPoint position) {
        form = std::make_unique<TfrmBase>(CodePage(codePage));
        form->move(position);
        form->show();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(form.get()));
        form->activateWindow();
        ASSERT_TRUE(QTest::qWaitForWindowActive(form.get()));
        pre = form->rePreFile;
        post = form->rePostFile;
    }

    // Moves the pointer to `local` in `widget` and waits until the program sees it there.
    void pointAt(const QWidget* widget, QPoint local) {
        input.moveTo(widget->mapToGlobal(local));
        ASSERT_TRUE(eventually([&] { return QCursor::pos() == widget->mapToGlobal(local); }));
    }

    void clickAt(const QWidget* widget, QPoint local, int button = kLeft) {
        pointAt(widget, local);
        input.click(button);
    }

    XTestInput input;
    std::unique_ptr<TfrmBase> form;
    TextView* pre = nullptr;
    TextView* post = nullptr;
};

}  // namespace norvast::test
