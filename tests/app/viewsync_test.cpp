/*
 * Checks that two text views in one window follow each other under user input and stay independent
 * otherwise. A table of events first goes through IsMirroredMessage, the yes-or-no decision on
 * copying. The remaining tests show a real main window with the same text in both views, send
 * wheel, mouse and key events to one of them, and compare scroll positions, carets and text.
 * InputRecorder filters count what arrives at a view, which exposes input relayed twice or echoed
 * back. Editing keys, key releases, context menus and changes made by the program must stay in one
 * view.
 */
#include "app/viewsync.h"
#include "app/formbase.h"
#include "platform/codepage.h"
#include "support/scrollbarparts.h"
#include "support/shownwindow.h"
#include "widgets/textview.h"

#include <gtest/gtest.h>

#include <QApplication>
#include <QClipboard>
#include <QContextMenuEvent>
#include <QFocusEvent>
#include <QInputMethodEvent>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QScrollBar>
#include <QStyle>
#include <QTest>
#include <QTextBlock>
#include <QWheelEvent>

#include <functional>

namespace norvast {
namespace {

// ---- IsMirroredMessage -------------------------------------------------------------------

struct MessageCase {
    const char* name;
    // A factory rather than an event, because gtest copies its parameters and a unique_ptr can't
    // be copied. The event is made inside the test that uses it.
    std::function<std::unique_ptr<QEvent>()> make;
    bool mirrored;
};

// gtest finds PrintTo through the argument's namespace and uses it in failure messages; without it
// the parameter would be dumped as raw bytes.
void PrintTo(const MessageCase& c, std::ostream* os) {
    *os << c.name;
}

std::unique_ptr<QEvent> key(QEvent::Type type, int code, Qt::KeyboardModifiers modifiers = {},
                            const QString& text = {}, bool autoRepeat = false) {
    return std::make_unique<QKeyEvent>(type, code, modifiers, text, autoRepeat);
}

std::unique_ptr<QEvent> mouse(QEvent::Type type, Qt::MouseButton button) {
    // Qt reports the buttons that are down after the event, so a release no longer counts its own
    // button, while a press or a double click does.
    const Qt::MouseButtons held = type == QEvent::MouseButtonRelease ? Qt::NoButton : button;
    return std::make_unique<QMouseEvent>(type, QPointF(5, 5), QPointF(5, 5), button, held,
                                         Qt::NoModifier);
}

std::unique_ptr<QEvent> wheel(QPoint angle) {
    // The angle is in eighths of a degree, so 120 is one notch of 15 degrees on a common wheel.
    // The pixel delta stays empty, as with a plain mouse.
    return std::make_unique<QWheelEvent>(QPointF(5, 5), QPointF(5, 5), QPoint(), angle,
                                         Qt::NoButton, Qt::NoModifier, Qt::NoScrollPhase, false);
}

// This makes a bare QEvent even for types that Qt normally sends as a subclass, such as HoverMove,
// so the code under test may read nothing from it but its type.
std::unique_ptr<QEvent> plain(QEvent::Type type) {
    return std::make_unique<QEvent>(type);
}

class IsMirroredMessageTest : public ::testing::TestWithParam<MessageCase> {};

TEST_P(IsMirroredMessageTest, AcceptsExactlyTheInputBothViewsShare) {
    const std::unique_ptr<QEvent> event = GetParam().make();
    EXPECT_EQ(IsMirroredMessage(*event), GetParam().mirrored);
}

using E = QEvent;
const Qt::KeyboardModifiers kNone = Qt::NoModifier;

// The answer hangs on type, key and modifiers together: Down passes plain, from the keypad or as
// an auto-repeat, but not with Alt or Meta, nor as a KeyRelease or ShortcutOverride. The last
// argument turns each name into part of the test's name, so names must be unique and hold just
// letters, digits or underscores.
INSTANTIATE_TEST_SUITE_P(
    Table, IsMirroredMessageTest,
    ::testing::Values(
        // Keys that move the caret, select or scroll.
        MessageCase{"Down", [] { return key(E::KeyPress, Qt::Key_Down); }, true},
        MessageCase{"Up", [] { return key(E::KeyPress, Qt::Key_Up); }, true},
        MessageCase{"Left", [] { return key(E::KeyPress, Qt::Key_Left); }, true},
        MessageCase{"Right", [] { return key(E::KeyPress, Qt::Key_Right); }, true},
        MessageCase{"PageUp", [] { return key(E::KeyPress, Qt::Key_PageUp); }, true},
        MessageCase{"PageDown", [] { return key(E::KeyPress, Qt::Key_PageDown); }, true},
        MessageCase{"Home", [] { return key(E::KeyPress, Qt::Key_Home); }, true},
        MessageCase{"End", [] { return key(E::KeyPress, Qt::Key_End); }, true},
        MessageCase{"ShiftEnd", [] { return key(E::KeyPress, Qt::Key_End, Qt::ShiftModifier); },
                    true},
        MessageCase{"CtrlHome", [] { return key(E::KeyPress, Qt::Key_Home, Qt::ControlModifier); },
                    true},
        MessageCase{
            "CtrlShiftRight",
            [] { return key(E::KeyPress, Qt::Key_Right, Qt::ControlModifier | Qt::ShiftModifier); },
            true},
        MessageCase{"KeypadDown", [] { return key(E::KeyPress, Qt::Key_Down, Qt::KeypadModifier); },
                    true},
        MessageCase{"DownAutoRepeat",
                    [] { return key(E::KeyPress, Qt::Key_Down, kNone, {}, true); }, true},
        // Keys that type or edit, commands, releases.
        MessageCase{"Letter", [] { return key(E::KeyPress, Qt::Key_A, kNone, "a"); }, false},
        MessageCase{"Space", [] { return key(E::KeyPress, Qt::Key_Space, kNone, " "); }, false},
        MessageCase{"Backspace", [] { return key(E::KeyPress, Qt::Key_Backspace); }, false},
        MessageCase{"Delete", [] { return key(E::KeyPress, Qt::Key_Delete); }, false},
        MessageCase{"Return", [] { return key(E::KeyPress, Qt::Key_Return); }, false},
        MessageCase{"Enter", [] { return key(E::KeyPress, Qt::Key_Enter); }, false},
        MessageCase{"Tab", [] { return key(E::KeyPress, Qt::Key_Tab); }, false},
        MessageCase{"CtrlV", [] { return key(E::KeyPress, Qt::Key_V, Qt::ControlModifier); },
                    false},
        MessageCase{"CtrlX", [] { return key(E::KeyPress, Qt::Key_X, Qt::ControlModifier); },
                    false},
        MessageCase{"CtrlZ", [] { return key(E::KeyPress, Qt::Key_Z, Qt::ControlModifier); },
                    false},
        MessageCase{"CtrlY", [] { return key(E::KeyPress, Qt::Key_Y, Qt::ControlModifier); },
                    false},
        MessageCase{"ShiftInsert",
                    [] { return key(E::KeyPress, Qt::Key_Insert, Qt::ShiftModifier); }, false},
        MessageCase{"ShiftDelete",
                    [] { return key(E::KeyPress, Qt::Key_Delete, Qt::ShiftModifier); }, false},
        MessageCase{"AltDown", [] { return key(E::KeyPress, Qt::Key_Down, Qt::AltModifier); },
                    false},
        MessageCase{"MetaLeft", [] { return key(E::KeyPress, Qt::Key_Left, Qt::MetaModifier); },
                    false},
        MessageCase{"DownRelease", [] { return key(E::KeyRelease, Qt::Key_Down); }, false},
        MessageCase{"ShortcutOverride", [] { return key(E::ShortcutOverride, Qt::Key_Down); },
                    false},
        MessageCase{"InputMethod", [] { return std::make_unique<QInputMethodEvent>(); }, false},
        // Pointer input.
        MessageCase{"LeftPress", [] { return mouse(E::MouseButtonPress, Qt::LeftButton); }, true},
        MessageCase{"LeftRelease", [] { return mouse(E::MouseButtonRelease, Qt::LeftButton); },
                    true},
        MessageCase{"LeftDoubleClick", [] { return mouse(E::MouseButtonDblClick, Qt::LeftButton); },
                    true},
        MessageCase{"RightPress", [] { return mouse(E::MouseButtonPress, Qt::RightButton); }, true},
        MessageCase{"MiddleRelease", [] { return mouse(E::MouseButtonRelease, Qt::MiddleButton); },
                    true},
        MessageCase{"SideDoubleClick", [] { return mouse(E::MouseButtonDblClick, Qt::BackButton); },
                    true},
        MessageCase{"Move", [] { return mouse(E::MouseMove, Qt::NoButton); }, true},
        MessageCase{"VerticalWheel",
                    [] {
                        // A negative vertical angle turns the wheel towards the user, which
                        // scrolls down. The sign doesn't matter to this table, but the window
                        // tests below rely on it.
                        return wheel({0, -120});
                    },
                    true},
        MessageCase{"HorizontalWheel",
                    [] {
                        return wheel({120, 0});
                    },
                    true},
        // Everything else.
        MessageCase{"ContextMenu",
                    [] {
                        return std::make_unique<QContextMenuEvent>(QContextMenuEvent::Mouse,
                                                                   QPoint(5, 5), QPoint(5, 5));
                    },
                    false},
        MessageCase{"FocusIn",
                    [] { return std::make_unique<QFocusEvent>(E::FocusIn, Qt::MouseFocusReason); },
                    false},
        MessageCase{"FocusOut", [] { return std::make_unique<QFocusEvent>(E::FocusOut); }, false},
        MessageCase{"CursorChange", [] { return plain(E::CursorChange); }, false},
        MessageCase{"HoverMove", [] { return plain(E::HoverMove); }, false},
        MessageCase{"PointerEnter", [] { return plain(E::Enter); }, false},
        MessageCase{"Leave", [] { return plain(E::Leave); }, false},
        MessageCase{"NonClientPress",
                    [] { return mouse(E::NonClientAreaMouseButtonPress, Qt::LeftButton); }, false},
        MessageCase{"Paint", [] { return plain(E::Paint); }, false},
        MessageCase{"UpdateRequest", [] { return plain(E::UpdateRequest); }, false}),
    [](const ::testing::TestParamInfo<MessageCase>& info) { return std::string(info.param.name); });

// ---- The two views of a real window -------------------------------------------------------

// Records the input an object receives; installed after the window's filters, so it sees what
// reaches each view once per delivery.
class InputRecorder : public QObject {
public:
    // Fields that don't apply to an event keep neutral values: a key event has no button and an
    // empty position, a mouse event has key 0, and a wheel or context menu event keeps just its
    // type.
    struct Input {
        QEvent::Type type;
        Qt::MouseButton button;
        QPointF position;
        Qt::KeyboardModifiers modifiers;
        int key;
    };

