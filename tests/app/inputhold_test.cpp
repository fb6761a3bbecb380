/*
 * Checks that an InputHold keeps user input from reaching widgets while other queued events are
 * still served. Each test queues input at a real button, lets the hold end, pause or release, and
 * then reads two counters: the button's clicks and the close events its filter saw. The last test
 * sends the same input without a hold in force, as the reference for the others.
 */
#include "widgets/inputhold.h"

#include <gtest/gtest.h>

#include <QApplication>
#include <QCloseEvent>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QPushButton>
#include <QTest>
#include <QWheelEvent>

#include <chrono>

namespace norvast {
namespace {

// Posts the input a user makes at a button: a press and release of the left button, the space
// key, a wheel turn and a request to close its window.
void postUserInput(QPushButton& button) {
    const QPointF centre = QRectF(button.rect()).center();
    // postEvent takes ownership and only queues, so the events are made with new and reach the
    // button when the event loop next runs.
    QCoreApplication::postEvent(
        &button, new QMouseEvent(QEvent::MouseButtonPress, centre, centre, Qt::LeftButton,
                                 Qt::LeftButton, Qt::NoModifier));
    QCoreApplication::postEvent(
        &button, new QMouseEvent(QEvent::MouseButtonRelease, centre, centre, Qt::LeftButton,
                                 Qt::NoButton, Qt::NoModifier));
    // A push button clicks when the space key is released, so one full set of this input makes two
    // clicks, one by mouse and one by key.
    QCoreApplication::postEvent(&button, new QKeyEvent(QEvent::KeyPress, Qt::Key_Space,
                                                       Qt::NoModifier, QStringLiteral(" ")));
    QCoreApplication::postEvent(&button, new QKeyEvent(QEvent::KeyRelease, Qt::Key_Space,
                                                       Qt::NoModifier, QStringLiteral(" ")));
    QCoreApplication::postEvent(
        &button, new QWheelEvent(centre, centre, {}, {0, -120}, Qt::NoButton, Qt::NoModifier,
                                 Qt::NoScrollPhase, false));
    QCoreApplication::postEvent(&button, new QCloseEvent);
}

// Counts what reaches a button: its clicks, and the close requests its filters see.
class Hold : public ::testing::Test, public QObject {
protected:
    void SetUp() override {
        button.resize(80, 30);
        button.show();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(&button));
        QObject::connect(&button, &QPushButton::clicked, [this] { ++clicks; });
        button.installEventFilter(this);
    }

    // Returning false lets the event go on to the button, so counting changes nothing. A count of
    // 0 means that a close event was stopped before it got to this filter.
    bool eventFilter(QObject*, QEvent* event) override {
        if (event->type() == QEvent::Close)
            ++closeRequests;
        return false;
    }

    QPushButton button{QStringLiteral("Press")};
    int clicks = 0;
    int closeRequests = 0;
};

TEST_F(Hold, InputQueuedWhileItLastsIsDroppedWhenItEnds) {
    bool otherEventServed = false;
    {
        const InputHold hold;
        postUserInput(button);
        // Queued behind the input for the same receiver, so once this call has run, the input
        // ahead of it has been dealt with too.
        QMetaObject::invokeMethod(
            &button, [&] { otherEventServed = true; }, Qt::QueuedConnection);
    }
    // Whatever was queued has been served by now, with the input left out.
    EXPECT_TRUE(otherEventServed);
    EXPECT_EQ(clicks, 0);
    EXPECT_EQ(closeRequests, 0);
    // Runs the event loop again: input that was merely postponed would arrive now.
    QTest::qWait(50);
    EXPECT_EQ(clicks, 0);
    EXPECT_EQ(closeRequests, 0);
}

TEST_F(Hold, APauseServesOtherEventsAndDropsInputAndNotesACloseRequest) {
    InputHold hold;
    bool otherEventServed = false;
    postUserInput(button);
    QMetaObject::invokeMethod(
        &button, [&] { otherEventServed = true; }, Qt::QueuedConnection);
    const auto start = std::chrono::steady_clock::now();
    hold.pause(std::chrono::milliseconds(20));
    EXPECT_GE(std::chrono::steady_clock::now() - start, std::chrono::milliseconds(20));
    EXPECT_TRUE(otherEventServed) << "the pause served nothing";
    EXPECT_EQ(clicks, 0);
    EXPECT_EQ(closeRequests, 0);
    // The close event is dropped but remembered, so the code that holds input can still act on the
    // request.
    EXPECT_TRUE(hold.closeRequested());
    EXPECT_TRUE(button.isVisible());
}

TEST_F(Hold, ACloseRequestQueuedUntilTheReleaseIsNotedToo) {
    InputHold hold;
    EXPECT_FALSE(hold.closeRequested());
    QCoreApplication::postEvent(&button, new QCloseEvent);
    // Ends the hold before its destructor does, and the noted request can still be read from the
    // object afterwards.
    hold.release();
    EXPECT_TRUE(hold.closeRequested());
    EXPECT_EQ(closeRequests, 0);
    postUserInput(button);  // the hold is over
    QTest::qWait(50);
    EXPECT_EQ(clicks, 2);
}

TEST_F(Hold, InputAfterItEndsIsServedAsUsual) {
    { const InputHold hold; }
    // The same input now counts in full, which shows that the zeros in the tests above come from
    // the hold.
    postUserInput(button);
    QTest::qWait(50);
    EXPECT_EQ(clicks, 2);  // the click and the space key
    EXPECT_EQ(closeRequests, 1);
}

}  // namespace
}  // namespace norvast
