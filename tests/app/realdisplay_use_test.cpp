// The window on a real X display under the use that showed its faults: input given while a
// conversion run holds the window, modules in Korean, Japanese and Chinese read side by side
// with the keys and the wheel, files handed over from outside, and the changed lines marked.
#include "app/formbase.h"
#include "app/startup.h"
#include "platform/codepage.h"
#include "realdisplay.h"
#include "support/testsupport.h"
#include "widgets/notice.h"
#include "widgets/opendialog.h"
#include "widgets/progressbar.h"
#include "widgets/textview.h"
#include "xtestinput.h"

#include <gtest/gtest.h>

#include <QApplication>
#include <QDir>
#include <QDrag>
#include <QImage>
#include <QLabel>
#include <QMenu>
#include <QMimeData>
#include <QMouseEvent>
#include <QPushButton>
#include <QScreen>
#include <QScrollBar>
#include <QStyle>
#include <QTemporaryDir>
#include <QUrl>

#include <atomic>
#include <chrono>
#include <functional>
#include <thread>

namespace norvast {
namespace {

using test::eventually;
using test::kLeft;
using test::kWheelDown;
using test::kWheelUp;
using test::settle;

// One language case for the tests: the code page its files are written in, and words that exist in
// that code page.
struct Script {
    const char* name;
    int codePage;
    QString comment;  // words of the script, for comments
    QString literal;  // and for a string literal that stays
};

// GoogleTest finds this overload by argument lookup and prints the script's name for a test
// parameter, where it would otherwise dump the bytes of the struct.
void PrintTo(const Script& script, std::ostream* os) {
    *os << script.name;
}

const Script kKorean{"Korean", 949, QStringLiteral("한글 주석입니다"), QStringLiteral("문자열")};
const Script kJapanese{"Japanese", 932, QStringLiteral("日本語のコメントです。カタカナ"),
                       QStringLiteral("ひらがな")};
const Script kSimplifiedChinese{"SimplifiedChinese", 936, QStringLiteral("简体中文注释说明"),
                                QStringLiteral("汉字")};
const Script kTraditionalChinese{"TraditionalChinese", 950, QStringLiteral("繁體中文註解說明"),
                                 QStringLiteral("漢字")};

// A module whose comments are in the script: whole-line comments, comments after code, a
// comment continued onto the next line, and every seventh line wider than a view.
QStringList moduleLines(const Script& script, int count) {
    // The kind of line follows from i % 5. Kind 3 ends in " _", so the bare words of kind 4 after
    // it continue its comment. Kind 2 has an apostrophe inside a string, which does not start a
    // comment.
    QStringList lines;
    for (int i = 0; i < count; ++i) {
        QString code;
        switch (i % 5) {
            case 0:
                code = QStringLiteral("' %1 %2").arg(script.comment).arg(i);
                break;
            case 1:
                code = QStringLiteral("Dim v%1 As String ' %2").arg(i).arg(script.comment);
                break;
            case 2:
                code = QStringLiteral("v%1 = \"%2 '\" & v%1").arg(i).arg(script.literal);
                break;
            case 3:
                code = QStringLiteral("Call Routine%1(1, 2) ' %2 _").arg(i).arg(script.comment);
                break;
            default:
                code = QStringLiteral("    %1 %2").arg(script.comment).arg(i);
                break;
        }
        if (i % 7 == 0)
            code = QStringLiteral("x%1 = ").arg(i) + QStringLiteral("a + b + ").repeated(30) +
                   QStringLiteral("c ' %1").arg(script.comment);
        lines << code;
    }
    return lines;
}

// Adds a temporary folder for module files to the window fixture. Tests write a module there in a
// given code page, load it by its path and compare the bytes on disk afterwards.
class WindowInUse : public test::WindowOnDisplay {
protected:
    void SetUp() override {
        ASSERT_NO_FATAL_FAILURE(WindowOnDisplay::SetUp());
        ASSERT_TRUE(folder.isValid());
    }

    // The folder belongs to this class and would be destroyed before the form, a member of the
    // base class. Resetting the form here turns that order round. The chooser is set through a
    // static function, so it is cleared too: it may refer to locals of the finished test.
    void TearDown() override {
        FileOpenDialog::setChooserForTesting({});
        form.reset();  // before its files' folder goes
    }

    void showWindow(int codePage) { WindowOnDisplay::showWindow(codePage, {60, 40}); }

    // Each line ends in CR LF, the last one included, and the text is encoded in the given code
    // page. The path comes back with native separators, the form that the labels are compared
    // with.
    QString writeModule(const QString& name, const QStringList& lines, int codePage) {
        const QString path = folder.filePath(name);
        test::writeBytes(path, CodePage(codePage).encode(lines.join(QStringLiteral("\r\n")) +
                                                         QStringLiteral("\r\n")));
        return QDir::toNativeSeparators(path);
    }

