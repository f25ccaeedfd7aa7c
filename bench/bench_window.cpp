#include <benchmark/benchmark.h>
#include <QCoreApplication>
#include <QElapsedTimer>
#include <QEvent>
#include <QPushButton>

#include "Unit1.h"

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

// Reported against the stopwatch's 500 ms calibration, which start-up cannot avoid.
void BM_start_to_first_paint(benchmark::State &state) {
    const double ms = sharedWindow().firstPaintMs;
    for (auto _ : state) benchmark::DoNotOptimize(ms);
    state.counters["first_paint_ms"] = ms;
    state.counters["vs_calibration"] = ms / 500.0;
}
BENCHMARK(BM_start_to_first_paint)->Iterations(1);

}  // namespace
