#include <QGuiApplication>
#include <iostream>

#include "kor7components.h"
#include "solve_line.h"

int main(int argc, char **argv) {
    const auto app = solve_tool::makeOffscreenApp(argc, argv);
    std::ios::sync_with_stdio(false);
    Tkor7Timer timer;
    return solve_tool::solveStream(std::cin, std::cout, timer);
}