    // The tests use the vertical value as the number of the first line in sight, and pass it to
    // rowRect as such.
    static int firstLine(const TextView* view) { return view->verticalScrollBar()->value(); }
    static int sideways(const TextView* view) { return view->horizontalScrollBar()->value(); }

    QTemporaryDir folder;
};

// ---- Input during a run ---------------------------------------------------------------------

// Counts what a button does, however it is pressed.
struct Presses {
    // The connection holds `this`, so a counter must not be copied, and it must live as long as
    // the button can be pressed.
    explicit Presses(QPushButton* button) {
        QObject::connect(button, &QPushButton::clicked, [this] { ++count; });
    }
    int count = 0;
};

TEST_F(WindowInUse, InputGivenDuringARunIsDroppedNotCarriedOutAfterIt) {
    showWindow(949);
    const QString path = writeModule(QStringLiteral("Module1.bas"), moduleLines(kKorean, 400), 949);
    const QByteArray original = test::readBytes(path);
    form->loadChosenFile(path);
    ASSERT_EQ(pre->lines().count(), 400);
    const QString originalText = pre->toPlainText();
    settle();

    int dialogs = 0;
    // Returning no path acts like a cancelled dialog. The counter shows whether Ctrl+O or the load
    // button got as far as asking for a file, without a real dialog blocking the test.
    FileOpenDialog::setChooserForTesting([&](const FileOpenDialog::Request&) {
        ++dialogs;
        return std::optional<QString>();
    });
    Presses loads(form->btnFileLoad), runs(form->btnCommentDelete), saves(form->btnTransFileSave);

    // Where the user aims, taken while the window still serves events.
    auto centreOf = [](const QWidget* widget) {
        return widget->mapToGlobal(widget->rect().center());
    };
    // Widgets may be used only on the GUI thread, so the user thread gets plain screen points
    // instead of widgets.
    const QPoint load = centreOf(form->btnFileLoad);
    const QPoint save = centreOf(form->btnTransFileSave);
    const QPoint convert = centreOf(form->btnCommentDelete);
    const QPoint left = centreOf(pre->viewport());
    const QPoint right = centreOf(post->viewport());

    // Another connection to the display acts as the user while the run holds this thread.
    std::atomic<bool> runStarted = false;
    std::atomic<bool> inputGiven = false;
    std::thread user([&] {
        while (!runStarted)
            std::this_thread::sleep_for(std::chrono::milliseconds(5));
        test::XTestInput hands;
        // The convert button comes last so that the space key sent later is aimed at it and would
        // start a second run if it were carried out.
        for (const QPoint target : {save, load, convert}) {
            hands.moveTo(target);
            hands.click(kLeft);
        }
        for (const QPoint target : {left, right}) {
            hands.moveTo(target);
            for (int turn = 0; turn < 3; ++turn)
                hands.click(kWheelDown);
        }
        hands.tapKey("space");  // the convert button has the focus since its click
        hands.tapKey("Return");
        hands.tapKey("x");
        hands.tapKey("s", {"Control_L"});
        hands.tapKey("o", {"Control_L"});
        hands.tapKey("Next");
        inputGiven = true;
    });

    // The run reports its progress on this thread: at line 50 it waits until the user is done,
    // and a little longer, so that all of that input has reached the application's queue.
    QObject::connect(form->pbTransStatus, &QProgressBar::valueChanged, form.get(), [&](int line) {
        if (line != 50 || runStarted)
            return;
        runStarted = true;
        // The deadline bounds the stop to ten seconds if the user thread does not finish. The
        // check of inputGiven further down then reports it.
        const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(10);
        while (!inputGiven && std::chrono::steady_clock::now() < deadline)
            std::this_thread::sleep_for(std::chrono::milliseconds(5));
        std::this_thread::sleep_for(std::chrono::milliseconds(300));
    });

    clickAt(form->btnCommentDelete, form->btnCommentDelete->rect().center());
    const bool finished =
        eventually([&] { return runStarted && post->lines().count() == pre->lines().count(); });
    // The join must come before the ASSERT. A failed ASSERT returns from the test, and destroying
    // a thread that has not been joined ends the whole program.
    user.join();
    ASSERT_TRUE(finished);
    settle(500);

    EXPECT_TRUE(inputGiven);
    // The one press counted is the click that started the run. The user thread's click on the same
    // button must not add to it.
    EXPECT_EQ(runs.count, 1) << "a second run started";
    EXPECT_EQ(loads.count, 0);
    EXPECT_EQ(dialogs, 0);
    EXPECT_EQ(saves.count, 0);
    EXPECT_TRUE(test::readBytes(path) == original) << "the file was written";
    EXPECT_FALSE(QFileInfo::exists(form->BackupFilePath()));
    EXPECT_TRUE(form->isVisible());
    // The text must be free of the "x" and the line break, and the first lines must still be 0
    // despite three wheel turns over each view and the Page Down key.
    EXPECT_EQ(pre->toPlainText(), originalText) << "a key reached the view";
    EXPECT_EQ(firstLine(pre), 0);
    EXPECT_EQ(firstLine(post), 0);

    // After the run the window takes input again.
    clickAt(form->btnTransFileSave, form->btnTransFileSave->rect().center());
    // Input is dropped only while the run lasts. A save button that stayed dead afterwards would
    // pass all the checks above and fail here.
    EXPECT_TRUE(eventually([&] { return saves.count == 1; }));
}

// What the screen shows of `widget` now, as the server holds it.
QImage onScreen(const QWidget* widget) {
    // Grabbing the screen area rather than the widget picks up whatever lies on top, such as
    // another window or its leftover image. The fixed format lets two pictures be compared pixel
    // by pixel.
    const QPoint origin = widget->mapToGlobal(QPoint(0, 0));
    return widget->screen()
        ->grabWindow(0, origin.x(), origin.y(), widget->width(), widget->height())
        .toImage()
        .convertToFormat(QImage::Format_RGB32);
}

// Reads each pixel as 32 bits, so the image must be in a format such as the RGB32 that onScreen
// returns. The masks leave the alpha byte out of the comparison.
bool holdsColour(const QImage& image, QRgb colour) {
    for (int y = 0; y < image.height(); ++y) {
        const auto* row = reinterpret_cast<const QRgb*>(image.constScanLine(y));
        for (int x = 0; x < image.width(); ++x) {
            if ((row[x] & 0xffffff) == (colour & 0xffffff))
                return true;
        }
    }
    return false;
}

// Another program's window covers the views and goes, then the window is taken off the screen
// and put back, all while a run lasts: each time the views and the bar are drawn again at once.
TEST_F(WindowInUse, TheWindowIsRepaintedAfterBeingCoveredAndRestoredDuringARun) {
    showWindow(949);
    form->loadChosenFile(
        writeModule(QStringLiteral("Module1.bas"), moduleLines(kKorean, 600), 949));
    settle();
    const QRect views(pre->mapToGlobal(QPoint(0, 0)),
                      post->mapToGlobal(QPoint(post->width(), post->height())));
    const unsigned long window = form->winId();
    constexpr QRgb kCoverColour = qRgb(255, 0, 255);

    enum Phase { Waiting, Cover, Covered, Minimise, Restored, Done };
    std::atomic<int> phase = Waiting;
    std::thread user([&] {
        test::XTestInput hands;
        // Gives up after ten seconds and returns false. The user thread then ends early, so the
        // join after the run cannot hang on a turn that never comes.
        auto waitFor = [&](int wanted) {
            const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(10);
            while (phase != wanted && std::chrono::steady_clock::now() < deadline)
                std::this_thread::sleep_for(std::chrono::milliseconds(5));
            return phase == wanted;
        };
        if (!waitFor(Cover))
            return;
        hands.cover(views, kCoverColour);
        std::this_thread::sleep_for(std::chrono::milliseconds(300));
        hands.uncover();
        // The window gets this time to paint itself again before Covered allows the picture to be
        // taken.
        std::this_thread::sleep_for(std::chrono::milliseconds(300));
        phase = Covered;
        if (!waitFor(Minimise))
            return;
        hands.unmapWindow(window);
        std::this_thread::sleep_for(std::chrono::milliseconds(300));
        hands.mapWindow(window);
        std::this_thread::sleep_for(std::chrono::milliseconds(400));
        phase = Restored;
    });

    QImage before, afterCover, afterRestore;
    bool barAfterCover = false, barAfterRestore = false;
    auto viewsOnScreen = [&] {
        return onScreen(form.get()).copy(QRect(form->mapFromGlobal(views.topLeft()), views.size()));
    };
    // The bar has painted its step once the run pauses, where queued calls are served.
    auto barShownWhole = [this] {
        // The left side is what the screen shows, the right side a fresh drawing of the same bar.
        // They are equal only if no part of the bar is missing on the screen.
        return onScreen(form->pbTransStatus) ==
               form->pbTransStatus->grab().toImage().convertToFormat(QImage::Format_RGB32);
    };
    auto inThePause = [&](std::function<void()> check) {
        // A direct call would take the picture inside valueChanged, before the bar has painted the
        // new value. The queued call runs later, once the run serves its events.
        QMetaObject::invokeMethod(form.get(), std::move(check), Qt::QueuedConnection);
    };
    QObject::connect(form->pbTransStatus, &QProgressBar::valueChanged, form.get(), [&](int line) {
        if (line == 20 && phase == Waiting) {
            // The reference picture must be taken before the phase changes, because the user
            // thread may cover the window as soon as it sees Cover.
            before = viewsOnScreen();
            phase = Cover;
        } else if (phase == Covered) {
            // The negative value matches no branch and no wait. Later progress steps therefore do
            // not queue the same check again while the first one is still pending.
            phase = -Covered;
            inThePause([&] {
                afterCover = viewsOnScreen();
                barAfterCover = barShownWhole();
                phase = Minimise;
            });
        } else if (phase == Restored) {
            phase = -Restored;
            inThePause([&] {
                afterRestore = viewsOnScreen();
                barAfterRestore = barShownWhole();
                phase = Done;
            });
        }
    });
    // The call returns only when the run is over, so the whole exchange between the threads takes
    // place inside it.
    form->btnCommentDeleteClick(nullptr);
    user.join();
    // If the run ended too early, some pictures would never have been taken, and the comparisons
    // below would say nothing about repainting.
    ASSERT_EQ(phase, Done) << "the run ended before the window was covered and restored";

    // The reference must be free of the cover colour, otherwise finding none of it later would
    // prove nothing.
    EXPECT_FALSE(holdsColour(before, kCoverColour));
    EXPECT_FALSE(holdsColour(afterCover, kCoverColour)) << "the other window's image stayed";
    EXPECT_TRUE(afterCover == before) << "the views differ after being uncovered";
    EXPECT_TRUE(afterRestore == before) << "the views differ after being restored";
    EXPECT_TRUE(barAfterCover);
    EXPECT_TRUE(barAfterRestore);
    EXPECT_EQ(post->lines().count(), 600) << "the run did not go on to its end";
}

// A request to close during a run is the one the window gives way to: the run ends and the
// window closes at once, and nothing is written.
TEST_F(WindowInUse, ACloseRequestDuringARunEndsItAndClosesTheWindow) {
    showWindow(949);
    const QString path = writeModule(QStringLiteral("Module1.bas"), moduleLines(kKorean, 600), 949);
    const QByteArray original = test::readBytes(path);
    form->loadChosenFile(path);
    settle();
    const unsigned long window = form->winId();
    std::chrono::steady_clock::time_point asked;
    QObject::connect(form->pbTransStatus, &QProgressBar::valueChanged, form.get(), [&](int line) {
        if (line == 50) {
            test::XTestInput hands;
            hands.requestClose(window);
            asked = std::chrono::steady_clock::now();
        }
    });
    form->btnCommentDeleteClick(nullptr);
    const auto closedAfter = std::chrono::steady_clock::now() - asked;

    // No events are served between the return of the call and this check, so the window must have
    // closed within the run itself.
    EXPECT_FALSE(form->isVisible());
    EXPECT_LT(closedAfter, std::chrono::milliseconds(500));
    // Fewer lines than the module has shows that the run was cut short, not that it finished first
    // and then closed.
    EXPECT_LT(post->lines().count(), 600);
    EXPECT_TRUE(test::readBytes(path) == original);
    EXPECT_FALSE(QFileInfo::exists(form->BackupFilePath()));
}

// ---- Both views in step, whatever the script ------------------------------------------------

class ViewsInStep : public WindowInUse, public ::testing::WithParamInterface<Script> {
protected:
    // Compares scroll positions first and then the rows themselves, since equal scroll values do
    // not help a reader if the row heights differ. A failed ASSERT leaves only this function, so
    // the calling test goes on with the next key.
    void expectInStep(const std::string& after) {
        EXPECT_EQ(firstLine(pre), firstLine(post)) << "first line after " << after;
        EXPECT_EQ(sideways(pre), sideways(post)) << "horizontal offset after " << after;
        // Every row in sight stands at the same height in both views.
        for (int line = firstLine(pre); line < firstLine(pre) + 40; ++line) {
            const QRectF left = pre->rowRect(line);
            // The loop stops at the first row that does not exist or lies below the view. The
            // limit of 40 rows only bounds it.
            if (!left.isValid() || left.top() > pre->viewport()->height())
                break;
            ASSERT_EQ(left.top(), post->rowRect(line).top())
                << "line " << line << " after " << after;
            ASSERT_EQ(left.height(), post->rowRect(line).height()) << "line " << line;
        }
    }

