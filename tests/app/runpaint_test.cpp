// What a conversion run paints while it holds the window's thread: the progress bar at each
// step, and nothing else until the run ends.
#include "app/formbase.h"
#include "support/shownwindow.h"
#include "widgets/progressbar.h"
#include "widgets/textview.h"

#include <gtest/gtest.h>

#include <QApplication>
#include <QCloseEvent>
#include <QImage>
#include <QPaintEvent>
#include <QPushButton>
#include <QScreen>
#include <QTest>

#include <algorithm>
#include <chrono>

namespace norvast {
namespace {

// Records every paint event of the application in order, each with the position the progress
// bar stood at then.
class PaintRecorder final : public QObject {
public:
    explicit PaintRecorder(const ProgressBar& bar) : bar_(bar) {
        QCoreApplication::instance()->installEventFilter(this);
    }
    ~PaintRecorder() override { QCoreApplication::instance()->removeEventFilter(this); }

    bool eventFilter(QObject* watched, QEvent* event) override {
        if (event->type() == QEvent::Paint)
            paints.append({watched, bar_.Max(), bar_.Position()});
        return false;
    }

    struct Paint {
        QObject* widget;
        int barMax;
        int barPosition;
    };
    QList<Paint> paints;

private:
    const ProgressBar& bar_;
};

QStringList moduleLines(int count) {
    QStringList lines;
    for (int i = 0; i < count; ++i) {
        lines.append(i % 3 == 0 ? QStringLiteral("    x = %1 ' 주석 %1").arg(i)
                                : QStringLiteral("    MsgBox \"it's %1\"").arg(i));
    }
    return lines;
}

// Serves what is pending until the window is idle.
void settle() {
    for (int i = 0; i < 5; ++i) {
        QCoreApplication::processEvents();
        QTest::qWait(20);
    }
}

// Whether `bar` stands on screen as painting it whole gives: what its paints left in the
// window's backing store against a fresh rendering.
bool showsAsPaintedWhole(QWidget& window, QWidget& bar) {
    const QPoint origin = bar.mapTo(&window, QPoint(0, 0));
    const QImage shown =
        window.screen()
            ->grabWindow(window.winId(), origin.x(), origin.y(), bar.width(), bar.height())
            .toImage()
            .convertToFormat(QImage::Format_RGB32);
    return shown == bar.grab().toImage().convertToFormat(QImage::Format_RGB32);
}

// Runs over `kLines` lines in a shown window and checks what was painted.
void checkRunPainting(const int kLines) {
    auto form = test::showMainWindow();
    form->rePreFile->setLines(moduleLines(kLines));
    form->rePostFile->setPlainText(QStringLiteral("from before"));
    settle();

    PaintRecorder recorder(*form->pbTransStatus);
    QTest::mouseClick(form->btnCommentDelete, Qt::LeftButton);
    ASSERT_EQ(form->rePostFile->lines().count(), kLines);

    // The bar shows every step as it is taken, once.
    const ProgressBar* bar = form->pbTransStatus;
    QList<int> barSteps;
    for (const PaintRecorder::Paint& paint : recorder.paints) {
        if (paint.widget == bar && paint.barMax == kLines)
            barSteps.append(paint.barPosition);
    }
    for (int step = 1; step < kLines; ++step)
        EXPECT_EQ(barSteps.count(step), 1) << "step " << step;

    // From the first step to the last nothing else is painted: not the views, whose lines
    // change with every step, nor their scroll bars, nor the panels and the window under the
    // bar. The views are painted when the run has ended, with what it left.
    const auto first = std::find_if(recorder.paints.begin(), recorder.paints.end(), [&](auto& p) {
        return p.widget == bar && p.barMax == kLines && p.barPosition == 1;
    });
    const auto last = std::find_if(first, recorder.paints.end(), [&](auto& p) {
        return p.widget == bar && p.barPosition == kLines - 1;
    });
    ASSERT_NE(last, recorder.paints.end());
    for (auto paint = first; paint != last; ++paint) {
        if (paint->widget == bar)
            continue;
        const auto* widget = static_cast<const QWidget*>(paint->widget);
        const QWidget* parent = widget->parentWidget();
        ADD_FAILURE() << "painted during the run: " << widget->metaObject()->className() << " "
                      << widget->objectName().toStdString() << " in "
                      << (parent != nullptr ? parent->objectName().toStdString() : "no parent")
                      << " at step " << paint->barPosition;
    }
    // The steps together leave on screen the bar that painting it whole gives.
    EXPECT_TRUE(showsAsPaintedWhole(*form, *form->pbTransStatus));

    const bool resultShown = std::any_of(last, recorder.paints.end(), [&](auto& p) {
        return p.widget == form->rePostFile->viewport();
    });
    EXPECT_TRUE(resultShown) << "the converted view was not painted after the run";
}

TEST(RunPainting, EachStepPaintsTheBarAloneAndTheViewsWaitForTheEnd) {
    // Steps wider than the bar's own threshold for painting a change, and narrower ones.
    for (const int lines : {40, 300}) {
        SCOPED_TRACE(testing::Message() << lines << " lines");
        checkRunPainting(lines);
    }
}

// Closing the window is the one request a run gives way to: nothing has been written, so the
// run ends at the next line and the window closes; the file stays as it was.
TEST(RunPainting, ACloseRequestDuringARunEndsItAndClosesTheWindow) {
    auto form = test::showMainWindow();
    form->rePreFile->setLines(moduleLines(200));
    settle();
    bool closeSent = false;
    QObject::connect(form->pbTransStatus, &QProgressBar::valueChanged, form.get(), [&](int line) {
        if (line == 20 && !closeSent) {
            closeSent = true;
            QCoreApplication::postEvent(form.get(), new QCloseEvent);
        }
    });
    const auto start = std::chrono::steady_clock::now();
    QTest::mouseClick(form->btnCommentDelete, Qt::LeftButton);
    const auto took = std::chrono::steady_clock::now() - start;

    EXPECT_FALSE(form->isVisible());
    EXPECT_LE(form->rePostFile->lines().count(), 22);
    EXPECT_LT(took, std::chrono::milliseconds(200 * 5)) << "the run went on to its end";
    EXPECT_TRUE(form->rePostFile->lineMarks().isEmpty());
}

struct BarCase {
    const char* name;
    Qt::LayoutDirection direction;
    bool inverted;
};

// Over more steps than the bar has pixels, a step paints only where the fill moves; in every
// direction the bar fills, what those paints leave on screen is the bar as it stands.
TEST(RunPainting, ABarOverMoreStepsThanPixelsPaintsOnlyWhereItsFillMoves) {
    const std::vector<BarCase> cases = {
        {"left to right", Qt::LeftToRight, false},
        {"right to left", Qt::RightToLeft, false},
        {"inverted", Qt::LeftToRight, true},
    };
    for (const BarCase& c : cases) {
        SCOPED_TRACE(c.name);
        QWidget window;
        window.resize(765, 25);
        auto* bar = new ProgressBar(&window);
        bar->setGeometry(1, 5, 763, 15);
        bar->setLayoutDirection(c.direction);
        bar->setInvertedAppearance(c.inverted);
        window.show();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(&window));
        settle();

        constexpr int kSteps = 6000;
        bar->setMin(0);
        bar->setMax(kSteps);
        PaintRecorder recorder(*bar);
        for (int step = 0; step < kSteps; ++step) {
            bar->setPosition(step);
            if (step % 500 == 499) {
                EXPECT_TRUE(showsAsPaintedWhole(window, *bar)) << "step " << step;
            }
        }
        // The checks above render the bar too.
        const qsizetype checks = kSteps / 500;
        EXPECT_LE(recorder.paints.size() - checks, bar->width());
        EXPECT_GE(recorder.paints.size() - checks, bar->width() / 2);
    }
}

}  // namespace
}  // namespace norvast
