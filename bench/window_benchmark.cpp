// Prints how close the window's conversion run comes to its pacing floor of 5 ms per line,
// with the window shown and exposed as a user has it (on whatever platform QT_QPA_PLATFORM
// names; offscreen when it is unset). Asserts nothing.
//
//   norvast-window-benchmark LINES [RUNS]
//   norvast-window-benchmark --load LINES [RUNS]
//
// With RUNS > 1 the run over a generated module of LINES lines alternates with the same number
// of bare 5 ms pauses, and the medians of both are printed: wall / (LINES x 5 ms) is the figure
// asked for, wall / pauses alone shows what the window adds to what this machine's sleep costs.
// With RUNS = 1 the window's run is timed once and nothing else.
//
// --load times a new window from its start to a module of LINES lines loaded and painted,
// alternately with a bare QPlainTextEdit from its start to the same text painted, and prints
// the medians and their ratio.
#include "app/formbase.h"
#include "platform/codepage.h"
#include "platform/lines.h"
#include "platform/precisepauses.h"
#include "testdata/modulegenerator.h"
#include "widgets/progressbar.h"
#include "widgets/textview.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QFile>
#include <QHash>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QTemporaryDir>
#include <QTest>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <ctime>
#include <thread>
#include <vector>

namespace {

using norvast::TfrmBase;

constexpr double kPauseSeconds = 0.005;

// Counts the paint events of the bar and of everything else while it is installed.
class PaintCounter final : public QObject {
public:
    explicit PaintCounter(const QObject& bar) : bar_(bar) {
        QCoreApplication::instance()->installEventFilter(this);
    }
    ~PaintCounter() override { QCoreApplication::instance()->removeEventFilter(this); }
    bool eventFilter(QObject* watched, QEvent* event) override {
        if (event->type() == QEvent::Paint)
            ++(watched == &bar_ ? bar : rest);
        return false;
    }
    int bar = 0;
    int rest = 0;

private:
    const QObject& bar_;
};

void settle() {
    for (int i = 0; i < 5; ++i) {
        QCoreApplication::processEvents();
        QTest::qWait(20);
    }
}

struct RunTiming {
    double seconds = 0;
    double cpuSeconds = 0;  // of the whole process, where std::clock() measures that
    int barPaints = 0;
    int otherPaints = 0;
};

// One press of the delete-comments button, until the window has painted what the run left.
RunTiming timeWindowRun(TfrmBase& form) {
    settle();
    PaintCounter paints(*form.pbTransStatus);
    QElapsedTimer timer;
    const std::clock_t cpuStart = std::clock();
    timer.start();
    form.btnCommentDelete->click();
    QCoreApplication::processEvents();
    return {double(timer.nsecsElapsed()) / 1e9, double(std::clock() - cpuStart) / CLOCKS_PER_SEC,
            paints.bar, paints.rest};
}

// The same pauses as the run's, with the same timer precision.
double timePausesAlone(int lineCount) {
    const norvast::PrecisePauses precise;
    QElapsedTimer timer;
    timer.start();
    for (int i = 0; i < lineCount; ++i)
        std::this_thread::sleep_for(std::chrono::milliseconds(5));
    return double(timer.nsecsElapsed()) / 1e9;
}

double median(std::vector<double> values) {
    std::sort(values.begin(), values.end());
    const size_t n = values.size();
    return n % 2 == 1 ? values[n / 2] : (values[n / 2 - 1] + values[n / 2]) / 2;
}

// From a new window to the file at `path` loaded and painted.
double timeWindowLoad(const norvast::CodePage& codePage, const QString& path) {
    QElapsedTimer timer;
    timer.start();
    TfrmBase form(codePage);
    form.show();
    if (!QTest::qWaitForWindowExposed(&form))
        return -1;
    form.openFromOutside(path);
    form.repaint();
    return double(timer.nsecsElapsed()) / 1e9;
}

// From a bare text view to the same text read, decoded and painted.
double timeBareLoad(const norvast::CodePage& codePage, const QString& path) {
    QElapsedTimer timer;
    timer.start();
    QPlainTextEdit edit;
    edit.show();
    if (!QTest::qWaitForWindowExposed(&edit))
        return -1;
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return -1;
    edit.setPlainText(codePage.decode(file.readAll()));
    edit.repaint();
    return double(timer.nsecsElapsed()) / 1e9;
}

int compareLoads(const norvast::CodePage& codePage, int lineCount, int runs) {
    QTemporaryDir folder;
    const QString path = folder.filePath(QStringLiteral("Large.bas"));
    QFile file(path);
    if (!file.open(QIODevice::WriteOnly) || !file.write(norvast::testdata::generateModule(
                                                {949, norvast::SourceFormat::CodePage, 7, lineCount,
                                                 norvast::testdata::ModuleKind::Saved})))
        return 1;
    file.close();
    std::vector<double> window;
    std::vector<double> bare;
    for (int r = 0; r < runs; ++r) {
        window.push_back(timeWindowLoad(codePage, path));
        bare.push_back(timeBareLoad(codePage, path));
        settle();
    }
    const double w = median(window);
    const double b = median(bare);
    std::printf(
        "window load, shown (%s), %d lines, start to painted: median %.3f s; bare "
        "QPlainTextEdit %.3f s; window / bare %.3f (%d runs, alternately)\n",
        qPrintable(QGuiApplication::platformName()), lineCount, w, b, w / b, runs);
    return 0;
}

}  // namespace