    // Checks after each single press, so a failure names the step at which the views parted, such
    // as "Page Down #3", even if a later press would bring them together again.
    void tap(const char* key, std::initializer_list<const char*> held, int times,
             const char* what) {
        for (int i = 0; i < times; ++i) {
            input.tapKey(key, held);
            settle(40);
            expectInStep(std::string(what) + " #" + std::to_string(i + 1));
        }
    }
};

TEST_P(ViewsInStep, KeysAndWheelKeepBothViewsOnTheSameLinesAndOffset) {
    const Script& script = GetParam();
    showWindow(script.codePage);
    const QString path =
        writeModule(QStringLiteral("Module.bas"), moduleLines(script, 600), script.codePage);
    form->loadChosenFile(path);
    form->btnCommentDeleteClick(nullptr);
    ASSERT_EQ(post->lines().count(), 600);
    settle();

    // One row height in both views, whatever a line holds.
    const int row = pre->rowHeight();
    EXPECT_EQ(post->rowHeight(), row);
    for (int line = 0; line < 600; line += 37) {
        EXPECT_EQ(pre->rowRect(line).height(), row) << line;
        EXPECT_EQ(post->rowRect(line).height(), row) << line;
    }

    clickAt(pre->viewport(), {30, 20});
    ASSERT_TRUE(eventually([this] { return pre->hasFocus(); }));
    settle();
    tap("Next", {}, 40, "Page Down");
    EXPECT_GT(firstLine(pre), 100);
    tap("Prior", {}, 12, "Page Up");
    tap("End", {"Control_L"}, 1, "Ctrl+End");
    EXPECT_GT(firstLine(pre), 500);
    tap("Home", {"Control_L"}, 1, "Ctrl+Home");
    EXPECT_EQ(firstLine(pre), 0);
    tap("End", {}, 1, "End on a wide line");
    EXPECT_GT(sideways(pre), 0);
    tap("Home", {}, 1, "Home");

    // From here the converted view has the focus and leads. The views must stay in step whichever
    // of them takes the key.
    clickAt(post->viewport(), {30, 20});
    ASSERT_TRUE(eventually([this] { return post->hasFocus(); }));
    tap("Next", {}, 10, "Page Down in the converted view");

    // The wheel turns down over one view and up over the other, so each view leads once and both
    // directions are covered.
    for (const auto& [over, button, what] :
         {std::tuple{post, kWheelDown, "wheel down"}, std::tuple{pre, kWheelUp, "wheel up"}}) {
        pointAt(over->viewport(), {60, 60});
        for (int turn = 0; turn < 5; ++turn) {
            input.click(button);
            settle(40);
            expectInStep(std::string(what) + " #" + std::to_string(turn + 1));
        }
    }
}

INSTANTIATE_TEST_SUITE_P(Scripts, ViewsInStep,
                         ::testing::Values(kKorean, kJapanese, kSimplifiedChinese,
                                           kTraditionalChinese),
                         [](const ::testing::TestParamInfo<Script>& info) {
                             // GoogleTest accepts only letters, digits and underscores in these
                             // suffixes, so the names in the scripts must not contain spaces.
                             return std::string(info.param.name);
                         });

// ---- Files from outside -----------------------------------------------------------------------

TEST_F(WindowInUse, AFileNamedOnTheCommandLineIsLoadedAsTheLoadButtonWould) {
    const QString path = writeModule(QStringLiteral("Start.bas"), moduleLines(kKorean, 20), 949);
    // A relative name, as a shell hands it over.
    const QString relative = QDir::current().relativeFilePath(path);
    std::unique_ptr<TfrmBase> started(
        showMainWindow(CodePage(949), {QStringLiteral("norvast"), relative}));
    ASSERT_TRUE(QTest::qWaitForWindowExposed(started.get()));

    // The label is expected to end in a separator, which the path of the temporary folder does not
    // have.
    const QString folderText = QDir::toNativeSeparators(folder.path()) + QDir::separator();
    EXPECT_EQ(started->lblLoadFolder->text(), folderText);
    EXPECT_EQ(started->lblLoadFileName->text(), QStringLiteral("Start.bas"));
    EXPECT_EQ(started->rePreFile->lines().count(), 20);
    EXPECT_EQ(started->lblOrgFileName->text(), started->SourcePath());
    EXPECT_EQ(started->lblTransFileName->text(), started->BackupFilePath());
    EXPECT_TRUE(QFileInfo(started->BackupFolderPath()).isDir());
    // The file is loaded but not yet converted, so there is nothing to save.
    EXPECT_FALSE(started->btnTransFileSave->isEnabled());
}

// A small window that starts a drag of one file when pressed, as a file manager does.
class FileSource final : public QWidget {
public:
    QString file;

protected:
    void mousePressEvent(QMouseEvent*) override {
        auto* data = new QMimeData;
        data->setUrls({QUrl::fromLocalFile(file)});
        data->setText(file);  // file managers offer the path as text too
        // The drag takes over the data, and this widget is the parent of the drag. The exec call
        // runs its own event loop and returns only when the file has been dropped or the drag has
        // ended otherwise.
        auto* drag = new QDrag(this);
        drag->setMimeData(data);
        drag->exec(Qt::CopyAction);
    }
};

TEST_F(WindowInUse, AFileDroppedOnTheWindowIsLoadedAndASecondReplacesIt) {
    showWindow(949);
    FileSource source;
    source.setGeometry(900, 700, 80, 60);
    source.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&source));