    explicit InputRecorder(QObject* watched, std::function<int()> probe = {})
        : probe_(std::move(probe)) {
        // Qt calls the filter installed last first, so the recorder notes an event before the
        // watched object acts on it. Qt drops the filter when the recorder is destroyed at the end
        // of a test.
        watched->installEventFilter(this);
    }

    int count(QEvent::Type type) const {
        return int(std::count_if(inputs.begin(), inputs.end(),
                                 [type](const Input& input) { return input.type == type; }));
    }

    std::vector<Input> inputs;
    // Filled just when a probe was given, with one entry for each recorded input, so probed[i]
    // belongs to inputs[i].
    std::vector<int> probed;  // what the probe read as each input arrived

protected:
    bool eventFilter(QObject*, QEvent* event) override {
        // Comparing sizes after the switch tells whether this event was recorded, so that the
        // probe doesn't run for paints, timers and other events that the switch skips.
        const size_t before = inputs.size();
        switch (event->type()) {
            case QEvent::MouseButtonPress:
            case QEvent::MouseButtonRelease:
            case QEvent::MouseButtonDblClick:
            case QEvent::MouseMove: {
                // The case labels have already fixed the event's class, so a static_cast is enough
                // here and in the key branch.
                auto* mouse = static_cast<QMouseEvent*>(event);
                inputs.push_back(
                    {event->type(), mouse->button(), mouse->position(), mouse->modifiers(), 0});
                break;
            }
            case QEvent::KeyPress:
            case QEvent::KeyRelease: {
                auto* key = static_cast<QKeyEvent*>(event);
                inputs.push_back({event->type(), Qt::NoButton, {}, key->modifiers(), key->key()});
                break;
            }
            case QEvent::Wheel:
            case QEvent::ContextMenu:
                inputs.push_back({event->type(), Qt::NoButton, {}, {}, 0});
                break;
            default:
                break;
        }
        if (probe_ && inputs.size() != before)
            probed.push_back(probe_());
        // Returning false lets the event go on to the other filters and the object; true would
        // swallow it and change the behaviour being measured.
        return false;
    }

private:
    std::function<int()> probe_;
};

QString numberedLines(int count, const QString& prefix = QStringLiteral("line")) {
    QStringList lines;
    for (int i = 0; i < count; ++i)
        lines << QStringLiteral("%1 %2 abc def").arg(prefix).arg(i);
    return lines.join(u'\n');
}

// The fixture owns the window through form; pre and post are plain pointers to the form's views
// and must not be used after form is gone. Both start with identical text, which is what makes
// equal scroll positions and equal caret positions comparable.
class SyncedViews : public ::testing::Test {
protected:
    void SetUp() override {
        form = test::showMainWindow();
        // A fatal failure here, or inside settle(), makes gtest skip the test body, so the tests
        // don't run against a window that never appeared.
        ASSERT_TRUE(QTest::qWaitForWindowExposed(form.get()));
        pre = form->rePreFile;
        post = form->rePostFile;
        pre->setPlainText(numberedLines(200));
        post->setPlainText(numberedLines(200));
        settle();
    }

