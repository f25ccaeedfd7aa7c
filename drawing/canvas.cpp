#include "Unit1_drawing.h"