    // The modules differ in length, 12 and 7 lines, so the line count shows which of them is in
    // the view and that the second did not get added to the first.
    const QString first = writeModule(QStringLiteral("First.bas"), moduleLines(kKorean, 12), 949);
    const QString second = writeModule(QStringLiteral("Second.bas"), moduleLines(kKorean, 7), 949);

    // The drag runs a loop of its own on this thread; another connection moves the mouse.
    auto dropOnto = [&](const QString& file, const QWidget* target) {
        source.file = file;
        const QPoint from = source.mapToGlobal(source.rect().center());
        const QPoint to = target->mapToGlobal(target->rect().center());
        std::thread user([from, to] {
            test::XTestInput hands;
            hands.moveTo(from);
            std::this_thread::sleep_for(std::chrono::milliseconds(100));
            hands.press(kLeft);
            // The way is cut into 20 moves so that the program sees a drag and not a jump. At step
            // 20 the sum is exactly `to`, so the release happens on the target.
            for (int step = 1; step <= 20; ++step) {
                std::this_thread::sleep_for(std::chrono::milliseconds(30));
                hands.moveTo(from + (to - from) * step / 20);
            }
            std::this_thread::sleep_for(std::chrono::milliseconds(200));
            hands.release(kLeft);
        });
        settle(1500);
        user.join();
    };