    // Lets the views lay out their scroll bars for the text they now hold.
    void settle() {
        // Scroll bar ranges and visibility are worked out as events are processed, so the wait
        // runs the event loop until both bars show. Reading or clicking a bar before that could
        // meet an old geometry.
        ASSERT_TRUE(QTest::qWaitFor([this] {
            return pre->verticalScrollBar()->isVisible() && post->verticalScrollBar()->isVisible();
        }));
    }

    static int vertical(TextView* view) { return view->verticalScrollBar()->value(); }
    static int horizontal(TextView* view) { return view->horizontalScrollBar()->value(); }

    // The line counts from 0 and must exist in the document. The column is a number of steps to
    // the right, so one beyond the line's end would run on into the next line. Setting a fresh
    // cursor also drops a former selection, as anchor and position coincide.
    static void placeCaret(TextView* view, int line, int column) {
        QTextCursor cursor(view->document()->findBlockByNumber(line));
        cursor.movePosition(QTextCursor::Right, QTextCursor::MoveAnchor, column);
        view->setTextCursor(cursor);
    }

    static void sendWheel(QWidget* target, QPoint angle) {
        const QPointF at(target->width() / 2.0, target->height() / 2.0);
        QWheelEvent turn(at, target->mapToGlobal(at), QPoint(), angle, Qt::NoButton, Qt::NoModifier,
                         Qt::NoScrollPhase, false);
        // sendEvent delivers at once and returns after the handlers have run, so the callers can
        // compare scroll positions on the next line without waiting.
        QApplication::sendEvent(target, &turn);
    }

