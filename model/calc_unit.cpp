#include "calc_unit.h"