    dropOnto(first, pre->viewport());
    ASSERT_TRUE(eventually([&] { return form->lblLoadFileName->text() == "First.bas"; }));
    EXPECT_EQ(pre->lines().count(), 12);
    // The drag offers the path as text too, and a text view would normally insert dropped text.
    EXPECT_FALSE(pre->toPlainText().contains(first)) << "the path went into the text";

    // The second file goes onto a button, since a drop must work anywhere on the window and not
    // just over a view.
    dropOnto(second, form->btnCommentDelete);
    ASSERT_TRUE(eventually([&] { return form->lblLoadFileName->text() == "Second.bas"; }));
    EXPECT_EQ(pre->lines().count(), 7);
    EXPECT_EQ(form->lblOrgFileName->text(), form->SourcePath());
}

// ---- Reading the views against each other ----------------------------------------------------

// Real keys step from change to change in both views; typing into the original view then marks
// the converted view as behind it, and a screenshot shows that mark.
TEST_F(WindowInUse, ChangeKeysStepThroughTheChangesAndAnEditMarksTheConvertedViewStale) {
    showWindow(949);
    // With no pause per line the conversion of 200 lines does not slow the test down.
    form->setPausePerLineForTesting(std::chrono::milliseconds(0));
    QStringList lines;
    for (int i = 0; i < 200; ++i)
        lines << (i % 60 == 7 ? QStringLiteral("x%1 = %1 ' 주석 %1").arg(i)
                              : QStringLiteral("x%1 = %1").arg(i));
    form->loadChosenFile(writeModule(QStringLiteral("Steps.bas"), lines, 949));
    form->btnCommentDeleteClick(nullptr);
    clickAt(pre->viewport(), {30, 5});
    ASSERT_TRUE(eventually([this] { return pre->hasFocus(); }));
    settle();

    // One modifier at most (an initializer_list kept in a tuple would outlive its elements).
    for (const auto& [key, modifier, line] :
         {std::tuple<const char*, const char*, int>{"F7", nullptr, 7},
          std::tuple<const char*, const char*, int>{"Down", "Alt_L", 67},
          std::tuple<const char*, const char*, int>{"F7", nullptr, 127},
          std::tuple<const char*, const char*, int>{"F7", "Shift_L", 67}}) {
        if (modifier != nullptr)
            input.tapKey(key, {modifier});
        else
            input.tapKey(key, {});
        ASSERT_TRUE(eventually([&] { return pre->textCursor().blockNumber() == line; }))
            << key << " to line " << line;
        settle(40);
        EXPECT_EQ(post->textCursor().blockNumber(), line);
        EXPECT_EQ(firstLine(pre), firstLine(post));
    }

    input.tapKey("End");
    input.tapKey("space");
    input.tapKey("x");
    ASSERT_TRUE(eventually([this] { return form->isConvertedViewStale(); }));
    settle();

    const QString shots = qEnvironmentVariable("NORVAST_SCREENSHOT_DIR", QStringLiteral("."));
    ASSERT_TRUE(QDir().mkpath(shots));
    const QString path = QDir(shots).filePath(QStringLiteral("norvast-stale.png"));
    ASSERT_TRUE(form->grab().save(path));
    std::printf("screenshot: %s\n", qPrintable(QDir(path).absolutePath()));
}

