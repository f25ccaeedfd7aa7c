// SPDX-License-Identifier: GPL-3.0-or-later
#include <benchmark/benchmark.h>
#include <QApplication>
#include <QTemporaryFile>

namespace {

/// An offscreen screen large enough for the window's full layout, the forces view's too, so that
/// the window's figures are those of the 100 % picture.
constexpr char largeScreen[] =
    R"({"screens": [{"name": "bench", "x": 0, "y": 0, "width": 1920, "height": 1200,
        "logicalDpi": 96, "logicalBaseDpi": 96, "dpr": 1}]})";

}  // namespace

// The window and drawing benchmarks need a GUI application; without a display it runs offscreen.
int main(int argc, char **argv) {
    QTemporaryFile screens;
    if (qEnvironmentVariableIsEmpty("DISPLAY") && qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM") &&
        screens.open()) {
        screens.write(largeScreen);
        screens.flush();
        qputenv("QT_QPA_PLATFORM", "offscreen:configfile=" + screens.fileName().toLocal8Bit());
    }
    QApplication app(argc, argv);
    benchmark::Initialize(&argc, argv);
    if (benchmark::ReportUnrecognizedArguments(argc, argv)) return 1;
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
