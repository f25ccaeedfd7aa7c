// SPDX-License-Identifier: GPL-3.0-or-later
#include <benchmark/benchmark.h>
#include <QCoreApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QEvent>
#include <QPushButton>
#include <QTemporaryFile>

#include "bench/problems.h"
#include "model/chain_line.h"
#include "model/problem.h"
#include "window/Unit1.h"

namespace {

/// Notes the window's first paint.
class PaintWatch : public QObject {
  public:
    bool painted = false;

  protected:
    bool eventFilter(QObject *, QEvent *event) override {
        if (event->type() == QEvent::Paint) painted = true;
        return false;
    }
};

struct SharedWindow {
    Unit1::TForm1 *form;
    double firstPaintMs;  ///< from the start of the window's construction to its first paint
};

// The stopwatch inside the window calibrates for half a second, so one window serves every
// benchmark; building it also gives the start-up figure.
const SharedWindow &sharedWindow() {
    static const SharedWindow shared = [] {
        QElapsedTimer clock;
        clock.start();
        auto *form = new Unit1::TForm1;
        PaintWatch watch;
        form->installEventFilter(&watch);
        form->show();
        while (!watch.painted) QCoreApplication::processEvents(QEventLoop::AllEvents, 10);
        const double ms = static_cast<double>(clock.nsecsElapsed()) * 1e-6;
        form->removeEventFilter(&watch);
        return SharedWindow{form, ms};
    }();
    return shared;
}

// The reset button brings back the start chain: three lines of 10 on base 20, unit loads. Each
// recalc runs the step solver and the exact one.
void BM_recalc_default(benchmark::State &state) {
    Unit1::TForm1 *form = sharedWindow().form;
    form->view().ui.resetBtn->click();
    for (auto _ : state) form->recalc();
}
BENCHMARK(BM_recalc_default);

// The same with the forces view open: the view's table is set and its force polygon painted
// from the true equilibrium, which every recalc does while the view is open.
void BM_recalc_forces_open(benchmark::State &state) {
    Unit1::TForm1 *form = sharedWindow().form;
    const Unit1::TForm1::TControls &ui = form->view().ui;
    ui.resetBtn->click();
    ui.forcesBtn->click();
    for (auto _ : state) form->recalc();
    ui.forcesBtn->click();
}
BENCHMARK(BM_recalc_forces_open);

/// Opens problem in form as a chain file opened by a user; false where the window did not take it.
bool openProblem(Unit1::TForm1 *form, const calc_unit::TProblem &problem) {
    QTemporaryFile file(QDir::temp().filePath(QStringLiteral("bench-XXXXXX.chain")));
    if (!file.open()) return false;
    file.write((calc_unit::writeChainLine(problem) + '\n').c_str());
    file.close();
    form->startWith(file.fileName());
    return form->view().chain.problem == problem;
}

// A chain of 100 lines between supports at different heights: the view's table has a row a
// member, its polygon a ray a member. Goal: within 16 ms.
void BM_recalc_n100_forces_open(benchmark::State &state) {
    Unit1::TForm1 *form = sharedWindow().form;
    const Unit1::TForm1::TControls &ui = form->view().ui;
    if (!openProblem(form, bench::unevenProblem(100))) {
        state.SkipWithError("the window did not take the chain");
        return;
    }
    ui.forcesBtn->click();
    for (auto _ : state) form->recalc();
    ui.forcesBtn->click();
    // The start-up chain again, for the benchmarks after this one.
    openProblem(form, calc_unit::TProblem{});
}
BENCHMARK(BM_recalc_n100_forces_open)->Unit(benchmark::kMillisecond);

// Reported against the stopwatch's 500 ms calibration, which start-up cannot avoid.
void BM_start_to_first_paint(benchmark::State &state) {
    const double ms = sharedWindow().firstPaintMs;
    for (auto _ : state) benchmark::DoNotOptimize(ms);
    state.counters["first_paint_ms"] = ms;
    state.counters["vs_calibration"] = ms / 500.0;
}
BENCHMARK(BM_start_to_first_paint)->Iterations(1);

}  // namespace