// ---- Saving ------------------------------------------------------------------------------------

// Another program rewrites the file between the load and the save: real clicks run and save, the
// notice says prominently which version keeps that program's content, and a screenshot shows it.
TEST_F(WindowInUse, ASaveAfterAnotherProgramChangedTheFileSaysWhichVersionKeepsThatChange) {
    showWindow(949);
    form->setPausePerLineForTesting(std::chrono::milliseconds(0));
    const QStringList lines = moduleLines(kKorean, 12);
    const QString path = writeModule(QStringLiteral("Shared.bas"), lines, 949);
    form->loadChosenFile(path);
    clickAt(form->btnCommentDelete, form->btnCommentDelete->rect().center());
    // The save button becomes enabled only after the run, so this wait also keeps the next click
    // from being dropped.
    ASSERT_TRUE(eventually([this] { return form->btnTransFileSave->isEnabled(); }));

    const QByteArray outside = CodePage(949).encode(QStringLiteral("' 다른 프로그램이 쓴 줄\r\n"));
    // The file is overwritten after the load and before the save, so what is on disk is neither
    // the loaded text nor the converted one.
    test::writeBytes(path, outside);
    clickAt(form->btnTransFileSave, form->btnTransFileSave->rect().center());
    ASSERT_TRUE(eventually([this] { return form->notice()->isVisible(); }));
    settle();

    EXPECT_EQ(form->notice()->kind(), Notice::Kind::Warning);
    EXPECT_TRUE(form->notice()->fullText().contains(QStringLiteral("backup/Shared.bas.~1~")))
        << form->notice()->fullText().toStdString();
    const QDir backup(QFileInfo(path).dir().filePath(QStringLiteral("backup")));
    // Both earlier contents must survive the save: the other program's bytes under the numbered
    // name, and the module as it was loaded under the plain name.
    EXPECT_EQ(test::readBytes(backup.filePath(QStringLiteral("Shared.bas.~1~"))), outside);
    EXPECT_EQ(test::readBytes(backup.filePath(QStringLiteral("Shared.bas"))),
              CodePage(949).encode(lines.join(QStringLiteral("\r\n")) + QStringLiteral("\r\n")));
    EXPECT_FALSE(test::readBytes(path).contains(CodePage(949).encode(kKorean.comment)));

    const QString shots = qEnvironmentVariable("NORVAST_SCREENSHOT_DIR", QStringLiteral("."));
    ASSERT_TRUE(QDir().mkpath(shots));
    const QString shot = QDir(shots).filePath(QStringLiteral("norvast-save-notice.png"));
    ASSERT_TRUE(form->grab().save(shot));
    std::printf("screenshot: %s\n", qPrintable(QDir(shot).absolutePath()));
}

