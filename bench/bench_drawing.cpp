// SPDX-License-Identifier: GPL-3.0-or-later
#include <benchmark/benchmark.h>
#include <QImage>

#include "drawing/Unit1_drawing.h"
#include "model/calc_unit.h"
#include "model/statics.h"

namespace {

QImage diagramImage() {
    return QImage(Unit1::diagramWidth, Unit1::diagramHeight, QImage::Format_RGB32);
}

// What recalc redraws for the start-up chain: grid, supports and the loaded lines.
void BM_draw_diagram(benchmark::State &state) {
    const calc_unit::TProblem problem;
    calc_unit::TStepResult step;
    calc_unit::solveChain(problem, false, step);
    const Unit1::TChainPicture chain =
        Unit1::chainPicture(problem, step, calc_unit::trueEquilibrium(problem));
    QImage diagram = diagramImage();
    // Kept from one redraw to the next, as the window keeps it.
    Unit1::TPictureCache cache;
    for (auto _ : state) {
        Unit1::TCanvas canvas(&diagram, cache.fonts);
        Unit1::drawDiagram(canvas, chain, diagram.width(), diagram.height(), cache.grid);
        canvas.Flush();
        benchmark::DoNotOptimize(diagram.constBits());
    }
}
BENCHMARK(BM_draw_diagram)->Unit(benchmark::kMicrosecond);

// The force polygon of the default chain at the batch tool's size.
void BM_draw_force_polygon(benchmark::State &state) {
    const calc_unit::TProblem chain;
    const calc_unit::TEquilibrium eq = calc_unit::trueEquilibrium(chain);
    QImage picture(Unit1::polygonSize, Unit1::polygonSize, QImage::Format_RGB32);
    Unit1::TFontCache fonts;
    for (auto _ : state) {
        Unit1::TCanvas canvas(&picture, fonts);
        Unit1::drawForcePolygon(canvas, chain, eq, picture.width(), picture.height(), true);
        canvas.Flush();
        benchmark::DoNotOptimize(picture.constBits());
    }
}
BENCHMARK(BM_draw_force_polygon)->Unit(benchmark::kMicrosecond);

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
