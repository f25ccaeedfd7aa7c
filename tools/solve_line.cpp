#include "solve_line.h"