// ---- Another code page ------------------------------------------------------------------------

// A Japanese module on a Western system: the hint shows, and the left view's menu, reached by
// a real right click, reads the file again in 932.
TEST_F(WindowInUse, TheLeftViewsMenuReadsAJapaneseModuleAgainIn932) {
    showWindow(1252);
    const QStringList lines = moduleLines(kJapanese, 30);
    form->loadChosenFile(writeModule(QStringLiteral("Japanese.bas"), lines, 932));
    ASSERT_TRUE(form->notice()->isVisible());
    settle();

    // Button 3 is the right mouse button in X's numbering.
    clickAt(pre->viewport(), {120, 60}, 3);
    QMenu* menu = nullptr;
    // The menu opens some time after the click, so the test waits for a popup and keeps the
    // pointer to it for the steps that follow.
    ASSERT_TRUE(eventually([&] {
        menu = qobject_cast<QMenu*>(QApplication::activePopupWidget());
        return menu != nullptr;
    }));
    auto* codePages = menu->findChild<QMenu*>(QStringLiteral("codePageMenu"));
    ASSERT_NE(codePages, nullptr);
    // Resting on the entry opens the submenu. The geometry of an action is relative to its menu,
    // which is why the menu is the widget to point into.
    pointAt(menu, menu->actionGeometry(codePages->menuAction()).center());
    ASSERT_TRUE(eventually([&] { return codePages->isVisible(); }));
    QAction* japanese = nullptr;
    // The entry is found by the number stored with it, not by its text, so the wording of the menu
    // can change.
    for (QAction* action : codePages->actions()) {
        if (action->data().toInt() == 932)
            japanese = action;
    }
    ASSERT_NE(japanese, nullptr);
    // The pointer first moves 40 pixels along the same entry, which keeps the submenu open, and
    // only then goes to the entry inside it.
    pointAt(menu, menu->actionGeometry(codePages->menuAction()).center() + QPoint(40, 0));
    pointAt(codePages, codePages->actionGeometry(japanese).center());
    settle(300);

    const QString shots = qEnvironmentVariable("NORVAST_SCREENSHOT_DIR", QStringLiteral("."));
    ASSERT_TRUE(QDir().mkpath(shots));
    const QString path = QDir(shots).filePath(QStringLiteral("norvast-code-page-menu.png"));
    // Menus are windows of their own, so a grab of the form would not show them. The picture has
    // to come before the click, which closes the menu.
    ASSERT_TRUE(form->screen()->grabWindow(0).save(path));
    std::printf("screenshot: %s\n", qPrintable(QDir(path).absolutePath()));

    input.click(kLeft);
    ASSERT_TRUE(eventually([&] { return form->codePage().number() == 932; }));
    // Equal lines show that the file was read again from its bytes. Text already decoded in 1252
    // could not simply be relabelled as 932.
    EXPECT_EQ(pre->lines().toStringList(), lines);
    EXPECT_FALSE(form->notice()->isVisible());
}

