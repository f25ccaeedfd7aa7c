// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

// The command line of quenbry-solve, on the process's standard descriptors.
namespace solve_tool {

/// Fills closed descriptors 0 to 2, makes failed writes errors, quiets Qt; false when it cannot.
bool prepareProcess();

/// Runs the tool as argv asks, reading descriptor 0 and writing 1 and 2; the exit status.
int runTool(int argc, char **argv);

}  // namespace solve_tool
