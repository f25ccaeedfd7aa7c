#include <benchmark/benchmark.h>
#include <QImage>

#include "Unit1_drawing.h"
#include "calc_unit.h"

namespace {

QImage diagramImage() {
    return QImage(Unit1::diagramWidth, Unit1::diagramHeight, QImage::Format_RGB32);
}

// What recalc redraws for the start-up chain: grid, supports and the loaded lines.
void BM_draw_diagram(benchmark::State &state) {
    calc_unit::loadsMode = true;
    calc_unit::lineCount = 3;
    calc_unit::resetBase();
    calc_unit::loadDefaults();
    calc_unit::solveChain();
    QImage diagram = diagramImage();
    for (auto _ : state) {
        Unit1::TCanvas canvas(&diagram);
        Unit1::drawGrid(canvas, diagram.width(), diagram.height());
        Unit1::drawSupports(canvas);
        Unit1::drawLinesLoads(canvas);
        canvas.Flush();
        benchmark::DoNotOptimize(diagram.constBits());
    }
}
BENCHMARK(BM_draw_diagram)->Unit(benchmark::kMicrosecond);

// The floor no redraw can beat: one solid fill of the whole diagram.
void BM_fill_floor(benchmark::State &state) {
    QImage diagram = diagramImage();
    for (auto _ : state) {
        diagram.fill(Qt::white);
        benchmark::DoNotOptimize(diagram.constBits());
    }
}
BENCHMARK(BM_fill_floor)->Unit(benchmark::kMicrosecond);

}  // namespace