// ---- The marks, for people to look at -------------------------------------------------------

QPalette darkPalette() {
    // Starts from the default palette and replaces only the roles named here, so the other roles
    // keep their default colours.
    QPalette palette;
    palette.setColor(QPalette::Window, QColor(45, 45, 48));
    palette.setColor(QPalette::WindowText, QColor(230, 230, 230));
    palette.setColor(QPalette::Base, QColor(30, 30, 30));
    palette.setColor(QPalette::AlternateBase, QColor(45, 45, 48));
    palette.setColor(QPalette::Text, QColor(220, 220, 220));
    palette.setColor(QPalette::Button, QColor(60, 60, 64));
    palette.setColor(QPalette::ButtonText, QColor(230, 230, 230));
    palette.setColor(QPalette::Highlight, QColor(38, 79, 120));
    palette.setColor(QPalette::HighlightedText, Qt::white);
    return palette;
}

TEST_F(WindowInUse, ScreenshotsOfTheMarkedViewsInALightAndADarkPalette) {
    showWindow(949);
    const QStringList lines = {
        QStringLiteral("' 모듈 설명: 첫 줄의 주석"),
        QStringLiteral("Option Explicit"),
        QStringLiteral("Private Sub Form_Load()   ' 폼을 불러올 때"),
        QStringLiteral("    s = \"it's 한글\"        ' 따옴표 안의 ' 는 그대로"),
        QStringLiteral("    MsgBox s ' 메시지 _"),
        QStringLiteral("        계속되는 주석"),
        QStringLiteral("    x = 1"),
        QStringLiteral("End Sub ' 마지막 줄"),
    };
    form->loadChosenFile(writeModule(QStringLiteral("Marked.bas"), lines, 949));
    form->btnCommentDeleteClick(nullptr);
    settle();

    const QString shots = qEnvironmentVariable("NORVAST_SCREENSHOT_DIR", QStringLiteral("."));
    ASSERT_TRUE(QDir().mkpath(shots));
    // The light palette comes from the style and not from the running application, so the
    // desktop's own colours do not enter the picture.
    const QPalette light = QApplication::style()->standardPalette();
    for (const auto& [name, palette] :
         {std::pair{"light", light}, std::pair{"dark", darkPalette()}}) {
        // The palette is set on the window and on both views, so the views change even if they
        // hold a palette of their own. The wait afterwards lets them repaint before the grab.
        form->setPalette(palette);
        pre->setPalette(palette);
        post->setPalette(palette);
        settle();
        const QPixmap shot = form->grab();
        const QString path =
            QDir(shots).filePath(QStringLiteral("norvast-marks-%1.png").arg(QLatin1String(name)));
        ASSERT_TRUE(shot.save(path));
        std::printf("screenshot: %s\n", qPrintable(QDir(path).absolutePath()));
    }
}

}  // namespace
}  // namespace norvast
