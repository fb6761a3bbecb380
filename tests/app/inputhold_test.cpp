#include "platform/widgets/inputhold.h"

#include <gtest/gtest.h>

#include <QApplication>
#include <QCloseEvent>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QPushButton>
#include <QTest>
#include <QWheelEvent>

namespace norvast {
namespace {

// Posts the input a user makes at a button: a press and release of the left button, the space
// key, a wheel turn and a request to close its window.
void postUserInput(QPushButton& button) {
    const QPointF centre = QRectF(button.rect()).center();
    QCoreApplication::postEvent(
        &button, new QMouseEvent(QEvent::MouseButtonPress, centre, centre, Qt::LeftButton,
                                 Qt::LeftButton, Qt::NoModifier));
    QCoreApplication::postEvent(
        &button, new QMouseEvent(QEvent::MouseButtonRelease, centre, centre, Qt::LeftButton,
                                 Qt::NoButton, Qt::NoModifier));
    QCoreApplication::postEvent(&button, new QKeyEvent(QEvent::KeyPress, Qt::Key_Space,
                                                       Qt::NoModifier, QStringLiteral(" ")));
    QCoreApplication::postEvent(&button, new QKeyEvent(QEvent::KeyRelease, Qt::Key_Space,
                                                       Qt::NoModifier, QStringLiteral(" ")));
    QCoreApplication::postEvent(
        &button, new QWheelEvent(centre, centre, {}, {0, -120}, Qt::NoButton, Qt::NoModifier,
                                 Qt::NoScrollPhase, false));
    QCoreApplication::postEvent(&button, new QCloseEvent);
}

class Hold : public ::testing::Test {
protected:
    void SetUp() override {
        button.resize(80, 30);
        button.show();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(&button));
        QObject::connect(&button, &QPushButton::clicked, [this] { ++clicks; });
    }

    QPushButton button{QStringLiteral("Press")};
    int clicks = 0;
};

TEST_F(Hold, InputQueuedWhileItLastsIsDroppedWhenItEnds) {
    bool otherEventServed = false;
    {
        const InputHold hold;
        postUserInput(button);
        QMetaObject::invokeMethod(
            &button, [&] { otherEventServed = true; }, Qt::QueuedConnection);
    }
    // Whatever was queued has been served by now, with the input left out.
    EXPECT_TRUE(otherEventServed);
    EXPECT_EQ(clicks, 0);
    EXPECT_TRUE(button.isVisible()) << "the close request was carried out";
    QTest::qWait(50);
    EXPECT_EQ(clicks, 0);
}

TEST_F(Hold, InputAfterItEndsIsServedAsUsual) {
    { const InputHold hold; }
    postUserInput(button);
    QTest::qWait(50);
    EXPECT_EQ(clicks, 2);  // the click and the space key
    EXPECT_FALSE(button.isVisible());
}

}  // namespace
}  // namespace norvast
