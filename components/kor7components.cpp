#include "kor7components.h"