    // Gives the rectangle of one part of the bar, in the bar's own coordinates, as the mouse calls
    // on that bar need them.
    static QRect barPart(QScrollBar* bar, QStyle::SubControl part) {
        return test::scrollBarPart(bar, part);
    }

    std::unique_ptr<TfrmBase> form;
    TextView* pre = nullptr;
    TextView* post = nullptr;
};

TEST_F(SyncedViews, OneWheelTurnScrollsEachViewOnceAndLeavesThemOnOneLine) {
    // A view out of step is brought to the line of the view under the pointer.
    post->verticalScrollBar()->setValue(10);
    InputRecorder preInput(pre->viewport());
    // The probe reads the first view's position at the moment the copy arrives at the second,
    // which is how the order of the two scrolls becomes visible.
    InputRecorder postInput(post->viewport(), [this] { return vertical(pre); });

    sendWheel(pre->viewport(), {0, -120});

    const int step = vertical(pre);
    EXPECT_GT(step, 0);
    // The second view started at 10 but must end on the same line as the first. If a turn moves 3
    // lines, both end at 3; relaying the wheel alone would leave the second at 13.
    EXPECT_EQ(vertical(post), step);
    EXPECT_EQ(preInput.count(QEvent::Wheel), 1);
    EXPECT_EQ(postInput.count(QEvent::Wheel), 1);
    // The view under the pointer has scrolled before the copy reaches the other one.
    EXPECT_EQ(postInput.probed, std::vector<int>{step});

    // Turning back over the other view checks the opposite direction of the relay and must bring
    // both to the top.
    sendWheel(post->viewport(), {0, 120});
    EXPECT_EQ(vertical(pre), 0);
    EXPECT_EQ(vertical(post), 0);
}

TEST_F(SyncedViews, WheelOverAScrollBarIsRelayedOnceNotAlsoAsAScrollRequest) {
    // This watches the bar itself, not the viewport, because the copy of a wheel turn over one bar
    // is expected at the matching bar.
    InputRecorder postBar(post->verticalScrollBar());
    int postMoves = 0;
    QObject::connect(post->verticalScrollBar(), &QScrollBar::valueChanged, [&] { ++postMoves; });
    sendWheel(pre->verticalScrollBar(), {0, -120});
    const int step = vertical(pre);
    EXPECT_GT(step, 0);
    EXPECT_EQ(vertical(post), step);
    EXPECT_EQ(postBar.count(QEvent::Wheel), 1);
    // One valueChanged means that the bar went to its new place in a single move. Scrolling once
    // for the wheel and again for the scroll request would count two.
    EXPECT_EQ(postMoves, 1);
}

TEST_F(SyncedViews, HorizontalWheelScrollsBothSideways) {
    const QString wide = QString(400, u'w');
    pre->setPlainText(wide);
    post->setPlainText(wide);
    // A single line of 400 characters overflows sideways. The test waits for the horizontal bar
    // because settle() looks at the vertical ones alone.
    ASSERT_TRUE(QTest::qWaitFor([this] { return post->horizontalScrollBar()->isVisible(); }));
    sendWheel(post->viewport(), {-120, 0});
    EXPECT_GT(horizontal(post), 0);
    EXPECT_EQ(horizontal(pre), horizontal(post));
}

TEST_F(SyncedViews, DraggingTheConvertedViewsThumbMovesTheOriginalToTheSamePosition) {
    QScrollBar* bar = post->verticalScrollBar();
    // The thumb's place is read once, before the drag. The later points are offsets from this grab
    // point, so the pointer keeps its hold on the thumb although the thumb itself moves.
    const QPoint thumb = barPart(bar, QStyle::SC_ScrollBarSlider).center();
    QTest::mousePress(bar, Qt::LeftButton, {}, thumb);
    for (int dy = 10; dy <= 60; dy += 10) {
        QTest::mouseMove(bar, thumb + QPoint(0, dy));
        // Checked after each move, since a view that caught up just on release would pass the
        // final comparison.
        EXPECT_EQ(vertical(pre), vertical(post)) << "during the drag at " << dy;
    }
    QTest::mouseRelease(bar, Qt::LeftButton, {}, thumb + QPoint(0, 60));
    EXPECT_GT(vertical(post), 0);
    EXPECT_EQ(vertical(pre), vertical(post));
}

struct BarCase {
    const char* name;
    QStyle::SubControl part;
};

void PrintTo(const BarCase& c, std::ostream* os) {
    *os << c.name;
}

class ScrollBarRequests : public SyncedViews, public ::testing::WithParamInterface<BarCase> {};

TEST_P(ScrollBarRequests, MoveTheOtherViewToTheSameLine) {
    // The two views start at 3 and 0. With a single step of 1, a click on the arrow must leave
    // both at 1; merely repeating the step in the first view would put it at 4.
    pre->verticalScrollBar()->setValue(3);  // out of step until the request
    QScrollBar* bar = post->verticalScrollBar();
    QTest::mouseClick(bar, Qt::LeftButton, {}, barPart(bar, GetParam().part).center());
    // The arrow moves by singleStep and the area beyond the thumb by pageStep. The values are read
    // from the bar because they depend on font and window height.
    const int step =
        GetParam().part == QStyle::SC_ScrollBarAddLine ? bar->singleStep() : bar->pageStep();
    EXPECT_EQ(vertical(post), step);
    EXPECT_EQ(vertical(pre), step);
}

INSTANTIATE_TEST_SUITE_P(Parts, ScrollBarRequests,
                         ::testing::Values(BarCase{"Arrow", QStyle::SC_ScrollBarAddLine},
                                           BarCase{"PageArea", QStyle::SC_ScrollBarAddPage}),
                         [](const auto& info) { return std::string(info.param.name); });

// The views share the extent of their widest line, so a view whose own lines are short scrolls
// along all the same.
TEST_F(SyncedViews, SidewaysArrowMovesTheOtherViewAlikeWhateverItsLines) {
    // The second round gives the other view a text too short to scroll by itself. Both rounds
    // expect exactly one step, so they rely on setPlainText putting the bar back to 0.
    for (const QString& postText : {QString(400, u'w'), QStringLiteral("short")}) {
        pre->setPlainText(QString(400, u'w'));
        post->setPlainText(postText);
        QScrollBar* bar = pre->horizontalScrollBar();
        // The range of the other bar is awaited, not its visibility: the sideways move needs a
        // maximum above 0, and for the short text that can come just from the width of the wide
        // view.
        ASSERT_TRUE(QTest::qWaitFor(
            [&] { return bar->isVisible() && post->horizontalScrollBar()->maximum() > 0; }));
        QTest::mouseClick(bar, Qt::LeftButton, {},
                          barPart(bar, QStyle::SC_ScrollBarAddLine).center());
        EXPECT_EQ(horizontal(pre), bar->singleStep());
        EXPECT_EQ(horizontal(post), horizontal(pre)) << postText.toStdString();
    }
}

// Shared by two suites with opposite demands: NavigationKeys expects the key to act in both views,
// EditingKeys in the focused one alone.
struct KeyCase {
    const char* name;
    Qt::Key key;
    Qt::KeyboardModifiers modifiers;
};

void PrintTo(const KeyCase& c, std::ostream* os) {
    *os << c.name;
}

class NavigationKeys : public SyncedViews, public ::testing::WithParamInterface<KeyCase> {};

// Both views hold the same text with the caret at the same place, so a key that moves the caret
// or selects leaves both carets and selections alike, whichever view has the focus.
TEST_P(NavigationKeys, ActInBothViews) {
    for (TextView* focused : {pre, post}) {
        placeCaret(pre, 50, 2);
        placeCaret(post, 50, 2);
        const int start = pre->textCursor().position();
        focused->setFocus();
        QTest::keyClick(focused, GetParam().key, GetParam().modifiers);
        const QTextCursor moved = focused->textCursor();
        // Guards against an empty success: a key that did nothing in either view would leave them
        // alike too. Both ends are tested because a selecting key may leave the anchor at the
        // start.
        EXPECT_TRUE(moved.position() != start || moved.anchor() != start);
        EXPECT_EQ(pre->textCursor().position(), post->textCursor().position());
        EXPECT_EQ(pre->textCursor().anchor(), post->textCursor().anchor());
        EXPECT_EQ(pre->document()->toRawText(), post->document()->toRawText());
    }
}

INSTANTIATE_TEST_SUITE_P(
    Keys, NavigationKeys,
    ::testing::Values(KeyCase{"Down", Qt::Key_Down, {}}, KeyCase{"Up", Qt::Key_Up, {}},
                      KeyCase{"Right", Qt::Key_Right, {}}, KeyCase{"Left", Qt::Key_Left, {}},
                      KeyCase{"PageDown", Qt::Key_PageDown, {}},
                      KeyCase{"PageUp", Qt::Key_PageUp, {}}, KeyCase{"Home", Qt::Key_Home, {}},
                      KeyCase{"End", Qt::Key_End, {}},
                      KeyCase{"ShiftDown", Qt::Key_Down, Qt::ShiftModifier},
                      KeyCase{"ShiftEnd", Qt::Key_End, Qt::ShiftModifier},
                      KeyCase{"CtrlEnd", Qt::Key_End, Qt::ControlModifier},
                      KeyCase{"CtrlShiftRight", Qt::Key_Right,
                              Qt::ControlModifier | Qt::ShiftModifier}),
    [](const auto& info) { return std::string(info.param.name); });

TEST_F(SyncedViews, DownArrowMovesBothCaretsOneLineWithoutEcho) {
    placeCaret(pre, 0, 0);
    placeCaret(post, 0, 0);
    // Keys are delivered to the view that has the focus, so these recorders watch the views
    // themselves; the wheel and mouse tests watch viewports instead.
    InputRecorder preInput(pre);
    InputRecorder postInput(post);
    pre->setFocus();
    QTest::keyClick(pre, Qt::Key_Down);
    EXPECT_EQ(pre->textCursor().blockNumber(), 1);
    EXPECT_EQ(post->textCursor().blockNumber(), 1);
    // keyClick sends one press and one release. A second press here would mean that the copy sent
    // to the other view had been relayed back.
    EXPECT_EQ(preInput.count(QEvent::KeyPress), 1);
    EXPECT_EQ(postInput.count(QEvent::KeyPress), 1);
    EXPECT_EQ(postInput.count(QEvent::KeyRelease), 0);  // releases stay with their view
}

class EditingKeys : public SyncedViews, public ::testing::WithParamInterface<KeyCase> {};

// A key that types or edits acts in the focused view only; the other view keeps its text, its
// caret and its undo history.
TEST_P(EditingKeys, NeverEditTheOtherView) {
    // Gives the Paste case something to insert; with an empty clipboard a paste that reached the
    // other view could go unnoticed.
    QApplication::clipboard()->setText(QStringLiteral("pasted"));
    post->setFocus();
    placeCaret(post, 5, 2);
    QTest::keyClick(post, Qt::Key_Q);  // an edit of its own that an undo would take back
    const QString postText = post->document()->toRawText();
    // Typing moved this caret to column 3, so it is set back. Both views must agree before the
    // next key, which is copied from one to the other.
    placeCaret(post, 5, 2);
    placeCaret(pre, 5, 2);
    pre->setFocus();
    // Shift+Right is a mirrored key, so the other view gets a one-character selection as well. A
    // leaked Delete, Cut or letter would then remove that character.
    QTest::keyClick(pre, Qt::Key_Right, Qt::ShiftModifier);  // something to cut or replace

    QTest::keyClick(pre, GetParam().key, GetParam().modifiers);

    EXPECT_EQ(post->document()->toRawText(), postText);
    // The selection made by the mirrored Shift+Right has to survive: the anchor stays at column 2
    // and the caret at column 3, hence the difference of 1. An edit would have collapsed it.
    EXPECT_EQ(post->textCursor().position(), post->textCursor().anchor() + 1);
    EXPECT_TRUE(post->document()->isUndoAvailable());
}

INSTANTIATE_TEST_SUITE_P(Keys, EditingKeys,
                         ::testing::Values(KeyCase{"Letter", Qt::Key_X, {}},
                                           KeyCase{"Delete", Qt::Key_Delete, {}},
                                           KeyCase{"Backspace", Qt::Key_Backspace, {}},
                                           KeyCase{"Return", Qt::Key_Return, {}},
                                           KeyCase{"Tab", Qt::Key_Tab, {}},
                                           KeyCase{"Paste", Qt::Key_V, Qt::ControlModifier},
                                           KeyCase{"Cut", Qt::Key_X, Qt::ControlModifier},
                                           KeyCase{"Undo", Qt::Key_Z, Qt::ControlModifier},
                                           KeyCase{"Redo", Qt::Key_Y, Qt::ControlModifier}),
                         [](const auto& info) { return std::string(info.param.name); });

TEST_F(SyncedViews, TypedLetterLandsInTheFocusedViewOnly) {
    placeCaret(pre, 0, 0);
    placeCaret(post, 0, 0);
    InputRecorder postInput(post);
    pre->setFocus();
    QTest::keyClick(pre, Qt::Key_X, {});
    EXPECT_EQ(pre->document()->firstBlock().text(), QStringLiteral("xline 0 abc def"));
    EXPECT_EQ(post->document()->firstBlock().text(), QStringLiteral("line 0 abc def"));
    // Neither the press nor the release may arrive; comparing the text alone would miss a key that
    // was delivered but ignored.
    EXPECT_TRUE(postInput.inputs.empty());
}

TEST_F(SyncedViews, LeftClickPlacesBothCaretsAtTheSameClientPoint) {
    for (TextView* clicked : {post, pre}) {
        TextView* other = clicked == pre ? post : pre;
        placeCaret(pre, 0, 0);
        placeCaret(post, 0, 0);
        const QPoint at(60, 45);
        QTest::mouseClick(clicked->viewport(), Qt::LeftButton, {}, at);
        // Both carets were put at 0 first, so a position above 0 proves that the click was handled
        // and the comparisons below aren't of untouched carets.
        EXPECT_GT(clicked->textCursor().position(), 0);
        EXPECT_EQ(clicked->textCursor().position(), clicked->cursorForPosition(at).position());
        // The other caret is checked against that view's own hit test for the same point, since it
        // is the client point that is copied, not a text position.
        EXPECT_EQ(other->textCursor().position(), other->cursorForPosition(at).position());
        // The copied press must move the anchor along with the caret. An anchor left at 0 would
        // show up as a selection from the start of the text.
        EXPECT_FALSE(other->textCursor().hasSelection());
    }
}

struct ButtonCase {
    const char* name;
    Qt::MouseButton button;
    Qt::KeyboardModifiers modifiers;
};

void PrintTo(const ButtonCase& c, std::ostream* os) {
    *os << c.name;
}

class MouseButtons : public SyncedViews, public ::testing::WithParamInterface<ButtonCase> {};

TEST_P(MouseButtons, ReachTheOtherViewAtTheSamePointOnceEach) {
    // Mouse input goes to the viewport inside the view, so both recorders sit there. Input is sent
    // to the second view, which makes its record the original and the first view's the copy.
    InputRecorder postInput(post->viewport());
    InputRecorder preInput(pre->viewport());
    const QPointF at(33, 27);
    const Qt::MouseButton button = GetParam().button;
    const Qt::KeyboardModifiers modifiers = GetParam().modifiers;
    // A press, a drag, a release and a double click.
    const struct {
        QEvent::Type type;
        QPointF at;
        // The buttons still down after the step: the move keeps the button, which makes it a drag,
        // and a release has none.
        Qt::MouseButtons held;
    } sequence[] = {
        {QEvent::MouseButtonPress, at, button},
        {QEvent::MouseMove, at + QPointF(14, 3), button},
        {QEvent::MouseButtonRelease, at + QPointF(14, 3), Qt::NoButton},
        {QEvent::MouseButtonDblClick, at, button},
        {QEvent::MouseButtonRelease, at, Qt::NoButton},
    };
    for (const auto& step : sequence) {
        // Qt names no changed button on a move; the dragged one appears just among the held
        // buttons.
        const Qt::MouseButton changed = step.type == QEvent::MouseMove ? Qt::NoButton : button;
        QMouseEvent input(step.type, step.at, post->viewport()->mapToGlobal(step.at), changed,
                          step.held, modifiers);
        QApplication::sendEvent(post->viewport(), &input);
    }

    // Five inputs went in, so five must be recorded on both sides: fewer means a lost copy, more
    // an echo. This is an ASSERT because the loop below indexes both records up to 4.
    ASSERT_EQ(preInput.inputs.size(), 5u);
    ASSERT_EQ(postInput.inputs.size(), 5u);
    for (size_t i = 0; i < 5; ++i) {
        const InputRecorder::Input& copy = preInput.inputs[i];
        const InputRecorder::Input& original = postInput.inputs[i];
        EXPECT_EQ(copy.type, original.type) << i;
        EXPECT_EQ(copy.button, original.button) << i;
        EXPECT_EQ(copy.position, original.position) << i;
        // Compared with the parameter rather than with the original, so that Shift and Control are
        // known to have arrived and not merely to be missing on both sides.
        EXPECT_EQ(copy.modifiers, modifiers) << i;
    }
    EXPECT_EQ(preInput.inputs[0].button, button);
}

INSTANTIATE_TEST_SUITE_P(
    Buttons, MouseButtons,
    ::testing::Values(ButtonCase{"Left", Qt::LeftButton, {}},
                      ButtonCase{"ShiftLeft", Qt::LeftButton, Qt::ShiftModifier},
                      ButtonCase{"Right", Qt::RightButton, {}},
                      ButtonCase{"Middle", Qt::MiddleButton, Qt::ControlModifier},
                      ButtonCase{"Back", Qt::BackButton, {}},
                      ButtonCase{"Forward", Qt::ForwardButton, {}}),
    [](const auto& info) { return std::string(info.param.name); });

TEST_F(SyncedViews, ProgramChangesScrollNeitherViewThroughTheOther) {
    // Two different positions are set on purpose: if the second call were relayed, the other view
    // would leave 40, which is checked below.
    post->verticalScrollBar()->setValue(40);
    pre->verticalScrollBar()->setValue(20);

    pre->setPlainText(numberedLines(300, QStringLiteral("new")));
    pre->moveCursor(QTextCursor::End);
    pre->ensureCursorVisible();
    EXPECT_GT(vertical(pre), 200);
    EXPECT_EQ(vertical(post), 40);

    // Kept so that appending to the other view and scrolling it to its end can be shown to leave
    // this one where it was.
    const int preAfterLoad = vertical(pre);
    for (int i = 0; i < 50; ++i)
        post->lines().add(QStringLiteral("added %1").arg(i));
    post->moveCursor(QTextCursor::End);
    post->ensureCursorVisible();
    EXPECT_GT(vertical(post), 200);
    EXPECT_EQ(vertical(pre), preAfterLoad);

    post->clear();
    // The other view is empty and at 0 now; loading a long text here must not move it. The load
    // also leaves this view at 0 for the check further down.
    pre->setPlainText(numberedLines(300));
    EXPECT_EQ(vertical(post), 0);

    post->setPlainText(numberedLines(300));
    post->verticalScrollBar()->setValue(90);
    EXPECT_EQ(vertical(pre), 0);
    // Emptying this view shrinks its scroll range to nothing, a change of the bar that no user
    // asked for, so the other view must stay at 90.
    pre->lines().clear();
    EXPECT_EQ(vertical(post), 90);
}

TEST_F(SyncedViews, ContextMenuRequestsStayWithTheirView) {
    InputRecorder postInput(post->viewport());
    // A request that the viewport ignores is passed up to the view around it, so a copy could turn
    // up at either; both are watched.
    InputRecorder postView(post);
    // No menu may open in a test: the view ignores the request, and nothing is copied.
    pre->setContextMenuPolicy(Qt::NoContextMenu);
    QContextMenuEvent request(QContextMenuEvent::Mouse, QPoint(5, 5), QPoint(5, 5));
    QApplication::sendEvent(pre->viewport(), &request);
    EXPECT_EQ(postInput.count(QEvent::ContextMenu), 0);
    EXPECT_EQ(postView.count(QEvent::ContextMenu), 0);
}

}  // namespace
}  // namespace norvast