int main(int argc, char* argv[]) {
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication application(argc, argv);
    if (argc > 2 && QByteArray(argv[1]) == "--load")
        return compareLoads(norvast::CodePage(949), std::max(2, std::atoi(argv[2])),
                            argc > 3 ? std::max(1, std::atoi(argv[3])) : 5);
    const int lineCount = argc > 1 ? std::max(2, std::atoi(argv[1])) : 2000;  // with its header
    const int runs = argc > 2 ? std::max(1, std::atoi(argv[2])) : 5;

    const norvast::CodePage codePage(949);
    TfrmBase form(codePage);
    form.show();
    if (!QTest::qWaitForWindowExposed(&form)) {
        std::fprintf(stderr, "the window was not exposed\n");
        return 1;
    }
    const QByteArray module = norvast::testdata::generateModule(
        {949, norvast::SourceFormat::CodePage, 7, lineCount, norvast::testdata::ModuleKind::Saved});
    form.rePreFile->setLines(norvast::splitLines(codePage.decode(module)));

    std::vector<double> window;
    std::vector<double> pauses;
    RunTiming last;
    for (int r = 0; r < runs; ++r) {
        last = timeWindowRun(form);
        window.push_back(last.seconds);
        if (runs > 1)
            pauses.push_back(timePausesAlone(lineCount));
    }

    const double floor = lineCount * kPauseSeconds;
    const double wall = median(window);
    const QString platform = QGuiApplication::platformName();
    if (runs > 1) {
        std::printf(
            "window run, shown (%s), %d lines: median %.3f s of %d runs (%.3f to %.3f); "
            "pacing floor %.3f s; wall / (N x 5 ms) %.4f\n",
            qPrintable(platform), lineCount, wall, runs,
            *std::min_element(window.begin(), window.end()),
            *std::max_element(window.begin(), window.end()), floor, wall / floor);
        const double alone = median(pauses);
        std::printf(
            "  the %d pauses of 5 ms alone, alternately: median %.3f s; "
            "window run / pauses alone %.4f\n",
            lineCount, alone, wall / alone);
    } else {
        std::printf(
            "window run, shown (%s), %d lines: %.3f s, one run (no median); "
            "pacing floor %.3f s; wall / (N x 5 ms) %.4f\n",
            qPrintable(platform), lineCount, wall, floor, wall / floor);
    }
    std::printf(
        "  last run: %.3f s of processor time (%.1f us per line); paint events: progress "
        "bar %d, rest of the window %d\n",
        last.cpuSeconds, last.cpuSeconds * 1e6 / lineCount, last.barPaints, last.otherPaints);
    return 0;
}
