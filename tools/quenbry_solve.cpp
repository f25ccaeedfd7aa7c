#include <QGuiApplication>
#include <iostream>

#include "solve_line.h"

int main(int argc, char **argv) {
    const auto app = solve_tool::makeOffscreenApp(argc, argv);
    std::ios::sync_with_stdio(false);
    solve_tool::TStopwatch stopwatch;
    return solve_tool::solveStream(std::cin, std::cout, stopwatch);
}
